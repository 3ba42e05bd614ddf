// The faulting program's requests on POSIX systems: a mapping of a file
// whose second page lies past the file's end, which a read of it finds
// gone (SIGBUS), and the linker's bounds of the faulting procedure's
// section.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

#include "faulting.h"

// Named by the linker after the section of the faulting procedure.
extern "C" const char __start_faulting_code[];  // NOLINT(bugprone-reserved-identifier)
extern "C" const char __stop_faulting_code[];   // NOLINT(bugprone-reserved-identifier)

const volatile unsigned char* past_a_mapping_end(const char* name) {
  const int handle = ::open(name, O_RDONLY);
  if (handle < 0) return nullptr;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* mapped = ::mmap(nullptr, 2 * page, PROT_READ, MAP_PRIVATE, handle, 0);
  ::close(handle);
  if (mapped == MAP_FAILED) return nullptr;
  return static_cast<const volatile unsigned char*>(mapped) + page;
}

const void* faulting_code_begin() {
  return __start_faulting_code;
}

const void* faulting_code_end() {
  return __stop_faulting_code;
}
