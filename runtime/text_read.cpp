// Reading number tokens and lines from a text file.
#include "errors.h"
#include "number_token.h"
#include "os.h"
#include "text_file.h"
#include "text_internal.h"

namespace task {

namespace {

bool is_blank(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
bool is_line_end(unsigned char c) {
  return c == '\n' || c == '\r';
}

// True when the file is open for reading; otherwise leaves 104 (open for
// writing) or 103 (closed).
bool readable(const TextFile& file) {
  if (file.mode == FileMode::reading) return true;
  text::record_result(file,
                      file.mode == FileMode::writing ? err::kNotOpenForReading : err::kFileNotOpen);
  return false;
}

// True when a character is waiting, refilling the buffer as needed.
bool has_char(TextFile& file) {
  return file.pos < file.end || text::refill(file);
}

// Reads a number token by the token rules, refilling the buffer as needed.
[[gnu::noinline]] Long read_sint_general(TextFile& file) {
  if (INOUTRES != 0 || !readable(file)) return 0;
  if (!has_char(file)) {
    text::record_result(file, err::kInvalidNumber);
    return 0;
  }
  // Blanks and line ends before the token are crossed; the file ending here
  // is no failure.
  for (;;) {
    if (!has_char(file)) return 0;
    if (!is_blank(file.buffer[file.pos])) break;
    ++file.pos;
  }
  unsigned char token[255];
  std::size_t length = 0;
  while (length < sizeof token && has_char(file) && !is_blank(file.buffer[file.pos])) {
    token[length++] = file.buffer[file.pos++];
  }
  std::optional<std::int32_t> value = convert_number_token(token, length);
  if (!value) {
    text::record_result(file, err::kInvalidNumber);
    return 0;
  }
  return *value;
}

// Crosses the rest of the line, refilling the buffer as needed.
[[gnu::noinline]] void readln_general(TextFile& file) {
  if (INOUTRES != 0 || !readable(file)) return;
  while (has_char(file)) {
    unsigned char c = file.buffer[file.pos++];
    if (c == '\n') return;
    if (c == '\r') {
      if (has_char(file) && file.buffer[file.pos] == '\n') ++file.pos;
      return;
    }
  }
}

}  // namespace

bool text::refill(TextFile& file) {
  file.pos = 0;
  file.end = 0;
  os::Result got = os::requests.read(file.handle, file.buffer, TextFile::kBufferSize);
  if (got.code != 0) {
    // A failing read delivers nothing; the operation carries on as at end
    // of file with the code pending.
    if (INOUTRES == 0) record_result(file, got.code);
    return false;
  }
  file.end = static_cast<std::size_t>(got.value);
  return file.end > 0;
}

Long READ_SINT(TextFile& file) {
  // A run of blanks followed by a token of one to nine decimal digits and a
  // blank, all inside the buffer (as nearly every token is), is read here
  // without a refill: the value is the conversion's, with no sign, prefix or
  // limit to consider, and no check can fail. Every other case takes the
  // general path.
  if (INOUTRES == 0 && file.mode == FileMode::reading) [[likely]] {
    const unsigned char* const buffer = file.buffer;
    const std::size_t end = file.end;
    std::size_t pos = file.pos;
    while (pos < end && is_blank(buffer[pos]))
      ++pos;
    // Nine digits and the character after them lie inside the buffer.
    if (pos < end && end - pos >= 10) {
      unsigned digit = buffer[pos] - unsigned{'0'};
      if (digit <= 9) {
        auto value = static_cast<std::int32_t>(digit);
        std::size_t at = pos + 1;
#pragma GCC unroll 8
        for (int more = 0; more < 8; ++more) {
          digit = buffer[at] - unsigned{'0'};
          if (digit > 9) break;
          value = value * 10 + static_cast<std::int32_t>(digit);
          ++at;
        }
        if (is_blank(buffer[at])) {
          file.pos = at;
          return value;
        }
      }
    }
  }
  // From the position the call found: whether a character waits there
  // decides between 106 and no failure at the end of the file.
  return read_sint_general(file);
}

void READ_STRING(TextFile& file, ShortString& text, std::int32_t max_length) {
  text.set_length(0);
  if (INOUTRES != 0 || !readable(file)) return;
  std::int32_t limit = max_length < ShortString::kMaxLength ? max_length : ShortString::kMaxLength;
  std::int32_t length = 0;
  // Copies runs of the buffer up to the next CR or LF.
  while (length < limit && has_char(file)) {
    std::size_t start = file.pos;
    std::size_t stop = file.pos + static_cast<std::size_t>(limit - length);
    if (stop > file.end) stop = file.end;
    while (file.pos < stop && !is_line_end(file.buffer[file.pos]))
      ++file.pos;
    for (std::size_t at = start; at < file.pos; ++at)
      text.data()[length++] = file.buffer[at];
    if (file.pos < file.end) break;  // stopped at a line end or at the limit
  }
  text.set_length(length);
}

void READLN_END(TextFile& file) {
  // A line end whose following character, if it is a CR, lies inside the
  // buffer is reached here without a refill; every other case takes the
  // general path from the first character not crossed here.
  if (INOUTRES == 0 && file.mode == FileMode::reading) [[likely]] {
    const unsigned char* const buffer = file.buffer;
    const std::size_t end = file.end;
    std::size_t pos = file.pos;
    while (pos < end && !is_line_end(buffer[pos]))
      ++pos;
    if (pos < end && end - pos >= 2) {
      const unsigned char c = buffer[pos];
      ++pos;
      if (c == '\r' && buffer[pos] == '\n') ++pos;
      file.pos = pos;
      return;
    }
    file.pos = pos;
  }
  readln_general(file);
}

}  // namespace task
