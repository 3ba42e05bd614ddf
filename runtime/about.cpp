// --help, --version and the line a stop adds on a terminal. The stop line is
// written from signal handlers too, so it formats into a fixed buffer and
// writes with a plain system request.
#include "about.h"

#include <cstring>

#include "errors.h"
#include "fixed_text.h"
#include "os.h"
#include "text_file.h"

namespace task {

namespace {

const About* program = nullptr;

// These texts are for people and shells at the console, so their lines end
// in a bare LF, unlike the report and the task files.
using Text = FixedText<2048>;

[[noreturn]] void answer(const Text& text) {
  os::exit_process(os::write_all(1, text.data(), text.size()) ? 0 : 1);
}

}  // namespace

void answer_help_or_version(const About& about, int argc, const char* const* argv) {
  program = &about;
  if (argc != 2) return;
  Text answer_text;
  if (std::strcmp(argv[1], "--version") == 0) {
    answer_text.text(about.name);
    answer_text.text(" " TASK_VERSION "\n");
    answer(answer_text);
  }
  bool help = std::strcmp(argv[1], "--help") == 0;
#ifdef TASK_HELP_SWITCH
  // The system's own way of asking a console program for help.
  help = help || std::strcmp(argv[1], TASK_HELP_SWITCH) == 0;
#endif
  if (help) {
    answer_text.text("usage: ");
    answer_text.text(about.name);
    answer_text.text("\n\n");
    answer_text.text(about.usage);
    answer_text.text("\n");
    answer_text.text(about.name);
    answer_text.text(
        " takes no arguments; any it is given are ignored, except --help or\n"
        "--version as the only one, which prints this text or the version and\n"
        "touches no file. The exit status is 0 when the answer is written. A run\n"
        "that fails stops with a numbered run-time error: a short report on\n"
        "standard output, the number as the exit status and, when standard error\n"
        "is a terminal, one line there that names the error.\n\n"
        "For the file formats and every error number: man ");
    answer_text.text(about.name);
    answer_text.text("\n");
    answer(answer_text);
  }
}

void write_stop_line(std::uint16_t number, const char* file) {
  if (STDERR.mode != FileMode::writing || !os::is_terminal(STDERR.handle)) return;
  Text line;
  line.text(program != nullptr ? program->name : "program");
  line.text(": run-time error ");
  line.decimal(number);
  if (const char* words = err::words(number)) {
    line.text(": ");
    line.text(words);
  } else if (file != nullptr && file[0] != '\0') {
    line.text(": system error");
  }
  if (file != nullptr && file[0] != '\0') {
    line.text(": ");
    line.text(file);
  }
  line.text("\n");
  os::write_all(STDERR.handle, line.data(), line.size());
}

}  // namespace task
