// What a program tells about itself outside its task: the text of --help
// and --version. Nothing here changes a run's task files, report or status.
#pragma once

namespace task {

struct About {
  const char* name;
  // What the program reads and writes, and where; lines end in '\n'.
  const char* usage;
};

// What help says that depends on how the programs reach their users: the
// system's own way of asking for help besides --help (nullptr for none), the
// options that ask for help or the version as the text lists them, and
// where the full text is, before and after the program's name.
struct HelpWords {
  const char* help_switch;
  const char* options;
  const char* manual_before;
  const char* manual_after;
};

// Where the manual pages are installed.
inline constexpr HelpWords kManualPageHelp = {nullptr, "--help or\n--version", "man ", "\n"};
// Where the programs come in a ZIP with their manual as text, and the
// console asks for help with /?.
inline constexpr HelpWords kZipHelp = {"/?", "--help, /?\nor --version", "manual\\",
                                       ".txt\nin the ZIP that holds this program.\n"};

// This build's.
extern const HelpWords kHelpWords;

// Start-up: when the only argument is --help (or the help switch of
// `words`) or --version, writes the usage or the version to standard output
// and ends the process, with status 0 or, when that text could not be
// written, 1. Any other arguments are ignored.
void answer_help_or_version(const About& about, int argc, const char* const* argv,
                            const HelpWords& words = kHelpWords);

}  // namespace task
