// Whole runs of the three programs on their hardest inputs, timed beside two
// floors: a program that does nothing, and one that reads the same input in
// 256-byte requests and adds up its numbers. Every command is a process of
// its own, started from here in a scratch directory that holds its input; the
// commands take turns, round after round, so that a change in the machine's
// speed touches them all alike. Prints, for each run, the median elapsed time,
// its ratio to its floor's median and the largest peak memory of any of its
// runs; with --baseline DIR, the same for the programs of another build tree
// DIR (DIR/partcount/partcount and so on) beside them.
//
// usage: whole_runs [--runs N] [--baseline DIR]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Input {
  std::string name;
  std::string program;  // partcount, treeorder, spreadcut
  std::string bytes;    // the input task file
  int status;           // the exit status every run must end with
  bool read_floor;      // compared with the read floor instead of the do-nothing program
};

const char* input_name(const std::string& program) {
  if (program == "partcount") return "t2.in";
  if (program == "treeorder") return "nlr.in";
  return "epidemic.in";
}

// The 254 bytes that can be node characters (all but CR and LF), in order.
std::string node_bytes() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) {
    if (c != '\r' && c != '\n') bytes += static_cast<char>(c);
  }
  return bytes;
}

// The post-order sequence of the balanced tree whose in-order sequence is
// in[low..high].
void balanced_post_order(const std::string& in, int low, int high, std::string& post) {
  if (low > high) return;
  const int mid = (low + high) / 2;
  balanced_post_order(in, low, mid - 1, post);
  balanced_post_order(in, mid + 1, high, post);
  post += in[static_cast<std::size_t>(mid)];
}

std::string edge(int a, int b) {
  return std::to_string(a) + " " + std::to_string(b) + "\r\n";
}

// N = 300, 32,467 edge lines that join node 300 to itself (never attached,
// since node 300 is never queued) and then a 299-node tree on 1..299: each of
// the 299 expansions has the whole list of loops in front of its edges.
std::string spreadcut_heavy() {
  constexpr int kLoops = 32467;
  std::string file = edge(300, kLoops + 298);
  for (int i = 0; i < kLoops; ++i)
    file += edge(300, 300);
  for (int i = 2; i <= 299; ++i)
    file += edge(i / 2, i);
  return file;
}

std::vector<Input> inputs() {
  const std::string all = node_bytes();
  std::string post;
  balanced_post_order(all, 0, static_cast<int>(all.size()) - 1, post);
  return {
      {"partcount \"7 3\"", "partcount", "7 3\r\n", 0, false},
      {"partcount \"224 10\"", "partcount", "224 10\r\n", 0, false},
      {"partcount \"32767 32767\"", "partcount", "32767 32767\r\n", 0, false},
      {"partcount \"32767 31203\"", "partcount", "32767 31203\r\n", 215, false},
      {"partcount \"-1 -1\"", "partcount", "-1 -1\r\n", 201, false},
      {"treeorder 254-byte chain", "treeorder", all + "\r\n" + all + "\r\n", 0, false},
      {"treeorder 254-byte balanced tree", "treeorder", all + "\r\n" + post + "\r\n", 0, false},
      {"spreadcut 32,467 loops, then a 299-node tree", "spreadcut", spreadcut_heavy(), 0, true},
  };
}

struct Command {
  std::string label;
  std::string path;
  fs::path dir;
  int status;
  std::vector<double> millis;
  long peak_kib = 0;
};

// Runs the command once in its directory, standard output thrown away.
void run_once(Command& command) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(command.dir.c_str()) != 0) ::_exit(126);
    std::FILE* null = std::freopen("/dev/null", "w", stdout);
    (void)null;
    ::execl(command.path.c_str(), command.path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != command.status) {
    std::fprintf(stderr, "%s (%s) ended with status %d, not %d\n", command.label.c_str(),
                 command.path.c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                 command.status);
    std::exit(1);
  }
  command.millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  command.peak_kib = std::max(command.peak_kib, usage.ru_maxrss);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 30;
  std::string baseline;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc) {
      baseline = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--baseline DIR]\n", argv[0]);
      return 2;
    }
  }

  const fs::path root = fs::temp_directory_path() / ("whole-runs-" + std::to_string(::getpid()));
  const std::vector<Input> rows = inputs();
  // Commands: the two floors, then each input's program, then its baseline.
  std::vector<Command> commands;
  fs::create_directories(root / "nothing");
  commands.push_back({"do-nothing", FLOOR_NOTHING_PATH, root / "nothing", 0, {}});
  fs::path read_dir;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Input& row = rows[i];
    const fs::path dir = root / std::to_string(i);
    fs::create_directories(dir);
    std::ofstream(dir / input_name(row.program), std::ios::binary) << row.bytes;
    if (row.read_floor && read_dir.empty()) read_dir = dir;
  }
  commands.push_back({"read floor", FLOOR_READ_PATH, read_dir, 0, {}});
  const std::string build = PROGRAMS_DIR;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Input& row = rows[i];
    const fs::path dir = root / std::to_string(i);
    commands.push_back(
        {row.name, build + "/" + row.program + "/" + row.program, dir, row.status, {}});
    if (!baseline.empty())
      commands.push_back(
          {row.name, baseline + "/" + row.program + "/" + row.program, dir, row.status, {}});
  }

  for (int round = 0; round <= runs; ++round) {
    for (Command& command : commands) {
      run_once(command);
      if (round == 0) command.millis.clear();  // a warm-up round, not counted
    }
  }

  const double nothing = median(commands[0].millis);
  const double read = median(commands[1].millis);
  std::printf("%d runs of each command; elapsed time is the median, peak the largest\n\n", runs);
  std::printf("| run | floor | elapsed | ratio | peak |%s\n",
              baseline.empty() ? "" : " baseline elapsed | ratio | peak |");
  std::printf("|---|---|---|---|---|%s\n", baseline.empty() ? "" : "---|---|---|");
  std::printf("| do-nothing program | | %.2f ms | | %.1f MB |%s\n", nothing,
              static_cast<double>(commands[0].peak_kib) / 1024, baseline.empty() ? "" : " | | |");
  std::printf("| read floor (256-byte requests) | | %.2f ms | | %.1f MB |%s\n", read,
              static_cast<double>(commands[1].peak_kib) / 1024, baseline.empty() ? "" : " | | |");
  const std::size_t step = baseline.empty() ? 1 : 2;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double floor = rows[i].read_floor ? read : nothing;
    const Command& now = commands[2 + i * step];
    std::printf("| %s | %s | %.2f ms | %.2fx | %.1f MB |", now.label.c_str(),
                rows[i].read_floor ? "read" : "do-nothing", median(now.millis),
                median(now.millis) / floor, static_cast<double>(now.peak_kib) / 1024);
    if (!baseline.empty()) {
      const Command& before = commands[3 + i * step];
      std::printf(" %.2f ms | %.2fx | %.1f MB |", median(before.millis),
                  median(before.millis) / floor, static_cast<double>(before.peak_kib) / 1024);
    }
    std::printf("\n");
  }
  fs::remove_all(root);
  return 0;
}
