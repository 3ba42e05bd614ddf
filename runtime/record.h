// Record pointers and the two heap operations the programs call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "checked.h"
#include "heap.h"

namespace task {

// A pointer to a record of type T in the record heap, or nil. Every access
// through it finds the record by its handle; an access through nil is
// run-time error 216. It is aligned to 4 bytes on every processor, as the
// records' layouts are fixed (a processor that aligns 32-bit values to 2
// bytes, as 68k processors do, would otherwise pack them closer).
template <class T>
class alignas(4) Ptr {
 public:
  constexpr Ptr() = default;
  constexpr Ptr(std::nullptr_t) {}  // NOLINT: nil converts implicitly

  [[gnu::always_inline]] T* operator->() const { return record(); }
  [[gnu::always_inline]] T& operator*() const { return *record(); }

  friend constexpr bool operator==(Ptr a, Ptr b) { return a.handle_ == b.handle_; }
  friend constexpr bool operator==(Ptr a, std::nullptr_t) { return a.handle_ == 0; }

 private:
  template <class U>
  friend void ASMGETMEM(Ptr<U>& pointer, Long size);
  template <class U>
  friend void ASMFREEMEM(Ptr<U>& pointer);

  [[gnu::always_inline]] T* record() const {
    void* memory = process_heap().address(handle_);
    if (memory == nullptr) memory_error();
    return std::launder(static_cast<T*>(memory));
  }

  std::uint32_t handle_ = 0;
};

inline constexpr std::nullptr_t NIL = nullptr;

// Stores into `pointer` a fresh block of at least `size` bytes.
template <class T>
void ASMGETMEM(Ptr<T>& pointer, Long size) {
  static_assert(std::is_trivially_destructible_v<T>, "records are dropped, never destroyed");
  // A record starts 4 bytes into its 16-byte aligned block.
  static_assert(alignof(T) <= 4, "records hold 16-bit integers, bytes and record pointers");
  pointer.handle_ = process_heap().get(size.value());
}

// Releases the block of `pointer`, unless it is nil, and sets it to nil.
template <class T>
void ASMFREEMEM(Ptr<T>& pointer) {
  if (pointer.handle_ == 0) return;
  process_heap().release(pointer.handle_);
  pointer.handle_ = 0;
}

}  // namespace task
