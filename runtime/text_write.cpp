// Writing numbers, characters and line ends to a text file.
#include "errors.h"
#include "os.h"
#include "text_file.h"
#include "text_internal.h"

namespace task {

namespace {

// True when the file is open for writing; otherwise leaves 105 (open for
// reading) or 103 (closed).
bool writable(const TextFile& file) {
  if (file.mode == FileMode::writing) return true;
  text::record_result(file,
                      file.mode == FileMode::reading ? err::kNotOpenForWriting : err::kFileNotOpen);
  return false;
}

void pad(TextFile& file, std::int32_t width, std::size_t length) {
  // The sign is tested first because a negative width would turn into a huge unsigned one. Width 5
  // and length 2 give three spaces; a longer text is written whole.
  if (width > 0 && static_cast<std::size_t>(width) > length) {
    text::append_spaces(file, static_cast<std::size_t>(width) - length);
  }
}

}  // namespace

void text::write_out(TextFile& file) {
  if (file.pos == 0) return;
  os::Result put = os::requests.write(file.handle, file.buffer, file.pos);
  // A write that takes fewer bytes than asked counts as a failure too.
  if (put.code != 0 || static_cast<std::size_t>(put.value) != file.pos)
    record_result(file, err::kWriteFailed);
  // Emptied even after a failure, so a later CLOSE does not send the same bytes again.
  file.pos = 0;
}

void text::append(TextFile& file, const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count && INOUTRES == 0; ++i) {
    // A full buffer goes out only when another byte arrives. That write may fail, hence the second
    // look at INOUTRES before storing.
    if (file.pos == TextFile::kBufferSize) write_out(file);
    if (INOUTRES == 0) file.buffer[file.pos++] = bytes[i];
  }
}

void text::append_spaces(TextFile& file, std::size_t count) {
  static constexpr unsigned char kSpace = ' ';
  for (std::size_t i = 0; i < count; ++i)
    append(file, &kSpace, 1);
}

void WRITE_SINT(std::int32_t width, TextFile& file, Long value) {
  if (INOUTRES != 0 || !writable(file)) return;
  // Room for a sign and ten digits, as in -2147483648.
  unsigned char digits[11];
  std::size_t length = 0;
  bool negative = value.value() < 0;
  // The magnitude in unsigned arithmetic, so the smallest value needs no
  // special case.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value.value());
  // For -5 the cast gives 4294967291, and subtracting that from 0 wraps around to 5.
  if (negative) magnitude = 0u - magnitude;
  // The body runs at least once, so zero still yields one digit.
  do {
    // Digits fill the array from its end: 42 puts '2' at index 10 and '4' at 9, and the append
    // below starts at 11 - 2 = 9.
    digits[sizeof digits - 1 - length++] = static_cast<unsigned char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits[sizeof digits - 1 - length++] = '-';
  pad(file, width, length);
  text::append(file, digits + sizeof digits - length, length);
}

void WRITE_CHAR(std::int32_t width, TextFile& file, unsigned char c) {
  if (INOUTRES != 0 || !writable(file)) return;
  pad(file, width, 1);
  text::append(file, &c, 1);
}

void WRITE_END(TextFile& file) {
  // Output to a device appears at once; other files keep their bytes until the buffer fills or
  // CLOSE runs.
  if (file.mode == FileMode::writing && file.is_device) text::write_out(file);
}

void WRITELN_END(TextFile& file) {
  if (INOUTRES != 0 || !writable(file)) return;
  text::append(file, reinterpret_cast<const unsigned char*>(EOL), sizeof EOL);
  WRITE_END(file);
}

}  // namespace task
