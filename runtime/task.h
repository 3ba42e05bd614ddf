// Everything a program needs from the Task runtime.
#pragma once

#include "calls.h"
#include "checked.h"
#include "checks.h"
#include "program.h"
#include "record.h"
#include "short_string.h"
#include "stop.h"
#include "text_file.h"
