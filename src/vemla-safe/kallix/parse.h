#pragma once
// The pattern parser: a pattern's units and its flags become an IR tree (ir.h), or the first
// syntax error as one fixed message. The units are code points when the pattern has the u or v
// flag and UTF-16 code units otherwise (`decode_pattern`); lone surrogates are ordinary units.
// Nesting is bounded (255 group levels, nested v-flag classes counted in the same depth), as are
// capture groups and quantified atoms (65,535 each); all work is charged to the compile budget.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "vemla-safe/kallix/flags.h"
#include "vemla-safe/kallix/ir.h"

namespace kallix {

class CompileBudget;

namespace parse {

// A compile failure: a syntax error with its fixed message, or a stop of the compile budget
// ("interrupted" by the poll, "out of memory" past the memory limit).
struct Error {
  std::string message;
  bool interrupted = false;
};

struct Parsed {
  std::unique_ptr<ir::Regex> tree;
  uint32_t groups = 0;                    // capture groups
  uint32_t loops = 0;                     // quantified atoms
  std::vector<std::string> group_names;   // empty, or one per group ("" for an unnamed one)
  bool has_lookbehind = false;            // the compile entry then reverses lookbehind bodies
};

// The pattern's WTF-8 bytes as parser units: code points (lone surrogates as themselves) when
// `code_points`, else UTF-16 code units. Truncated sequences read missing bytes as zero.
std::vector<uint32_t> decode_pattern(std::string_view wtf8, bool code_points);

zw::Result<Parsed, Error> parse_pattern(const std::vector<uint32_t>& units, Flags flags, CompileBudget* budget);

}  // namespace parse
}  // namespace kallix
