// The three programs and the names of their task files, in one table for
// every test, check and benchmark that lays a run out.
#pragma once

#include <string_view>

namespace task_files {

enum class Program { partcount, spreadcut, treeorder };

struct Names {
  const char* program;
  const char* input;
  const char* output;
};

// In the order of Program.
inline constexpr Names kNames[] = {
    {"partcount", "t2.in", "t2.out"},
    {"spreadcut", "epidemic.in", "epidemic.out"},
    {"treeorder", "nlr.in", "nlr.out"},
};

constexpr const Names& names(Program program) {
  return kNames[static_cast<int>(program)];
}

// The names of the program called `program`; partcount's for any other.
constexpr const Names& names(std::string_view program) {
  for (const Names& each : kNames) {
    if (program == each.program) return each;
  }
  return kNames[0];
}

}  // namespace task_files
