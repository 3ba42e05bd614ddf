// partcount's iteration (the F of a build whose host stack cannot hold the
// deepest recursion) against the same program counting by the recursion:
// the same exit status, the same output file and the same report, byte for
// byte, the deepest runs and a terminal's shorter report included. Only a
// build whose partcount counts by the iteration has the recursive twin.
//
// And the places of a module's report, which are identifiers of functions:
// the failure's is the function it happened in, each call's the function
// it returns into, the main body's the start-up code's, also after calls
// have returned.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner.h"
#include "samples.h"

namespace {

using e2e::Row;

Row row(const char* name, const char* input, const e2e::Env& env = {}) {
  return {name, input, e2e::kAnyOutput, 0, 0, env};
}

const std::vector<Row> kRows = {
    row("seven_into_three", "7 3\r\n"),
    row("one_hundred_into_ten", "100 10\r\n"),
    row("equal_parts_deep", "32767 32767\r\n"),
    row("one_thousand_into_one_thousand", "1000 1000\r\n"),
    row("k_zero", "5 0\r\n"),
    row("upper_end_32768", "-32768 -1\r\n"),
    row("t_minus_i_below_range", "-32768 -2\r\n"),
    row("one_level_down", "-32767 -2\r\n"),
    row("k_minus_1_below_range", "-32768 -32768\r\n"),
    row("negative_k_shallow", "-5 -3\r\n"),
    row("deepest_range_check", "-1 -1\r\n"),
    row("deepest_range_check_on_a_terminal", "-1 -1\r\n", {.stdout_kind = e2e::Stdout::pty}),
    row("overflow_deep", "32767 31203\r\n"),
    row("overflow_deep_on_a_terminal", "32767 31203\r\n", {.stdout_kind = e2e::Stdout::pty}),
    row("overflow_half_way_down", "32767 16000\r\n"),
    row("overflow_after_many_passes", "225 10\r\n"),
    row("largest_count", "224 10\r\n"),
    row("not_a_number", "7 x\r\n"),
};

class Stepped : public ::testing::TestWithParam<Row> {};

TEST_P(Stepped, SameOutcomeAsTheRecursion) {
  const std::string twin = e2e::helper_path(PARTCOUNT_RECURSIVE_PATH);
  if (!e2e::is_module(twin.c_str()))
    GTEST_SKIP() << "a row of the WebAssembly build, whose partcount counts by an iteration: "
                    "this build's counts by the recursion itself";
  const Row& row = GetParam();
  const e2e::Outcome stepped = e2e::run(e2e::Program::partcount, row);
  const e2e::Outcome recursive = e2e::run(twin.c_str(), e2e::Program::partcount, row);
  ASSERT_FALSE(stepped.timed_out);
  ASSERT_FALSE(recursive.timed_out);
  EXPECT_EQ(stepped.status, recursive.status);
  EXPECT_EQ(stepped.out, recursive.out);
  EXPECT_EQ(stepped.report, recursive.report);
}

INSTANTIATE_TEST_SUITE_P(Rows, Stepped, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// The identifier of a function of a module: the 32-bit FNV-1a hash of its
// name, as 8 uppercase hexadecimal digits.
std::string place(const char* name) {
  std::uint32_t hash = 2166136261u;
  for (const char* c = name; *c != '\0'; ++c)
    hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", hash);
  return digits;
}

// The report whose error line and address line name the first of `places`,
// and whose call lines name each of them after it.
std::string report(int number, const std::vector<const char*>& places) {
  std::string text =
      "Runtime error " + std::to_string(number) + " at 0x" + place(places[0]) + "\r\n";
  for (const char* name : places)  // the address again, then the calls
    text += "  0x" + place(name) + "\r\n";
  return text + "\r\n";
}

struct PlacesRow {
  const char* name;
  std::string input;
  int status;
  // The failure's function, then the function each call returns into.
  std::vector<const char*> places;
  e2e::Program program = e2e::Program::partcount;
  e2e::Env env = {};
};

void PrintTo(const PlacesRow& row, std::ostream* os) {
  *os << row.name;
}

const std::vector<PlacesRow> kPlacesRows = {
    {"division_in_F", "5 0\r\n", 200, {"F", "MAIN_BODY", "main"}},
    {"range_check_one_level_down", "-32767 -2\r\n", 201, {"F", "F", "MAIN_BODY", "main"}},
    {"read_check_in_the_main_body", "7 x\r\n", 106, {"MAIN_BODY", "main"}},
    // Failures after a call has returned, where the place is the caller's
    // again: the output file's write-out after F, in the main body (the
    // file may take two bytes); the inner COUNT, called after BIG and DE
    // have returned into the outer one, returns into COUNT.
    {"write_check_in_the_main_body_after_F",
     "7 3\r\n",
     101,
     {"MAIN_BODY", "main"},
     e2e::Program::partcount,
     {.file_size = 2}},
    {"nil_access_after_calls_returned",
     test_support::spreadcut_ladder(1),
     216,
     {"BIG", "COUNT", "COUNT", "MAIN_BODY", "main"},
     e2e::Program::spreadcut},
};

class ModuleReport : public ::testing::TestWithParam<PlacesRow> {};

TEST_P(ModuleReport, PlacesAreTheFunctions) {
  const std::string twin = e2e::helper_path(PARTCOUNT_RECURSIVE_PATH);
  if (!e2e::is_module(twin.c_str()))
    GTEST_SKIP() << "a row of the WebAssembly build, whose places are functions' identifiers: "
                    "this build's are machine addresses";
  const PlacesRow& row = GetParam();
  const e2e::Outcome outcome =
      e2e::run(row.program, {row.name, row.input, e2e::kAnyOutput, 0, 0, row.env});
  EXPECT_EQ(outcome.status, row.status);
  EXPECT_EQ(outcome.report, report(row.status, row.places));
}

INSTANTIATE_TEST_SUITE_P(Rows, ModuleReport, ::testing::ValuesIn(kPlacesRows),
                         [](const ::testing::TestParamInfo<PlacesRow>& info) {
                           return info.param.name;
                         });

}  // namespace
