// --help and --version.
#include "about.h"

#include <cstring>

#include "fixed_text.h"
#include "os.h"

namespace task {

#ifdef TASK_HELP_FOR_ZIP
// The extern declaration in about.h gives this constant external linkage, which a constexpr
// variable would otherwise lack, so other files can use it as the default argument.
constexpr HelpWords kHelpWords = kZipHelp;
#else
constexpr HelpWords kHelpWords = kManualPageHelp;
#endif

namespace {

// These texts are for people and shells at the console, so their lines end
// in a bare LF, unlike the report and the task files.
using Text = FixedText<2048>;

// Since this never returns, the version branch below needs no return of its own before the help
// test.
[[noreturn]] void answer(const Text& text) {
  os::exit_process(os::requests.write_all(1, text.data(), text.size()) ? 0 : 1);
}

}  // namespace

void answer_help_or_version(const About& about, int argc, const char* const* argv,
                            const HelpWords& words) {
  // argc counts the program's name too, so 2 means one argument; "--help x" gives 3 and the run
  // goes on.
  if (argc != 2) return;
  Text answer_text;
  if (std::strcmp(argv[1], "--version") == 0) {
    answer_text.text(about.name);
    answer_text.text(" " TASK_VERSION "\n");
    answer(answer_text);
  }
  // The null test must come before strcmp, which may not be given a null pointer.
  const bool help = std::strcmp(argv[1], "--help") == 0 ||
                    (words.help_switch != nullptr && std::strcmp(argv[1], words.help_switch) == 0);
  if (help) {
    answer_text.text("usage: ");
    answer_text.text(about.name);
    answer_text.text("\n\n");
    answer_text.text(about.usage);
    answer_text.text("\n");
    answer_text.text(about.name);
    answer_text.text(" takes no arguments; any it is given are ignored, except ");
    answer_text.text(words.options);
    answer_text.text(
        " as the only one, which prints this text or the version and\n"
        "touches no file. The exit status is 0 when the answer is written. A run\n"
        "that fails stops with a numbered run-time error: a short report on\n"
        "standard output, the number as the exit status and, when standard error\n"
        "is a terminal, one line there that names the error.\n\n"
        "For the file formats and every error number: ");
    // For partcount the ending reads "man partcount" or "manual\partcount.txt"; manual_after also
    // supplies the final line feed.
    answer_text.text(words.manual_before);
    answer_text.text(about.name);
    answer_text.text(words.manual_after);
    answer(answer_text);
  }
}

}  // namespace task
