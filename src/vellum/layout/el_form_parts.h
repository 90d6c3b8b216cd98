#pragma once
// Form controls, attributes and generated parts: when the document's attribute pass reaches an
// input, select or textarea, the control reads its attributes, keeps its state on the element
// (InputData) and builds its visible inner parts as ordinary child elements with reserved tags
// beginning with "vl-" (the text of a text box, a number's spin box, a range's track and thumb,
// a select's shown value, a textarea's placeholder). Layout lays the parts out like any other
// box, style sheets reach them (::placeholder, ::-webkit-slider-thumb, ...), and the control's
// painter draws the native look around them.
//
// Every style text of a part comes from one table (FormPart); tests compare them byte for byte.
//
// A new pass detaches the parts of the previous one and keeps their records on the control
// (FormState::spare_parts); the next pass reuses them under the same ids, so a control whose
// attributes are parsed again and again does not grow the document's element list. No tree link
// reaches a detached record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vellum/document/document.h"

namespace vellum::layout {

// The generated parts: (enumerator, tag, style text). A "$" in a style text stands for the
// number the part is made with (the width in em of a text box, the percentage of a thumb).
#define VELLUM_FORM_PARTS(X)                                                                     \
  X(input_text, "vl-input-text",                                                                 \
    "display:block;flex:1 1 auto;min-width:0;overflow:hidden;white-space:pre;width:$em")         \
  X(button_text, "vl-input-text", "display:block;white-space:pre")                               \
  X(input_spin, "vl-input-spin", "display:block;flex:none;width:10px;align-self:stretch")        \
  X(range_track, "vl-range-track", "display:block;flex:1 1 auto;position:relative;min-width:0")  \
  X(range_thumb, "vl-range-thumb",                                                               \
    "display:block;position:absolute;top:0;left:$;transform:translateX(-$)")                     \
  X(select_value, "vl-select-value",                                                             \
    "display:block;flex:1 1 auto;min-width:0;overflow:hidden;white-space:pre")                   \
  X(placeholder, "vl-placeholder", "display:inline")

enum class FormPart : uint8_t {
#define VELLUM_FORM_PART_ENUM(name, tag, style) name,
  VELLUM_FORM_PARTS(VELLUM_FORM_PART_ENUM)
#undef VELLUM_FORM_PART_ENUM
};

std::string_view form_part_tag(FormPart part);
// The part's style text with every "$" replaced by `value`.
std::string form_part_style(FormPart part, std::string_view value = {});
// What a text box's style ends with while it shows a placeholder.
inline constexpr std::string_view kPlaceholderColor = ";color:#a9a9a9";
// The text of an empty part: U+200B ZERO WIDTH SPACE keeps the height of one line.
inline constexpr std::string_view kEmptyPartText = "\xE2\x80\x8B";
// What a date box shows without a valid value.
inline constexpr std::string_view kDatePlaceholder = "mm/dd/yyyy";

// Whether an input type draws as a text box: every type but file, radio, range, color, reset,
// image, hidden, button, submit and checkbox (the empty type and unknown words included).
bool is_text_input_type(std::string_view type);
// An attribute read as a number: the default when absent, empty, not a number, or not finite.
float attr_float(const Document& doc, ElementId e, std::string_view name, float fallback);
// A text box's width in em for its size attribute and type, printed with six decimals.
std::string input_width_em(float size, bool number);
// The thumb position of a range, 100 × fraction printed as %g followed by "%".
std::string range_percent(float fraction);
// A range's fraction from its minimum, maximum and value.
float range_fraction(float min, float max, float value);

// One numeric field of a 10-byte date value, as a C scanf integer conversion with a maximum
// field width reads it: white space skipped, an optional sign counted in the width, at least
// one digit. Advances `pos` past what it read; none when no digit was read.
std::optional<int32_t> scan_int_field(std::string_view text, size_t& pos, size_t width);
struct Date {
  int32_t year = 0, month = 0, day = 0;
};
// A value of exactly 10 bytes "yyyy-mm-dd" read with scan_int_field (no calendar check).
std::optional<Date> read_date(std::string_view value);
// The date as "MM/dd/yyyy".
std::string format_date(const Date& d);

// Whether some child of the element is a generated part (its tag begins with "vl-").
bool has_generated(const Document& doc, const Names& names, ElementId id);
// Detaches every generated part of the element and keeps their records for reuse.
void remove_generated(Document& doc, Env env, ElementId id);
// The text content of the element without its generated parts.
std::string textarea_text(const Document& doc, const Names& names, ElementId id);
// Makes one generated part (a reused record when the control kept one) as the element's last
// child, with its style attribute and, when `text` is not empty, one text child.
ElementId add_generated_child(Document& doc, Env env, ElementId parent, FormPart part,
                              std::string_view style, std::string_view text);
// The text of the select's chosen option: the first option with "selected" (searching inside
// optgroups), else the first option; none when the select has no option.
std::optional<std::string> find_option_text(const Document& doc, const Names& names,
                                            ElementId select, bool first_any);

// The attribute parsers of the three kinds (the document's attribute hooks).
void el_input_parse_attributes(Document& doc, Env env, ElementId id);
void el_select_parse_attributes(Document& doc, Env env, ElementId id);
void el_textarea_parse_attributes(Document& doc, Env env, ElementId id);

// The input's state; a fresh one (never parsed) for an element without it.
const InputData& input_state(const Document& doc, ElementId id);
// Whether the element's tag begins with "vl-".
bool is_generated_part(const Document& doc, const Names& names, ElementId id);

}  // namespace vellum::layout
