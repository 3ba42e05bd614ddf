/*
 * Converts a table of tokens, given as bytes and a length, and compares each result with the
 * expected 32-bit value or failure.
 */
#include "number_token.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct TokenCase {
  // A std::string keeps its length, so a token can contain a zero byte.
  std::string token;
  std::optional<std::int32_t> value;  // nullopt: the conversion fails (106)
};

// Decimal limits depend on the sign: 2147483648 fails, -2147483648 passes. Prefixed digits may
// fill all 32 bits and are read as two's complement, so $FFFFFFFF is -1, and negating $80000000
// gives INT32_MIN again.
const std::vector<TokenCase> kCases = {
    {"-17", -17},
    {"+5", 5},
    {"007", 7},
    {"-0", 0},
    {"$1F", 31},
    {"$1f", 31},
    {"%101", 5},
    {"&17", 15},
    {"$00", 0},
    {"$FFFFFFFF", -1},
    {"-$1", -1},
    {"$80000000", INT32_MIN},
    {"-$80000000", INT32_MIN},
    {"$100000000", std::nullopt},
    {"2147483647", 2147483647},
    {"2147483648", std::nullopt},
    {"-2147483648", INT32_MIN},
    {"-2147483649", std::nullopt},
    {"00000000000000000000002147483647", 2147483647},
    {"99999999999999999999", std::nullopt},
    // 2 to the 64th plus 7: a limit tested only after the last digit would
    // let the magnitude wrap round to 7.
    {"18446744073709551623", std::nullopt},
    {"$10000000000000007", std::nullopt},
    {"12abc", std::nullopt},
    {"0x10", std::nullopt},
    {"1e3", std::nullopt},
    {"&08", std::nullopt},
    {"%2", std::nullopt},
    {"1,2", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"$", std::nullopt},
    {"-$", std::nullopt},
    {"", std::nullopt},
    {"5\x1a", std::nullopt},
    {"\f5", std::nullopt},
    {"--5", std::nullopt},
    {"$-5", std::nullopt},
    {"$g", std::nullopt},
    {std::string("5\0", 2), std::nullopt},
};

TEST(NumberToken, ConvertsEveryCase) {
  for (const TokenCase& c : kCases) {
    auto bytes = reinterpret_cast<const unsigned char*>(c.token.data());
    // The comparison is between optionals, so a failed conversion never equals a converted 0.
    EXPECT_EQ(task::convert_number_token(bytes, c.token.size()), c.value) << "token " << c.token;
  }
}

}  // namespace
