// The error table of the WASI files, as a pure function of what the system
// tells; its test reads it row by row.
#pragma once

#include <cstdint>

namespace task::os {

// The file requests whose failures become I/O results: open for reading,
// create (open for writing), read, write and close.
enum class FileRequest : std::uint8_t { open, create, read, write, close };

// The I/O result of the system error `error` (an errno value, 0 for none)
// given by `request`, as on POSIX systems; any error the table does not
// name is a general failure (31). An open that finds a file missing where
// its directory is missing too is path not found (3): the caller, which
// knows the name, tells that case apart.
std::uint16_t io_result(int error, FileRequest request);

}  // namespace task::os
