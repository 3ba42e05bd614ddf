// What the text files' own sources share, and the programs do not see: the
// table of requests a text file makes of the system, and the helpers of
// reading and writing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os.h"
#include "text_file.h"

namespace task::text {

// Every request a text file makes of the system. The text files call only
// through `requests`, which starts as `kSystemRequests`; a test puts its own
// functions in their place to hand out input as it likes and to fail any
// request, on every host alike.
struct Requests {
  os::Result (*open_read)(const char* name);
  os::Result (*open_write)(const char* name);
  os::Result (*read)(int handle, unsigned char* buffer, std::size_t size);
  os::Result (*write)(int handle, const unsigned char* buffer, std::size_t size);
  std::uint16_t (*close)(int handle);
  bool (*is_char_device)(int handle);
  bool (*raise_open_limit)(unsigned extra);
};

inline constexpr Requests kSystemRequests = {
    os::open_read,      os::open_write,       os::read, os::write, os::close,
    os::is_char_device, os::raise_open_limit,
};

extern Requests requests;

// Stores `code` as the pending I/O result, left by an operation on `file`;
// the operation carries on, and the I/O check is what stops.
void record_result(const TextFile& file, std::uint16_t code);
// Refills a reading buffer with one request; false when nothing came.
bool refill(TextFile& file);
// Writes out a writing buffer in one request; a failure leaves 101.
void write_out(TextFile& file);
// Appends characters, writing out a full buffer before each that does not fit.
void append(TextFile& file, const unsigned char* bytes, std::size_t count);
void append_spaces(TextFile& file, std::size_t count);

}  // namespace task::text
