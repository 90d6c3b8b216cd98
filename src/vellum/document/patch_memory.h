#pragma once
// What one element of an updatable document remembers between patches, made on first use: the
// states it had under earlier class texts (its flip memory, at most kMaxFlips entries) and the
// selectors that matched it under earlier attribute sets (its match memo, at most kMaxMemos
// entries). Entries hold shared selector references, computed records and attribute copies of
// this element and of its leaf children by position; never a reference to another element.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vellum/css/css_selector.h"
#include "vellum/names/string_id.h"
#include "vellum/style/css_properties.h"
#include "vellum/style/style.h"

namespace vellum {

using AttributeList = std::vector<std::pair<std::string, std::string>>;

// The selectors one full matching added to an element, by sheet, under one attribute set and
// one patch serial.
struct MatchMemoEntry {
  std::vector<std::shared_ptr<CssSelector>> master_matches;
  std::vector<std::shared_ptr<CssSelector>> author_matches;
  std::vector<std::shared_ptr<CssSelector>> user_matches;
  uint64_t serial = 0;
  AttributeList attributes;  // every attribute, "class" included, sorted by name
};

// The rule a matched rule record names and whether it applied.
struct MatchedRuleCopy {
  std::shared_ptr<CssSelector> selector;
  bool applies = true;
};

// One remembered state of an element under one class text. `snapshot` is false once the state
// was handed back to the element (or before it was ever taken): then the lists, records and
// styles are empty.
struct FlipEntry {
  static constexpr uint64_t kNeverStamped = UINT64_MAX;
  std::string class_text;
  std::vector<std::string> classes;
  std::vector<StringId> class_ids;
  std::vector<MatchedRuleCopy> matched;
  CssProperties properties;
  // The child count when the state was taken. Only elements whose children are all leaves
  // flip, and a proven paint-only switch changes nothing a leaf derives, so no leaf state is
  // kept.
  uint32_t child_count = 0;
  Style inline_style;
  Style base_inline_style;
  uint64_t serial = 0;  // 0: never stamped
  AttributeList attributes;  // every attribute but "class", as last stamped
  std::set<std::string> transitions;
  // The parent's style number when stamped (0 without a parent).
  uint64_t parent_stamp = kNeverStamped;
  bool base_saved = false;
  bool snapshot = false;
};

struct PatchMemory {
  static constexpr size_t kMaxFlips = 3;
  static constexpr size_t kMaxMemos = 2;
  std::vector<FlipEntry> flips;         // oldest first
  std::vector<MatchMemoEntry> memos;    // oldest first
};

}  // namespace vellum
