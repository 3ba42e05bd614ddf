// The child launcher: a time limit ends the child's whole process group, a
// child that ends leaves nothing of its group running, and both pipes are
// read while it runs.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child.h"

namespace {

using namespace std::chrono_literals;

test_support::Options shell(const std::string& script) {
  test_support::Options options;
  options.argv = {"/bin/sh", "-c", script};
  options.in = test_support::Handle::null();
  options.out = test_support::Handle::pipe();
  options.err = test_support::Handle::pipe();
  return options;
}

// Whether the process runs: it is there and not a zombie (a killed process
// whose parent died waits for its new parent to reap it).
bool runs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

// The process that the script started in the background, named by the
// first line it wrote, is gone (SIGKILL takes a moment to land).
void expect_gone(const std::string& out) {
  const pid_t pid = static_cast<pid_t>(std::stol(out));
  ASSERT_GT(pid, 0);
  const auto give_up = std::chrono::steady_clock::now() + 5s;
  while (runs(pid) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(runs(pid)) << "process " << pid << " still runs";
}

TEST(Child, TimeLimitKillsTheWholeGroup) {
  // The background sleep holds standard output open, as a program that
  // strace started holds strace's pipe.
  const auto started = std::chrono::steady_clock::now();
  const test_support::Result result = test_support::run(shell("sleep 600 & echo $!; wait"), 300ms);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_TRUE(result.timed_out);
  EXPECT_TRUE(result.signaled);
  EXPECT_EQ(result.status, 128 + SIGKILL);
  expect_gone(result.out);
}

TEST(Child, AChildThatEndsLeavesNothingOfItsGroup) {
  const test_support::Result result = test_support::run(shell("sleep 600 & echo $!"), 60s);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  expect_gone(result.out);
}

TEST(Child, ReadsBothPipesWhileTheChildRuns) {
  // More than either pipe holds: a child whose pipes were read only at its
  // end would wait for ever.
  const test_support::Result result = test_support::run(
      shell("head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2; exit 3"), 60s);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out.size(), 300000U);
  EXPECT_EQ(result.err.size(), 200000U);
}

TEST(Child, AProgramThatCannotStart) {
  test_support::Options options;
  options.argv = {"/nonexistent/program"};
  EXPECT_EQ(test_support::run(options, 60s).status, test_support::kCannotStart);
}

}  // namespace
