#pragma once
// The name interner of the layout engine. Every tag, attribute, pseudo-class, property, keyword,
// unit and media-query name becomes a StringId, a 32-bit number compared instead of the text.
// Ids 0 to 382 are the built-in names (compared as constants throughout the engine), 383 is the
// empty name and 384 is "*"; later names get the next id in order of first interning and are
// never reassigned. One Names serves all documents of a renderer factory, across threads: one
// lock guards it, and each thread counts the names it added so a host can bound what one widget
// adds to the shared table. Nothing is released, since ids stay valid for the table's life: the
// bound is the renderer core's name limit (kMaxNames names and kMaxNameBytes bytes a widget,
// past which the widget stops).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellum {

using StringId = uint32_t;

inline constexpr StringId kEmptyName = 383;
inline constexpr StringId kStarName = 384;
inline constexpr StringId kBuiltinNameCount = 385;

// For the properties whose declared text the style code keeps verbatim: the property's id and
// the id of its "-vl-raw-" companion.
struct RawDeclarationIds {
  std::map<StringId, StringId> by_property;
  std::set<StringId> raw;
};

class Names {
 public:
  // A table holding exactly the 385 fixed names.
  Names();
  Names(const Names&) = delete;
  Names& operator=(const Names&) = delete;

  // The id of `text`, interning it when new. Never fails.
  StringId id(std::string_view text);
  // The id of `text` when it is a name; never adds.
  std::optional<StringId> find_id(std::string_view text) const;
  // The text of an id, shared; the empty text for an id that no name has.
  std::shared_ptr<const std::string> s(StringId id) const;
  // (number of names, total bytes of their texts).
  std::pair<uint64_t, uint64_t> usage() const;
  // The calling thread's (names added, bytes added), over every Names.
  static std::pair<uint64_t, uint64_t> thread_usage();
  // Built on first use, then read-only.
  const RawDeclarationIds& raw_declaration_ids();

 private:
  mutable std::mutex mu_;
  std::vector<std::shared_ptr<const std::string>> texts_;
  std::map<std::string, StringId, std::less<>> index_;
  uint64_t total_bytes_ = 0;
  std::once_flag raw_once_;
  RawDeclarationIds raw_;
};

}  // namespace vellum
