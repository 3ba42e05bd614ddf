// Text formatted into a fixed buffer without the library's formatting, for
// what is written from signal handlers too: the report and the line a stop
// adds on a terminal. Whatever does not fit is cut off.
#pragma once

#include <cstddef>
#include <cstdint>

namespace task {

template <std::size_t Size>
class FixedText {
 public:
  void put(char c) {
    if (length_ < Size) buffer_[length_++] = c;
  }
  void text(const char* s) {
    while (*s != '\0')
      put(*s++);
  }
  void decimal(std::uint32_t value) {
    char digits[10];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0)
      put(digits[--count]);
  }
  // Exactly 8 uppercase hexadecimal digits.
  void hex8(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4)
      put(kDigits[(value >> shift) & 0xF]);
  }
  const char* data() const { return buffer_; }
  std::size_t size() const { return length_; }
  void clear() { length_ = 0; }

 private:
  char buffer_[Size];
  std::size_t length_ = 0;
};

}  // namespace task
