// The end-to-end suite's entry: GoogleTest's options, then the suite's own
// (see take_options in runner.h).
#include <gtest/gtest.h>

#include "runner.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!e2e::take_options(argc, argv)) return 2;
  return RUN_ALL_TESTS();
}
