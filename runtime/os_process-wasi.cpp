// Process services of the runtime on WASI: memory, and the faults and the
// program image that a WebAssembly module does not have.
#include <stdlib.h>

#include <cstdint>
#include <cstring>

#include "os.h"

namespace task::os {

void* map_memory(std::size_t size) {
  // The module's memory grows at its end; the C library's allocator hands
  // out what it has grown by.
  void* memory = ::aligned_alloc(16, size);
  if (memory != nullptr) std::memset(memory, 0, size);
  return memory;
}

void install_fault_handlers(FaultHandler) {
  // A module cannot catch a fault: an instruction that faults ends it (the
  // host tells why), and there are no interrupt keys.
}

void block_interrupts() {}

// A module's code is not in its memory: there is no image to locate places
// in (see calls.h).
std::uintptr_t image_base() {
  return 0;
}

bool image_contains(const void*) {
  return false;
}

}  // namespace task::os
