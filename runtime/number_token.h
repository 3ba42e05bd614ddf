// Conversion of a number token's bytes to a long integer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace task {

// An optional sign, an optional base prefix ($ hexadecimal, % binary,
// & octal), then one or more digits of the base. Decimal magnitudes are
// limited to 2147483647 (2147483648 after a minus); prefixed values are an
// unsigned 32-bit pattern read as two's complement, negated modulo 2^32 after
// a minus. Anything else, and any value past the limit, is no number.
std::optional<std::int32_t> convert_number_token(const unsigned char* token, std::size_t length);

}  // namespace task
