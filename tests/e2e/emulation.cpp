// Programs built for another processor run under a user-mode emulator,
// which the end-to-end rows start in the program's place. What such an
// emulator cannot give a run is told here, so that those rows are skipped
// with their reason instead of failing or passing for the wrong cause.
#include <algorithm>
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

// What a WebAssembly module, run as a command under node, cannot be given:
// WASI has no signals and no processor faults a module could catch, a
// module opens nothing outside its directory, and node itself is the
// process that some limits and the failed system calls meet first.
std::string module_cannot_give(const Env& env) {
  if (env.signal != 0 || !env.ignored_keys.empty() || env.faults_blocked) {
    return "WebAssembly: a module has no signals, so no interrupt keys and no fault signals";
  }
  // The limits that node meets before the module runs. (A file-size or a
  // stack limit node starts under, and the module meets the first as a
  // failed write.)
  if (env.address_space_kib > 0 || env.data_kib > 0) {
    return "WebAssembly: node, which runs the module, reserves more address space than the "
           "row's limit leaves it, and stops before the module starts";
  }
  if (env.open_files != OpenFiles::unlimited) {
    return "WebAssembly: node and its loader open files before the module runs, and the row's "
           "open-file limit leaves them no handle";
  }
  if (env.output == OutputKind::symlink_to_dev_full || env.input == InputKind::proc_self_mem) {
    return "WebAssembly: a module opens only what lies in its own directory, and node's WASI "
           "does not follow a link out of it to a device";
  }
  if (env.processor_fault) {
    return "WebAssembly: a processor fault ends the module, which cannot catch it; the engine "
           "tells why and run-wasi ends with 134";
  }
  if (!env.inject.empty()) {
    return "WebAssembly: the system calls are node's, which strace cannot tell from the module's";
  }
  if (env.empty_dev) {
    return "WebAssembly: node fills closed standard handles from /dev/null at its start, and "
           "without /dev it stops on a failed assertion";
  }
  if (env.no_processes) {
    return "WebAssembly: node starts threads of its own before the module runs, and with no "
           "process to spare it stops on a failed assertion";
  }
  // run-wasi's second engine (--wasm-util=DIR) has no WASI file type for a
  // FIFO and refuses to open one.
  const bool second_engine =
      std::any_of(emulator().begin(), emulator().end(),
                  [](const auto& word) { return word.rfind("--wasm-util=", 0) == 0; });
  if (second_engine &&
      (env.input == InputKind::fifo_chunks || env.input == InputKind::fifo_blocked ||
       env.input == InputKind::fifo_run_dir_removed)) {
    return "WebAssembly: the second WASI engine has no file type for a FIFO and opens none";
  }
  return "";
}

std::string emulator_cannot_give(const Env& env, const char* path) {
  if (is_module(path)) return module_cannot_give(env);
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
#if defined(__sparc__)
  if (env.trap_instruction) {
    return "under emulation: the emulator stops on SPARC's trap instructions (ta 5, ta 1) with "
           "\"Unhandled trap\" and status 1, even in a plain C program, before any handler runs";
  }
#endif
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
