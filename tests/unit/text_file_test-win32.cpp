// Text files on Windows: the I/O results that only its file requests give.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "../support/files.h"
#include "text_file.h"

namespace {

class WindowsTextFile : public ::testing::Test {
 protected:
  void TearDown() override {
    task::INOUTRES = 0;
    task::CLOSE(task::INPUT);
    task::INOUTRES = 0;
  }
  test_support::TempDir dir_{"task-unit"};
};

// A file that another process holds without sharing it is access denied,
// for reading and for writing alike, and readable once it is let go.
TEST_F(WindowsTextFile, AFileHeldByAnotherProcessIsAccessDenied) {
  std::string path = dir_.file("sample.in");
  test_support::write_file(path, "7 3\r\n");
  HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  task::ASSIGN(task::INPUT, path);
  task::RESET(task::INPUT);
  EXPECT_EQ(task::INOUTRES, 5);
  task::INOUTRES = 0;
  task::ASSIGN(task::OUTPUT, path);
  task::REWRITE(task::OUTPUT);
  EXPECT_EQ(task::INOUTRES, 5);
  task::INOUTRES = 0;

  ::CloseHandle(held);
  task::ASSIGN(task::INPUT, path);
  task::RESET(task::INPUT);
  ASSERT_EQ(task::INOUTRES, 0);
  EXPECT_EQ(task::READ_SINT(task::INPUT).value(), 7);
  EXPECT_EQ(test_support::read_file(path), "7 3\r\n");
}

}  // namespace
