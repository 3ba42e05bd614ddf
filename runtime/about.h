// What a program tells about itself outside its task: the text of --help
// and --version, and the line that a stop adds when standard error is a
// terminal. Nothing here changes a run's task files, report or status.
#pragma once

#include <cstdint>

namespace task {

struct About {
  const char* name;
  // What the program reads and writes, and where; lines end in '\n'.
  const char* usage;
};

// Start-up: remembers the program's About. When the only argument is
// --help or --version, writes the usage or the version to standard output
// and ends the process, with status 0 or, when that text could not be
// written, 1. Any other arguments are ignored.
void answer_help_or_version(const About& about, int argc, const char* const* argv);

// The stop road, after the report: when standard error is a terminal, one
// line there naming run-time error `number` in words and, for a file error,
// the file (`file` is nullptr or empty otherwise).
void write_stop_line(std::uint16_t number, const char* file);

}  // namespace task
