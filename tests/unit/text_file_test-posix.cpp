// Text files on the real devices and file system of a POSIX system: what
// files held in memory cannot show.
#include "text_file.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace task;

using test_support::TempDir;

class PosixTextFile : public ::testing::Test {
 protected:
  void TearDown() override {
    // ASSIGN drops a file that is still open, so a test that stopped halfway leaves neither INPUT
    // nor OUTPUT bound to it for the next test.
    INOUTRES = 0;
    ASSIGN(INPUT, "");
    ASSIGN(OUTPUT, "");
  }
  TempDir dir_{"task-unit"};
};

// A pipe that delivers its bytes one at a time: every read request comes
// back short, and a token and a line end cross many refills.
TEST_F(PosixTextFile, ReadsFromAPipeInShortReads) {
  // The 254 blanks fill a 256-byte buffer up to its last two places: "12" still fits and "345"
  // comes with a later load.
  const std::string bytes =
      std::string(254, ' ') + "12345 6\r\n" + std::string(300, 'x') + "\r\n-7";
  std::string path = dir_.file("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Opening a FIFO blocks until its other end is opened too, so the writer needs its own thread to
  // meet the open in RESET.
  std::thread writer([&] {
    int handle = ::open(path.c_str(), O_WRONLY);
    for (char byte : bytes) {
      if (::write(handle, &byte, 1) != 1) break;
      ::usleep(20);
    }
    ::close(handle);
  });
  ASSIGN(INPUT, path);
  RESET(INPUT);
  ASSERT_EQ(INOUTRES, 0);
  std::vector<long> numbers;
  numbers.push_back(READ_SINT(INPUT).value());
  numbers.push_back(READ_SINT(INPUT).value());
  // The first call takes the line end after the 6, the second skips the 300 x's and their line
  // end, so the next number read is -7.
  READLN_END(INPUT);
  READLN_END(INPUT);
  numbers.push_back(READ_SINT(INPUT).value());
  EXPECT_EQ(INOUTRES, 0);
  numbers.push_back(READ_SINT(INPUT).value());
  EXPECT_EQ(INOUTRES, 106) << "the end of the pipe is the end of the file";
  // CLOSE does nothing while a code is pending, so the 106 is cleared first.
  INOUTRES = 0;
  CLOSE(INPUT);
  writer.join();
  EXPECT_EQ(numbers, (std::vector<long>{12345, 6, -7, 0}));
}

TEST_F(PosixTextFile, OpeningFailuresLeaveTheirCodes) {
  struct OpenCase {
    std::string name;
    bool for_writing;
    std::uint16_t code;
  };
  fs::create_directory(dir_.file("sub"));
  // A missing file gives 2, a missing directory on the way to it 3, and a directory opened as a
  // file 5, for reading and writing alike.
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
    // A code left pending would make the next open do nothing and show this row's result again.
    INOUTRES = 0;
  }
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

TEST_F(PosixTextFile, DeviceIsWrittenOutAtEveryStatement) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    if (master >= 0) ::close(master);
    GTEST_SKIP() << "needs a pseudo-terminal, which this system does not give";
  }
  std::string slave = ::ptsname(master);
  int keep_open = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
  // Raw mode turns off the terminal's output processing, which could otherwise send "\n" on as
  // "\r\n" and make the "12\r\n" below arrive as "12\r\r\n".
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

TEST_F(PosixTextFile, FailedWriteOutLeaves101AtTheStatement) {
  // This device opens normally but refuses each write as if the disk were full. The character only
  // enters the buffer, so the failure shows at WRITE_END.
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

}  // namespace
