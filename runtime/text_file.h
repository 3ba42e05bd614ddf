// Text files: a bound name, a state, a handle and a 256-character buffer,
// and the operations through which the programs read and write their task
// files. Every operation that fails leaves its code in INOUTRES; while that
// is non-zero every operation but ASSIGN and WRITE_END does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checked.h"
#include "io_result.h"
#include "short_string.h"

namespace task {

enum class FileMode : std::uint8_t { closed, reading, writing };

struct TextFile {
  static constexpr std::size_t kBufferSize = 256;

  char name[256];  // NUL-terminated, at most 255 characters
  FileMode mode;
  int handle;
  bool is_device;   // written out at the end of every write statement
  std::size_t pos;  // next character of the buffer
  std::size_t end;  // reading: valid characters; writing: unused
  unsigned char buffer[kBufferSize];
};

// The standard text files, open on handles 0, 1, 1 and 2 at start-up.
extern TextFile INPUT;
extern TextFile OUTPUT;
extern TextFile STDOUT;
extern TextFile STDERR;

// The two characters that writing ends a line with.
inline constexpr char EOL[2] = {'\r', '\n'};

// Start-up: opens the standard text files and clears INOUTRES.
void open_standard_files();
// The exit path: releases the handles the runtime holds, writing nothing.
void release_file_handles();

void ASSIGN(TextFile& file, std::string_view name);
void RESET(TextFile& file);
void REWRITE(TextFile& file);
void CLOSE(TextFile& file);

Long READ_SINT(TextFile& file);
void READ_STRING(TextFile& file, ShortString& text, std::int32_t max_length);
void READLN_END(TextFile& file);

void WRITE_SINT(std::int32_t width, TextFile& file, Long value);
void WRITE_CHAR(std::int32_t width, TextFile& file, unsigned char c);
void WRITE_END(TextFile& file);
void WRITELN_END(TextFile& file);

}  // namespace task
