// Fuzzes the pattern validator over a flags byte and a pattern: every call returns (no crash, no
// stack exhaustion); the check-only mode gives the same verdict; an accepted pattern of valid
// UTF-8 prints to text that reads back to an equal tree; and the compiler, given the pattern as
// RegExp creation gives it (after the nesting guard), accepts exactly what the validator accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "vemla-safe/jyr/jyr_regular_expression/display.h"
#include "vemla-safe/jyr/jyr_regular_expression/parser.h"
#include "vemla-safe/jyr/jyr_regular_expression/test_support.h"
#include "vemla-safe/jyr/jyr_syntax/identifier.h"
#include "vemla-safe/kallix/compile.h"

namespace {

// Bits of the first byte choose the flags; 0xFF passes none.
std::string flags_of(uint8_t b) {
  std::string f;
  const char letters[] = "dgimsuvy";
  for (int i = 0; i < 8; ++i) {
    if (b & (1u << i)) f += letters[i];
  }
  return f;
}

uint8_t flag_byte(std::string_view flags) {
  uint8_t byte = 0;
  for (char c : flags) {
    switch (c) {
      case 'g': byte |= 0x01; break;
      case 'i': byte |= 0x02; break;
      case 'm': byte |= 0x04; break;
      case 's': byte |= 0x08; break;
      case 'u': byte |= 0x10; break;
      case 'y': byte |= 0x20; break;
      case 'd': byte |= 0x40; break;
      case 'v': byte |= 0x80; break;
      default: break;
    }
  }
  return byte;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace jyr_regular_expression;
  if (size == 0) return 0;
  const std::string flags = flags_of(data[0]);
  const std::string_view pattern(reinterpret_cast<const char*>(data + 1), size - 1);
  Input in;
  in.pattern = pattern;
  if (data[0] != 0xFF) in.flags = flags;
  auto full = LiteralParser::parse(in);
  in.build_tree = false;
  auto check = LiteralParser::parse(in);
  ZW_ASSERT(full.ok() == check.ok(), "check-only mode disagrees with a full parse");
  if (!full.ok()) {
    ZW_ASSERT(full.error().message().substr(0, 28) == "Invalid regular expression: ", "a message without the prefix");
    ZW_ASSERT(full.error().message() == check.error().message(), "check-only mode reports another error");
  }
  if (full.ok() && jyr_syntax::is_valid_utf8(pattern)) {
    const std::string printed = to_string(*full->pattern());
    Input again = in;
    again.pattern = printed;
    again.build_tree = true;
    auto reread = LiteralParser::parse(again);
    ZW_ASSERT(reread.ok(), "a printed pattern is refused");
    ZW_ASSERT(testing::same_tree(*full->pattern(), *reread->pattern()), "a printed pattern reads to another tree");
  }
  // The compiler sees only what RegExp creation hands it: valid flags, text converted from a
  // script string (valid UTF-8 here), past the nesting guard. Both bound nesting alike (255 group
  // levels), so every pattern the guard lets through must get one verdict.
  const bool flags_valid = data[0] == 0xFF || parse_flags(flags, 0).ok();
  const bool sets = data[0] != 0xFF && flags.find('v') != std::string::npos;
  if (flags_valid && jyr_syntax::is_valid_utf8(pattern) && kallix::pattern_nesting_depth(pattern, sets) <= kallix::kMaxNestingDepth) {
    auto compiled = kallix::Regex::from_code_points(pattern, data[0] == 0xFF ? 0 : flag_byte(flags));
    if (compiled.ok() != full.ok()) {
      zw::fatal("the validator and the compiler disagree on a pattern");
    }
  }
  return 0;
}
