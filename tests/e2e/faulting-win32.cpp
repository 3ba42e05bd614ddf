// The faulting program's requests on Windows: a view of a file's mapping,
// whose page after the file's end is not there, and the bounds of the
// faulting procedure's code, which the linker places between two markers
// of its own (it orders the parts of .text by the names after their '$').
#include <windows.h>

#include "faulting.h"

[[gnu::noinline, gnu::section(".text$faulting_a")]] void faulting_code_starts() {}
[[gnu::noinline, gnu::section(".text$faulting_c")]] void faulting_code_ended() {}

const volatile unsigned char* past_a_mapping_end(const char* name) {
  HANDLE file = ::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE mapping = ::CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ::CloseHandle(file);
  if (mapping == nullptr) return nullptr;
  const void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (view == nullptr) return nullptr;
  SYSTEM_INFO system{};
  ::GetSystemInfo(&system);
  return static_cast<const volatile unsigned char*>(view) + system.dwPageSize;
}

const void* faulting_code_begin() {
  return reinterpret_cast<const void*>(&faulting_code_starts);
}

const void* faulting_code_end() {
  return reinterpret_cast<const void*>(&faulting_code_ended);
}
