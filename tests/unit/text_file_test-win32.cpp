// Text files on Windows: the I/O results that only its file requests give.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "../support/files.h"
#include "os.h"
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

// Standard input a pipe whose writer has gone, once it has sent its bytes:
// the reads take the bytes and then find the end of the input, which is no
// failure.
TEST(WindowsPipe, AWriterThatHasGoneIsTheEndOfTheInput) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  DWORD put = 0;
  ASSERT_TRUE(::WriteFile(writer, "7 3\r\n", 5, &put, nullptr));
  ASSERT_EQ(put, 5u);
  ::CloseHandle(writer);
  HANDLE standard_input = ::GetStdHandle(STD_INPUT_HANDLE);
  ASSERT_TRUE(::SetStdHandle(STD_INPUT_HANDLE, reader));

  unsigned char buffer[256];
  const task::os::Result first = task::os::kSystemRequests.read(0, buffer, sizeof buffer);
  const task::os::Result end = task::os::kSystemRequests.read(0, buffer, sizeof buffer);
  ::SetStdHandle(STD_INPUT_HANDLE, standard_input);
  ::CloseHandle(reader);
  EXPECT_EQ(first.value, 5);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(end.value, 0);
  EXPECT_EQ(end.code, 0) << "the end of the input read as I/O result " << end.code;
}

}  // namespace
