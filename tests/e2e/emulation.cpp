// Programs built for another processor run under a user-mode emulator,
// which the end-to-end rows start in the program's place. What such an
// emulator cannot give a run is told here, so that those rows are skipped
// with their reason instead of failing or passing for the wrong cause.
#include <fstream>
#include <sstream>
#include <string>

#include "runner.h"

namespace e2e {

namespace {

// Whether the executable is a 32-bit one: the class byte of its ELF header.
bool is_32_bit(const char* path) {
  std::ifstream image(path, std::ios::binary);
  char ident[5] = {};
  image.read(ident, sizeof ident);
  constexpr char kClass32 = 1;
  return image && ident[4] == kClass32;
}

}  // namespace

std::string emulator_cannot_give(const Env& env, const char* path) {
  if (emulator().empty()) return "";
  if (env.open_files != OpenFiles::unlimited) {
    return "under emulation: the emulator opens the program's file and more before the program "
           "runs, and the row's open-file limit leaves it no handle for them";
  }
  if (env.faults_blocked) {
    return "under emulation: the emulator needs SIGSEGV itself and does not pass it on blocked, "
           "so the program never starts with the fault signals blocked";
  }
  if (env.trap_number) {
    return "under emulation: the emulator does not give the signal's context the kernel's trap "
           "number, which alone tells the overflow and bound-range traps from other faults";
  }
  // The emulator's own memory lies in the limited address space too.
  constexpr long kTranslationMib = 128;
  if (env.address_space_kib > 0 && is_32_bit(path)) {
    return "under emulation: the emulator reserves the whole 4 GiB address space of a 32-bit "
           "program before it starts";
  }
  if (env.address_space_kib > 0 && env.address_space_kib < 2 * kTranslationMib * 1024) {
    return "under emulation: the emulator's own translation buffer (128 MiB) and mappings take "
           "most of an address-space limit under 256 MiB";
  }
  if (env.no_processes) {
    return "under emulation: the emulator starts a thread of its own before the program runs, "
           "and with no process to spare it cannot";
  }
  // strace fails the emulator's own calls as well as those it makes for the
  // program: the calls it makes of its own accord cannot be counted or
  // failed as the program's.
  const std::string calls = env.inject.substr(0, env.inject.find(':'));
  std::istringstream names(calls);
  for (std::string name; std::getline(names, name, ',');) {
    if (name == "rt_sigprocmask") {
      return "under emulation: the emulator makes signal-mask requests of its own, so strace "
             "cannot count the program's";
    }
    if (name == "clone" || name == "clone3") {
      return "under emulation: the emulator starts a thread of its own before the program "
             "runs, and stops when it cannot";
    }
  }
  return "";
}

}  // namespace e2e
