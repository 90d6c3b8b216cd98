// The resolution rule, the length context and the small readers shared by the steps of the
// style computation.
#include "vellum/style/get.h"

#include <cmath>
#include <map>

#include "vellum/css/css_grid.h"

namespace vellum {

// The element must already have tag parts. The parent pointer stays null for an element without a
// parent, or whose parent has no parts. Otherwise it points into the parent's own record and not
// at a copy, so it shows whatever that record holds when it is read.
Get Get::make(Document& doc, StyleCx& cx, ElementId id) {
  const ElementData& e = doc.el(id);
  ZW_ASSERT(e.parts != nullptr, "a styled element has tag parts");
  const CssProperties* parent = nullptr;
  if (std::optional<ElementId> p = e.parent_id()) {
    const ElementData& pe = doc.el(*p);
    if (pe.parts != nullptr) parent = &pe.parts->css;
  }
  return Get{doc, cx, id, e.parts->style, parent};
}

// Decides where a property's value comes from; `out` is set only when the result is Source::Value.
// It may then point into `ua`, which the caller supplies because the user-agent value is returned
// by value, so `ua` must live as long as `out` is used.
Get::Source Get::rule(StringId property, ParsedValueKind expected, bool inherited,
                      ParsedValue& ua, const ParsedValue*& out) const {
  const ParsedValue& v = declared(property);
  // 1. A value of the expected kind.
  if (v.is(expected)) {
    out = &v;
    return Source::Value;
  }
  // 2. The CSS-wide keywords.
  if (v.is(ParsedValueKind::GlobalKeyword)) {
    switch (v.global_keyword()) {
      case GlobalKeyword::Revert:
        // Revert falls back to the user-agent value. If that is neither inherit nor of the
        // expected kind, the case falls through and acts like unset: the parent for an inherited
        // property, the initial value for the others.
        ua = doc.ua_property(cx, id, property);
        if (ua.is(ParsedValueKind::Inherit)) return Source::Parent;
        if (ua.is(expected)) {
          out = &ua;
          return Source::Value;
        }
        [[fallthrough]];
      case GlobalKeyword::Unset: return inherited ? Source::Parent : Source::Initial;
      case GlobalKeyword::Initial: return Source::Initial;
    }
  }
  // 3. Undeclared, inherit, or a value of another kind.
  if (inherited || v.is(ParsedValueKind::Inherit)) return Source::Parent;
  return Source::Initial;
}

Units Get::length_context(const CssProperties& self) const {
  float root_size = 0;
  if (doc.root) {
    // For the root element the size comes from `self`, the record passed in, and not from the one
    // stored in the document. Without a root, or with a root that has no tag parts, the root size
    // stays 0.
    if (*doc.root == id) {
      root_size = css_properties::font_size_px(self.font_size);
    } else if (const TagParts* rp = doc.el(*doc.root).parts) {
      root_size = css_properties::font_size_px(rp->css.font_size);
    }
  }
  return Units{cx.container, doc.media, root_size};
}

// Converts the length in place. Keywords and percentages are left as they are. The conversion uses
// the record's own font metrics, so these have to be filled in before this is called.
void Get::resolve_units(const CssProperties& self, CssLength& length) const {
  if (length.is_predefined() || length.units() == CssUnits::Percentage) return;
  length_context(self).cvt_units(length, self.font_metrics, 0);
}

namespace css_properties {

// Returns the bare number and ignores the unit, so 12px and 12% both give 12. Keywords give 0, and
// so does a calc() whose result is infinite or NaN, which keeps such values out of later
// arithmetic.
float length_number(const CssLength& length) {
  if (length.is_predefined()) return 0;
  if (length.units() == CssUnits::Calc) {
    const float v = css_length::calc_evaluate(length.calc(), nullptr, 0);
    return std::isfinite(v) ? v : 0;
  }
  return length.val();
}

// Nothing is converted here, so the result is in pixels only if the font size is already stored in
// pixels.
float font_size_px(const CssLength& font_size) { return length_number(font_size); }

FontMetrics provisional_metrics(float size) {
  FontMetrics m;
  m.font_size = size;
  m.x_height = size;
  return m;
}

WebColor resolve_current_color(const WebColor& c, const WebColor& color) {
  // In this branch `color` is returned as it is, its own flag included, so it has to be a resolved
  // colour already.
  if (c.is_current_color) return color;
  WebColor out = c;
  out.is_current_color = false;
  return out;
}

// Rounds down to half pixels but keeps thin lines from vanishing: 0.3 becomes 0.5, 1.3 becomes 1
// and 1.74 becomes 1.5, while 0.00005 drops to 0.
float snap_width(float w) {
  if (w >= 0.0001f && w < 0.5f && std::fabs(w - 0.5f) > 0.0001f) return 0.5f;
  return std::floor(2 * w) / 2;
}

// Casting a float outside the int32_t range is undefined, so the limits are handled first. NaN
// needs its own test because it fails both comparisons and would reach the cast. The upper bound
// is 2147483648 because a float cannot hold INT32_MAX exactly. In between, the cast cuts towards
// zero: -1.7 gives -1.
int32_t saturate_i32(float v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0f) return INT32_MIN;
  if (v >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// One plain function per field, so that a field can be handed over as a value, like the
// parent_field argument of compute_spacing.
const CssLength& letter_spacing_of(const CssProperties& p) { return p.letter_spacing; }
const CssLength& word_spacing_of(const CssProperties& p) { return p.word_spacing; }
const CssLength& top_left_radius_x_of(const CssProperties& p) { return p.borders.radius.top_left_x; }
const CssLength& top_left_radius_y_of(const CssProperties& p) { return p.borders.radius.top_left_y; }
const CssLength& top_right_radius_x_of(const CssProperties& p) {
  return p.borders.radius.top_right_x;
}
const CssLength& top_right_radius_y_of(const CssProperties& p) {
  return p.borders.radius.top_right_y;
}
const CssLength& bottom_left_radius_x_of(const CssProperties& p) {
  return p.borders.radius.bottom_left_x;
}
const CssLength& bottom_left_radius_y_of(const CssProperties& p) {
  return p.borders.radius.bottom_left_y;
}
const CssLength& bottom_right_radius_x_of(const CssProperties& p) {
  return p.borders.radius.bottom_right_x;
}
const CssLength& bottom_right_radius_y_of(const CssProperties& p) {
  return p.borders.radius.bottom_right_y;
}

// Returns -1 for left-to-right, 1 for right-to-left and 0 when nothing decides. The first strong
// character wins: in "12 " followed by a Hebrew letter, the digits and the space are skipped and
// the letter gives 1.
int32_t strong_direction(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    uint32_t c = b;
    size_t len = 1;
    if (b >= 0x80) {
      // The lead byte gives the sequence length and its top bits, and each following byte adds six
      // more: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9, a left-to-right letter. The
      // inner loop stops at the end of the text, so a sequence cut short reads nothing past it.
      if ((b & 0xE0) == 0xC0) {
        len = 2, c = b & 0x1F;
      } else if ((b & 0xF0) == 0xE0) {
        len = 3, c = b & 0x0F;
      } else {
        len = 4, c = b & 0x07;
      }
      for (size_t k = 1; k < len && i + k < text.size(); ++k)
        c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    }
    i += len;
    // 1. ASCII: letters are left-to-right, the rest is neutral.
    if (c < 0x80) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return -1;
      continue;
    }
    // 2. Right-to-left blocks.
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
        (c >= 0x1E800 && c <= 0x1EFFF))
      return 1;
    // 3. Everything else from U+00C0 up, except marks, punctuation, symbols and emoji.
    const bool neutral = (c >= 0x0300 && c <= 0x036F) || (c >= 0x2000 && c <= 0x2BFF) ||
                         (c >= 0xFE00 && c <= 0xFE6F) || (c >= 0x3000 && c <= 0x303F) ||
                         (c >= 0xFF00 && c <= 0xFF20) || c == 0xD7 || c == 0xF7;
    if (c >= 0xC0 && !neutral && c < 0x1F000) return -1;
  }
  return 0;
}

// Finds the first strong direction among the texts below `id`, in document order. The text of `id`
// itself is not read, and an element without tag parts counts as having no children. Returns 0 if
// no text decides.
int32_t subtree_direction(const Document& doc, ElementId id) {
  // Depth first with an explicit stack: a deep tree cannot exhaust the call stack.
  std::vector<std::pair<ElementId, size_t>> stack{{id, 0}};
  while (!stack.empty()) {
    auto& [e, next] = stack.back();
    const ElementData& d = doc.el(e);
    if (d.parts == nullptr || next >= d.parts->children.size()) {
      stack.pop_back();
      continue;
    }
    // The child id is copied and `next` advanced before the push below: emplace_back may move the
    // stack's storage, which leaves the references `e` and `next` dangling.
    const ElementId c = d.parts->children[next++];
    const ElementData& cd = doc.el(c);
    if (is_text_kind(cd.kind)) {
      if (const int32_t dir = strong_direction(cd.text)) return dir;
    } else {
      stack.emplace_back(c, 0);
    }
  }
  return 0;
}

// The longhands are applied after the shorthand and so override it, whichever was declared first.
// Each is parsed into a scratch placement, so one that fails to parse leaves the earlier result
// alone. A span of 0 means none was given and keeps the current span.
void grid_placement(const Get& g, StringId shorthand, StringId start, StringId end,
                    GridPlacement& placement) {
  // 1. The shorthand writes straight into the placement, valid or not.
  if (const CssTokens* t = g.tokens(shorthand)) css_effects::parse_grid_placement(*t, placement);
  // 2. The start longhand.
  if (const CssTokens* t = g.tokens(start)) {
    GridPlacement scratch;
    if (css_effects::parse_grid_placement(*t, scratch)) {
      placement.start = scratch.start;
      if (scratch.span != 0) placement.span = scratch.span;
    }
  }
  // 3. The end longhand: a lone line number is read as a start line.
  if (const CssTokens* t = g.tokens(end)) {
    GridPlacement scratch;
    if (css_effects::parse_grid_placement(*t, scratch)) {
      // The parser puts a lone number into `start`, so an end longhand of 4 arrives as
      // scratch.start = 4 and is stored as the end line.
      placement.end = scratch.start;
      if (scratch.span != 0) placement.span = scratch.span;
    }
  }
}

// Merges two comma-separated lists of tag=value settings: "liga=0,kern=1" with "kern=0" gives
// "kern=0,liga=0". The sorted map gives equal sets one spelling, but only when both sides are
// non-empty; a single side comes back unsorted.
std::string merge_font_features(std::string_view a, std::string_view b) {
  // 1. One side empty: the other as it is.
  if (b.empty()) return std::string(a);
  if (a.empty()) return std::string(b);
  // 2. Tag to value, b's settings over a's.
  std::map<std::string, std::string> tags;
  for (std::string_view text : {a, b}) {
    size_t i = 0;
    while (i <= text.size()) {
      size_t j = text.find(',', i);
      if (j == std::string_view::npos) j = text.size();
      const std::string_view piece = text.substr(i, j - i);
      const size_t eq = piece.find('=');
      // Pieces without "=" are dropped, including the empty one after a trailing comma.
      if (eq != std::string_view::npos)
        tags[std::string(piece.substr(0, eq))] = std::string(piece.substr(eq + 1));
      i = j + 1;
    }
  }
  // 3. In byte order of the tags.
  std::string out;
  for (const auto& [tag, value] : tags) {
    if (!out.empty()) out += ',';
    out += tag;
    out += '=';
    out += value;
  }
  return out;
}

// Gives the spacing in pixels, with keywords counting as 0. Font-relative units use the
// `font_size` argument through provisional metrics, so self.font_metrics need not be ready. On the
// root element self.font_size must be, because length_context reads it.
CssLength compute_spacing(const Get& g, float font_size, const CssProperties& self,
                          StringId property, LengthAccessor parent_field) {
  const CssLength l = g.length(property, true, keyword_length(0), parent_field);
  if (l.is_predefined()) return px_length(0);
  const Units u = g.length_context(self);
  return px_length(u.to_pixels(l, provisional_metrics(font_size), 0));
}

}  // namespace css_properties

// A keyword z-index gives 0, so callers cannot tell it from an explicit 0 here. Huge values are
// clamped to the int32_t range.
int32_t CssProperties::get_z_index() const {
  return css_properties::saturate_i32(css_properties::length_number(z_index));
}

bool CssProperties::needs_layer() const {
  // The negated comparison also holds for a NaN opacity, which `opacity < 1` would let through as
  // opaque.
  return clip_path->kind != ClipShapeKind::None || position == ElementPosition::Sticky ||
         !(opacity >= 1.0f) || !transforms->empty() || backface_visibility != 0 ||
         !filters->empty() || !backdrop_filters->empty();
}

}  // namespace vellum
