// The catalogue of numbers: every run-time error and every I/O result that a
// program can give, each with its name in code and its words. A number is
// written here once; the checks, the text files and each system's table of
// its own error codes use the names, the line that a stop adds on a terminal
// takes the words, and a test holds the README's and the manual pages' tables
// to this list.
//
// The I/O results are the system error numbers of one numbering, the same on
// every system; each system's file requests turn their own codes into it.
#pragma once

#include <cstdint>

namespace task::err {

// I/O results of the system's file requests.
inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kPathNotFound = 3;
inline constexpr std::uint16_t kTooManyOpenFiles = 4;
inline constexpr std::uint16_t kAccessDenied = 5;
inline constexpr std::uint16_t kInvalidHandle = 6;
inline constexpr std::uint16_t kNotEnoughMemory = 8;
inline constexpr std::uint16_t kWriteFault = 29;
inline constexpr std::uint16_t kReadFault = 30;
inline constexpr std::uint16_t kGeneralFailure = 31;
inline constexpr std::uint16_t kNotSupported = 50;
inline constexpr std::uint16_t kNetworkError = 59;
inline constexpr std::uint16_t kNetworkNameGone = 64;
inline constexpr std::uint16_t kFileExists = 80;
inline constexpr std::uint16_t kInvalidParameter = 87;
inline constexpr std::uint16_t kDiskFull = 112;
inline constexpr std::uint16_t kTimedOut = 121;
inline constexpr std::uint16_t kWriteProtected = 150;
inline constexpr std::uint16_t kDriveNotReady = 152;
inline constexpr std::uint16_t kFileTooLarge = 223;

// I/O results of the text files themselves.
inline constexpr std::uint16_t kWriteFailed = 101;
inline constexpr std::uint16_t kFileNotOpen = 103;
inline constexpr std::uint16_t kNotOpenForReading = 104;
inline constexpr std::uint16_t kNotOpenForWriting = 105;
inline constexpr std::uint16_t kInvalidNumber = 106;

// Run-time errors of the checks, the heap and the fault net.
inline constexpr std::uint16_t kDivisionByZero = 200;
inline constexpr std::uint16_t kRangeCheck = 201;
inline constexpr std::uint16_t kStackOverflow = 202;
inline constexpr std::uint16_t kHeapExhausted = 203;
inline constexpr std::uint16_t kInvalidHeapOperation = 204;
inline constexpr std::uint16_t kFloatOverflow = 205;
inline constexpr std::uint16_t kFloatUnderflow = 206;
inline constexpr std::uint16_t kInvalidFloatOperation = 207;
inline constexpr std::uint16_t kArithmeticOverflow = 215;
inline constexpr std::uint16_t kInvalidMemoryAccess = 216;
inline constexpr std::uint16_t kInterrupted = 217;

struct Entry {
  std::uint16_t number;
  const char* words;
};

// Every number above with its words, in increasing order. Each is below 256,
// so the exit status of a stop is its number.
inline constexpr Entry kCatalogue[] = {
    {kFileNotFound, "file not found"},
    {kPathNotFound, "path not found"},
    {kTooManyOpenFiles, "too many open files"},
    {kAccessDenied, "access denied"},
    {kInvalidHandle, "invalid handle"},
    {kNotEnoughMemory, "not enough memory"},
    {kWriteFault, "write fault"},
    {kReadFault, "read fault"},
    {kGeneralFailure, "general failure"},
    {kNotSupported, "request not supported"},
    {kNetworkError, "unexpected network error"},
    {kNetworkNameGone, "the network name is no longer available"},
    {kFileExists, "the file exists"},
    {kInvalidParameter, "invalid parameter"},
    {kWriteFailed, "write failed"},
    {kFileNotOpen, "file not open"},
    {kNotOpenForReading, "file not open for reading"},
    {kNotOpenForWriting, "file not open for writing"},
    {kInvalidNumber, "invalid number"},
    {kDiskFull, "disk full"},
    {kTimedOut, "the time-out expired"},
    {kWriteProtected, "medium is write-protected"},
    {kDriveNotReady, "drive not ready"},
    {kDivisionByZero, "division by zero"},
    {kRangeCheck, "value out of range"},
    {kStackOverflow, "stack overflow"},
    {kHeapExhausted, "heap exhausted"},
    {kInvalidHeapOperation, "invalid heap operation"},
    {kFloatOverflow, "floating-point overflow"},
    {kFloatUnderflow, "floating-point underflow"},
    {kInvalidFloatOperation, "invalid floating-point operation"},
    {kArithmeticOverflow, "arithmetic overflow"},
    {kInvalidMemoryAccess, "invalid memory access"},
    {kInterrupted, "interrupted"},
    {kFileTooLarge, "the file is too large"},
};

// The words of `number`, or nullptr for a number that is not in the
// catalogue.
constexpr const char* words(std::uint16_t number) {
  for (const Entry& entry : kCatalogue) {
    if (entry.number == number) return entry.words;
  }
  return nullptr;
}

// True when `number` is in the catalogue.
constexpr bool known(std::uint16_t number) {
  return words(number) != nullptr;
}

}  // namespace task::err
