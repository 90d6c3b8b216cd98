#pragma once
// The strict JSON parser. It reads borrowed bytes in one pass, with a caller-chosen nesting
// bound, and builds a Json. Nesting is tracked on an explicit stack, never by recursion, so no
// input can exhaust the thread's stack whatever bound the caller picks.
//
// Failures carry no message and no position: the caller reports its own error. Nothing partial
// is ever returned.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/exact_decimal.h"
#include "base/result.h"
#include "json/json.h"

namespace zwidget_json {

// A parse failed; by design it says nothing more.
struct ParseFailure {};

// The state of one parse.
class Parser {
 public:
  Parser(std::string_view text, int32_t max_depth, bool keep_lone_surrogates)
      : text(text), max_depth(max_depth), keep_lone_surrogates(keep_lone_surrogates) {}

  // Parses one value starting exactly at `pos` (no whitespace is skipped first). A value at depth
  // d is parsed only while d <= max_depth; the elements and members of a container at depth d are
  // at depth d + 1. On success `pos` is just past the value; on failure it is unspecified.
  zw::Result<Json, ParseFailure> value(int32_t depth);

  std::string_view text;  // borrowed
  size_t pos = 0;
  int32_t max_depth;
  // An unpaired surrogate escape is kept as its own three-byte (generalised UTF-8) sequence when
  // true, and becomes U+FFFD when false.
  bool keep_lone_surrogates;

 private:
  class Run;
};

// Parses a whole text: whitespace (space, tab, line feed, carriage return) may surround the one
// value; anything else after it fails.
zw::Result<Json, ParseFailure> parse(std::string_view text, int32_t max_depth,
                                     bool keep_lone_surrogates);

// The one-rounding decimal step, which the parser takes first.
using zw::exact_decimal;

// The double that `text` denotes under correctly rounded decimal-to-double conversion of its
// longest numeric prefix; magnitudes past the double range give infinity and tiny ones zero;
// 0.0 when no prefix converts.
double parse_double(std::string_view text);

}  // namespace zwidget_json
