// Reading and writing text files, on every host alike: the files are held in
// memory in the place of the system's, reads hand out a few bytes at a time,
// and a request fails where a row says.
#include "text_file.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory_system.h"

namespace {

using namespace task;
using test_support::Failure;
using test_support::MemorySystem;
using test_support::Request;

std::string code_suffix() {
  if (INOUTRES == 0) return "";
  return "/" + std::to_string(INOUTRES);
}

// One reading case: the file's bytes, a script of operations and what each
// delivers, and the sizes that short reads hand out in turn. 'n' reads a
// number, 's' reads a line (at most 255 characters) and then skips past its
// line end, 'l' only skips past the line end. A result is the value
// delivered, followed by "/code" while INOUTRES is set.
struct ReadCase {
  std::string name;
  std::string bytes;
  std::string script;
  std::vector<std::string> results;
  std::vector<std::size_t> chunks;
};

// Shown by its name in test listings and failures, not as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

std::string rep(char c, std::size_t n) {
  return std::string(n, c);
}

const std::vector<ReadCase> kReadCases = {
    {"token_after_spaces", "  -17\r\n", "n", {"-17"}, {1}},
    {"blank_lines_and_tabs_crossed", "\t\r\n\r\n  42", "n", {"42"}, {2}},
    {"three_reads_across_lines", "3\r\n4 5\r\n", "nnn", {"3", "4", "5"}, {3}},
    {"empty_file_number", "", "n", {"0/106"}, {4}},
    {"empty_file_line", "", "s", {""}, {5}},
    {"empty_file_line_end", "", "l", {""}, {6}},
    {"number_without_line_end", "5", "nn", {"5", "0/106"}, {7}},
    {"number_then_line_end", "5\r\n", "nn", {"5", "0"}, {1, 7}},
    {"number_then_space", "5 ", "nn", {"5", "0"}, {3}},
    // A run of 256 is cut after its 255th character, the 1: a cut anywhere
    // else gives other values.
    {"run_of_255_split", rep('0', 254) + "12", "nn", {"1", "2"}, {5, 2}},
    {"failure_is_sticky", "12abc 5\r\nline", "nnsl", {"0/106", "0/106", "/106", "/106"}, {6}},
    {"form_feed_is_a_token_character", "\f5", "n", {"0/106"}, {7, 1}},
    {"vertical_tab_is_a_token_character", "\v5", "n", {"0/106"}, {4}},
    {"byte_26_after_number", "5\x1a", "n", {"0/106"}, {2}},
    {"out_of_range_is_no_io_failure", "2147483647 40000", "nn", {"2147483647", "40000"}, {1}},
    {"lines_without_final_line_end", "abc\r\ndef", "sss", {"abc", "def", ""}, {2}},
    {"lone_cr_and_lf", "abc\rdef\n", "ss", {"abc", "def"}, {3}},
    {"lf_cr_is_two_line_ends", "abc\n\rdef", "sss", {"abc", "", "def"}, {4}},
    {"long_line_cut_at_255", rep('x', 300) + "\r\nnext", "ss", {rep('x', 255), "next"}, {5}},
    {"line_keeps_every_byte",
     std::string("\t\x1a \0z \r\n", 7),
     "s",
     {std::string("\t\x1a \0z ", 6)},
     {6}},
    {"number_line_end_then_line", "7 8 9\r\nhello\r\n", "nls", {"7", "", "hello"}, {7}},
    {"token_across_refill", rep(' ', 254) + "12345 6", "nn", {"12345", "6"}, {1, 7}},
    {"line_across_refill",
     rep('a', 250) + "\r\n" + rep('b', 20) + "\r\nc",
     "sss",
     {rep('a', 250), rep('b', 20), "c"},
     {3}},
    {"line_of_255_across_refill",
     "0123456789\r\n" + rep('q', 255) + "\r\n",
     "ss",
     {"0123456789", rep('q', 255)},
     {5, 2}},
    {"cr_lf_split_by_refill", rep('a', 255) + "\r\nb", "ss", {rep('a', 255), "b"}, {6}},
    {"line_end_at_refill", rep('a', 254) + "\r\n" + "7", "sn", {rep('a', 254), "7"}, {7, 1}},
    {"number_after_skipped_long_line", rep('z', 600) + "\n  -3\n", "ln", {"", "-3"}, {4}},
    // Numbers of nine digits and more, and line ends, where the characters
    // after them do or do not fit in what the buffer holds.
    {"nine_and_ten_digits",
     "999999999 1234567890\t0000000012\r\n2147483648 7",
     "nnnln",
     {"999999999", "1234567890", "12", "", "0/106"},
     {2}},
    {"digits_then_sign", "12-3 4", "n", {"0/106"}, {1}},
    // A bad token after a good one, with the characters after it in the
    // buffer: the read that does not refill ends a token at a blank alone.
    {"bad_token_after_a_good_one", "7 3x\r\n\r\n\r\n\r\n", "nn", {"7", "0/106"}, {3, 4}},
    {"nine_digits_then_a_letter", "5 123456789x\r\n\r\n", "nn", {"5", "0/106"}, {6}},
    {"nine_digits_end_the_buffer", rep(' ', 247) + "123456789 5", "nn", {"123456789", "5"}, {2}},
    {"number_ends_at_the_buffer_end",
     rep(' ', 246) + "123456789\r\n5",
     "nln",
     {"123456789", "", "5"},
     {3}},
    {"cr_ends_the_buffer", rep('7', 1) + rep(' ', 254) + "\r\n8", "nln", {"7", "", "8"}, {4}},
    {"lf_ends_the_buffer", "7" + rep(' ', 254) + "\n8 9", "nlnn", {"7", "", "8", "9"}, {5}},
    // A load that ends in a lone CR: whether the CR ends the line is told by
    // the first byte of the next load.
    {"load_ends_in_a_lone_cr", "ab\rcd\r\n", "ss", {"ab", "cd"}, {3}},
    {"load_ends_in_a_cr_before_a_cr", "ab\r\rc", "sss", {"ab", "", "c"}, {3}},
};

std::vector<std::string> run_script(const std::string& script) {
  std::vector<std::string> results;
  for (char op : script) {
    switch (op) {
      case 'n': {
        Long value = READ_SINT(INPUT);
        results.push_back(std::to_string(value.value()) + code_suffix());
        break;
      }
      case 's': {
        ShortString text;
        READ_STRING(INPUT, text, 255);
        READLN_END(INPUT);
        results.push_back(std::string(reinterpret_cast<const char*>(text.data()),
                                      static_cast<std::size_t>(text.length().value())) +
                          code_suffix());
        break;
      }
      case 'l':
        READLN_END(INPUT);
        results.push_back(code_suffix());
        break;
    }
  }
  return results;
}

// Opens the case's bytes as INPUT, read in chunks of the sizes given in turn
// (all a read asks for when there are none), and runs its script.
std::vector<std::string> read_in_chunks(const ReadCase& c, const std::vector<std::size_t>& chunks) {
  MemorySystem files;
  files.files["in"] = c.bytes;
  files.chunks = chunks;
  ASSIGN(INPUT, "in");
  RESET(INPUT);
  EXPECT_EQ(INOUTRES, 0);
  std::vector<std::string> results = run_script(c.script);
  INOUTRES = 0;
  CLOSE(INPUT);
  return results;
}

class ReadTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  void TearDown() override { INOUTRES = 0; }
};

// Every read takes all it asks for, as from a file on a disk.
TEST_P(ReadTest, InWholeReads) {
  EXPECT_EQ(read_in_chunks(GetParam(), {}), GetParam().results);
}

// Every read comes back short, so refills fall at every place in a token or
// a line.
TEST_P(ReadTest, InShortReads) {
  EXPECT_EQ(read_in_chunks(GetParam(), GetParam().chunks), GetParam().results);
}

// Small and large chunks in turn, up to the buffer's 256 bytes and beyond,
// from two starting points: reads that cut tokens, and reads that hold a
// token and the characters after it (a short file arrives whole).
TEST_P(ReadTest, InChunksOfManySizes) {
  const std::vector<std::size_t> kSizes = {1, 10, 2, 9, 3, 16, 5, 64, 7, 255, 256, 257, 4, 600};
  EXPECT_EQ(read_in_chunks(GetParam(), kSizes), GetParam().results);
  std::vector<std::size_t> large_first(kSizes.begin() + 10, kSizes.end());
  large_first.insert(large_first.end(), kSizes.begin(), kSizes.begin() + 10);
  EXPECT_EQ(read_in_chunks(GetParam(), large_first), GetParam().results)
      << "from a chunk of " << large_first.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return info.param.name; });

// A failing read request delivers nothing: the operation carries on as at
// the end of the file with the code pending, and nothing more is read.
struct ReadFailureCase {
  std::string name;
  std::string bytes;
  std::vector<std::size_t> chunks;
  Failure failure;  // of a read request
  std::string script;
  std::vector<std::string> results;
};

void PrintTo(const ReadFailureCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<ReadFailureCase> kReadFailureCases = {
    // A number read with no token left replaces the code with 106.
    {"before_a_number", "5", {}, {Request::read, 1, 30}, "nn", {"0/106", "0/106"}},
    {"inside_a_token", "12 34", {1}, {Request::read, 2, 30}, "nn", {"1/30", "0/30"}},
    {"among_the_blanks_before_a_token", "   7", {2}, {Request::read, 2, 152}, "n", {"0/152"}},
    {"inside_a_line", "abcdef\r\nx", {4}, {Request::read, 2, 30}, "ss", {"abcd/30", "/30"}},
    {"after_a_cr", "abc\r\ndef", {4}, {Request::read, 2, 30}, "ss", {"abc/30", "/30"}},
    {"skipping_a_line", rep('z', 300) + "\n5", {}, {Request::read, 2, 30}, "ln", {"/30", "0/30"}},
};

class ReadFailureTest : public ::testing::TestWithParam<ReadFailureCase> {
 protected:
  void TearDown() override { INOUTRES = 0; }
  MemorySystem files_;
};

TEST_P(ReadFailureTest, LeavesItsCode) {
  const ReadFailureCase& c = GetParam();
  files_.files["in"] = c.bytes;
  files_.chunks = c.chunks;
  files_.failures = {c.failure};
  ASSIGN(INPUT, "in");
  RESET(INPUT);
  ASSERT_EQ(INOUTRES, 0);
  EXPECT_EQ(run_script(c.script), c.results);
  EXPECT_EQ(files_.made(Request::read), c.failure.nth);
  INOUTRES = 0;
  CLOSE(INPUT);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFailureTest, ::testing::ValuesIn(kReadFailureCases),
                         [](const auto& info) { return info.param.name; });

// One writing case: statements on OUTPUT, bound to "out", with requests
// failing where the row says. 'o' opens it (REWRITE), 'f' writes 256
// characters (a full buffer), 'c' writes one character x, 'e' ends the
// statement (WRITE_END), 'l' ends the line (WRITELN_END), 'x' closes it, and
// 'k' sets INOUTRES back to 0, as the I/O check does. Every statement but 'k'
// gives the size of the file after it, followed by "/code" while INOUTRES is
// set.
struct WriteCase {
  std::string name;
  bool device;
  std::vector<Failure> failures;
  std::string script;
  std::vector<std::string> results;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<WriteCase> kWriteCases = {
    {"file_gets_its_text_at_close", false, {}, "oclcx", {"0", "0", "0", "0", "4"}},
    {"device_is_written_out_at_every_statement",
     true,
     {},
     "ocecclx",
     {"0", "0", "1", "1", "1", "5", "5"}},
    // A failed or short write-out leaves 101 and loses the buffer.
    {"overflow_write_out_fails",
     false,
     {{Request::write, 1, 112}},
     "ofckx",
     {"0", "0", "0/101", "0"}},
    {"overflow_write_out_is_short",
     false,
     {{Request::write, 1, 0}},
     "ofckcx",
     {"0", "0", "255/101", "255", "256"}},
    {"device_write_out_fails",
     true,
     {{Request::write, 1, 112}},
     "ocekcex",
     {"0", "0", "0/101", "0", "1", "1"}},
    // CLOSE goes on after a failed write-out: the handle is released.
    {"write_out_at_close_fails", false, {{Request::write, 1, 29}}, "ocx", {"0", "0", "0/101"}},
    {"release_fails", false, {{Request::close, 1, 29}}, "ocx", {"0", "0", "1/29"}},
    {"write_out_failure_is_kept_over_a_release_failure",
     false,
     {{Request::write, 1, 112}, {Request::close, 1, 29}},
     "ocx",
     {"0", "0", "0/101"}},
    {"open_fails", false, {{Request::open, 1, 5}}, "ockc", {"0/5", "0/5", "0/103"}},
};

class WriteTest : public ::testing::TestWithParam<WriteCase> {
 protected:
  void TearDown() override {
    INOUTRES = 0;
    ASSIGN(OUTPUT, "");
  }
  MemorySystem files_;
};

TEST_P(WriteTest, LeavesTheFileAndTheCodes) {
  const WriteCase& c = GetParam();
  if (c.device) files_.devices.insert("out");
  files_.failures = c.failures;
  ASSIGN(OUTPUT, "out");
  std::vector<std::string> results;
  for (char op : c.script) {
    switch (op) {
      case 'o':
        REWRITE(OUTPUT);
        break;
      case 'f':
        for (int i = 0; i < 256; ++i)
          WRITE_CHAR(0, OUTPUT, static_cast<unsigned char>('a' + i % 26));
        break;
      case 'c':
        WRITE_CHAR(0, OUTPUT, 'x');
        break;
      case 'e':
        WRITE_END(OUTPUT);
        break;
      case 'l':
        WRITELN_END(OUTPUT);
        break;
      case 'x':
        CLOSE(OUTPUT);
        break;
      case 'k':
        INOUTRES = 0;
        continue;
    }
    results.push_back(std::to_string(files_.files["out"].size()) + code_suffix());
  }
  EXPECT_EQ(results, c.results);
  EXPECT_EQ(files_.open_handles(), 0u) << "every handle opened is released";
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return info.param.name; });

class TextFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    INOUTRES = 0;
    ASSIGN(INPUT, "");
    ASSIGN(OUTPUT, "");
  }
  MemorySystem files_;
};

// When the system says that too many files are open, the limit is raised
// and the open tried once more.
TEST_F(TextFileTest, TooManyOpenFilesIsTriedOnceMore) {
  files_.files["in"] = "7";
  files_.failures = {{Request::open, 1, 4}, {Request::open, 3, 4}, {Request::open, 4, 4}};
  ASSIGN(INPUT, "in");
  RESET(INPUT);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(files_.limit_raises(), 1);
  EXPECT_EQ(READ_SINT(INPUT).value(), 7);
  CLOSE(INPUT);

  ASSIGN(OUTPUT, "out");
  REWRITE(OUTPUT);
  EXPECT_EQ(INOUTRES, 4);
  EXPECT_EQ(OUTPUT.mode, FileMode::closed);
  EXPECT_EQ(files_.limit_raises(), 2);
  EXPECT_EQ(files_.made(Request::open), 4);
}

TEST_F(TextFileTest, WrongModesAndClosedFiles) {
  ASSIGN(OUTPUT, "out");
  READ_SINT(OUTPUT);
  EXPECT_EQ(INOUTRES, 103);
  INOUTRES = 0;
  CLOSE(OUTPUT);
  EXPECT_EQ(INOUTRES, 103);
  INOUTRES = 0;
  REWRITE(OUTPUT);
  ShortString text;
  READ_STRING(OUTPUT, text, 255);
  EXPECT_EQ(INOUTRES, 104);
  INOUTRES = 0;
  READLN_END(OUTPUT);
  EXPECT_EQ(INOUTRES, 104);
  INOUTRES = 0;
  CLOSE(OUTPUT);
  ASSIGN(INPUT, "out");
  RESET(INPUT);
  WRITE_CHAR(0, INPUT, 'x');
  EXPECT_EQ(INOUTRES, 105);
  INOUTRES = 0;
  WRITELN_END(INPUT);
  EXPECT_EQ(INOUTRES, 105);
  INOUTRES = 0;
  CLOSE(INPUT);
  EXPECT_EQ(INOUTRES, 0);
}

TEST_F(TextFileTest, PendingResultMakesOperationsDoNothing) {
  files_.files["out"] = "kept";
  INOUTRES = 2;
  ASSIGN(OUTPUT, "out");
  REWRITE(OUTPUT);  // does nothing: the file keeps its bytes
  EXPECT_EQ(OUTPUT.mode, FileMode::closed);
  EXPECT_EQ(files_.files["out"], "kept");
  EXPECT_EQ(INOUTRES, 2);
  INOUTRES = 0;
  REWRITE(OUTPUT);
  WRITE_SINT(0, OUTPUT, 42);
  INOUTRES = 7;
  WRITE_SINT(0, OUTPUT, 99);
  WRITELN_END(OUTPUT);
  CLOSE(OUTPUT);
  EXPECT_EQ(OUTPUT.mode, FileMode::writing) << "CLOSE does nothing while a code is pending";
  INOUTRES = 0;
  CLOSE(OUTPUT);
  EXPECT_EQ(files_.files["out"], "42");
}

TEST_F(TextFileTest, WritesNumbersAndCharacters) {
  ASSIGN(OUTPUT, "out");
  REWRITE(OUTPUT);
  WRITE_SINT(0, OUTPUT, 42);
  WRITELN_END(OUTPUT);
  WRITE_SINT(0, OUTPUT, -5);
  WRITE_SINT(0, OUTPUT, 0);
  WRITE_SINT(0, OUTPUT, INT32_MIN);
  WRITE_SINT(5, OUTPUT, 42);
  WRITE_SINT(2, OUTPUT, -123);
  WRITE_CHAR(0, OUTPUT, 0);
  WRITE_CHAR(3, OUTPUT, 'c');
  WRITELN_END(OUTPUT);
  EXPECT_EQ(files_.files["out"], "") << "an ordinary file receives its text at CLOSE";
  CLOSE(OUTPUT);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(files_.files["out"], std::string("42\r\n-50-2147483648   42-123\0  c\r\n", 33));
}

TEST_F(TextFileTest, FullBufferIsWrittenOutBeforeTheNextCharacter) {
  ASSIGN(OUTPUT, "out");
  REWRITE(OUTPUT);
  for (int i = 0; i < 256; ++i)
    WRITE_CHAR(0, OUTPUT, static_cast<unsigned char>('a' + i % 26));
  EXPECT_EQ(files_.files["out"].size(), 0u) << "256 characters fill the buffer without a write-out";
  WRITELN_END(OUTPUT);
  EXPECT_EQ(files_.files["out"].size(), 256u);
  CLOSE(OUTPUT);
  EXPECT_EQ(files_.files["out"].size(), 258u);
  EXPECT_EQ(files_.files["out"].substr(254), "uv\r\n");
  EXPECT_EQ(files_.made(Request::write), 2) << "one request a buffer";
}

TEST_F(TextFileTest, AssignDropsAnOpenFileWithoutWritingIt) {
  ASSIGN(OUTPUT, "out");
  REWRITE(OUTPUT);
  WRITE_CHAR(0, OUTPUT, 'x');
  ASSIGN(OUTPUT, "out");
  EXPECT_EQ(OUTPUT.mode, FileMode::closed);
  EXPECT_EQ(files_.files["out"], "");
  EXPECT_EQ(files_.made(Request::close), 0) << "nothing is released";
}

}  // namespace
