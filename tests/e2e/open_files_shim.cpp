// Preloaded into a program by the end-to-end runner for the rows whose
// open-file limit is exhausted. The limit cannot be lowered before the
// program starts, since the loader needs a descriptor of its own for every
// library; this constructor runs once every library is in place, and sets the
// soft limit to the three standard handles, so that the program's first open
// of a task file fails for want of a descriptor. E2E_OPEN_FILES_HARD is the
// hard limit: the room that a raise of the soft limit finds.
#include <sys/resource.h>

#include <cstdlib>

namespace {

[[gnu::constructor]] void exhaust_open_files() {
  const char* hard = std::getenv("E2E_OPEN_FILES_HARD");
  if (hard == nullptr) return;
  struct rlimit limit {
    3, static_cast<rlim_t>(std::strtoul(hard, nullptr, 10))
  };
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace
