// Fuzzes the conversion of a token's bytes over arbitrary input and holds it
// to a plain model: read the whole token with a wide accumulator that cannot
// wrap, then test the range once at the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "number_token.h"

namespace {

std::optional<std::int32_t> model(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  bool negative = false;
  if (at < size && (data[at] == '+' || data[at] == '-')) negative = data[at++] == '-';
  unsigned base = 10;
  if (at < size && data[at] == '$') base = 16;
  if (at < size && data[at] == '%') base = 2;
  if (at < size && data[at] == '&') base = 8;
  if (base != 10) ++at;
  if (at == size) return std::nullopt;
  std::uint64_t magnitude = 0;
  bool too_big = false;
  for (; at < size; ++at) {
    std::uint8_t c = data[at];
    unsigned digit = c >= '0' && c <= '9'   ? c - '0'
                     : c >= 'a' && c <= 'f' ? c - 'a' + 10
                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                            : 99;
    if (digit >= base) return std::nullopt;
    if (magnitude > (std::uint64_t{1} << 40)) too_big = true;
    if (!too_big) magnitude = magnitude * base + digit;
  }
  if (too_big) return std::nullopt;
  if (base == 10) {
    if (magnitude > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
  }
  if (magnitude > 0xFFFFFFFFu) return std::nullopt;
  auto pattern = static_cast<std::uint32_t>(magnitude);
  return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<std::int32_t> value = task::convert_number_token(data, size);
  if (value != model(data, size)) {
    std::fprintf(stderr, "conversion differs from the model\n");
    std::abort();
  }
  if (value) {
    // Written back in decimal, the value converts to itself.
    char text[16];
    int length = std::snprintf(text, sizeof text, "%d", static_cast<int>(*value));
    auto again = task::convert_number_token(reinterpret_cast<const unsigned char*>(text),
                                            static_cast<std::size_t>(length));
    if (again != value) {
      std::fprintf(stderr, "decimal %s does not convert back\n", text);
      std::abort();
    }
  }
  return 0;
}
