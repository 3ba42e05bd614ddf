// Process services of the runtime on Windows: exit, start-up settings,
// memory and the program image.
#include <windows.h>

#include <cstdint>

#include "os.h"

// Placed by the linker at the image's first byte.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace task::os {

[[noreturn]] void exit_process(int status) {
  // Ends at once, like a stop: no library's clean-up runs, and a thread held
  // still by the interrupt keys' handler cannot hold the exit up.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
  ::ExitProcess(static_cast<UINT>(status));
}

void prepare_standard_handles() {
  // A missing standard handle needs no filling: the runtime's own files
  // never take the numbers 0, 1 and 2, and a write to a missing handle
  // fails. A write to a pipe without a reader fails as it is, and no file
  // has a size limit to run into. No failure may wait for a click on a
  // message box.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

void* map_memory(std::size_t size) {
  return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

std::uintptr_t image_base() {
  return reinterpret_cast<std::uintptr_t>(&__ImageBase);
}

bool image_contains(const void* pc) {
  auto base = image_base();
  const auto* headers =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(  // NOLINT(performance-no-int-to-ptr)
          base + static_cast<std::uintptr_t>(__ImageBase.e_lfanew));
  std::uintptr_t code_end =
      base + headers->OptionalHeader.BaseOfCode + headers->OptionalHeader.SizeOfCode;
  auto address = reinterpret_cast<std::uintptr_t>(pc);
  return address >= base && address < code_end;
}

}  // namespace task::os
