// The faulting program on WASI, which maps no files and whose code has no
// addresses that the program can read: no mapping, and no bounds.
#include "faulting.h"

const volatile unsigned char* past_a_mapping_end(const char*) {
  return nullptr;
}

const void* faulting_code_begin() {
  return nullptr;
}

const void* faulting_code_end() {
  return nullptr;
}
