#include "text_file.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace task;

using test_files::read_file;
using test_files::TempDir;
using test_files::write_file;

std::string code_suffix() {
  if (INOUTRES == 0) return "";
  return "/" + std::to_string(INOUTRES);
}

// One reading case: the file's bytes, a script of operations and what each
// delivers. 'n' reads a number, 's' reads a line (at most 255 characters)
// and then skips past its line end, 'l' only skips past the line end. A
// result is the value delivered, followed by "/code" while INOUTRES is set.
struct ReadCase {
  std::string name;
  std::string bytes;
  std::string script;
  std::vector<std::string> results;
};

// Shown by its name in test listings and failures, not as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

std::string rep(char c, std::size_t n) {
  return std::string(n, c);
}

const std::vector<ReadCase> kReadCases = {
    {"token_after_spaces", "  -17\r\n", "n", {"-17"}},
    {"blank_lines_and_tabs_crossed", "\t\r\n\r\n  42", "n", {"42"}},
    {"three_reads_across_lines", "3\r\n4 5\r\n", "nnn", {"3", "4", "5"}},
    {"empty_file_number", "", "n", {"0/106"}},
    {"empty_file_line", "", "s", {""}},
    {"empty_file_line_end", "", "l", {""}},
    {"number_without_line_end", "5", "nn", {"5", "0/106"}},
    {"number_then_line_end", "5\r\n", "nn", {"5", "0"}},
    {"number_then_space", "5 ", "nn", {"5", "0"}},
    // A run of 256 is cut after its 255th character, the 1: a cut anywhere
    // else gives other values.
    {"run_of_255_split", rep('0', 254) + "12", "nn", {"1", "2"}},
    {"failure_is_sticky", "12abc 5\r\nline", "nnsl", {"0/106", "0/106", "/106", "/106"}},
    {"form_feed_is_a_token_character", "\f5", "n", {"0/106"}},
    {"vertical_tab_is_a_token_character", "\v5", "n", {"0/106"}},
    {"byte_26_after_number", "5\x1a", "n", {"0/106"}},
    {"out_of_range_is_no_io_failure", "2147483647 40000", "nn", {"2147483647", "40000"}},
    {"lines_without_final_line_end", "abc\r\ndef", "sss", {"abc", "def", ""}},
    {"lone_cr_and_lf", "abc\rdef\n", "ss", {"abc", "def"}},
    {"lf_cr_is_two_line_ends", "abc\n\rdef", "sss", {"abc", "", "def"}},
    {"long_line_cut_at_255", rep('x', 300) + "\r\nnext", "ss", {rep('x', 255), "next"}},
    {"line_keeps_every_byte",
     std::string("\t\x1a \0z \r\n", 7),
     "s",
     {std::string("\t\x1a \0z ", 6)}},
    {"number_line_end_then_line", "7 8 9\r\nhello\r\n", "nls", {"7", "", "hello"}},
    {"token_across_refill", rep(' ', 254) + "12345 6", "nn", {"12345", "6"}},
    {"line_across_refill",
     rep('a', 250) + "\r\n" + rep('b', 20) + "\r\nc",
     "sss",
     {rep('a', 250), rep('b', 20), "c"}},
    {"line_of_255_across_refill",
     "0123456789\r\n" + rep('q', 255) + "\r\n",
     "ss",
     {"0123456789", rep('q', 255)}},
    {"cr_lf_split_by_refill", rep('a', 255) + "\r\nb", "ss", {rep('a', 255), "b"}},
    {"line_end_at_refill", rep('a', 254) + "\r\n" + "7", "sn", {rep('a', 254), "7"}},
    {"number_after_skipped_long_line", rep('z', 600) + "\n  -3\n", "ln", {"", "-3"}},
    // Numbers of nine digits and more, and line ends, where the characters
    // after them do or do not fit in what the buffer holds.
    {"nine_and_ten_digits",
     "999999999 1234567890\t0000000012\r\n2147483648 7",
     "nnnln",
     {"999999999", "1234567890", "12", "", "0/106"}},
    {"digits_then_sign", "12-3 4", "n", {"0/106"}},
    // A bad token after a good one, with the characters after it in the
    // buffer: the read that does not refill ends a token at a blank alone.
    {"bad_token_after_a_good_one", "7 3x\r\n\r\n\r\n\r\n", "nn", {"7", "0/106"}},
    {"nine_digits_then_a_letter", "5 123456789x\r\n\r\n", "nn", {"5", "0/106"}},
    {"nine_digits_end_the_buffer", rep(' ', 247) + "123456789 5", "nn", {"123456789", "5"}},
    {"number_ends_at_the_buffer_end",
     rep(' ', 246) + "123456789\r\n5",
     "nln",
     {"123456789", "", "5"}},
    {"cr_ends_the_buffer", rep('7', 1) + rep(' ', 254) + "\r\n8", "nln", {"7", "", "8"}},
    {"lf_ends_the_buffer", "7" + rep(' ', 254) + "\n8 9", "nlnn", {"7", "", "8", "9"}},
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

class ReadTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  void TearDown() override { INOUTRES = 0; }
  TempDir dir_{"task-unit"};
};

TEST_P(ReadTest, FromAFile) {
  const ReadCase& c = GetParam();
  std::string path = dir_.file("in");
  write_file(path, c.bytes);
  ASSIGN(INPUT, path);
  RESET(INPUT);
  ASSERT_EQ(INOUTRES, 0);
  EXPECT_EQ(run_script(c.script), c.results);
  INOUTRES = 0;
  CLOSE(INPUT);
}

// The bytes through a pipe, in chunks of the sizes given in turn, each
// arriving as a read of its own.
std::vector<std::string> read_from_pipe(const std::string& path, const ReadCase& c,
                                        const std::vector<std::size_t>& sizes) {
  if (::mkfifo(path.c_str(), 0600) != 0) return {"no FIFO"};
  std::thread writer([&] {
    int handle = ::open(path.c_str(), O_WRONLY);
    std::size_t at = 0;
    for (std::size_t turn = 0; at < c.bytes.size(); ++turn) {
      std::size_t count = std::min(sizes[turn % sizes.size()], c.bytes.size() - at);
      if (::write(handle, c.bytes.data() + at, count) != static_cast<ssize_t>(count)) break;
      at += count;
      ::usleep(count == 1 ? 20 : 200);
    }
    ::close(handle);
  });
  ASSIGN(INPUT, path);
  RESET(INPUT);
  std::vector<std::string> results =
      INOUTRES == 0 ? run_script(c.script) : std::vector<std::string>{"not opened"};
  INOUTRES = 0;
  // Drain whatever the script left unread, so the writer can finish.
  while (text::refill(INPUT)) {
  }
  CLOSE(INPUT);
  writer.join();
  ::unlink(path.c_str());
  return results;
}

// One byte at a time: every read request comes back short.
TEST_P(ReadTest, FromAPipeInShortReads) {
  EXPECT_EQ(read_from_pipe(dir_.file("fifo"), GetParam(), {1}), GetParam().results);
}

// Small and large chunks in turn, up to the buffer's 256 bytes and beyond,
// from two starting points: reads that cut tokens, and reads that hold a
// token and the characters after it (a short file arrives whole).
TEST_P(ReadTest, FromAPipeInChunksOfManySizes) {
  const std::vector<std::size_t> kSizes = {1, 10, 2, 9, 3, 16, 5, 64, 7, 255, 256, 257, 4, 600};
  EXPECT_EQ(read_from_pipe(dir_.file("fifo"), GetParam(), kSizes), GetParam().results);
  std::vector<std::size_t> large_first(kSizes.begin() + 10, kSizes.end());
  large_first.insert(large_first.end(), kSizes.begin(), kSizes.begin() + 10);
  EXPECT_EQ(read_from_pipe(dir_.file("fifo"), GetParam(), large_first), GetParam().results)
      << "from a chunk of " << large_first.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return info.param.name; });

class TextFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    INOUTRES = 0;
    ASSIGN(INPUT, "");
    ASSIGN(OUTPUT, "");
  }
  TempDir dir_{"task-unit"};
};

TEST_F(TextFileTest, OpeningFailuresLeaveTheirCodes) {
  struct OpenCase {
    std::string name;
    bool for_writing;
    std::uint16_t code;
  };
  fs::create_directory(dir_.file("sub"));
  const std::vector<OpenCase> cases = {
      {dir_.file("missing"), false, 2},  {dir_.file("nodir/missing"), false, 3},
      {dir_.file("nodir/out"), true, 3}, {dir_.file("sub"), false, 5},
      {dir_.file("sub"), true, 5},
  };
  for (const OpenCase& c : cases) {
    ASSIGN(INPUT, c.name);
    if (c.for_writing) {
      REWRITE(INPUT);
    } else {
      RESET(INPUT);
    }
    EXPECT_EQ(INOUTRES, c.code) << c.name;
    EXPECT_EQ(INPUT.mode, FileMode::closed);
    INOUTRES = 0;
  }
}

TEST_F(TextFileTest, WrongModesAndClosedFiles) {
  std::string path = dir_.file("out");
  ASSIGN(OUTPUT, path);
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
  ASSIGN(INPUT, path);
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
  std::string path = dir_.file("out");
  write_file(path, "kept");
  INOUTRES = 2;
  ASSIGN(OUTPUT, path);
  REWRITE(OUTPUT);  // does nothing: the file keeps its bytes
  EXPECT_EQ(OUTPUT.mode, FileMode::closed);
  EXPECT_EQ(read_file(path), "kept");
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
  EXPECT_EQ(read_file(path), "42");
}

TEST_F(TextFileTest, WritesNumbersAndCharacters) {
  std::string path = dir_.file("out");
  ASSIGN(OUTPUT, path);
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
  EXPECT_EQ(read_file(path), "") << "an ordinary file receives its text at CLOSE";
  CLOSE(OUTPUT);
  EXPECT_EQ(INOUTRES, 0);
  EXPECT_EQ(read_file(path), std::string("42\r\n-50-2147483648   42-123\0  c\r\n", 33));
}

TEST_F(TextFileTest, FullBufferIsWrittenOutBeforeTheNextCharacter) {
  std::string path = dir_.file("out");
  ASSIGN(OUTPUT, path);
  REWRITE(OUTPUT);
  for (int i = 0; i < 256; ++i)
    WRITE_CHAR(0, OUTPUT, static_cast<unsigned char>('a' + i % 26));
  EXPECT_EQ(read_file(path).size(), 0u) << "256 characters fill the buffer without a write-out";
  WRITELN_END(OUTPUT);
  EXPECT_EQ(read_file(path).size(), 256u);
  CLOSE(OUTPUT);
  EXPECT_EQ(read_file(path).size(), 258u);
  EXPECT_EQ(read_file(path).substr(254), "uv\r\n");
}

// What the terminal has received, waiting at most two seconds for it: text
// that was never written out must fail the test, not hang it.
std::string received(int master) {
  pollfd ready{master, POLLIN, 0};
  if (::poll(&ready, 1, 2000) != 1) return "<nothing within two seconds>";
  char got[64];
  ssize_t count = ::read(master, got, sizeof got);
  return count > 0 ? std::string(got, static_cast<std::size_t>(count)) : "<read failed>";
}

TEST_F(TextFileTest, DeviceIsWrittenOutAtEveryStatement) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    if (master >= 0) ::close(master);
    GTEST_SKIP() << "needs a pseudo-terminal, which this system does not give";
  }
  std::string slave = ::ptsname(master);
  int keep_open = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
  struct termios raw;
  ::tcgetattr(keep_open, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(keep_open, TCSANOW, &raw);

  ASSIGN(OUTPUT, slave);
  REWRITE(OUTPUT);
  ASSERT_EQ(INOUTRES, 0);
  EXPECT_TRUE(OUTPUT.is_device);
  WRITE_CHAR(0, OUTPUT, 'A');
  WRITE_END(OUTPUT);
  EXPECT_EQ(received(master), "A");
  WRITE_SINT(0, OUTPUT, 12);
  WRITELN_END(OUTPUT);
  EXPECT_EQ(received(master), "12\r\n");
  CLOSE(OUTPUT);
  ::close(keep_open);
  ::close(master);
}

TEST_F(TextFileTest, FailedWriteOutLeaves101AtTheStatement) {
  ASSIGN(OUTPUT, "/dev/full");
  REWRITE(OUTPUT);
  ASSERT_EQ(INOUTRES, 0);
  WRITE_CHAR(0, OUTPUT, 'A');
  EXPECT_EQ(INOUTRES, 0);
  WRITE_END(OUTPUT);
  EXPECT_EQ(INOUTRES, 101);
  INOUTRES = 0;
  CLOSE(OUTPUT);
  EXPECT_EQ(INOUTRES, 0) << "the failed write-out emptied the buffer";
}

TEST_F(TextFileTest, AssignDropsAnOpenFileWithoutWritingIt) {
  std::string path = dir_.file("out");
  ASSIGN(OUTPUT, path);
  REWRITE(OUTPUT);
  WRITE_CHAR(0, OUTPUT, 'x');
  int handle = OUTPUT.handle;
  ASSIGN(OUTPUT, path);
  EXPECT_EQ(OUTPUT.mode, FileMode::closed);
  EXPECT_EQ(read_file(path), "");
  ::close(handle);
}

}  // namespace
