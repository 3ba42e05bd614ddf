// What the text files' own sources share, and the programs do not see: the
// helpers of reading and writing. Every request they make of the system goes
// through the table at os.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os.h"
#include "text_file.h"

namespace task::text {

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
