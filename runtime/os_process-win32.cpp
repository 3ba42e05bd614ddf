// Process services of the runtime on Windows: memory and the program image.
#include <windows.h>

#include <cstdint>

#include "os.h"

// Placed by the linker at the image's first byte.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace task::os {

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
