#pragma once
// The capture-group prescan: one quick pass over a pattern's units before the grammar reads it.
// It counts the capturing groups (so the grammar can tell a back-reference "\3" from a legacy
// octal escape), collects the group names (so \k<name> is accepted only for a defined name) and
// refuses a name defined twice where both groups might participate in one match.
//
// Two groups of one name may both participate unless some disjunction holds them in different
// alternatives. Every group's path is the list of (disjunction, alternative) pairs that contain
// it, from the top; the paths of one name live in a trie, so each name costs time linear in its
// depth and a pattern of any number of groups is checked in linear time.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "vemla-safe/jyr/jyr_regular_expression/reader.h"

namespace jyr_regular_expression {

// Group bodies (groups, lookarounds, modifier groups) and the classes nested inside a class set
// open at most this many levels together; one more is refused. The top-level class of a term costs
// no level. The bound is the compiler's, so a literal the validator accepts always compiles: 255
// nested groups parse and the 256th is refused.
inline constexpr uint32_t kMaxPatternNesting = 255;

struct NameSpan {
  uint32_t start;  // reader offsets of the name text, without the span offset
  uint32_t end;
};

struct PrescanResult {
  uint64_t capture_count = 0;
  // Distinct group names in the order they first appear.
  std::vector<std::string_view> names;
  // The first conflict in pattern order: the earlier occurrence, then the later one.
  std::optional<std::pair<NameSpan, NameSpan>> conflict;
};

// Reads from the reader's current position to the end; the caller rewinds afterwards.
PrescanResult prescan_groups(Reader& reader);

}  // namespace jyr_regular_expression
