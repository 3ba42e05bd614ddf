// Everything a program needs from the Task runtime.
//
// Names in capitals are the names that the programs' descriptions use: the
// programs' own procedures, types, fields and globals, and the runtime's
// operations and standard files that a program calls by name (READ_SINT,
// INT_IOCHECK, INPUT, ...). Lower-case names are the runtime's own, which
// no description names.
#pragma once

#include "calls.h"
#include "checked.h"
#include "checks.h"
#include "program.h"
#include "record.h"
#include "short_string.h"
#include "stop.h"
#include "text_file.h"
