// Fuzzes the readers of a text file over arbitrary bytes. The input is a
// script line (up to the first LF) and then the file's bytes. The script's
// statements run three times over the same bytes, read from files held in
// memory: in whole reads, as from a file on a disk; in reads of 1 to 7 bytes
// in turn; and in reads of sizes taken from the script's own bytes, so that
// refills come short and at every place in a token or a line. All three runs
// must deliver the same results; a stop through the stop road is caught by
// the seam and becomes a result.
//
// Script: n reads a number, i reads a number into a checked integer (out of
// range stops), s reads a line of at most 255 characters, t one of at most
// 3, l skips past the line end, c is the I/O check (a pending code stops),
// x closes the file. Other bytes only shape the chunks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "checks.h"
#include "memory_system.h"
#include "stop.h"
#include "stop_catcher.h"
#include "task.h"

namespace {

using namespace task;
using test_support::Stopped;

// Reading stops after this many bytes of a file, to keep each run short.
constexpr std::size_t kMaxFileBytes = 1024;

std::string pending() {
  return INOUTRES == 0 ? "" : "/" + std::to_string(INOUTRES);
}

// Runs the script on INPUT, which is open; one entry per statement.
std::vector<std::string> run_script(const std::string& script) {
  std::vector<std::string> results;
  set_stop_seam(test_support::throw_stop);
  try {
    for (char op : script) {
      switch (op) {
        case 'n': {
          Long value = READ_SINT(INPUT);
          results.push_back("n" + std::to_string(value.value()) + pending());
          break;
        }
        case 'i': {
          Integer value = READ_SINT(INPUT);
          results.push_back("i" + std::to_string(value.value()) + pending());
          break;
        }
        case 's':
        case 't': {
          ShortString text;
          READ_STRING(INPUT, text, op == 's' ? 255 : 3);
          std::string line(reinterpret_cast<const char*>(text.data()),
                           static_cast<std::size_t>(text.length().value()));
          if (line.size() > (op == 's' ? 255u : 3u) ||
              line.find_first_of("\r\n") != std::string::npos) {
            std::fprintf(stderr, "a line read holds a line end or is too long\n");
            std::abort();
          }
          results.push_back("s" + line + pending());
          break;
        }
        case 'l':
          READLN_END(INPUT);
          results.push_back("l" + pending());
          break;
        case 'c':
          INT_IOCHECK();
          results.push_back("c");
          break;
        case 'x':
          CLOSE(INPUT);
          results.push_back("x" + pending());
          break;
        default:
          break;
      }
    }
  } catch (const Stopped& stopped) {
    results.push_back("stop " + std::to_string(stopped.number));
  }
  set_stop_seam(nullptr);
  ASSIGN(INPUT, "");
  INOUTRES = 0;
  return results;
}

// Reads the bytes in reads of `chunks` in turn (every read takes all it asks
// for when there are none).
std::vector<std::string> read_through(const std::string& script, const std::string& bytes,
                                      const std::vector<std::size_t>& chunks) {
  test_support::MemorySystem files;
  files.files["in"] = bytes;
  files.chunks = chunks;
  ASSIGN(INPUT, "in");
  RESET(INPUT);
  if (INOUTRES != 0) std::abort();
  return run_script(script);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find('\n');
  std::string script = input.substr(0, split);
  std::string bytes = split == std::string::npos ? "" : input.substr(split + 1);
  if (script.size() > 64 || bytes.size() > kMaxFileBytes) return 0;

  std::vector<std::string> whole = read_through(script, bytes, {});
  std::vector<std::size_t> small = {1, 2, 3, 4, 5, 6, 7};
  std::vector<std::size_t> shaped;
  for (unsigned char c : script)
    shaped.push_back(std::size_t{c} % 256 + 1);
  if (shaped.empty()) shaped.push_back(256);
  for (const auto* sizes : {&small, &shaped}) {
    if (read_through(script, bytes, *sizes) != whole) {
      std::fprintf(stderr, "chunked delivery reads differently from the file\n");
      std::abort();
    }
  }
  return 0;
}
