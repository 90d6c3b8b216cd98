#pragma once
// Number to text: Number::toString of the language in radix 10 (shortest round-trip digits,
// with exact ties settled toward an even last digit) and in radixes 2 to 36.

#include <cstdint>
#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/types/number.h"

namespace vemla {

// The radix-10 text of a number: at most 25 bytes, so it never needs the heap.
class NumberText {
 public:
  std::string_view view() const { return {buf_, len_}; }
  void append(std::string_view s);
  void push(char c) { append(std::string_view(&c, 1)); }

 private:
  char buf_[32];
  size_t len_ = 0;
};

namespace number_text {

// Number::toString(x) in radix 10.
NumberText format_radix_10(double x);
// Its layout of the k digits of s with the decimal point at n (x = 0.s x 10^n) into `text`, which
// has room for 32 bytes; answers the length.
size_t lay_out_radix_10(bool negative, const char* digits, int k, int n, char* text);
std::string to_decimal_text(double x);
// The text as a string value: inline when at most 7 bytes, else a heap string.
Value to_string_radix_10(Heap& heap, Number n);
// Number::toString(x, radix) for radix 2..36 (the caller checks the range).
std::string to_string_radix(double x, int radix);
std::string integer_to_string_radix(int64_t n, int radix);

}  // namespace number_text
}  // namespace vemla
