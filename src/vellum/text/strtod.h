#pragma once
// The layout engine's own decimal reader. It is deliberately not correctly rounded: it uses the
// first 18 digits and a fixed sequence of power-of-ten multiplications, and layout results
// depend on exactly these bits.

#include <cstddef>
#include <string_view>

namespace vellum::strtod {

struct Read {
  size_t end = 0;
  double value = 0;
};

Read t_strtod(std::string_view text);

}  // namespace vellum::strtod
