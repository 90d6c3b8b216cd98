// Presentational attributes of element kinds: HTML attributes that become queued style
// declarations, and the kinds that report to the host or add style sheets.
#include "vellum/document/presentational.h"

#include <algorithm>
#include <limits>

#include "base/ascii.h"
#include "cstd/cstd.h"
#include "vellum/document/document.h"
#include "vellum/text/html_microsyntaxes.h"

namespace vellum {

// The table is a function-local static, built on the first call. A library that fills its hooks
// from its own static initialiser therefore finds it constructed, whatever the link order, and
// every caller gets the same object.
AttributeHooks& attribute_hooks() {
  static AttributeHooks hooks;
  return hooks;
}

namespace {

// Clamps while the value is still 64 bits wide, so the narrowing cast cannot change it:
// 99999999999 becomes 2147483647.
int32_t saturate_i32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Queues a list holding one ready-made token instead of text, so characters in `text` stay inside
// that token. These declarations are queued with the host check off.
void Document::queue_token_declaration(ElementId id, StringId property, int32_t type, float number,
                                       uint8_t numeric_flag, std::string text) {
  CssToken t(type);
  t.n = number;
  t.number_type = numeric_flag;
  t.str = std::move(text);
  queue_declaration(id, property, CssTokens{std::move(t)}, false);
}

// An absent attribute queues nothing, while a present but empty one still queues an empty value.
// The text is copied into a string of its own and ends at the first NUL.
void Document::queue_text_attr(Env env, ElementId id, std::string_view attr,
                               std::string_view property, bool host_checked) {
  std::optional<std::string_view> v = get_attr(id, attr);
  if (!v) return;
  queue_declaration(id, env.names.id(property), std::string(cut_at_nul(*v)), host_checked);
}

// A percentage keeps its unit and a plain number becomes pixels: "50%" queues 50%, "90" queues
// 90px. A value that does not parse queues nothing, so other rules for the property stay in force.
void Document::queue_dimension_attr(Env env, ElementId id, std::string_view attr,
                                    std::string_view property, bool zero_ignored) {
  std::optional<std::string_view> v = get_attr(id, attr);
  if (!v) return;
  auto dim = html_microsyntaxes::html_parse_dimension_value(cut_at_nul(*v));
  if (!dim) return;
  // The test comes before the unit is looked at, so with the flag set "0%" is dropped just like
  // "0". Without the flag a zero is queued as a real 0px.
  if (zero_ignored && std::abs(dim->value) < 0.0001f) return;
  StringId p = env.names.id(property);
  if (dim->percentage) queue_token_declaration(id, p, CssTokenType::Percentage, dim->value, 1, "");
  else queue_token_declaration(id, p, CssTokenType::Dimension, dim->value, 1, "px");
}

void Document::queue_align_attr(Env env, ElementId id) {
  std::optional<std::string_view> v = get_attr(id, "align");
  if (!v) return;
  std::string_view text = cut_at_nul(*v);
  // As in browsers, a centred paragraph, division, row or cell centres its blocks as well as its
  // lines: the value is -webkit-center, which the block layout honours for blocks of set width.
  if (zw::ascii_iequal(text, "center") || zw::ascii_iequal(text, "middle")) text = "-webkit-center";
  // Values other than the two centring words, which match in any letter case, go through as
  // written.
  queue_declaration(id, env.names.id("text-align"), std::string(text), false);
}

// The host is called even without an href, and then receives an empty URL.
void Document::el_base_parse_attributes(Env env, ElementId id) {
  std::optional<std::string_view> href = get_attr(id, "href");
  env.container.set_base_url(href ? cut_at_nul(*href) : std::string_view());
}

void Document::el_para_parse_attributes(Env env, ElementId id) {
  queue_align_attr(env, id);
}

void Document::el_font_parse_attributes(Env env, ElementId id) {
  queue_text_attr(env, id, "color", "color", true);
  queue_text_attr(env, id, "face", "font-family", false);
  // Colour and face are already queued here, so leaving early for a missing size loses neither.
  std::optional<std::string_view> size = get_attr(id, "size");
  if (!size) return;
  std::string_view s = cut_at_nul(*size);
  // A relative size (+N, -N) is taken from 3 and bounded; the number saturates, never wraps.
  int64_t n = zwidget_cstd::atoi(s);
  // Bounding before adding 3 keeps the sum from overflowing on huge input. "+1" gives 4 (large),
  // "-1" gives 2 (small), and "+9" is cut to 7, gives 10 and ends as xx-large.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) n = std::clamp<int64_t>(n, -7, 7) + 3;
  static constexpr std::string_view kSizes[] = {"x-small", "small",   "medium",
                                                "large",   "x-large", "xx-large"};
  // The clamp to 1..6 keeps the index within the six keywords. Zero and text without a number both
  // read as 0 and land on x-small.
  std::string_view keyword = kSizes[std::clamp<int64_t>(n, 1, 6) - 1];
  queue_declaration(id, env.names.id("font-size"), std::string(keyword), false);
}

void Document::el_link_parse_attributes(Env env, ElementId id) {
  std::optional<std::string_view> rel = get_attr(id, "rel");
  std::optional<std::string_view> href = get_attr(id, "href");
  // rel is compared byte for byte, so "Stylesheet" does not count as a style sheet and the link
  // goes to the host below.
  if (rel && *rel == "stylesheet" && href && !href->empty()) {
    std::string base_url;
    std::string text = env.container.import_css(cut_at_nul(*href), base_url);
    // An empty import falls through to the host's link call. A link thus ends either as an added
    // sheet or as a host report, never both.
    if (!text.empty()) {
      std::optional<std::string_view> media = get_attr(id, "media");
      add_stylesheet(text, base_url, media);
      return;
    }
  }
  env.container.link(id);
}

// A zero width is ignored but a zero height is kept, so width=0 height=0 queues only height=0px.
void Document::el_table_parse_attributes(Env env, ElementId id) {
  queue_dimension_attr(env, id, "width", "width", true);
  queue_dimension_attr(env, id, "height", "height", false);
  // Spacing and border read as C strtol into a 32-bit integer, saturated.
  if (std::optional<std::string_view> v = get_attr(id, "cellspacing")) {
    zwidget_cstd::IntRead r = zwidget_cstd::strtol(cut_at_nul(*v));
    int32_t n = saturate_i32(r.value);
    // An end of 0 means no number was read. Such text and negative numbers queue nothing, while an
    // explicit 0 still sets the spacing.
    if (r.end > 0 && n >= 0)
      queue_token_declaration(id, env.names.id("border-spacing"), CssTokenType::Dimension,
                              static_cast<float>(n), 0, "px");
  }
  // A border attribute draws the table's border outset (its cells then get theirs, below).
  if (std::optional<int32_t> n = table_border_attribute(id)) {
    // border=0 passes through here too and queues a 0px width together with the outset style.
    queue_token_declaration(id, env.names.id("border-width"), CssTokenType::Dimension,
                            static_cast<float>(*n), 0, "px");
    queue_declaration(id, env.names.id("border-style"), "outset", false);
  }
  queue_text_attr(env, id, "bgcolor", "background-color", true);
}

// Shared by the table and its cells so both read the attribute alike. No attribute gives nullopt;
// empty, non-numeric or negative text gives 1, so a bare "border" and "border=-2" both mean 1.
// Zero comes back only when the text reads as zero.
std::optional<int32_t> Document::table_border_attribute(ElementId table) const {
  std::optional<std::string_view> v = get_attr(table, "border");
  if (!v) return std::nullopt;
  zwidget_cstd::IntRead r = zwidget_cstd::strtol(cut_at_nul(*v));
  int32_t n = saturate_i32(r.value);
  if (r.end == 0 || n < 0) n = 1;
  return n;
}

void Document::el_td_parse_attributes(Env env, ElementId id) {
  // The cells of a table whose border attribute is not 0 have a 1 px inset border.
  for (std::optional<ElementId> a = parent(id); a; a = parent(*a)) {
    // Rows and other ancestors between the cell and its table are passed over.
    if (el(*a).kind != ElementKind::table) continue;
    // The number only switches the cell border on; its size is not used, so border=4 still gives
    // 1px cells.
    if (std::optional<int32_t> n = table_border_attribute(*a); n && *n > 0) {
      queue_token_declaration(id, env.names.id("border-width"), CssTokenType::Dimension, 1, 0,
                              "px");
      queue_declaration(id, env.names.id("border-style"), "inset", false);
    }
    // The walk stops at the nearest table whether or not it has a border. Otherwise a plain table
    // nested in a bordered one would take its cell borders from the outer table.
    break;
  }
  queue_dimension_attr(env, id, "width", "width", true);
  queue_dimension_attr(env, id, "height", "height", true);
  // One URL token: a quote in the value cannot end a string early.
  if (std::optional<std::string_view> v = get_attr(id, "background"))
    queue_token_declaration(id, env.names.id("background-image"), CssTokenType::Url, 0, 0,
                            std::string(cut_at_nul(*v)));
  queue_text_attr(env, id, "bgcolor", "background-color", true);
  queue_align_attr(env, id);
  queue_text_attr(env, id, "valign", "vertical-align", false);
}

// A zero width queues nothing, as for cells.
void Document::el_col_parse_attributes(Env env, ElementId id) {
  queue_dimension_attr(env, id, "width", "width", true);
}

// Unlike a cell, a row keeps height=0 and queues 0px.
void Document::el_tr_parse_attributes(Env env, ElementId id) {
  queue_dimension_attr(env, id, "height", "height", false);
  queue_align_attr(env, id);
  queue_text_attr(env, id, "valign", "vertical-align", false);
  queue_text_attr(env, id, "bgcolor", "background-color", true);
}

// The text pieces are joined in order into one sheet, so a rule split between two pieces stays
// whole.
void Document::el_style_parse_attributes(Env, ElementId id) {
  std::string text;
  for (ElementId t : el(id).parts->sheet_texts) text += el(t).text;
  add_stylesheet(text, std::nullopt, std::nullopt);
}

void Document::el_title_parse_attributes(Env env, ElementId id) {
  std::string text;
  get_text(id, text);
  // The caption is a view into the local string and is valid only during this call.
  env.container.set_caption(cut_at_nul(text));
}

}  // namespace vellum
