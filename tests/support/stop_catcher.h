// Turns the stop road into an exception inside a test, so that a run-time
// error can be observed without ending the test process.
#pragma once

#include <cstdint>
#include <optional>

#include "stop.h"

namespace test_support {

struct Stopped {
  std::uint16_t number;
  int calls;
};

inline void throw_stop(std::uint16_t number, int calls) {
  throw Stopped{number, calls};
}

// The run-time error that `body` stops with, or nullopt when it returns.
template <class Body>
std::optional<Stopped> stop_of(Body body) {
  task::set_stop_seam(throw_stop);
  try {
    body();
  } catch (const Stopped& stopped) {
    task::set_stop_seam(nullptr);
    return stopped;
  }
  task::set_stop_seam(nullptr);
  return std::nullopt;
}

}  // namespace test_support
