#include "heap.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "record.h"
#include "stop_catcher.h"

namespace {

using task::RecordHeap;
using test_support::stop_of;

// The operating system as the heap sees it: every request is recorded, and
// the first `refusals` of them are refused.
struct FakeSystem {
  static inline std::vector<std::size_t> requests;
  static inline int refusals = 0;
  static inline std::vector<std::vector<unsigned char>> given;

  static void* request(std::size_t size) {
    requests.push_back(size);
    if (refusals > 0) {
      --refusals;
      return nullptr;
    }
    given.emplace_back(size);
    return given.back().data();
  }
  static void reset() {
    requests.clear();
    refusals = 0;
    given.clear();
    given.reserve(64);
  }
};

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeSystem::reset(); }
  alignas(16) unsigned char initial_[RecordHeap::kChunk] = {};
  RecordHeap heap_{initial_, sizeof initial_, FakeSystem::request};
};

TEST_F(HeapTest, BlocksAreSizePlusFourRoundedTo16) {
  std::uint32_t a = heap_.get(8);
  std::uint32_t b = heap_.get(12);
  std::uint32_t c = heap_.get(13);
  std::uint32_t d = heap_.get(0);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(b - a, 16u);
  EXPECT_EQ(c - b, 16u);
  EXPECT_EQ(d - c, 32u);
}

TEST_F(HeapTest, ReleasedBlockComesBackWithItsOldContents) {
  std::uint32_t a = heap_.get(12);
  std::memcpy(static_cast<char*>(heap_.address(a)) + 4, "contents", 8);
  std::uint32_t b = heap_.get(12);
  heap_.release(a);
  std::uint32_t again = heap_.get(8);
  EXPECT_EQ(again, a);
  EXPECT_EQ(std::memcmp(static_cast<char*>(heap_.address(again)) + 4, "contents", 8), 0);
  EXPECT_EQ(heap_.get(12), b + 16) << "with no released block left, the free end serves";
}

TEST_F(HeapTest, LargerReleasedBlockServesASmallerRequest) {
  std::uint32_t wide = heap_.get(60);  // a block of 64
  std::uint32_t after = heap_.get(12);
  heap_.release(wide);
  // The 64 bytes serve a 16-byte block first, then the rest serves more, all
  // before the free end moves.
  std::uint32_t first = heap_.get(12);
  EXPECT_EQ(first, wide);
  std::uint32_t second = heap_.get(28);
  EXPECT_EQ(second, wide + 16);
  std::uint32_t third = heap_.get(12);
  EXPECT_EQ(third, wide + 48);
  EXPECT_EQ(heap_.get(12), after + 16);
}

TEST_F(HeapTest, NilAndNegativeSizesAreRunTimeError204) {
  auto released = stop_of([&] { heap_.release(0); });
  ASSERT_TRUE(released);
  EXPECT_EQ(released->number, 204);
  auto negative = stop_of([&] { heap_.get(-1); });
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->number, 204);
  EXPECT_EQ(heap_.address(0), nullptr);
}

TEST_F(HeapTest, GrowthStepsFollowTheRoundedBlockSize) {
  struct GrowCase {
    std::int32_t size;
    std::vector<std::size_t> requests;  // what the heap asks the system for
    int refusals;
  };
  const std::vector<GrowCase> cases = {
      {70000, {262144}, 0},             // 70,016 rounds to 131,072: the first step
      {262140, {262144}, 0},            // exactly 262,144
      {300000, {1048576}, 0},           // 327,680: the second step
      {1048572, {1048576}, 0},          // exactly 1,048,576
      {2000000, {2031616}, 0},          // above: the rounded size itself
      {70000, {262144, 131072}, 1},     // refused: exactly the rounded size
      {2000000, {2031616, 2031616}, 1}  // refused: the same size once more
  };
  for (const GrowCase& c : cases) {
    FakeSystem::reset();
    FakeSystem::refusals = c.refusals;
    alignas(16) static unsigned char small[RecordHeap::kChunk];
    RecordHeap heap(small, sizeof small, FakeSystem::request);
    std::uint32_t handle = heap.get(c.size);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(FakeSystem::requests, c.requests) << "size " << c.size;
  }
}

TEST_F(HeapTest, BothRefusalsAreRunTimeError203) {
  FakeSystem::refusals = 2;
  auto stopped = stop_of([&] { heap_.get(RecordHeap::kChunk); });
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->number, 203);
  EXPECT_EQ(FakeSystem::requests, (std::vector<std::size_t>{262144, 131072}));
}

TEST_F(HeapTest, FillingTheHeapGrowsItAndTheRestIsReused) {
  // 4,095 blocks of 16 fill all but 16 bytes of the 64 KiB heap.
  for (int i = 0; i < 4095; ++i)
    heap_.get(12);
  EXPECT_TRUE(FakeSystem::requests.empty());
  std::uint32_t big = heap_.get(100);  // does not fit the last 16 bytes
  EXPECT_EQ(FakeSystem::requests, (std::vector<std::size_t>{262144}));
  EXPECT_GE(big, RecordHeap::kChunk);
  std::uint32_t rest = heap_.get(12);  // the rest of the first region
  EXPECT_LT(rest, RecordHeap::kChunk);
  EXPECT_EQ(heap_.capacity(), RecordHeap::kChunk + 262144);
}

TEST(HeapGrowth, MemoryThatAdjoinsExtendsTheHeap) {
  // The system hands out the memory right behind the initial heap.
  alignas(16) static unsigned char memory[RecordHeap::kChunk + 262144];
  static std::vector<std::size_t> requests;
  requests.clear();
  RecordHeap heap(memory, RecordHeap::kChunk, [](std::size_t size) -> void* {
    requests.push_back(size);
    return memory + RecordHeap::kChunk;
  });
  for (int i = 0; i < 4095; ++i)
    heap.get(12);
  // 16 bytes are left; a 32-byte block takes them and the first new ones.
  std::uint32_t across = heap.get(28);
  EXPECT_EQ(requests, (std::vector<std::size_t>{262144}));
  EXPECT_EQ(across, RecordHeap::kChunk - 16 + 4);
  std::memcpy(heap.address(across), "across the seam!", 16);
  EXPECT_EQ(std::memcmp(memory + RecordHeap::kChunk - 12, "across the seam!", 16), 0);
  EXPECT_EQ(heap.get(12), RecordHeap::kChunk + 16 + 4);
  EXPECT_EQ(heap.capacity(), RecordHeap::kChunk + 262144);
}

TEST(HeapGrowth, TwoMegabytesHold131072RecordsBeforeTheFirstGrowth) {
  FakeSystem::reset();
  alignas(16) static unsigned char two_megabytes[2097152];
  RecordHeap heap(two_megabytes, sizeof two_megabytes, FakeSystem::request);
  for (int i = 0; i < 131072; ++i)
    heap.get(12);
  EXPECT_TRUE(FakeSystem::requests.empty());
  heap.get(8);
  EXPECT_EQ(FakeSystem::requests, (std::vector<std::size_t>{262144}));
}

TEST(HeapGrowth, HandlesOfGrownMemoryReachTheirOwnBytes) {
  FakeSystem::reset();
  alignas(16) static unsigned char small[RecordHeap::kChunk];
  RecordHeap heap(small, sizeof small, FakeSystem::request);
  std::vector<std::uint32_t> handles;
  for (int i = 0; i < 5000; ++i) {  // 4,096 fill the initial memory
    handles.push_back(heap.get(12));
    std::memcpy(heap.address(handles.back()), &i, sizeof i);
  }
  ASSERT_EQ(FakeSystem::given.size(), 1u);
  for (int i = 0; i < 5000; ++i) {
    int stored = -1;
    std::memcpy(&stored, heap.address(handles[i]), sizeof stored);
    EXPECT_EQ(stored, i);
  }
  EXPECT_EQ(heap.address(static_cast<std::uint32_t>(heap.capacity())), nullptr);
  EXPECT_EQ(heap.address(0xFFFFFFF0u), nullptr);
}

TEST(ProcessHeap, RecordsKeepTheirFieldsWhileItGrowsAndReleasedOnesAreReused) {
  EXPECT_EQ(task::process_heap().capacity(), 2097152u);
  struct Record {
    task::Integer a;
    task::Ptr<Record> next;
  };
  static_assert(sizeof(Record) == 8);
  // A chain of more records than the initial 2 MB holds (131,072), each
  // holding its number, built from the last to the first.
  constexpr int kRecords = 140000;
  task::Ptr<Record> head;
  for (int i = kRecords - 1; i >= 0; --i) {
    task::Ptr<Record> p;
    task::ASMGETMEM(p, sizeof(Record));
    p->a = i % 30000;
    p->next = head;
    head = p;
  }
  EXPECT_GT(task::process_heap().capacity(), 2097152u);
  int count = 0;
  for (task::Ptr<Record> p = head; !(p == task::NIL); p = p->next) {
    ASSERT_EQ(p->a, count % 30000) << "record " << count;
    ++count;
  }
  EXPECT_EQ(count, kRecords);

  // The second record, unlinked and released, serves the next request.
  task::Ptr<Record> second = head->next;
  task::Ptr<Record> released = second;
  head->next = second->next;
  task::ASMFREEMEM(second);
  EXPECT_TRUE(second == task::NIL);
  task::ASMFREEMEM(second);  // nil: nothing
  task::Ptr<Record> again;
  task::ASMGETMEM(again, sizeof(Record));
  EXPECT_TRUE(again == released);
  EXPECT_EQ(head->next->a, 2) << "the records around it are untouched";

  auto stopped = stop_of([&] { second->a = 1; });
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->number, 216);
}

}  // namespace
