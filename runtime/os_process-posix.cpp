// Process services of the runtime: memory and the program image's place in
// memory.
#include <sys/mman.h>

#if defined(__APPLE__)
#error "the program image's bounds are read through the ELF loader: add this system's own"
#else
#include <link.h>
#endif

#include <cstdint>

#include "os.h"

namespace task::os {

namespace {

// Where the program image lies: its first byte (its ELF header) and the
// range of its code.
struct Image {
  std::uintptr_t base = 0;
  std::uintptr_t code_low = 0;
  std::uintptr_t code_high = 0;
};

Image bounds;
bool bounds_known = false;

// The loader lists the program itself first.
int take_program(dl_phdr_info* info, std::size_t, void*) {
  std::uintptr_t code_low = UINTPTR_MAX;
  std::uintptr_t code_high = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (segment.p_offset == 0) bounds.base = start;
    if ((segment.p_flags & PF_X) == 0) continue;
    if (start < code_low) code_low = start;
    if (start + segment.p_memsz > code_high) code_high = start + segment.p_memsz;
  }
  if (code_high != 0) {
    bounds.code_low = code_low;
    bounds.code_high = code_high;
  }
  return 1;
}

// Read once, before any fault needs it (see install_fault_handlers): the
// loader's list is not to be walked from a signal handler.
const Image& image() {
  if (!bounds_known) {
    ::dl_iterate_phdr(take_program, nullptr);
    bounds_known = true;
  }
  return bounds;
}

}  // namespace

void* map_memory(std::size_t size) {
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

std::uintptr_t image_base() {
  return image().base;
}

bool image_contains(const void* pc) {
  const Image& bounds = image();
  const auto address = reinterpret_cast<std::uintptr_t>(pc);
  return address >= bounds.code_low && address < bounds.code_high;
}

}  // namespace task::os
