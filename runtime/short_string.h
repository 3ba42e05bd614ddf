// A short string: at most 255 bytes with a length count in position 0.
// Positions are not range-checked; one that lies outside the string's 256
// bytes of storage reaches no memory and stops with run-time error 216.
#pragma once

#include <cstdint>

#include "checked.h"

namespace task {

class ShortString {
 public:
  static constexpr std::int32_t kMaxLength = 255;

  Integer length() const { return Integer(bytes_[0]); }
  [[gnu::always_inline]] unsigned char at(Long position) const {
    if (position.value() < 0 || position.value() > kMaxLength) memory_error();
    return bytes_[position.value()];
  }
  const unsigned char* data() const { return bytes_ + 1; }
  unsigned char* data() { return bytes_ + 1; }
  void set_length(std::int32_t length) { bytes_[0] = static_cast<unsigned char>(length); }

 private:
  unsigned char bytes_[kMaxLength + 1]{};
};

}  // namespace task
