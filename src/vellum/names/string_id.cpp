/*
 * Interns names in both directions: a vector turns an id into its text, a map turns a text into
 * its id, and a new name's id is its index in the vector. The constructor fills the fixed ids
 * through the same path as later names, so insertion order alone decides them. The raw declaration
 * table is built on first use and draws its ids from the same sequence.
 */
#include "vellum/names/string_id.h"

#include <algorithm>

#include "vellum/text/html.h"

namespace vellum {
namespace {

constexpr std::string_view kBuiltinNames =
#include "vellum/names/builtin_names.inc"
    ;

// List order decides the ids handed out by the first raw_declaration_ids call, so moving an entry
// renumbers names.
constexpr std::string_view kRawDeclarationProperties[] = {
    "animation", "animation-name", "animation-duration", "animation-timing-function",
    "animation-delay", "animation-iteration-count", "animation-direction",
    "animation-fill-mode", "animation-play-state", "transition", "transition-property",
    "transition-duration", "transition-timing-function", "transition-delay", "transform",
    "opacity", "color", "background-color", "background", "width", "height", "top", "left",
    "right", "bottom", "box-shadow", "border-color", "max-height", "stroke-dashoffset", "fill",
    "stroke", "translate", "scale", "rotate", "filter", "letter-spacing", "font-size",
    "margin-top", "margin-left", "flex-grow", "transform-origin", "backdrop-filter",
    "pointer-events", "touch-action", "quotes", "object-fit", "object-position",
    "text-overflow", "border-top-color", "border-right-color", "border-bottom-color",
    "border-left-color", "border-top-width", "border-right-width", "border-bottom-width",
    "border-left-width", "border-top-left-radius", "border-top-right-radius",
    "border-bottom-right-radius", "border-bottom-left-radius", "margin-right", "margin-bottom",
    "padding-top", "padding-right", "padding-bottom", "padding-left", "flex-shrink",
    "flex-basis", "font-weight", "line-height", "outline-color", "outline-width",
    "outline-offset",
};

// Constructing a Names counts too: its fixed names are added to the constructing thread's totals.
thread_local uint64_t t_names_added = 0;
thread_local uint64_t t_bytes_added = 0;

}  // namespace

Names::Names() {
  // The built-in names come first, in their list order, so their ids are fixed: each quoted
  // entry of the list, with "_" spelled as "-".
  for (const std::string& piece : html::split_string(kBuiltinNames, ",", "", "\"")) {
    std::string t = html::trim(piece, html::kWhitespace);
    // A shorter piece has no pair of quotes to strip. A single character would be interned as the
    // empty name and shift later ids; an empty piece would make substr throw.
    if (t.size() < 2) continue;
    t = t.substr(1, t.size() - 2);
    std::replace(t.begin(), t.end(), '_', '-');
    id(t);
  }
  // Then the empty name and the universal selector.
  id("");
  id("*");
}

StringId Names::id(std::string_view text) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = index_.find(text);
  if (it != index_.end()) return it->second;
  texts_.push_back(std::make_shared<const std::string>(text));
  total_bytes_ += text.size();
  t_names_added += 1;
  t_bytes_added += text.size();
  // Taken after push_back, so with 385 texts already stored the new one gets id 385.
  StringId n = static_cast<StringId>(texts_.size() - 1);
  index_.emplace(std::string(text), n);
  return n;
}

std::optional<StringId> Names::find_id(std::string_view text) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = index_.find(text);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<const std::string> Names::s(StringId id) const {
  std::lock_guard<std::mutex> lock(mu_);
  // The caller gets its own reference under the lock, so a push_back on another thread that
  // reallocates texts_ does not disturb it.
  if (id < texts_.size()) return texts_[id];
  return std::make_shared<const std::string>();
}

std::pair<uint64_t, uint64_t> Names::usage() const {
  std::lock_guard<std::mutex> lock(mu_);
  return {texts_.size(), total_bytes_};
}

std::pair<uint64_t, uint64_t> Names::thread_usage() { return {t_names_added, t_bytes_added}; }

const RawDeclarationIds& Names::raw_declaration_ids() {
  // id() takes mu_, which is not recursive, so this body must run without holding it. Concurrent
  // first callers wait in call_once until raw_ is complete, which lets it be read afterwards
  // without the lock.
  std::call_once(raw_once_, [this] {
    std::vector<StringId> companions;
    for (std::string_view property : kRawDeclarationProperties) {
      StringId companion = id("-vl-raw-" + std::string(property));
      StringId prop = id(property);
      raw_.by_property.emplace(prop, companion);
      companions.push_back(companion);
    }
    std::sort(companions.begin(), companions.end());
    raw_.raw = std::set<StringId>(companions.begin(), companions.end());
  });
  return raw_;
}

}  // namespace vellum
