// The Windows files' tables, row by row: every system error the table names,
// the catalogue's numbers passed on as they are, and a few numbers that are
// neither, to the catalogue's number; every exception code the fault net
// takes, to its kind. And the hidden-file rule of creating a file, which an
// emulation of the system does not apply, held to through the request table.
#include "os_tables-win32.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/files.h"
#include "errors.h"
#include "os_requests-win32.h"
#include "text_file.h"

namespace {

using task::os::FaultKind;
namespace err = task::err;

struct ErrorRow {
  const char* name;
  std::uint32_t error;
  std::uint16_t code;
};

// clang-format off
const std::vector<ErrorRow> kErrorRows = {
    {"ERROR_DIRECTORY", ERROR_DIRECTORY, err::kPathNotFound},
    {"ERROR_CANT_RESOLVE_FILENAME", ERROR_CANT_RESOLVE_FILENAME, err::kPathNotFound},
    {"ERROR_INVALID_NAME", ERROR_INVALID_NAME, err::kPathNotFound},
    {"ERROR_BAD_PATHNAME", ERROR_BAD_PATHNAME, err::kPathNotFound},
    {"ERROR_FILENAME_EXCED_RANGE", ERROR_FILENAME_EXCED_RANGE, err::kPathNotFound},
    {"ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION, err::kAccessDenied},
    {"ERROR_LOCK_VIOLATION", ERROR_LOCK_VIOLATION, err::kAccessDenied},
    {"ERROR_WRITE_PROTECT", ERROR_WRITE_PROTECT, err::kWriteProtected},
    {"ERROR_NOT_READY", ERROR_NOT_READY, err::kDriveNotReady},
    {"ERROR_OUTOFMEMORY", ERROR_OUTOFMEMORY, err::kNotEnoughMemory},
    {"ERROR_HANDLE_DISK_FULL", ERROR_HANDLE_DISK_FULL, err::kDiskFull},
    {"ERROR_ALREADY_EXISTS", ERROR_ALREADY_EXISTS, err::kFileExists},
    // Numbers that are not the catalogue's, below 256 and above.
    {"ERROR_INVALID_FUNCTION", 1, err::kGeneralFailure},
    {"ERROR_HANDLE_EOF", 38, err::kGeneralFailure},
    {"WAIT_TIMEOUT", 258, err::kGeneralFailure},
    {"ERROR_NO_MORE_ITEMS", 259, err::kGeneralFailure},
    {"ERROR_USER_MAPPED_FILE", 1224, err::kGeneralFailure},
    {"above_16_bits", 0x10005, err::kGeneralFailure},
};
// clang-format on

TEST(WindowsErrorTable, EachRowsNumber) {
  for (const ErrorRow& row : kErrorRows) {
    EXPECT_EQ(task::os::io_result(row.error), row.code) << row.name << " (" << row.error << ")";
  }
}

// The system's numbers that are the catalogue's stand for themselves, but
// where the table gives one another meaning (206, a name too long).
TEST(WindowsErrorTable, CatalogueNumbersPassAsTheyAre) {
  for (const err::Entry& entry : err::kCatalogue) {
    bool named = false;
    for (const ErrorRow& row : kErrorRows)
      named = named || row.error == entry.number;
    if (named) continue;
    EXPECT_EQ(task::os::io_result(entry.number), entry.number) << entry.words;
  }
}

TEST(WindowsErrorTable, NamesOnlyNumbersOfTheCatalogue) {
  for (std::uint32_t error = 0; error < 2000; ++error) {
    const std::uint16_t code = task::os::io_result(error);
    EXPECT_TRUE(err::known(code)) << error << " gives " << code;
  }
}

TEST(WindowsFaultTable, EachCodeItsKind) {
  struct Row {
    const char* name;
    std::uint32_t code;
    FaultKind kind;
  };
  // clang-format off
  const Row kRows[] = {
      {"INT_DIVIDE_BY_ZERO", EXCEPTION_INT_DIVIDE_BY_ZERO, FaultKind::integer_divide},
      // The quotient that does not fit: the same divide error.
      {"INT_OVERFLOW", EXCEPTION_INT_OVERFLOW, FaultKind::integer_divide},
      {"FLT_DIVIDE_BY_ZERO", EXCEPTION_FLT_DIVIDE_BY_ZERO, FaultKind::float_divide},
      {"STACK_OVERFLOW", EXCEPTION_STACK_OVERFLOW, FaultKind::stack_overflow},
      {"FLT_OVERFLOW", EXCEPTION_FLT_OVERFLOW, FaultKind::float_overflow},
      {"FLT_UNDERFLOW", EXCEPTION_FLT_UNDERFLOW, FaultKind::float_underflow},
      {"FLT_INEXACT_RESULT", EXCEPTION_FLT_INEXACT_RESULT, FaultKind::float_other},
      {"FLT_STACK_CHECK", EXCEPTION_FLT_STACK_CHECK, FaultKind::float_other},
      {"FLT_INVALID_OPERATION", EXCEPTION_FLT_INVALID_OPERATION, FaultKind::float_invalid},
      {"FLT_DENORMAL_OPERAND", EXCEPTION_FLT_DENORMAL_OPERAND, FaultKind::float_invalid},
      {"ACCESS_VIOLATION", EXCEPTION_ACCESS_VIOLATION, FaultKind::bad_access},
      {"IN_PAGE_ERROR", EXCEPTION_IN_PAGE_ERROR, FaultKind::bad_access},
      {"GUARD_PAGE", EXCEPTION_GUARD_PAGE, FaultKind::bad_access},
      {"DATATYPE_MISALIGNMENT", EXCEPTION_DATATYPE_MISALIGNMENT, FaultKind::bad_access},
      {"ILLEGAL_INSTRUCTION", EXCEPTION_ILLEGAL_INSTRUCTION, FaultKind::bad_instruction},
      {"PRIV_INSTRUCTION", EXCEPTION_PRIV_INSTRUCTION, FaultKind::bad_instruction},
      {"ARRAY_BOUNDS_EXCEEDED", EXCEPTION_ARRAY_BOUNDS_EXCEEDED, FaultKind::bound_range},
      {"BREAKPOINT", EXCEPTION_BREAKPOINT, FaultKind::trap},
      {"SINGLE_STEP", EXCEPTION_SINGLE_STEP, FaultKind::trap},
  };
  // clang-format on
  for (const Row& row : kRows) {
    FaultKind kind{};
    ASSERT_TRUE(task::os::fault_kind(row.code, kind)) << row.name;
    EXPECT_EQ(kind, row.kind) << row.name;
  }
  // A language exception and a debugger's message are not faults.
  for (std::uint32_t code : {0xE06D7363u, 0x40010006u, 0x406D1388u}) {
    FaultKind kind{};
    EXPECT_FALSE(task::os::fault_kind(code, kind)) << std::hex << code;
  }
}

// The calls made to create files, and the system's documented rule: a file
// created over an existing hidden or system file must be asked for with
// those attributes, or the call is access denied.
struct CreateCall {
  DWORD disposition;
  DWORD attributes;
  bool refused;
};
std::vector<CreateCall> create_calls;

HANDLE WINAPI create_file_by_the_rule(LPCSTR name, DWORD access, DWORD share,
                                      LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                      DWORD attributes, HANDLE model) {
  const DWORD existing = ::GetFileAttributesA(name);
  const DWORD own = existing == INVALID_FILE_ATTRIBUTES
                        ? 0
                        : existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  const bool refused = disposition == CREATE_ALWAYS && (attributes & own) != own;
  create_calls.push_back({disposition, attributes, refused});
  if (refused) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return ::CreateFileA(name, access, share, security, disposition, attributes, model);
}

class HiddenFile : public ::testing::Test {
 protected:
  void SetUp() override {
    create_calls.clear();
    task::os::file_calls.create_file = create_file_by_the_rule;
  }
  void TearDown() override {
    task::os::file_calls.create_file = ::CreateFileA;
    task::INOUTRES = 0;
    task::ASSIGN(task::OUTPUT, "");
  }
  // REWRITE of the file at `path` with the attributes `attributes`, an
  // answer written and the file closed: the I/O result.
  std::uint16_t rewrite(const std::string& path) {
    task::ASSIGN(task::OUTPUT, path);
    task::REWRITE(task::OUTPUT);
    task::WRITE_SINT(0, task::OUTPUT, 4);
    task::WRITELN_END(task::OUTPUT);
    task::CLOSE(task::OUTPUT);
    std::uint16_t code = task::INOUTRES;
    task::INOUTRES = 0;
    return code;
  }
  test_support::TempDir dir_{"task-unit"};
};

// REWRITE of an existing hidden or system file cuts it and writes the
// answer: the file is asked for again with its own attributes, which it
// keeps.
TEST_F(HiddenFile, RewriteCutsItWithItsOwnAttributes) {
  for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
                           DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
    SCOPED_TRACE(attributes);
    create_calls.clear();
    const std::string path = dir_.file("sample.out");
    test_support::write_file(path, "an old answer that is longer\r\n");
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), attributes));
    EXPECT_EQ(rewrite(path), 0);
    EXPECT_EQ(test_support::read_file(path), "4\r\n");
    ASSERT_EQ(create_calls.size(), 2u);
    EXPECT_TRUE(create_calls[0].refused);
    EXPECT_EQ(create_calls[0].attributes, DWORD{FILE_ATTRIBUTE_NORMAL});
    EXPECT_FALSE(create_calls[1].refused);
    EXPECT_EQ(create_calls[1].disposition, DWORD{CREATE_ALWAYS});
    EXPECT_EQ(create_calls[1].attributes, attributes);
    EXPECT_EQ(::GetFileAttributesA(path.c_str()) & attributes, attributes);
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// A plain file takes one call; a new file too.
TEST_F(HiddenFile, PlainAndNewFilesTakeOneCall) {
  const std::string path = dir_.file("sample.out");
  EXPECT_EQ(rewrite(path), 0);
  test_support::write_file(path, "old\r\n");
  EXPECT_EQ(rewrite(path), 0);
  EXPECT_EQ(test_support::read_file(path), "4\r\n");
  ASSERT_EQ(create_calls.size(), 2u);
  EXPECT_FALSE(create_calls[0].refused);
  EXPECT_FALSE(create_calls[1].refused);
}

// A directory in the file's place stays access denied.
TEST_F(HiddenFile, DirectoryStaysAccessDenied) {
  const std::string path = dir_.file("sample.out");
  ASSERT_TRUE(::CreateDirectoryA(path.c_str(), nullptr));
  EXPECT_EQ(rewrite(path), err::kAccessDenied);
}

}  // namespace
