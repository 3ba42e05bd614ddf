#include "number_token.h"

namespace task {

namespace {

// The value of `c` as a digit, or 99 when it is no digit at all.
unsigned digit_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

}  // namespace

std::optional<std::int32_t> convert_number_token(const unsigned char* token, std::size_t length) {
  std::size_t at = 0;
  bool negative = false;
  if (at < length && (token[at] == '+' || token[at] == '-')) {
    negative = token[at] == '-';
    ++at;
  }
  unsigned base = 10;
  if (at < length) {
    switch (token[at]) {
      case '$':
        base = 16;
        ++at;
        break;
      case '%':
        base = 2;
        ++at;
        break;
      case '&':
        base = 8;
        ++at;
        break;
      default:
        break;
    }
  }
  if (at == length) return std::nullopt;

  // Decimal keeps the sign apart and allows one more on the negative side;
  // prefixed bases fill the whole unsigned 32-bit pattern.
  const std::uint64_t limit =
      base == 10 ? (negative ? 2147483648u : 2147483647u) : std::uint64_t{0xFFFFFFFFu};
  std::uint64_t magnitude = 0;
  for (; at < length; ++at) {
    unsigned digit = digit_value(token[at]);
    if (digit >= base) return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return std::nullopt;
  }
  auto pattern = static_cast<std::uint32_t>(magnitude);
  if (negative) pattern = 0u - pattern;
  return static_cast<std::int32_t>(pattern);
}

}  // namespace task
