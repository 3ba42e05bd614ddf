// The test launcher's rule for a start that wine failed: only that failure
// is tried again; a program that is missing, or that starts and fails, is not.
#include <windows.h>

#include <gtest/gtest.h>

#include "../support/child.h"

namespace {

struct StartCase {
  const char* name;
  DWORD error;   // what each failed start leaves
  int failures;  // starts that fail before one succeeds
  bool started;  // what the rule ends with
  int calls;     // how many starts it made
};

class StartAgain : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartAgain, OnlyWinesOwnFailureIsTriedAgain) {
  const StartCase& row = GetParam();
  int calls = 0;
  const bool started = test_support::start_again_if_wine_failed([&] {
    ++calls;
    if (calls > row.failures) return true;
    ::SetLastError(row.error);
    return false;
  });
  EXPECT_EQ(started, row.started);
  EXPECT_EQ(calls, row.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartAgain,
    ::testing::Values(StartCase{"started", ERROR_INTERNAL_ERROR, 0, true, 1},
                      StartCase{"wine_failed_twice", ERROR_INTERNAL_ERROR, 2, true, 3},
                      StartCase{"wine_failed_every_time", ERROR_INTERNAL_ERROR, 9, false, 5},
                      StartCase{"missing_program", ERROR_FILE_NOT_FOUND, 9, false, 1},
                      StartCase{"not_a_program", ERROR_BAD_EXE_FORMAT, 9, false, 1}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// A program that starts and ends with status 1 is started once (standard
// error shows no start made again), and its status is the outcome.
TEST(StartAgainProgram, AProgramsOwnStatusOneIsItsOutcome) {
  test_support::Options options;
  // find ends with 1 where the text is not in the file.
  options.argv = {"C:\\windows\\system32\\find.exe", "no such text", "C:\\windows\\win.ini"};
  options.in = options.out = options.err = test_support::Handle::null();
  ::testing::internal::CaptureStderr();
  const test_support::Result result = test_support::run(options);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.status, 1);
}

}  // namespace
