// The record heap. Records are addressed by 32-bit handles into the heap's
// own memory, so no handle can reach outside it; handle 0 is nil.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace task {

// A table that grows at its end, as the heap's own bookkeeping needs it.
// Empty, it is a constant, so the process's heap is set up before any code
// runs with every standard library (a std::vector is a constant only from
// some versions on). Its memory comes from the free store.
template <typename T>
class GrowingTable {
 public:
  constexpr GrowingTable() = default;
  GrowingTable(const GrowingTable&) = delete;
  GrowingTable& operator=(const GrowingTable&) = delete;
  ~GrowingTable() {
    if (items_ != nullptr) std::allocator<T>().deallocate(items_, room_);
  }

  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T& back() { return items_[size_ - 1]; }
  void pop_back() { --size_; }
  void push_back(T item) {
    if (size_ == room_) enlarge();
    items_[size_++] = item;
  }

 private:
  void enlarge() {
    std::size_t room = room_ == 0 ? 16 : 2 * room_;
    T* items = std::allocator<T>().allocate(room);
    for (std::size_t i = 0; i < size_; ++i)
      items[i] = items_[i];
    if (items_ != nullptr) std::allocator<T>().deallocate(items_, room_);
    items_ = items;
    room_ = room;
  }

  T* items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

class RecordHeap {
 public:
  // Asks the operating system for `size` more bytes; nullptr when refused.
  using Request = void* (*)(std::size_t size);

  static constexpr std::size_t kChunk = 65536;  // the unit of the handle space
  static constexpr std::size_t kGrowStep1 = 262144;
  static constexpr std::size_t kGrowStep2 = 1048576;
  static constexpr std::uint32_t kHeader = 4;  // the size word before each record
  static constexpr std::size_t kAlign = 16;    // the unit of every block

  // `initial` is zero-filled memory whose size is a multiple of kChunk.
  constexpr RecordHeap(unsigned char* initial, std::size_t initial_size, Request request)
      : request_(request),
        first_(initial),
        first_size_(static_cast<std::uint32_t>(initial_size)),
        first_last_(initial_size == 0 ? 0 : static_cast<std::uint32_t>(initial_size) - 1),
        region_end_(static_cast<std::uint32_t>(initial_size)),
        region_host_end_(initial + initial_size) {}

  // A block of at least `size` bytes; run-time error 203 when the heap cannot
  // grow, 204 for a negative size.
  // While no released block waits and the fresh region, in the initial
  // memory, has room, the block is cut from it here, as the general path
  // would cut it.
  [[gnu::always_inline]] std::uint32_t get(std::int32_t size) {
    if (released_ == 0 && size >= 0) [[likely]] {
      const std::size_t block =
          (static_cast<std::size_t>(size) + kHeader + kAlign - 1) & ~(kAlign - 1);
      const std::uint32_t place = free_end_;
      if (region_end_ - place >= block && place < first_size_) [[likely]] {
        free_end_ = place + static_cast<std::uint32_t>(block);
        *reinterpret_cast<std::uint32_t*>(first_ + place) = static_cast<std::uint32_t>(block);
        return place + kHeader;
      }
    }
    return get_any(size);
  }
  // Keeps the block for reuse; releasing nil is run-time error 204.
  void release(std::uint32_t handle);
  // The memory of a handle, or nullptr for nil and for any handle that lies
  // outside the heap. Handles in the initial memory, where nearly every
  // record lives, are found without a table look-up.
  [[gnu::always_inline]] void* address(std::uint32_t handle) const {
    if (handle - 1 < first_last_) [[likely]]
      return first_ + handle;
    if (handle == 0) return nullptr;
    return grown(handle);
  }

  // Bytes obtained so far, the initial capacity included.
  std::size_t capacity() const { return first_size_ + chunks_.size() * kChunk; }

 private:
  static constexpr std::size_t kSmallClasses = 256;  // blocks below 4096 bytes

  std::uint32_t get_any(std::int32_t size);

  // The memory of a place beyond the initial memory, or nullptr.
  void* grown(std::uint32_t place) const {
    std::size_t chunk = (place - first_size_) / kChunk;
    if (chunk >= chunks_.size()) return nullptr;
    return chunks_[chunk] + (place - first_size_) % kChunk;
  }
  void grow(std::size_t block);
  void add_region(unsigned char* memory, std::size_t size);
  void free_block(std::uint32_t place, std::size_t size);
  std::uint32_t take_free(std::size_t size);
  // The 4 bytes at a place of the handle space, whether or not a record
  // starts there.
  std::uint32_t& word(std::uint32_t place) const;

  Request request_;
  unsigned char* first_;  // the initial memory: handles below first_size_
  std::uint32_t first_size_;
  std::uint32_t first_last_;             // the last handle in it; 0 when there is none
  GrowingTable<unsigned char*> chunks_;  // host memory of each later 64 KiB of handles
  std::uint32_t free_end_ = 0;           // handle of the next fresh block
  std::uint32_t region_end_;             // end of the region being filled
  unsigned char* region_host_end_;
  std::uint32_t small_free_[kSmallClasses] = {};       // lists of released blocks by size
  std::uint64_t small_used_[kSmallClasses / 64] = {};  // the classes whose list is not empty
  GrowingTable<std::uint32_t> large_free_;             // released blocks of 4096 bytes and more
  std::uint32_t released_ = 0;                         // the released blocks on all the lists
};

// The process's heap: 2 MB with the program image, growing on demand. It is
// set up before any code runs, so reaching it costs no test.
extern RecordHeap process_heap_instance;
[[gnu::always_inline]] inline RecordHeap& process_heap() {
  return process_heap_instance;
}

}  // namespace task
