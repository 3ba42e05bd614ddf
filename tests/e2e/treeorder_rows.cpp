// treeorder end to end: "nlr.in" in, "nlr.out" out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner.h"

namespace {

using namespace std::string_literals;
using e2e::Env;
using e2e::kAbsent;
using e2e::kAnyOutput;
using e2e::kNoInput;
using e2e::kUntouched;
using e2e::OutputKind;
using e2e::Row;

// The two lines of "nlr.in", each ended with CR LF.
std::string lines(const std::string& in_order, const std::string& post_order) {
  return in_order + "\r\n" + post_order + "\r\n";
}

// "nlr.out" holding `pre_order` and its line end.
std::string line(const std::string& pre_order) {
  return pre_order + "\r\n";
}

// Every byte that can be a node character: all but LF and CR, ascending.
std::string node_bytes() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) {
    if (c != '\n' && c != '\r') bytes += static_cast<char>(c);
  }
  return bytes;
}

// The orders of the balanced tree whose in-order sequence is `s`: the middle
// character is the root, the halves before and after it its two subtrees.
std::string balanced_pre_order(const std::string& s) {
  if (s.empty()) return "";
  std::size_t mid = s.size() / 2;
  return s[mid] + balanced_pre_order(s.substr(0, mid)) + balanced_pre_order(s.substr(mid + 1));
}
std::string balanced_post_order(const std::string& s) {
  if (s.empty()) return "";
  std::size_t mid = s.size() / 2;
  return balanced_post_order(s.substr(0, mid)) + balanced_post_order(s.substr(mid + 1)) + s[mid];
}

const std::string kBytes = node_bytes();  // 254 distinct node characters
const std::string kA255(255, 'A');
const std::string kFirst253 = kBytes.substr(0, 253);
const std::string kLast = kBytes.substr(253);

// A stop inside the first GEN call, after "nlr.out" was created.
constexpr int kInGen = 2;

const std::vector<Row> kRows = {
    // Trees.
    {"six_nodes", lines("DBEAFC", "DEBFCA"), line("ABDECF")},
    {"seven_nodes", lines("ABCDEFG", "ACBEGFD"), line("DBACFEG")},
    {"cbad", lines("CBAD", "ABDC"), line("CDBA")},
    {"bdcea", lines("BDCEA", "DECBA"), line("ABCDE")},
    {"single_node", lines("A", "A"), line("A")},
    {"two_nodes_right_child", lines("AB", "BA"), line("AB")},
    {"two_nodes_left_child", lines("BA", "BA"), line("AB")},
    {"left_chain", lines("ABC", "ABC"), line("CBA")},
    {"right_chain", lines("ABC", "CBA"), line("ABC")},
    {"case_matters", lines("ab", "ba"), line("ab")},
    {"spaces_are_nodes", lines("A B", "A B"), line("B A")},
    // Second lines that are no post-order of the first are taken by the same steps.
    {"not_a_post_order_bac", lines("BAC", "CBA"), line("ABC")},
    {"not_a_post_order_cab", lines("ABC", "CAB"), line("BAC")},
    {"first_line_chars_missing_from_second", lines("ABC", "B"), line("B")},
    {"two_of_five_in_second", lines("ABCDE", "AC"), line("CA")},
    {"middle_char_missing", lines("AXB", "AB"), line("BA")},
    {"second_line_char_not_in_first", lines("AB", "BAB"), line("BA")},
    {"repeated_in_first_once_in_second", lines("AA", "A"), line("AA")},
    {"repeated_characters_aba", lines("ABA", "ABA"), line("AAB")},
    // The root B splits "ABB" at its first B: A to the left, B to the right.
    // At the second B the left part would be "AB", giving "BBA".
    {"repeated_leftmost_split", lines("ABB", "AB"), line("BAB")},
    {"all_the_same", lines("AAA", "AAA"), line("AAA")},
    // An empty first line gives an empty line, whatever follows.
    {"empty_file", "", line("")},
    {"only_a_line_end", "\r\n", line("")},
    {"empty_first_line", lines("", "DEBFCA"), line("")},
    // Line ends.
    {"lf_line_ends", "DBEAFC\nDEBFCA\n", line("ABDECF")},
    {"cr_line_ends", "DBEAFC\rDEBFCA\r", line("ABDECF")},
    {"crlf_no_final_line_end", "DBEAFC\r\nDEBFCA", line("ABDECF")},
    {"lf_no_final_line_end", "DBEAFC\nDEBFCA", line("ABDECF")},
    {"cr_no_final_line_end", "DBEAFC\rDEBFCA", line("ABDECF")},
    {"third_line_never_read", "DBEAFC\rDEBFCA\nXYZ\r\n", line("ABDECF")},
    // Bytes of every kind are node characters.
    {"nul", lines("\0A"s, "A\0"s), line("\0A"s)},
    {"tab", lines("a\tb", "ab\t"), line("\tab")},
    {"byte_26_inside",
     lines("x\x1a"
           "y",
           "xy\x1a"),
     line("\x1a"
          "xy")},
    {"byte_26_ends_the_line",
     lines("AB\x1a",
           "B\x1a"
           "A"),
     line("A\x1a"
          "B")},
    {"bytes_above_127", lines("\x80\t\xff", "\x80\xff\t"), line("\t\x80\xff")},
    // 254 distinct bytes: 254 characters and the line end fill the 256-byte
    // buffer exactly.
    {"all_254_node_bytes_balanced", lines(kBytes, balanced_post_order(kBytes)),
     line(balanced_pre_order(kBytes))},
    // The longest line, 257 bytes, crosses the write-out. The in-order line is
    // the 254 bytes and the last again; the post-order line is the balanced
    // tree of the first 253 and then the last byte, the root. The root splits
    // at its first occurrence: the balanced tree to its left, the repeat alone
    // to its right. (A split at the repeat would write the root twice first.)
    {"255_nodes_one_repeated", lines(kBytes + kLast, balanced_post_order(kFirst253) + kLast),
     line(kLast + balanced_pre_order(kFirst253) + kLast)},
    {"255_deep_chain", lines(kA255, "A"), line(kA255)},
    // Long lines: the first 255 characters are read, the rest of the line is
    // skipped (a B read as the second line would stop the run).
    {"first_line_of_256", lines(kA255 + "B", "A"), line(kA255)},
    {"first_line_of_300", lines(kA255 + std::string(45, 'B'), "A"), line(kA255)},
    {"second_line_of_300", lines("AB", std::string(254, 'B') + "A" + std::string(45, 'Z')),
     line("AB")},
    // Outside the domain the root's character is written but there is no
    // split position: 201 in the first GEN call, the character discarded.
    {"second_line_empty", lines("ABC", ""), "", 201, kInGen},
    {"one_line", "ABC\r\n", "", 201, kInGen},
    {"one_line_no_line_end", "ABC", "", 201, kInGen},
    {"lf_cr_leaves_second_line_empty", "DBEAFC\n\rDEBFCA\r\n", "", 201, kInGen},
    {"root_not_in_first_line", lines("ABC", "CBX"), "", 201, kInGen},
    {"nul_first_line_empty_second", lines("\0"s, ""), "", 201, kInGen},
    {"longest_first_line_root_missing", lines(kA255, "B"), "", 201, kInGen},
    // The files and the surroundings.
    {"missing_input_leaves_output",
     kNoInput,
     kUntouched,
     2,
     1,
     {.existing_output = "old answer\r\n"}},
    {"full_device_fails_at_first_character",
     lines("DBEAFC", "DEBFCA"),
     kAnyOutput,
     101,
     kInGen,
     {.output = OutputKind::symlink_to_dev_full}},
    {"full_device_write_before_search",
     lines("ABC", "X"),
     kAnyOutput,
     101,
     kInGen,
     {.output = OutputKind::symlink_to_dev_full}},
    {"full_device_empty_line",
     lines("", "X"),
     kAnyOutput,
     101,
     1,
     {.output = OutputKind::symlink_to_dev_full}},
    // 255 characters and the CR fill the buffer; the LF writes it out.
    {"file_size_limit_at_the_line_end", lines(kA255, "A"), "", 101, 1, {.file_size = 0}},
    {"file_size_limit_at_close", lines("AB", "BA"), "", 101, 1, {.file_size = 0}},
    // A read that the system fails with an input or output error is a read
    // fault, not the system's own number for it (which would read as 5).
    {"input_read_fault",
     lines("AB", "BA"),
     kUntouched,
     30,
     1,
     {.input = e2e::InputKind::proc_self_mem, .existing_output = "old answer\r\n"}},
};

E2E_SUITE(Treeorder, e2e::Program::treeorder, kRows);

// The deepest run under the limits that judges and sandboxes set.
const std::vector<Row> kLimitRows = e2e::under_sandbox_limits({
    {"255_deep_chain", lines(kA255, "A"), line(kA255)},
});
E2E_SUITE(TreeorderLimits, e2e::Program::treeorder, kLimitRows);
// The same rows through the build with the plain method.
E2E_TWIN_SUITE(TreeorderTwin, e2e::Program::treeorder, TREEORDER_LITERAL_PATH, kRows);

}  // namespace
