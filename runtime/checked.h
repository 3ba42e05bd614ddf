// The types that carry the checks. A program that keeps its numbers in these
// cannot forget one: every store into an Integer is range-checked, every sum
// and difference of Longs is overflow-checked, every division tests its
// divisor, every Array index is tested against the bounds.
#pragma once

#include <compare>
#include <cstdint>

#include "checks.h"

namespace task {

// 32-bit signed long integer. Integers widen to it, so all integer
// expressions are computed in 32 bits.
class Long {
 public:
  constexpr Long() = default;
  constexpr Long(std::int32_t value) : value_(value) {}  // NOLINT: literals widen implicitly
  constexpr std::int32_t value() const { return value_; }

 private:
  std::int32_t value_ = 0;
};

[[gnu::always_inline]] inline Long operator+(Long a, Long b) {
  std::int32_t sum;
  if (__builtin_add_overflow(a.value(), b.value(), &sum)) INT_OVERFLOW();
  return Long(sum);
}

[[gnu::always_inline]] inline Long operator-(Long a, Long b) {
  std::int32_t difference;
  if (__builtin_sub_overflow(a.value(), b.value(), &difference)) INT_OVERFLOW();
  return Long(difference);
}

// Integer division truncating toward zero. The divisor is tested before
// dividing: 0, and the one quotient that does not fit, are run-time error 200.
[[gnu::always_inline]] inline Long div(Long a, Long b) {
  if (b.value() == 0 || (b.value() == -1 && a.value() == INT32_MIN)) division_error();
  return Long(a.value() / b.value());
}

constexpr bool operator==(Long a, Long b) {
  return a.value() == b.value();
}
constexpr std::strong_ordering operator<=>(Long a, Long b) {
  return a.value() <=> b.value();
}

// 16-bit signed integer. Every value stored into one, or passed as one, is
// range-checked against -32768..32767 (run-time error 201).
class Integer {
 public:
  constexpr Integer() = default;
  [[gnu::always_inline]] Integer(Long value) : value_(checked(value)) {}          // NOLINT
  [[gnu::always_inline]] Integer(std::int32_t value) : value_(checked(value)) {}  // NOLINT
  Integer(const Integer&) = default;
  Integer& operator=(const Integer&) = default;
  [[gnu::always_inline]] Integer& operator=(Long value) {
    value_ = checked(value);
    return *this;
  }
  [[gnu::always_inline]] Integer& operator=(std::int32_t value) {
    value_ = checked(value);
    return *this;
  }
  constexpr operator Long() const { return Long(value_); }  // NOLINT: integers widen
  constexpr std::int32_t value() const { return value_; }

 private:
  [[gnu::always_inline]] static std::int16_t checked(Long value) {
    INT_BOUNDCHECK(value.value(), INTEGER_RANGE);
    return static_cast<std::int16_t>(value.value());
  }
  std::int16_t value_ = 0;
};

// An array with declared index bounds; every index is tested first.
template <class T, std::int32_t LOW, std::int32_t HIGH>
class Array {
 public:
  [[gnu::always_inline]] T& operator[](Long index) {
    INT_BOUNDCHECK(index.value(), kRange);
    return items_[index.value() - LOW];
  }

 private:
  static constexpr RangeDescriptor kRange{LOW, HIGH};
  T items_[HIGH - LOW + 1]{};
};

// The loop "for VAR := FROM to TO": no pass when FROM > TO; VAR takes each
// value in turn and is never stepped past TO, so it cannot leave its range.
template <class Body>
[[gnu::always_inline]] inline void for_to(Integer& var, Long from, Long to, Body body) {
  if (from > to) return;
  var = from;
  for (;;) {
    body();
    if (var >= to) return;
    var = var + 1;
  }
}

}  // namespace task
