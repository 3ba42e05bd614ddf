// --help, --version and the line a stop adds on a terminal. The stop line is
// written from signal handlers too, so it formats into a fixed buffer and
// writes with a plain system request.
#include "about.h"

#include <cstddef>
#include <cstring>

#include "os.h"
#include "text_file.h"

#ifndef TASK_VERSION
#define TASK_VERSION "unknown"
#endif

namespace task {

namespace {

const About* program = nullptr;

// A text built in a fixed buffer; whatever does not fit is cut off. These
// texts are for people and shells at the console, so their lines end in a
// bare LF, unlike the report and the task files.
class Text {
 public:
  void add(const char* s) {
    for (; *s != '\0'; ++s)
      put(*s);
  }
  void decimal(std::uint32_t value) {
    char digits[10];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0)
      put(digits[--count]);
  }
  const char* data() const { return buffer_; }
  std::size_t size() const { return length_; }

 private:
  void put(char c) {
    if (length_ < sizeof buffer_) buffer_[length_++] = c;
  }
  char buffer_[2048];
  std::size_t length_ = 0;
};

// The words for each run-time error; nullptr for a number without words of
// its own.
const char* error_words(std::uint16_t number) {
  switch (number) {
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 101:
      return "write failed";
    case 103:
      return "file not open";
    case 104:
      return "file not open for reading";
    case 105:
      return "file not open for writing";
    case 106:
      return "invalid number";
    case 150:
      return "medium is write-protected";
    case 152:
      return "drive not ready";
    case 200:
      return "division by zero";
    case 201:
      return "value out of range";
    case 202:
      return "stack overflow";
    case 203:
      return "heap exhausted";
    case 204:
      return "invalid heap operation";
    case 205:
      return "floating-point overflow";
    case 206:
      return "floating-point underflow";
    case 207:
      return "invalid floating-point operation";
    case 215:
      return "arithmetic overflow";
    case 216:
      return "invalid memory access";
    case 217:
      return "interrupted";
    default:
      return nullptr;
  }
}

[[noreturn]] void answer(const Text& text) {
  os::exit_process(os::write_all(1, text.data(), text.size()) ? 0 : 1);
}

}  // namespace

void answer_help_or_version(const About& about, int argc, const char* const* argv) {
  program = &about;
  if (argc != 2) return;
  Text text;
  if (std::strcmp(argv[1], "--version") == 0) {
    text.add(about.name);
    text.add(" " TASK_VERSION "\n");
    answer(text);
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    text.add("usage: ");
    text.add(about.name);
    text.add("\n\n");
    text.add(about.usage);
    text.add("\n");
    text.add(about.name);
    text.add(
        " takes no arguments; any it is given are ignored, except --help or\n"
        "--version as the only one, which prints this text or the version and\n"
        "touches no file. The exit status is 0 when the answer is written. A run\n"
        "that fails stops with a numbered run-time error: a short report on\n"
        "standard output, the number as the exit status and, when standard error\n"
        "is a terminal, one line there that names the error.\n\n"
        "For the file formats and every error number: man ");
    text.add(about.name);
    text.add("\n");
    answer(text);
  }
}

void write_stop_line(std::uint16_t number, const char* file) {
  if (STDERR.mode != FileMode::writing || !os::is_terminal(STDERR.handle)) return;
  Text line;
  line.add(program != nullptr ? program->name : "program");
  line.add(": run-time error ");
  line.decimal(number);
  if (const char* words = error_words(number)) {
    line.add(": ");
    line.add(words);
  } else if (file != nullptr && file[0] != '\0') {
    line.add(": file error");
  }
  if (file != nullptr && file[0] != '\0') {
    line.add(": ");
    line.add(file);
  }
  line.add("\n");
  os::write_all(STDERR.handle, line.data(), line.size());
}

}  // namespace task
