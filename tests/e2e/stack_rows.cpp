// The runtime's stack as the system shows it: a run is one process with one
// thread, whose main body runs on the largest of the stack's sizes that the
// address space holds, above its guard, with its deep part ending on a
// huge-page boundary; where no size fits, on the process's own stack. Each
// row stops a run while it waits to open its input, reads the process's
// threads and mappings, and ends the run with the interrupt key, which
// reaches the body on every stack.
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner.h"

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGuard = kMiB;
constexpr std::uint64_t kTopPart = std::uint64_t{256} << 10;

struct StackRow {
  std::string name;
  int address_space_kib;  // 0 for no limit
  int stack_mib;          // the stack the body runs on; 0 for the process's own
};

void PrintTo(const StackRow& row, std::ostream* os) {
  *os << row.name;
}

// A run needs a few MiB besides the stack; each size with its guard (and a
// huge page of slack, from 16 MiB up) fits in the limit of its row, and the
// next larger one does not.
const std::vector<StackRow> kRows = {
    {"no_limit_64_mib", 0, 64},
    {"address_space_52_mib_32_mib", 52 << 10, 32},
    {"address_space_28_mib_16_mib", 28 << 10, 16},
    {"address_space_16_mib_8_mib", 16 << 10, 8},
    {"address_space_8_mib_the_process_stack", 8 << 10, 0},
};

struct Mapping {
  std::uint64_t start;
  std::uint64_t end;
  std::string perms;
  bool anonymous;  // no file and no name such as [stack]
};

std::vector<Mapping> parse_maps(const std::string& maps) {
  std::vector<Mapping> mappings;
  std::istringstream lines(maps);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string range, perms, offset, device, name;
    unsigned long long inode = 0;
    fields >> range >> perms >> offset >> device >> inode >> name;
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos) continue;
    mappings.push_back({std::stoull(range.substr(0, dash), nullptr, 16),
                        std::stoull(range.substr(dash + 1), nullptr, 16), perms,
                        inode == 0 && name.empty()});
  }
  return mappings;
}

// A stack of the runtime's: an inaccessible guard of 1 MiB right below
// memory that can be read and written, and how much of that there is.
struct Stack {
  std::uint64_t low;  // the stack's lowest byte, just above the guard
  std::uint64_t size;
};

std::vector<Stack> runtime_stacks(const std::vector<Mapping>& mappings) {
  std::vector<Stack> stacks;
  for (std::size_t i = 0; i + 1 < mappings.size(); ++i) {
    const Mapping& guard = mappings[i];
    if (guard.perms != "---p" || !guard.anonymous || guard.end - guard.start != kGuard) continue;
    std::uint64_t end = guard.end;
    for (std::size_t j = i + 1; j < mappings.size(); ++j) {
      const Mapping& next = mappings[j];
      if (next.start != end || next.perms != "rw-p" || !next.anonymous) break;
      end = next.end;
    }
    if (end > guard.end) stacks.push_back({guard.end, end - guard.end});
  }
  return stacks;
}

class Stacks : public ::testing::TestWithParam<StackRow> {};

TEST_P(Stacks, LaidOutAsTheAddressSpaceAllows) {
  const StackRow& stack_row = GetParam();
  if (e2e::is_module(e2e::program_path(e2e::Program::partcount).c_str())) {
    GTEST_SKIP() << "WebAssembly: a module's stack lies in its own memory, which no mapping or "
                    "thread of the process shows";
  }
  if (!e2e::emulator().empty()) {
    GTEST_SKIP() << "under emulation: the emulator's own threads and mappings are the process's";
  }
  if (!std::ifstream("/proc/self/maps")) GTEST_SKIP() << "needs /proc, which this system lacks";
#if defined(TASK_SANITIZED)
  if (stack_row.address_space_kib > 0)
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space and cannot start under a "
                    "limit of it";
#endif
  const e2e::Row row = {stack_row.name,
                        "7 3\r\n",
                        e2e::kAbsent,
                        217,
                        1,
                        {.input = e2e::InputKind::fifo_blocked,
                         .signal = SIGINT,
                         .address_space_kib = stack_row.address_space_kib}};
  const e2e::Outcome outcome = e2e::run(e2e::Program::partcount, row);
  ASSERT_FALSE(outcome.timed_out) << "hung: the interrupt key did not end the run";
  EXPECT_EQ(outcome.status, 217) << outcome.report;
  EXPECT_FALSE(outcome.out.has_value()) << "the output file was made before the input was read";
  EXPECT_NE(outcome.status_while_blocked.find("\nThreads:\t1\n"), std::string::npos)
      << outcome.status_while_blocked;

  const std::vector<Mapping> mappings = parse_maps(outcome.maps_while_blocked);
  const std::vector<Stack> stacks = runtime_stacks(mappings);
  const std::uint64_t sp = outcome.stack_pointer_while_blocked;
  ASSERT_NE(sp, 0u) << "no stack pointer read while the run waited";
  if (stack_row.stack_mib == 0) {
    EXPECT_TRUE(stacks.empty()) << "a stack of the runtime's in:\n" << outcome.maps_while_blocked;
    return;
  }
  ASSERT_EQ(stacks.size(), 1u) << outcome.maps_while_blocked;
  const Stack& stack = stacks[0];
  EXPECT_EQ(stack.size, std::uint64_t(stack_row.stack_mib) * kMiB) << outcome.maps_while_blocked;
  // The body starts at the stack's top: a shallow run stays in its top
  // part, of small pages.
  const std::uint64_t top = stack.low + stack.size;
  EXPECT_TRUE(sp < top && top - sp < kTopPart) << "the body waits at 0x" << std::hex << sp << ", 0x"
                                               << top - sp << " below the top 0x" << top;
  // The span that one page of page-table entries maps, which a boundary of
  // the system's huge pages is: where it fits the deep part four times, the
  // deep part ends on one.
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t huge_page = page * (page / sizeof(void*));
  const std::uint64_t deep = stack.size - kTopPart;
  if (huge_page <= deep / 4) {
    EXPECT_EQ((stack.low + deep) % huge_page, 0u)
        << "the deep part ends at 0x" << std::hex << stack.low + deep;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, Stacks, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<StackRow>& info) {
                           return info.param.name;
                         });

// Standard handles closed at start are each filled with /dev/null, which
// stays in them while the program runs, so no file the program opens later
// can take one of their numbers.
TEST(StandardHandles, ClosedAtStartHoldDevNullWhileTheRunWaits) {
  if (e2e::is_module(e2e::program_path(e2e::Program::partcount).c_str()))
    GTEST_SKIP() << "WebAssembly: the engine's handles are the process's, not the module's";
  if (!e2e::emulator().empty())
    GTEST_SKIP() << "under emulation: the emulator's own handles are the process's";
  if (!std::ifstream("/proc/self/maps")) GTEST_SKIP() << "needs /proc, which this system lacks";
  const e2e::Row row = {"standard_handles_closed",
                        "7 3\r\n",
                        e2e::kAbsent,
                        217,
                        0,
                        {.input = e2e::InputKind::fifo_blocked,
                         .stdout_kind = e2e::Stdout::closed,
                         .signal = SIGINT,
                         .stderr_kind = e2e::Stderr::closed,
                         .stdin_closed = true}};
  const e2e::Outcome outcome = e2e::run(e2e::Program::partcount, row);
  ASSERT_FALSE(outcome.timed_out) << "hung: the interrupt key did not end the run";
  EXPECT_EQ(outcome.status, 217);
  EXPECT_EQ(outcome.standard_handles_while_blocked, std::vector<std::string>(3, "/dev/null"));
}

}  // namespace
