// Preloaded into a program by the end-to-end runner for the rows whose
// open-file limit is exhausted. The limit cannot be lowered before the
// program starts, since the loader needs a descriptor of its own for every
// library; this constructor runs once every library is in place, and sets the
// soft limit to E2E_OPEN_FILES_SOFT (3, the standard handles, or 0), so that
// the program's first open of a task file fails for want of a descriptor.
// E2E_OPEN_FILES_HARD is the hard limit: the room that a raise of the soft
// limit finds.
#include <sys/resource.h>

#include <cstdlib>

namespace {

[[gnu::constructor]] void exhaust_open_files() {
  const char* soft = std::getenv("E2E_OPEN_FILES_SOFT");
  const char* hard = std::getenv("E2E_OPEN_FILES_HARD");
  if (soft == nullptr || hard == nullptr) return;
  struct rlimit limit {
    static_cast<rlim_t>(std::strtoul(soft, nullptr, 10)),
        static_cast<rlim_t>(std::strtoul(hard, nullptr, 10))
  };
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace
