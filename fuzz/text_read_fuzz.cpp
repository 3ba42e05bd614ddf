// Fuzzes the readers of a text file over arbitrary bytes. The input is a
// script line (up to the first LF) and then the file's bytes. The script's
// statements run three times over the same bytes: from a regular file
// opened by RESET, and from a pipe that delivers the bytes in chunks (1 to
// 7 bytes, and sizes taken from the script's own bytes), so that refills
// come short and at every place in a token or a line. All three runs must
// deliver the same results; a stop through the stop road is caught by the
// seam and becomes a result.
//
// Script: n reads a number, i reads a number into a checked integer (out of
// range stops), s reads a line of at most 255 characters, t one of at most
// 3, l skips past the line end, c is the I/O check (a pending code stops),
// x closes the file. Other bytes only shape the chunks.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "checks.h"
#include "stop.h"
#include "task.h"

namespace {

using namespace task;

struct Stopped {
  std::uint16_t number;
};

void throw_stop(std::uint16_t number, int) {
  throw Stopped{number};
}

// Reading stops after this many bytes of a file, to keep each run short.
constexpr std::size_t kMaxFileBytes = 1024;

std::string pending() {
  return INOUTRES == 0 ? "" : "/" + std::to_string(INOUTRES);
}

// Runs the script on INPUT, which is open; one entry per statement.
std::vector<std::string> run_script(const std::string& script) {
  std::vector<std::string> results;
  set_stop_seam(throw_stop);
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
  if (INPUT.mode != FileMode::closed) ::close(INPUT.handle);
  ASSIGN(INPUT, "");
  INOUTRES = 0;
  return results;
}

std::vector<std::string> from_regular_file(const std::string& script, const std::string& bytes) {
  int memory = ::memfd_create("text", 0);
  if (memory < 0 || ::write(memory, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
    std::abort();
  }
  ASSIGN(INPUT, "/proc/self/fd/" + std::to_string(memory));
  RESET(INPUT);
  ::close(memory);
  if (INOUTRES != 0) std::abort();
  return run_script(script);
}

// A pipe whose writer puts the next chunk in only once the pipe is empty,
// so that every read request takes exactly one chunk.
std::vector<std::string> from_chunks(const std::string& script, const std::string& bytes,
                                     const std::vector<std::size_t>& sizes) {
  int ends[2];
  if (::pipe(ends) != 0) std::abort();
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::size_t at = 0;
    for (std::size_t i = 0; at < bytes.size() && !done; ++i) {
      int waiting = 1;
      while (!done && ::ioctl(ends[1], FIONREAD, &waiting) == 0 && waiting > 0)
        std::this_thread::yield();
      if (done) break;
      std::size_t size = std::min(sizes[i % sizes.size()], bytes.size() - at);
      if (::write(ends[1], bytes.data() + at, size) != ssize_t(size)) break;
      at += size;
    }
    ::close(ends[1]);
  });
  ASSIGN(INPUT, "pipe");
  INPUT.handle = ends[0];
  INPUT.mode = FileMode::reading;
  std::vector<std::string> results = run_script(script);
  done = true;
  writer.join();
  return results;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::signal(SIGPIPE, SIG_IGN);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find('\n');
  std::string script = input.substr(0, split);
  std::string bytes = split == std::string::npos ? "" : input.substr(split + 1);
  if (script.size() > 64 || bytes.size() > kMaxFileBytes) return 0;

  std::vector<std::string> whole = from_regular_file(script, bytes);
  std::vector<std::size_t> small = {1, 2, 3, 4, 5, 6, 7};
  std::vector<std::size_t> shaped;
  for (unsigned char c : script)
    shaped.push_back(std::size_t{c} % 256 + 1);
  if (shaped.empty()) shaped.push_back(256);
  for (const auto* sizes : {&small, &shaped}) {
    if (from_chunks(script, bytes, *sizes) != whole) {
      std::fprintf(stderr, "chunked delivery reads differently from the file\n");
      std::abort();
    }
  }
  return 0;
}
