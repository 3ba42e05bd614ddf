/*
 * Runs small bodies of checked arithmetic, indexing, loops and pointer access, and compares the
 * run-time error each one stops with against a table. The stop arrives as an exception through
 * stop_of, so a single test can go through many rows. A second test stops two calls deep and looks
 * at the call count, then at the call chain after unwinding.
 */
#include "checked.h"

#include <gtest/gtest.h>

#include "calls.h"
#include "record.h"
#include "short_string.h"
#include "stop_catcher.h"

namespace {

using namespace task;
using test_support::stop_of;

struct CheckCase {
  const char* name;
  void (*body)();
  std::optional<std::uint16_t> number;  // nullopt: no stop
};

// The bodies are plain function pointers and capture nothing, so their targets live here. No row
// depends on a value left by an earlier one.
Integer I;
Long L;
Array<Integer, 1, 300> A;

const CheckCase kCases[] = {
    {"integer_sum_in_range", [] { I = Integer(32766) + 1; }, std::nullopt},
    {"integer_sum_stored_out_of_range", [] { I = Integer(32767) + 1; }, 201},
    {"integer_below_range", [] { I = Integer(-32768) - 1; }, 201},
    {"integer_sum_held_in_a_long", [] { L = Integer(32767) + 1; }, std::nullopt},
    {"integer_parameter_checked", [] { [](Integer) {}(Long(40000)); }, 201},
    {"long_sum_overflows", [] { L = Long(2147483647) + 1; }, 215},
    {"long_sum_overflows_below", [] { L = Long(INT32_MIN) + -1; }, 215},
    {"long_difference_overflows", [] { L = Long(INT32_MIN) - 1; }, 215},
    {"long_difference_overflows_above", [] { L = Long(INT32_MAX) - -1; }, 215},
    {"division_by_zero", [] { L = div(Long(7), Long(0)); }, 200},
    {"quotient_does_not_fit", [] { L = div(Long(INT32_MIN), Long(-1)); }, 200},
    {"division_truncates_toward_zero",
     [] {
       Long seven = 7;
       Long two = 2;
       // -7 / 2 is -3.5: truncation gives -3, where rounding down would give -4.
       if (div(seven, two) != 3 || div(0 - seven, two) != -3 || div(seven, 0 - two) != -3 ||
           div(0 - seven, 0 - two) != 3) {
         // Any stop fails a row that expects none.
         HANDLEERROR(1);
       }
     },
     std::nullopt},
    {"array_index_0", [] { A[0] = 1; }, 201},
    {"array_index_301", [] { I = A[301]; }, 201},
    {"array_index_300", [] { A[300] = 5; }, std::nullopt},
    {"for_loop_reaches_32767",
     [] {
       Long count = 0;
       for_to(I, 32765, 32767, [&] { count = count + 1; });
       if (count != 3 || I != 32767) HANDLEERROR(1);
     },
     std::nullopt},
    {"for_loop_without_pass", [] { for_to(I, 2, 1, [] { HANDLEERROR(1); }); }, std::nullopt},
    {"short_string_position_outside_storage", [] { ShortString().at(256); }, 216},
    {"short_string_position_0_is_the_length", [] { ShortString().at(0); }, std::nullopt},
    {"access_through_nil",
     [] {
       struct R {
         Integer v;
       };
       Ptr<R> p;
       I = p->v;
     },
     216},
};

TEST(Checks, EachCheckStopsWithItsNumber) {
  for (const CheckCase& c : kCases) {
    auto stopped = stop_of(c.body);
    if (c.number) {
      // The assertion leaves the test, so an empty result is not dereferenced below.
      ASSERT_TRUE(stopped) << c.name;
      EXPECT_EQ(stopped->number, *c.number) << c.name;
    } else {
      EXPECT_FALSE(stopped) << c.name;
    }
  }
}

[[gnu::noinline]] void INNER() {
  TASK_CALL;
  I = Integer(32767) + 1;
}

[[gnu::noinline]] void OUTER() {
  TASK_CALL;
  INNER();
}

TEST(Calls, TheErrorFrameIsTheInnermostCall) {
  auto stopped = stop_of(OUTER);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->number, 201);
  // OUTER and INNER are both active when the sum is stored.
  EXPECT_EQ(stopped->calls, 2);
  EXPECT_EQ(innermost_call, nullptr) << "the guards unwind with the calls";
}

}  // namespace
