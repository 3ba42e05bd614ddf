// The system calls behind the Windows file requests that a test replaces, to
// hold them to rules of the system that an emulation of it does not apply.
#pragma once

#include <windows.h>

namespace task::os {

struct FileCalls {
  decltype(&::CreateFileA) create_file;
  decltype(&::GetFileAttributesA) get_attributes;
};

extern FileCalls file_calls;

}  // namespace task::os
