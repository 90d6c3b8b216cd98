// CSS counters kept on elements: the counter in scope, reset and increment, the counter-reset
// and counter-increment word lists, and the texts of counter() and counters().
#include <algorithm>
#include <limits>

#include "vellum/document/document.h"

namespace vellum {

namespace {

using CounterMap = std::vector<std::pair<StringId, int32_t>>;

const CounterMap* counters_of(const Document& doc, ElementId id) {
  const ElementData& e = doc.el(id);
  return e.is_tag() ? &e.parts->counters : nullptr;
}

CounterMap::const_iterator find_in(const CounterMap& m, StringId name) {
  auto it = std::lower_bound(m.begin(), m.end(), name,
                             [](const auto& p, StringId n) { return p.first < n; });
  return it != m.end() && it->first == name ? it : m.end();
}

bool holds(const Document& doc, ElementId id, StringId name) {
  const CounterMap* m = counters_of(doc, id);
  return m != nullptr && find_in(*m, name) != m->end();
}

// Stores the value; true when the counter is new on this element.
bool set_in(CounterMap& m, StringId name, int32_t value) {
  auto it = std::lower_bound(m.begin(), m.end(), name,
                             [](const auto& p, StringId n) { return p.first < n; });
  if (it != m.end() && it->first == name) {
    it->second = value;
    return false;
  }
  m.insert(it, {name, value});
  return true;
}

// A value made of ASCII digits only, read as C atoi reads it but saturated to the i32 range.
int32_t read_digits(std::string_view word) {
  int64_t v = 0;
  for (char c : word) {
    v = v * 10 + (c - '0');
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(v);
}

bool all_digits(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

CounterList parse_counter_tokens(Names& names, const std::vector<std::string>& words,
                                 int32_t default_value) {
  CounterList out;
  size_t i = 0;
  while (i < words.size() && out.size() < kMaxCounterPairs) {
    // 1. The name; 2. a following word of digits only is its value (a signed word is a name).
    const StringId name = names.id(words[i]);
    if (i + 1 < words.size() && all_digits(cut_at_nul(words[i + 1])) &&
        cut_at_nul(words[i + 1]).size() == words[i + 1].size()) {
      out.emplace_back(name, read_digits(words[i + 1]));
      i += 2;
    } else {
      out.emplace_back(name, default_value);
      i += 1;
    }
  }
  return out;
}

std::optional<ElementId> Document::find_counter(ElementId id, StringId name) const {
  ElementId at = id;
  while (true) {
    // 1. The element itself.
    if (holds(*this, at, name)) return at;
    const ElementId parent = el(at).parent;
    if (parent == kNoElement) return std::nullopt;
    // 2. Its preceding siblings, nearest first (not their descendants).
    if (std::optional<ElementId> holder = preceding_holder(parent, at, name)) return holder;
    // 3. Then the parent.
    at = parent;
  }
}

std::optional<ElementId> Document::preceding_holder(ElementId parent, ElementId at,
                                                    StringId name) const {
  const std::vector<ElementId>& kids = el(parent).parts->children;
  // Inside a pass, siblings ask one after another: the answer for the previous sibling covers
  // every position before it, so each asks only about its nearest neighbour.
  CounterScope* entry = nullptr;
  size_t from = 0;  // positions below `from` are covered by the entry's holder
  std::optional<ElementId> below;
  size_t self = kids.size();
  if (apply_depth > 0 || refresh_depth > 0) {
    const uint64_t key = (uint64_t{parent} << 32) | name;
    entry = &counter_scopes_[key];
    const bool valid = entry->epoch == counter_epoch_ && entry->size == kids.size() &&
                       entry->pos < kids.size() && kids[entry->pos] == entry->self;
    // The same sibling again (its ::before asks after its own increment): the same answer.
    if (valid && entry->self == at) return entry->holder;
    if (valid && entry->pos + 1 < kids.size() && kids[entry->pos + 1] == at) {
      self = entry->pos + 1;
      from = entry->pos;
      below = entry->holder;
    }
  }
  if (self == kids.size())
    self = static_cast<size_t>(std::find(kids.begin(), kids.end(), at) - kids.begin());
  std::optional<ElementId> found;
  for (size_t i = self; i-- > from;)
    if (holds(*this, kids[i], name)) {
      found = kids[i];
      break;
    }
  if (!found) found = below;
  if (entry != nullptr && self < kids.size())
    *entry = CounterScope{at, static_cast<uint32_t>(self), kids.size(), found, counter_epoch_};
  return found;
}

std::optional<int32_t> Document::counter_of(ElementId id, StringId name) const {
  const CounterMap* m = counters_of(*this, id);
  if (m == nullptr) return std::nullopt;
  auto it = find_in(*m, name);
  if (it == m->end()) return std::nullopt;
  return it->second;
}

void Document::reset_counter(ElementId id, StringId name, int32_t value) {
  if (!el(id).is_tag()) return;
  // A new holder makes every remembered scope stale.
  if (set_in(el(id).parts->counters, name, value)) ++counter_epoch_;
}

void Document::increment_counter(ElementId id, StringId name, int32_t delta) {
  if (!el(id).is_tag()) return;
  if (std::optional<ElementId> owner = find_counter(id, name)) {
    const int64_t v = int64_t{*counter_of(*owner, name)} + delta;
    set_in(el(*owner).parts->counters, name,
           static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max())));
    return;
  }
  if (set_in(el(id).parts->counters, name, delta)) ++counter_epoch_;
}

std::string Document::get_counter_value(Names& names, ElementId id, std::string_view name) {
  if (std::optional<ElementId> owner = find_counter(id, names.id(name)))
    return std::to_string(*counter_of(*owner, names.id(name)));
  return "0";
}

std::string Document::get_counters_value(Names& names, ElementId id,
                                         const std::vector<std::string>& args) {
  // 1. A name and a separator are needed.
  if (args.size() < 2) return std::string();
  // 2. The separator loses its quotes.
  const StringId name = names.id(args[0]);
  std::string_view sep = args[1];
  while (!sep.empty() && (sep.front() == '"' || sep.front() == '\'')) sep.remove_prefix(1);
  while (!sep.empty() && (sep.back() == '"' || sep.back() == '\'')) sep.remove_suffix(1);
  // 3. Every holder from the element up (siblings are not searched).
  std::vector<int32_t> values;
  for (ElementId at = id; at != kNoElement; at = el(at).parent)
    if (std::optional<int32_t> v = counter_of(at, name)) values.push_back(*v);
  // 4. None: the counter is made on the element.
  if (values.empty()) {
    reset_counter(id, name, 0);
    return "0";
  }
  // 5. Outermost first.
  std::string out;
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    if (!out.empty()) out.append(sep);
    out += std::to_string(*it);
  }
  return out;
}

}  // namespace vellum
