// partcount end to end: "t2.in" in, "t2.out" out.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner.h"

namespace {

using e2e::kAbsent;
using e2e::Row;
using e2e::Stderr;
using e2e::Stdout;

// The ways to write n as a sum of exactly k positive parts, from the table
// ways[n][k] = ways[n - 1][k - 1] + ways[n - k][k] (a part of 1 taken away,
// or 1 taken from each of k parts greater than 1), kept below 2^40.
std::int64_t exact_ways(int n, int k) {
  static constexpr int kMostN = 6800;
  static constexpr int kMostK = 121;
  static constexpr std::int64_t kCap = std::int64_t{1} << 40;
  static const std::vector<std::vector<std::int64_t>> ways = [] {
    std::vector<std::vector<std::int64_t>> table(kMostN + 1,
                                                 std::vector<std::int64_t>(kMostK + 1, 0));
    table[0][0] = 1;
    for (int i = 1; i <= kMostN; ++i) {
      for (int j = 1; j <= kMostK && j <= i; ++j)
        table[i][j] = std::min(kCap, table[i - 1][j - 1] + table[i - j][j]);
    }
    return table;
  }();
  return ways.at(n).at(k);
}

std::string count_line(int n, int k) {
  return std::to_string(exact_ways(n, k)) + "\r\n";
}

const std::vector<Row> kRows = {
    // Counts.
    {"n7_k3", "7 3\r\n", "4\r\n"},
    {"n5_k2", "5 2\r\n", "2\r\n"},
    {"n6_k3", "6 3\r\n", "3\r\n"},
    {"n8_k4", "8 4\r\n", "5\r\n"},
    {"n10_k3", "10 3\r\n", "8\r\n"},
    {"n20_k5", "20 5\r\n", "84\r\n"},
    {"n50_k5", "50 5\r\n", "2611\r\n"},
    {"n100_k2", "100 2\r\n", "50\r\n"},
    {"n100_k10", "100 10\r\n", "2977866\r\n"},
    {"n32767_k2", "32767 2\r\n", "16383\r\n"},
    {"n32767_k3", "32767 3\r\n", "89473024\r\n"},
    {"n224_k10_over_two_thousand_million_ways", "224 10\r\n", "2080153818\r\n"},
    // N = K and N < K.
    {"n2_k2", "2 2\r\n", "1\r\n"},
    {"n4_k4", "4 4\r\n", "1\r\n"},
    {"n1000_k1000_nests_1000_deep", "1000 1000\r\n", "1\r\n"},
    {"n32767_k32767", "32767 32767\r\n", "1\r\n"},
    {"n4_k5", "4 5\r\n", "0\r\n"},
    {"n1_k2", "1 2\r\n", "0\r\n"},
    // K = 1 yields 1 whatever N is; N <= 0 with K >= 2 yields 0.
    {"n5_k1", "5 1\r\n", "1\r\n"},
    {"n1_k1", "1 1\r\n", "1\r\n"},
    {"n0_k1", "0 1\r\n", "1\r\n"},
    {"n_minus5_k1", "-5 1\r\n", "1\r\n"},
    {"n0_k2", "0 2\r\n", "0\r\n"},
    {"n_minus3_k2", "-3 2\r\n", "0\r\n"},
    {"n_minus32768_k2", "-32768 2\r\n", "0\r\n"},
    // Negative K with N > K: the first loop has no pass.
    {"n3_k_minus1", "3 -1\r\n", "0\r\n"},
    {"n0_k_minus5", "0 -5\r\n", "0\r\n"},
    // Failures inside F leave "t2.out" created and empty.
    {"k0_divides_by_zero", "5 0\r\n", "", 200, 2},
    {"n0_k0", "0 0\r\n", "", 200, 2},
    {"upper_end_32768", "-32768 -1\r\n", "", 201, 2},
    {"t_minus_i_below_range", "-32768 -2\r\n", "", 201, 2},
    {"one_level_down", "-32767 -2\r\n", "", 201, 3},
    {"k_minus_1_below_range", "-32768 -32768\r\n", "", 201, 2},
    {"minus1_minus1_at_depth_32768", "-1 -1\r\n", "", 201, 257},
    // The count overflows: in the outermost call, or deep down.
    {"n225_k10_overflows", "225 10\r\n", "", 215, 2},
    {"n6762_k4_overflows", "6762 4\r\n", "", 215, 2},
    // Found by the fuzzer when the count took a call per way: far over a
    // second to reach the overflow.
    {"n377_k8_overflows", "377 8\r\n", "", 215, 2},
    {"n32767_k16000_overflows_deep", "32767 16000\r\n", "", 215, 257},
    {"n32767_k31203_overflows_deep", "32767 31203\r\n", "", 215, 257},
    // The deep rows under a small stack limit of the process.
    {"n1000_k1000_small_stack", "1000 1000\r\n", "1\r\n", 0, 0, {.stack_kib = 256}},
    {"n32767_k32767_small_stack", "32767 32767\r\n", "1\r\n", 0, 0, {.stack_kib = 256}},
    {"minus1_minus1_small_stack", "-1 -1\r\n", "", 201, 257, {.stack_kib = 256}},
    {"n32767_k31203_small_stack", "32767 31203\r\n", "", 215, 257, {.stack_kib = 256}},
    // ...and with no process or thread to spare besides: the runtime's
    // stack is had all the same.
    {"minus1_minus1_small_stack_no_processes",
     "-1 -1\r\n",
     "",
     201,
     257,
     {.stack_kib = 256, .no_processes = true}},
    {"n32767_k31203_small_stack_no_processes",
     "32767 31203\r\n",
     "",
     215,
     257,
     {.stack_kib = 256, .no_processes = true}},
    // Reading.
    {"numbers_on_two_lines", "7\r\n3\r\n", "4\r\n"},
    {"rest_of_line_and_later_lines_skipped", "7 3 9\r\n5 5\r\n", "4\r\n"},
    {"lf_line_ends", "\t 7\n\n  3\n", "4\r\n"},
    {"hex_and_octal_tokens", "$7 &3", "4\r\n"},
    // 2 to the 64th plus 7 fails as a number; it must not wrap round to 7.
    {"twenty_digits_do_not_wrap", "18446744073709551623 3\r\n", kAbsent, 106, 1},
    {"vertical_tab_is_no_blank", "\v7 3\r\n", kAbsent, 106, 1},
    // A token of 255 characters is read whole: 254 zeros and the 7.
    {"token_of_255_characters", std::string(254, '0') + "7 3\r\n", "4\r\n"},
    {"first_number_out_of_range", "40000 x\r\n", kAbsent, 201, 1},
    {"second_number_out_of_range", "7 40000\r\n", kAbsent, 201, 1},
    {"second_token_not_a_number", "7 x\r\n", kAbsent, 106, 1},
    {"empty_file", "", kAbsent, 106, 1},
    {"one_number_and_line_end", "5\r\n", "", 200, 2},
    {"one_number_no_line_end", "5", kAbsent, 106, 1},
    // Files of whole buffers: the read after the last full one finds the
    // end of the file, which is no failure; the numbers end at the file's
    // last byte, or a line end does.
    {"file_of_one_buffer_ending_in_the_number", std::string(253, ' ') + "7 3", "4\r\n"},
    {"file_of_two_buffers_ending_in_the_number", std::string(509, ' ') + "7 3", "4\r\n"},
    {"file_of_one_buffer_ending_in_a_line_end", "7 3" + std::string(251, ' ') + "\r\n", "4\r\n"},
    {"file_of_two_buffers_one_number", std::string(511, ' ') + "5", kAbsent, 106, 1},
    // A bad token after a good one, both read without a refill.
    {"second_token_not_a_number_in_the_buffer", "7 3x\r\n\r\n\r\n\r\n", kAbsent, 106, 1},
    {"nine_digits_then_a_letter", "7 123456789x\r\n", kAbsent, 106, 1},
    // The count fits, with the remembered counts of 31 parts and fewer.
    {"n154_k31", "154 31\r\n", count_line(154, 31)},
    // Standard handles all closed and /dev/null out of reach: the output
    // file never takes handle 1, so the report does not land in it.
    {"standard_handles_closed_report_not_in_the_output",
     "5 0\r\n",
     "",
     200,
     0,
     {.stdout_kind = Stdout::closed,
      .stderr_kind = Stderr::closed,
      .empty_dev = true,
      .stdin_closed = true}},
    // The files and the surroundings of the run: the fault matrix
    // (fault_matrix.cpp).
};

E2E_SUITE(Partcount, e2e::Program::partcount, kRows);

// For each K, the largest N whose count fits 32 bits: the counts remembered
// for every K on the way down, at the far end of each.
std::vector<Row> largest_counts() {
  std::vector<Row> rows;
  for (int k : {4, 5, 9, 20, 30, 31, 39, 40, 41, 80, 121}) {
    int n = k;
    while (exact_ways(n + 1, k) <= INT32_MAX)
      ++n;
    rows.push_back({"largest_count_for_k" + std::to_string(k),
                    std::to_string(n) + " " + std::to_string(k) + "\r\n", count_line(n, k)});
  }
  return rows;
}

E2E_SUITE(PartcountLargestCounts, e2e::Program::partcount, largest_counts());

// The deepest runs under the limits that judges and sandboxes set.
const std::vector<Row> kLimitRows = e2e::under_sandbox_limits({
    {"minus1_minus1", "-1 -1\r\n", "", 201, 257},
    {"n32767_k31203", "32767 31203\r\n", "", 215, 257},
    {"n32767_k32767", "32767 32767\r\n", "1\r\n"},
});

E2E_SUITE(PartcountLimits, e2e::Program::partcount, kLimitRows);

}  // namespace
