// The record heap. A block of the handle space starts with a 4-byte header
// holding its size; the record's handle names the bytes after it. Released
// blocks are kept on lists by size, their first record word linking them.
#include "heap.h"

#include <bit>

#include "checks.h"
#include "errors.h"
#include "os.h"
#include "stop.h"

namespace task {

namespace {

// Serves the allocations that the inline path in the header passes on, and takes records back. A
// request is met from the released blocks first, then cut from the fresh region between free_end_
// and region_end_, which is extended or replaced by system memory when too short. Released blocks
// and split remainders go through one routine, which keeps the lists, their bitmap and released_
// in step; a nonzero released_ turns the inline path off.
constexpr std::size_t kHeapSize = 2097152;
constexpr std::uint64_t kHandleSpace = std::uint64_t{1} << 32;

alignas(16) unsigned char initial_heap[kHeapSize];

std::size_t round_up(std::size_t value, std::size_t unit) {
  return (value + unit - 1) / unit * unit;
}

}  // namespace

constinit RecordHeap process_heap_instance(initial_heap, kHeapSize, os::map_memory);

std::uint32_t& RecordHeap::word(std::uint32_t place) const {
  void* memory = place < first_size_ ? first_ + place : grown(place);
  if (memory == nullptr) memory_error();
  return *static_cast<std::uint32_t*>(memory);
}

// A size of 20 gives 24 with the header, so a block of 32. A reused block still holds its old
// bytes.
std::uint32_t RecordHeap::get_any(std::int32_t size) {
  if (size < 0) HANDLEERROR(err::kInvalidHeapOperation);
  std::size_t block = round_up(static_cast<std::size_t>(size) + kHeader, kAlign);
  // 0 can mean "none" because every handle lies at least kHeader above its block's start.
  if (std::uint32_t reused = take_free(block); reused != 0) return reused;
  while (region_end_ - free_end_ < block)
    grow(block);
  std::uint32_t place = free_end_;
  free_end_ += static_cast<std::uint32_t>(block);
  word(place) = static_cast<std::uint32_t>(block);
  return place + kHeader;
}

void RecordHeap::release(std::uint32_t handle) {
  if (handle == 0) HANDLEERROR(err::kInvalidHeapOperation);
  free_block(handle - kHeader, word(handle - kHeader));
}

void RecordHeap::free_block(std::uint32_t place, std::size_t size) {
  // Remainders and region tails have no header yet, so the size is written here.
  word(place) = static_cast<std::uint32_t>(size);
  std::uint32_t handle = place + kHeader;
  std::size_t size_class = size / kAlign;
  ++released_;
  if (size_class < kSmallClasses) {
    word(handle) = small_free_[size_class];
    small_free_[size_class] = handle;
    small_used_[size_class / 64] |= std::uint64_t{1} << (size_class % 64);
  } else {
    large_free_.push_back(handle);
  }
}

std::uint32_t RecordHeap::take_free(std::size_t size) {
  // The smallest class that holds a released block and serves the request;
  // what a larger block has beyond the request is released again on its own.
  if (released_ == 0) return 0;
  for (std::size_t size_class = size / kAlign; size_class < kSmallClasses;) {
    // The shift drops the classes too small for the request. For 48 bytes (class 3) with only
    // class 5 filled, the lowest bit is 2, giving class 5: 80 bytes, of which 32 are released
    // again.
    std::uint64_t used = small_used_[size_class / 64] >> (size_class % 64);
    if (used == 0) {
      size_class = (size_class / 64 + 1) * 64;
      continue;
    }
    size_class += static_cast<std::size_t>(std::countr_zero(used));
    std::uint32_t handle = small_free_[size_class];
    small_free_[size_class] = word(handle);
    --released_;
    if (small_free_[size_class] == 0)
      small_used_[size_class / 64] &= ~(std::uint64_t{1} << (size_class % 64));
    std::size_t have = size_class * kAlign;
    if (have > size) {
      // The header must shrink too, or a later release would return the split-off part twice.
      word(handle - kHeader) = static_cast<std::uint32_t>(size);
      free_block(handle - kHeader + static_cast<std::uint32_t>(size), have - size);
    }
    return handle;
  }
  // Large blocks are taken first fit, in table order, not by best size.
  for (std::size_t i = 0; i < large_free_.size(); ++i) {
    std::uint32_t handle = large_free_[i];
    std::size_t have = word(handle - kHeader);
    if (have < size) continue;
    large_free_[i] = large_free_.back();
    large_free_.pop_back();
    --released_;
    word(handle - kHeader) = static_cast<std::uint32_t>(size);
    if (have - size >= kAlign) {
      free_block(handle - kHeader + static_cast<std::uint32_t>(size), have - size);
    }
    return handle;
  }
  return 0;
}

void RecordHeap::grow(std::size_t block) {
  std::size_t rounded = round_up(block, kChunk);
  std::size_t ask = rounded <= kGrowStep1   ? kGrowStep1
                    : rounded <= kGrowStep2 ? kGrowStep2
                                            : rounded;
  void* memory = nullptr;
  // The total stays below 2^32 so that region_end_ fits its 32 bits.
  if (std::uint64_t{capacity()} + ask < kHandleSpace) memory = request_(ask);
  if (memory == nullptr) {
    // A refused step is retried with just the whole chunks needed: 70000 bytes ask for 262144,
    // then 131072.
    ask = rounded;
    if (std::uint64_t{capacity()} + ask < kHandleSpace) memory = request_(ask);
  }
  if (memory == nullptr) HANDLEERROR(err::kHeapExhausted);
  add_region(static_cast<unsigned char*>(memory), ask);
}

void RecordHeap::add_region(unsigned char* memory, std::size_t size) {
  // A block must be contiguous in host memory, so only an adjoining region may continue the old
  // one.
  if (memory != region_host_end_) {
    // Not adjoining: what is left of the old region becomes a released block.
    if (region_end_ - free_end_ >= kAlign) free_block(free_end_, region_end_ - free_end_);
    // Read before the new chunks are added, capacity() is the new region's first handle.
    free_end_ = static_cast<std::uint32_t>(capacity());
  }
  for (std::size_t offset = 0; offset < size; offset += kChunk)
    chunks_.push_back(memory + offset);
  region_end_ = static_cast<std::uint32_t>(capacity());
  region_host_end_ = memory + size;
}

}  // namespace task
