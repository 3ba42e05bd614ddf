// The part of the end-to-end runner that every system shares: the task file
// names, the programs' paths and the options that choose them, and the
// checks of an outcome against its row.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "report_shape.h"
#include "runner.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

#ifndef SPREADCUT_PATH
#define SPREADCUT_PATH ""
#endif
#ifndef TREEORDER_PATH
#define TREEORDER_PATH ""
#endif

struct Settings {
  std::string programs;  // --programs DIR, or "" for this build's
  std::vector<std::string> emulator;
};

Settings& settings() {
  static Settings settings;
  return settings;
}

#if defined(_WIN32)
constexpr const char* kExecutableSuffix = ".exe";
#else
constexpr const char* kExecutableSuffix = "";
#endif
constexpr const char* kModuleSuffix = ".wasm";

// The first of `candidates` that is a file, or "".
std::string first_file(const std::vector<fs::path>& candidates) {
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.string();
  }
  return "";
}

// This build's program; "" for a program not built. In the order of Program.
const char* built_path(Program program) {
  static const char* const kPaths[] = {BUILT_PROGRAMS};
  return kPaths[static_cast<int>(program)];
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

}  // namespace

std::string program_path(Program program) {
  const std::string& dir = settings().programs;
  if (dir.empty()) return built_path(program);
  const std::string name = std::string(test_support::names(program).program) + kExecutableSuffix;
  // A WebAssembly build's programs are modules, NAME.wasm.
  const std::string module = std::string(test_support::names(program).program) + kModuleSuffix;
  const fs::path own = fs::path(dir) / test_support::names(program).program;
  return first_file({fs::path(dir) / name, own / name, fs::path(dir) / module, own / module});
}

// Runs the row with the program at `path` and checks its outcome.
void check_program(const char* path, Program program, const Row& row);

bool take_options(int& argc, char** argv) {
  if (const char* dir = std::getenv("E2E_PROGRAMS")) settings().programs = dir;
  if (const char* line = std::getenv("E2E_EMULATOR")) settings().emulator = words(line);
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--programs" && has_value) {
      settings().programs = argv[++i];
    } else if (arg.rfind("--programs=", 0) == 0) {
      settings().programs = arg.substr(11);
    } else if (arg == "--emulator" && has_value) {
      settings().emulator = words(argv[++i]);
    } else if (arg.rfind("--emulator=", 0) == 0) {
      settings().emulator = words(arg.substr(11));
    } else if (arg == "--programs" || arg == "--emulator") {
      std::fprintf(stderr, "e2e_tests: %s needs a value\n", arg.c_str());
      return false;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  if (argc > 1) {
    std::fprintf(stderr,
                 "e2e_tests: unknown argument %s\n"
                 "usage: e2e_tests [GoogleTest options] [--programs DIR] "
                 "[--emulator \"COMMAND ARGS\"]\n",
                 argv[1]);
    return false;
  }
  std::string& dir = settings().programs;
  std::error_code error;
  if (!dir.empty() && !fs::is_directory(dir, error)) {
    std::fprintf(stderr, "e2e_tests: --programs %s: no such directory\n", dir.c_str());
    return false;
  }
  // Each run starts in a directory of its own.
  if (!dir.empty()) dir = fs::absolute(dir).lexically_normal().string();
  // A directory without the programs would fail every row for one reason;
  // name the program that is not there instead, and run nothing.
  for (Program program : test_support::kPrograms) {
    if (!dir.empty() && program_path(program).empty()) {
      const std::string name =
          std::string(test_support::names(program).program) + kExecutableSuffix;
      std::fprintf(stderr, "e2e_tests: --programs %s: no %s there (neither %s nor %s)\n",
                   dir.c_str(), name.c_str(), (fs::path(dir) / name).string().c_str(),
                   (fs::path(dir) / test_support::names(program).program / name).string().c_str());
      return false;
    }
  }
  return true;
}

bool is_module(const char* path) {
  return std::string_view(path).ends_with(kModuleSuffix);
}

const std::vector<std::string>& emulator() {
  return settings().emulator;
}

std::string helper_path(const char* built) {
  const std::string& dir = settings().programs;
  if (dir.empty()) return built;
  // A build tree given as DIR holds it where this build does: in the
  // directory of the same name.
  const fs::path own(built);
  const fs::path there = fs::path(dir) / own.parent_path().filename() / own.filename();
  const std::string found = first_file({there, fs::path(there).concat(kModuleSuffix)});
  return found.empty() ? built : found;
}

const char* input_name(Program program) {
  return test_support::names(program).input;
}

const char* output_name(Program program) {
  return test_support::names(program).output;
}

Outcome run(Program program, const Row& row) {
  return run(program_path(program).c_str(), program, row);
}

void check(Program program, const Row& row) {
  const std::string path = program_path(program);
  if (path.empty() && !settings().programs.empty()) {
    FAIL() << "no " << test_support::names(program).program << " in " << settings().programs;
  }
  check_program(path.c_str(), program, row);
}

void check(const char* path, Program program, const Row& row) {
  check_program(helper_path(path).c_str(), program, row);
}

void check_program(const char* path, Program program, const Row& row) {
  ASSERT_NE(path[0], '\0') << "program not built";
  const std::string reason = cannot_run_here(row.env);
  if (!reason.empty()) GTEST_SKIP() << reason;
  if (const std::string why = emulator_cannot_give(row.env, path); !why.empty())
    GTEST_SKIP() << why;
#if defined(TASK_SANITIZED)
  if (row.env.address_space_kib > 0 || row.env.data_kib > 0)
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space and cannot start under a "
                    "limit of it or of the data segment";
#endif
  Outcome outcome = run(path, program, row);
  ASSERT_FALSE(outcome.timed_out) << row.name << ": " << path << " hung: killed with its process "
                                  << "group after " << kTimeLimit.count() << " s";
  if (row.env.empty_dev && outcome.status == 125)
    GTEST_SKIP() << "needs root: a private mount namespace, which the run could not make";
  if (!row.env.inject.empty()) {
    EXPECT_EQ(outcome.injected_call.rfind(row.env.injected_call, 0), 0u)
        << "the call made to fail was: " << outcome.injected_call;
  }
  EXPECT_EQ(outcome.status, row.status);

  if (row.out == kAbsent) {
    EXPECT_FALSE(outcome.out.has_value()) << "output file exists";
  } else if (row.out == kUntouched) {
    if (row.env.output == OutputKind::directory) {
      EXPECT_TRUE(outcome.output_is_directory);
    } else if (row.env.existing_output) {
      EXPECT_EQ(outcome.out, row.env.existing_output);
    } else {
      EXPECT_FALSE(outcome.out.has_value()) << "output file exists";
    }
  } else if (row.out != kAnyOutput) {
    EXPECT_EQ(outcome.out, row.out);
  }

  std::string report = outcome.report;
  if (row.env.stderr_kind == Stderr::as_stdout) {
    // One handle for both: standard error's bytes come after the report.
    ASSERT_TRUE(report.ends_with(row.errors))
        << "standard error's bytes are not at the end of: " << report;
    report.resize(report.size() - row.errors.size());
  } else if (row.env.stderr_kind != Stderr::inherited) {
    EXPECT_EQ(outcome.errors, row.errors) << "standard error";
  }
  if (row.env.stdout_kind == Stdout::closed) return;
  if (row.status == 0) {
    EXPECT_EQ(report, "") << "a normal run writes nothing to standard output";
    return;
  }
  if (row.env.report_lines > 0) {
    // Cut where the report's own write failed: whole lines, the first
    // one complete.
    const test_support::ReportShape shape = test_support::parse_report_prefix(report);
    ASSERT_TRUE(shape.ok) << shape.fault << "\nreport: " << report;
    EXPECT_EQ(shape.number, row.status) << "report: " << report;
    EXPECT_EQ(shape.lines, row.env.report_lines) << "report: " << report;
    return;
  }
  const test_support::ReportShape shape = test_support::parse_report(report);
  ASSERT_TRUE(shape.ok) << shape.fault << "\nreport: " << report;
  EXPECT_EQ(shape.number, row.status) << "report: " << report;
  EXPECT_EQ(shape.calls, row.calls) << "call lines";
  // The addresses are places in the program's image, counted from its start;
  // an address of the running process would lie far beyond the file's end.
  // (A WebAssembly module's places are identifiers of its functions instead.)
  if (is_module(path)) return;
  std::error_code error;
  std::uintmax_t image_size = fs::file_size(path, error);
  EXPECT_LT(shape.highest, image_size) << "report: " << report;
}

void check_manual(Program program, const std::vector<Row>& rows) {
  // The page names its run-time errors in ERRORS, each as ".B N" after ".TP".
  const std::string page_name = std::string(test_support::names(program).program) + ".1";
  std::ifstream page(fs::path(MAN_DIR) / page_name);
  ASSERT_TRUE(page) << "no manual page " << page_name;
  std::vector<int> listed;
  bool in_errors = false;
  std::string line;
  std::string previous;
  while (std::getline(page, line)) {
    if (line.rfind(".SH", 0) == 0) {
      in_errors = line == ".SH ERRORS";
    } else if (in_errors && previous.rfind(".TP", 0) == 0 && line.rfind(".B ", 0) == 0) {
      listed.push_back(std::stoi(line.substr(3)));
    }
    previous = line;
  }
  ASSERT_FALSE(listed.empty()) << page_name << " lists no run-time errors";
  for (const Row& row : rows) {
    if (row.status == 0) continue;
    EXPECT_NE(std::find(listed.begin(), listed.end(), row.status), listed.end())
        << row.name << " ends with " << row.status << ", which " << page_name << " does not list";
  }
}

void check_same_as_twin(Program program, const char* twin, const Row& row) {
  Row plain{row.name, row.input};
  const Outcome fast = run(program, plain);
  const Outcome literal = run(helper_path(twin).c_str(), program, plain);
  ASSERT_FALSE(fast.timed_out) << row.name << " hung: killed after " << kTimeLimit.count() << " s";
  ASSERT_FALSE(literal.timed_out) << row.name << ", the twin, hung: killed after "
                                  << kTimeLimit.count() << " s";
  EXPECT_EQ(fast.status, literal.status);
  EXPECT_EQ(fast.out, literal.out);
  const test_support::ReportShape fast_report = test_support::parse_report(fast.report);
  const test_support::ReportShape literal_report = test_support::parse_report(literal.report);
  EXPECT_EQ(fast_report.ok, literal_report.ok);
  EXPECT_EQ(fast_report.number, literal_report.number);
  EXPECT_EQ(fast_report.calls, literal_report.calls);
  EXPECT_EQ(fast.report.empty(), literal.report.empty());
}

// Limits that judges and sandboxes set: the address space or the data
// segment, with a small stack. The runtime's stack is had under each of them,
// so the deepest runs end as they do without limits.
std::vector<Row> under_sandbox_limits(const std::vector<Row>& rows) {
  const std::vector<std::pair<std::string, Env>> limits = {
      {"_address_space_400000_kib", {.stack_kib = 256, .address_space_kib = 400000}},
      {"_data_400000_kib", {.stack_kib = 256, .data_kib = 400000}},
      {"_address_space_128_mib_stack_1_mib", {.stack_kib = 1024, .address_space_kib = 128 << 10}},
  };
  std::vector<Row> limited;
  for (const Row& row : rows) {
    for (const auto& [suffix, env] : limits) {
      limited.push_back(row);
      limited.back().name += suffix;
      limited.back().env = env;
    }
  }
  return limited;
}

std::vector<Row> plain_rows(const std::vector<Row>& rows) {
  std::vector<Row> plain;
  for (const Row& row : rows) {
    const Env& env = row.env;
    if (row.input != kNoInput && env.input == InputKind::file &&
        env.output == OutputKind::regular && !env.existing_output &&
        env.stdout_kind == Stdout::pipe && env.file_size < 0 &&
        env.open_files == OpenFiles::unlimited && env.signal == 0 && env.stack_kib == 0 &&
        env.address_space_kib == 0 && env.data_kib == 0 && env.stderr_kind == Stderr::inherited &&
        env.args.empty() && !env.no_processes) {
      plain.push_back(row);
    }
  }
  return plain;
}

}  // namespace e2e
