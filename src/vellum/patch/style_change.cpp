// The style-change tests on raw style attribute texts.
#include "vellum/patch/style_change.h"

#include <algorithm>
#include <cmath>

#include "vellum/css/css_length.h"
#include "vellum/css/css_parser.h"
#include "vellum/document/element.h"
#include "vellum/style/property_ids.h"

namespace vellum::patch {

const std::string_view kPaintOnlyProperties[36] = {
    "color", "background", "background-color", "background-image", "background-position",
    "background-repeat", "opacity", "transform", "transform-origin", "box-shadow", "text-shadow",
    "filter", "outline", "outline-color", "outline-width", "outline-style", "outline-offset",
    "visibility", "fill", "fill-opacity", "stroke", "stroke-opacity", "stroke-width",
    "stroke-dasharray", "stroke-dashoffset", "stop-color", "stop-opacity", "border-color",
    "border-top-color", "border-right-color", "border-bottom-color", "border-left-color",
    "text-decoration-color", "caret-color", "cursor", "-vl-anim"};

// What the `background` and `background-position` shorthands store beside the listed longhands.
const std::string_view kBackgroundLonghands[8] = {
    "background-size",       "background-origin",       "background-clip",
    "background-attachment", "background-position-x",   "background-position-y",
    "background-gradient",   "background-image-baseurl"};

const std::string_view kTreeNeutralProperties[63] = {
    "width", "height", "min-width", "min-height", "max-width", "max-height", "left", "top",
    "right", "bottom", "margin", "margin-left", "margin-right", "margin-top", "margin-bottom",
    "padding", "padding-left", "padding-right", "padding-top", "padding-bottom", "border-radius",
    "border-top-left-radius", "border-top-right-radius", "border-bottom-left-radius",
    "border-bottom-right-radius", "border-color", "border-top-color", "border-right-color",
    "border-bottom-color", "border-left-color", "color", "background", "background-color",
    "background-image", "background-position", "background-size", "opacity", "transform",
    "transform-origin", "box-shadow", "text-shadow", "outline-color", "filter", "fill", "stroke",
    "stroke-width", "stroke-dasharray", "stroke-dashoffset", "fill-opacity", "stroke-opacity",
    "z-index", "text-align", "vertical-align", "letter-spacing", "flex-grow", "flex-shrink",
    "flex-basis", "gap", "row-gap", "column-gap", "justify-content", "align-items", "align-self"};

namespace {

bool is_blank_byte(char c) { return c == '\t' || c == '\n' || c == ' '; }

std::string_view trim_blank(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && is_blank_byte(s[b])) ++b;
  while (e > b && is_blank_byte(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool is_blank(std::string_view s) { return trim_blank(s).empty(); }

bool split_into(std::string_view text, DeclarationList& out);

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

bool has_any_byte(std::string_view text, std::string_view bytes) {
  return text.find_first_of(bytes) != std::string_view::npos;
}

bool has_any_text(std::string_view text, std::initializer_list<std::string_view> needles) {
  for (std::string_view n : needles)
    if (text_contains(text, n)) return true;
  return false;
}

// A name of lowercase letters a to z and hyphens only (not empty).
bool plain_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
  return true;
}

// The declaration made of the bytes of one ended run (see split_style_declarations, step 4).
void add_declaration(std::string_view run, DeclarationList& out) {
  if (run.empty()) return;
  const size_t colon = run.find(':');
  if (colon == std::string_view::npos) {
    if (is_blank(run)) return;
    out.push_back(Declaration{std::string(run), std::string_view()});
    return;
  }
  const std::string_view name = trim_blank(run.substr(0, colon));
  Declaration d;
  d.name = name.size() >= 2 && starts_with(name, "--") ? std::string(name) : lowered(name);
  d.value = run.substr(colon + 1);
  out.push_back(std::move(d));
}

// Whether a list without the declarations named in `skip` equals the other's without them.
bool equal_without(const DeclarationList& a, const DeclarationList& b,
                   std::initializer_list<std::string_view> skip) {
  auto skipped = [&](const Declaration& d) {
    return std::find(skip.begin(), skip.end(), d.name) != skip.end();
  };
  size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && skipped(a[i])) ++i;
    while (j < b.size() && skipped(b[j])) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (!(a[i] == b[j])) return false;
    ++i;
    ++j;
  }
}

// Calls f(name) for every name whose value differs between the maps or that only one holds,
// until f answers false; whether every call answered true.
template <typename F>
bool each_changed_name(const DeclarationMap& a, const DeclarationMap& b, F&& f) {
  const auto& x = a.entries();
  const auto& y = b.entries();
  size_t i = 0, j = 0;
  while (i < x.size() || j < y.size()) {
    if (j == y.size() || (i < x.size() && x[i].name < y[j].name)) {
      if (!f(x[i].name)) return false;
      ++i;
    } else if (i == x.size() || y[j].name < x[i].name) {
      if (!f(y[j].name)) return false;
      ++j;
    } else {
      if (x[i].value != y[j].value && !f(x[i].name)) return false;
      ++i;
      ++j;
    }
  }
  return true;
}

// One text of the width test (steps 1 to 4): its declarations other than width, or false.
bool width_text(std::string_view text, DeclarationList& rest) {
  // 1. Characters that need the full parser.
  if (has_any_byte(text, "!\"'\\{}") || text_contains(text, "/*")) return false;
  // 2. Names and functions that reach beyond the element, in any case.
  const std::string low = lowered(text);
  if (has_any_text(low, {"var(", "--", "counter", "-vl-", "url("})) return false;
  // 3. Plain names, each once; the others in order.
  std::string_view width;
  bool has_width = false;
  DeclarationList all;
  if (!split_into(text, all)) return false;
  std::vector<std::string_view> names;
  names.reserve(all.size());
  for (const Declaration& d : all) {
    if (!plain_name(d.name) || d.name == "all") return false;
    names.push_back(d.name);
  }
  std::sort(names.begin(), names.end());
  if (std::adjacent_find(names.begin(), names.end()) != names.end()) return false;
  for (Declaration& d : all) {
    if (d.name == "width") {
      width = d.value;
      has_width = true;
    } else {
      rest.push_back(std::move(d));
    }
  }
  // 4. A width of one px or percentage component, finite and not negative.
  if (!has_width) return false;
  const CssTokens tokens =
      css_parser::normalize(width, css_parser::kComponentize | css_parser::kRemoveWhitespace);
  if (tokens.size() != 1) return false;
  CssLength length;
  if (!length.from_token(tokens[0], kLengths | kPercentages | kNonNegative)) return false;
  if (length.is_predefined() || length.calc()) return false;
  if (length.units() != CssUnits::Px && length.units() != CssUnits::Percentage) return false;
  return std::isfinite(length.val());
}

}  // namespace

namespace {

// Sorts by name, keeping the source order among equal names.
void sort_by_name(DeclarationList& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const Declaration& a, const Declaration& b) { return a.name < b.name; });
}

}  // namespace

DeclarationMap DeclarationMap::of(DeclarationList list) {
  sort_by_name(list);
  DeclarationMap m;
  for (size_t i = 0; i < list.size(); ++i)
    if (i + 1 == list.size() || list[i + 1].name != list[i].name)
      m.entries_.push_back(std::move(list[i]));
  return m;
}

std::optional<DeclarationMap> DeclarationMap::of_distinct(DeclarationList list) {
  sort_by_name(list);
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i].name == list[i - 1].name) return std::nullopt;
  DeclarationMap m;
  m.entries_ = std::move(list);
  return m;
}

const std::string_view* DeclarationMap::find(std::string_view name) const {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), name,
                             [](const Declaration& e, std::string_view n) { return e.name < n; });
  return at != entries_.end() && at->name == name ? &at->value : nullptr;
}

bool text_contains(std::string_view text, std::string_view needle) {
  return needle.size() <= text.size() && text.find(needle) != std::string_view::npos;
}

namespace {

// The splitter (split_style_declarations); false when it dropped an unfinished last declaration
// (a quote or a parenthesis still open at the end of the text). The CSS parser closes what the end of a text leaves open and reads such a
// declaration, so a test that compares the split lists cannot see it change: the tests whose
// answer rests on those lists refuse such texts.
bool split_into(std::string_view text, DeclarationList& out) {
  text = cut_at_nul(text);
  out.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1);
  char quote = 0;
  int64_t depth = 0;  // may go below 0; a text of 2^63 bytes does not exist
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // 1. Inside a quote only the opening quote character means something.
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    // 2. Quotes, parentheses and semicolons at depth 0 or less.
    if (c == '"' || c == '\'') quote = c;
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ';' && depth <= 0) {
      add_declaration(text.substr(start, i - start), out);
      start = i + 1;
    }
  }
  // 3. The last declaration, unless a quote or a parenthesis is still open.
  if (quote != 0 || depth > 0) return false;
  add_declaration(text.substr(start), out);
  return true;
}

// Both texts split; false when either ends in an unfinished declaration.
bool split_both(std::string_view old_text, std::string_view new_text, DeclarationList& a,
                DeclarationList& b) {
  return split_into(old_text, a) && split_into(new_text, b);
}

}  // namespace

DeclarationList split_style_declarations(std::string_view text) {
  DeclarationList out;
  split_into(text, out);
  return out;
}

std::pair<DeclarationMap, DeclarationMap> declaration_maps(std::string_view old_text,
                                                           std::string_view new_text) {
  return {DeclarationMap::of(split_style_declarations(old_text)),
          DeclarationMap::of(split_style_declarations(new_text))};
}

bool strict_declaration_map(std::string_view text, DeclarationMap& out) {
  text = cut_at_nul(text);
  // 1. Characters the plain split cannot read.
  if (has_any_byte(text, "\"'\\{}") || has_any_text(text, {"/*", "url("})) return false;
  // 2. Every semicolon ends a segment.
  DeclarationList list;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string_view segment = text.substr(start, end - start);
    const size_t colon = segment.find(':');
    if (colon == std::string_view::npos) {
      if (!is_blank(segment)) return false;
    } else {
      list.push_back({lowered(trim_blank(segment.substr(0, colon))), segment.substr(colon + 1)});
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  // 3. A later segment of a name replaces an earlier one.
  out = DeclarationMap::of(std::move(list));
  return true;
}

bool tree_neutral_property(bool is_inline, bool is_table_part, std::string_view name) {
  // 1. Inline boxes: margins, paddings and offsets move their line boxes' contents.
  if (is_inline && (starts_with(name, "margin") || starts_with(name, "padding") || name == "top" ||
                    name == "right" || name == "bottom" || name == "left"))
    return false;
  // 2. Table parts: sizes feed the table's grid.
  if (is_table_part &&
      (name == "width" || name == "height" || (name.size() >= 4 && starts_with(name, "min-")) ||
       (name.size() >= 4 && starts_with(name, "max-")) || starts_with(name, "margin") ||
       starts_with(name, "padding")))
    return false;
  // 3. Otherwise a property of the neutral list.
  return std::find(std::begin(kTreeNeutralProperties), std::end(kTreeNeutralProperties), name) !=
         std::end(kTreeNeutralProperties);
}

bool tree_neutral_change(std::string_view old_text, std::string_view new_text, bool is_inline,
                         bool is_table_part) {
  // 1. Both texts as strict declaration maps.
  DeclarationMap a, b;
  if (!strict_declaration_map(old_text, a) || !strict_declaration_map(new_text, b)) return false;
  // 2-3. Every changed property must be neutral to the tree.
  return each_changed_name(a, b, [&](std::string_view name) {
    return tree_neutral_property(is_inline, is_table_part, name);
  });
}

bool style_change_is_local(std::string_view old_text, std::string_view new_text) {
  old_text = cut_at_nul(old_text);
  new_text = cut_at_nul(new_text);
  // 1. Counters reach beyond the element.
  if (text_contains(old_text, "counter") || text_contains(new_text, "counter")) return false;
  // 2. (A text that ends in an unfinished declaration is refused.)
  DeclarationList a, b;
  if (!split_both(old_text, new_text, a, b)) return false;
  // 3. The common leading run, then the trailing run, never overlapping.
  size_t lead = 0;
  while (lead < a.size() && lead < b.size() && a[lead] == b[lead]) ++lead;
  size_t trail = 0;
  while (trail < a.size() - lead && trail < b.size() - lead &&
         a[a.size() - 1 - trail] == b[b.size() - 1 - trail])
    ++trail;
  // 4. No custom property among the changed declarations.
  auto custom = [](const Declaration& d) { return d.name.size() >= 2 && starts_with(d.name, "--"); };
  for (size_t i = lead; i < a.size() - trail; ++i)
    if (custom(a[i])) return false;
  for (size_t i = lead; i < b.size() - trail; ++i)
    if (custom(b[i])) return false;
  return true;
}

bool paint_only_property(std::string_view name) {
  return std::find(std::begin(kPaintOnlyProperties), std::end(kPaintOnlyProperties), name) !=
         std::end(kPaintOnlyProperties);
}

bool paint_only_longhand(std::string_view name) {
  return paint_only_property(name) ||
         std::find(std::begin(kBackgroundLonghands), std::end(kBackgroundLonghands), name) !=
             std::end(kBackgroundLonghands);
}

bool style_change_is_paint_only(std::string_view old_text, std::string_view new_text) {
  DeclarationList x, y;
  if (!split_both(old_text, new_text, x, y)) return false;
  const DeclarationMap a = DeclarationMap::of(std::move(x)), b = DeclarationMap::of(std::move(y));
  return each_changed_name(a, b, [](std::string_view name) { return paint_only_property(name); });
}

bool style_change_is_width_only(std::string_view old_text, std::string_view new_text) {
  DeclarationList old_rest, new_rest;
  if (!width_text(cut_at_nul(old_text), old_rest) || !width_text(cut_at_nul(new_text), new_rest))
    return false;
  // 5. The declarations other than width are the same.
  return old_rest == new_rest;
}

bool patchable_declaration_map(const DeclarationList& list, DeclarationMap& out) {
  for (const Declaration& d : list)
    if (!plain_name(d.name) || d.name == "background" || d.name == "all") return false;
  std::optional<DeclarationMap> m = DeclarationMap::of_distinct(list);
  if (!m) return false;
  out = std::move(*m);
  return true;
}

bool style_change_property_patch(const PatchSwitches& switches, std::string_view old_text,
                                 std::string_view new_text, PropertyPatch& patch) {
  // 1. Only when property patches are switched on.
  if (!switches.property_patch) return false;
  old_text = cut_at_nul(old_text);
  new_text = cut_at_nul(new_text);
  // 2. Case-sensitive on the raw texts.
  for (std::string_view t : {old_text, new_text})
    if (has_any_byte(t, "!\"'\\{}") ||
        has_any_text(t, {"/*", "var(", "--", "counter", "-vl-", "url("}))
      return false;
  // 3. (A text that ends in an unfinished declaration is refused.)
  DeclarationList a, b;
  if (!split_both(old_text, new_text, a, b)) return false;
  DeclarationMap old_map, new_map;
  if (!patchable_declaration_map(a, old_map) || !patchable_declaration_map(b, new_map))
    return false;
  // 4. A property that disappears cannot be patched.
  for (const Declaration& d : old_map.entries())
    if (!new_map.contains(d.name)) return false;
  // 5. Each new or changed declaration is one of the three patchable properties.
  for (const Declaration& d : b) {
    const std::string_view* before = old_map.find(d.name);
    if (before != nullptr && *before == d.value) continue;
    StringId id;
    if (d.name == "opacity") id = props::opacity;
    else if (d.name == "transform") id = props::transform;
    else if (d.name == "background-color") id = props::background_color;
    else return false;
    if (id != props::background_color) patch.background_only = false;
    patch.properties.push_back(id);
    patch.declarations += d.name;
    patch.declarations += ':';
    patch.declarations += d.value;
    patch.declarations += ';';
  }
  // 6. A patch needs at least one property.
  return !patch.properties.empty();
}

bool style_change_is_background_color(const PatchSwitches& switches, std::string_view old_text,
                                      std::string_view new_text) {
  // 1. Only when background patches are switched on.
  if (!switches.background_patch) return false;
  old_text = cut_at_nul(old_text);
  new_text = cut_at_nul(new_text);
  // 2. Quotes and exclamation marks are allowed here.
  for (std::string_view t : {old_text, new_text})
    if (has_any_byte(t, "\\{}") || has_any_text(t, {"/*", "counter"})) return false;
  // 3-4. (A text that ends in an unfinished declaration is refused.)
  DeclarationList a, b;
  if (!split_both(old_text, new_text, a, b)) return false;
  return equal_without(a, b, {"background-color", "-vl-anim"});
}

}  // namespace vellum::patch
