// Form controls: the attribute parsers of input, select and textarea and the generated parts
// they build.
#include "vellum/layout/el_form_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cstd/cstd.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/web_color.h"
#include "vellum/text/html.h"

namespace vellum::layout {

namespace {

struct PartRow {
  std::string_view tag, style;
};
constexpr PartRow kParts[] = {
#define VELLUM_FORM_PART_ROW(name, tag, style) {tag, style},
    VELLUM_FORM_PARTS(VELLUM_FORM_PART_ROW)
#undef VELLUM_FORM_PART_ROW
};
const PartRow& row(FormPart part) { return kParts[static_cast<size_t>(part)]; }

bool is_space_byte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "•" per character: every byte that is not a UTF-8 continuation byte.
std::string bullets(std::string_view text) {
  std::string out;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out += "\xE2\x80\xA2";
  return out;
}

FormState& form_state(Document& doc, ElementId id) {
  TagParts& parts = *doc.el(id).parts;
  if (!parts.form_state) parts.form_state.emplace();
  return *parts.form_state;
}

// A record from the control's spares, made blank, or a new one.
ElementId take_record(Document& doc, Env env, ElementId control, bool text) {
  FormState& f = form_state(doc, control);
  std::vector<ElementId>& spares = text ? f.spare_texts : f.spare_parts;
  const ElementKind kind = text ? ElementKind::text : ElementKind::generic;
  if (spares.empty()) return doc.new_element(kind);
  const ElementId id = spares.back();
  spares.pop_back();
  doc.reset_detached(env, id, kind);
  return id;
}

// Keeps a detached part and everything under it on the control for reuse.
void keep_spare(Document& doc, ElementId control, ElementId part) {
  std::vector<ElementId> stack{part};
  while (!stack.empty()) {
    const ElementId at = stack.back();
    stack.pop_back();
    ElementData& e = doc.el(at);
    if (e.parts != nullptr) {
      for (ElementId k : e.parts->children)
        if (doc.el(k).parent == at) stack.push_back(k);
      e.parts->children.clear();
    }
    e.parent = kNoElement;
    FormState& f = form_state(doc, control);
    // Only the records a part is made of come back: generic tags and text leaves.
    if (e.kind == ElementKind::generic) f.spare_parts.push_back(at);
    else if (e.kind == ElementKind::text || e.kind == ElementKind::whitespace)
      f.spare_texts.push_back(at);
  }
}

bool is_tag(const Document& doc, const Names& names, ElementId id, std::string_view tag) {
  const ElementData& e = doc.el(id);
  return e.is_tag() && *names.s(e.tag) == tag;
}

}  // namespace

std::string_view form_part_tag(FormPart part) { return row(part).tag; }

std::string form_part_style(FormPart part, std::string_view value) {
  std::string out;
  for (char c : row(part).style) {
    if (c == '$') out += value;
    else out.push_back(c);
  }
  return out;
}

bool is_text_input_type(std::string_view type) {
  static constexpr std::string_view kOthers[] = {"file",   "radio",  "range",  "color",
                                                 "reset",  "image",  "hidden", "button",
                                                 "submit", "checkbox"};
  return std::find(std::begin(kOthers), std::end(kOthers), type) == std::end(kOthers);
}

float attr_float(const Document& doc, ElementId e, std::string_view name, float fallback) {
  const std::optional<std::string_view> v = doc.get_attr(e, name);
  if (!v || v->empty()) return fallback;
  const zwidget_cstd::FloatRead r = zwidget_cstd::strtof(*v);
  if (r.end == 0 || !std::isfinite(r.value)) return fallback;
  return r.value;
}

std::string input_width_em(float size, bool number) {
  // Outside 1 to 1000 the width is the one of size 20 (12.901999 in single precision).
  if (!(size >= 1 && size <= 1000)) size = 20;
  float w = 0.636f * size + 0.182f;
  if (number) w -= 0.91f;
  return zwidget_cstd::format_fixed(6, static_cast<double>(w));
}

float range_fraction(float min, float max, float value) {
  if (!(max > min)) return 0;
  float f = (value - min) / (max - min);
  f = std::min(f, 1.0f);
  // Not above 0 (a NaN included) gives 0.
  return f > 0 ? f : 0;
}

std::string range_percent(float fraction) {
  const float p = 100 * fraction;
  return zwidget_cstd::format_general(static_cast<double>(p)) + "%";
}

std::optional<int32_t> scan_int_field(std::string_view text, size_t& pos, size_t width) {
  // A small state machine: white space, sign, digits.
  enum class State { space, sign, digits } state = State::space;
  size_t at = pos, used = 0;
  int32_t value = 0, digits = 0;
  bool negative = false;
  while (at < text.size()) {
    const char c = text[at];
    if (state == State::space) {
      if (is_space_byte(c)) {
        ++at;
        continue;
      }
      state = State::sign;
    }
    if (state == State::sign) {
      state = State::digits;
      if (c == '+' || c == '-') {
        negative = c == '-';
        ++at;
        ++used;
        continue;
      }
    }
    // Digits, while the field is shorter than its width.
    if (used >= width || c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    ++digits;
    ++used;
    ++at;
  }
  if (digits == 0) return std::nullopt;
  pos = at;
  return negative ? -value : value;
}

std::optional<Date> read_date(std::string_view value) {
  if (value.size() != 10) return std::nullopt;
  size_t pos = 0;
  const auto dash = [&]() {
    if (pos >= value.size() || value[pos] != '-') return false;
    ++pos;
    return true;
  };
  Date d;
  const std::optional<int32_t> year = scan_int_field(value, pos, 4);
  if (!year || !dash()) return std::nullopt;
  const std::optional<int32_t> month = scan_int_field(value, pos, 2);
  if (!month || !dash()) return std::nullopt;
  const std::optional<int32_t> day = scan_int_field(value, pos, 2);
  if (!day || pos != 10) return std::nullopt;
  d = {*year, *month, *day};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.year < 1) return std::nullopt;
  return d;
}

std::string format_date(const Date& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", static_cast<int>(d.month),
                static_cast<int>(d.day), static_cast<int>(d.year));
  return buf;
}

bool is_generated_part(const Document& doc, const Names& names, ElementId id) {
  const ElementData& e = doc.el(id);
  if (!e.is_tag()) return false;
  const std::string& tag = *names.s(e.tag);
  return tag.size() >= 3 && tag.compare(0, 3, "vl-") == 0;
}

bool has_generated(const Document& doc, const Names& names, ElementId id) {
  const ElementData& e = doc.el(id);
  if (e.parts == nullptr) return false;
  for (ElementId k : e.parts->children)
    if (is_generated_part(doc, names, k)) return true;
  return false;
}

void remove_generated(Document& doc, Env env, ElementId id) {
  ElementData& e = doc.el(id);
  if (e.parts == nullptr) return;
  // 1-2. Every child whose tag begins with "vl-", in order.
  std::vector<ElementId> parts;
  for (ElementId k : e.parts->children)
    if (is_generated_part(doc, env.names, k)) parts.push_back(k);
  if (parts.empty()) return;
  // 3. Each one this element is the parent of leaves the child list, the others' order kept.
  std::vector<ElementId>& kids = doc.el(id).parts->children;
  for (ElementId p : parts) {
    if (doc.el(p).parent != id) continue;
    kids.erase(std::remove(kids.begin(), kids.end(), p), kids.end());
    // 4. The record stays in the list; the control keeps it for its next pass.
    keep_spare(doc, id, p);
  }
}

std::string textarea_text(const Document& doc, const Names& names, ElementId id) {
  std::string out;
  const ElementData& e = doc.el(id);
  if (e.parts == nullptr) return out;
  for (ElementId k : e.parts->children)
    if (!is_generated_part(doc, names, k)) doc.get_text(k, out);
  return out;
}

ElementId add_generated_child(Document& doc, Env env, ElementId parent, FormPart part,
                              std::string_view style, std::string_view text) {
  // 1. A blank generic record.
  const ElementId id = take_record(doc, env, parent, false);
  // 2. Tag and style attribute.
  doc.set_tag_name(env.names, id, form_part_tag(part));
  doc.set_attr(env.names, id, "style", style);
  // 3. One text child.
  if (!text.empty()) {
    const ElementId t = take_record(doc, env, parent, true);
    doc.el(t).text = std::string(cut_at_nul(text));
    doc.append_child(id, t);
  }
  // 4. The last child of the control.
  doc.append_child(parent, id);
  return id;
}

std::optional<std::string> find_option_text(const Document& doc, const Names& names,
                                            ElementId select, bool first_any) {
  // Children in order, optgroups searched in place; an explicit stack of (element, next child).
  std::vector<std::pair<ElementId, size_t>> stack{{select, 0}};
  while (!stack.empty()) {
    auto& [at, next] = stack.back();
    const std::vector<ElementId>& kids = doc.el(at).parts->children;
    if (next >= kids.size()) {
      stack.pop_back();
      continue;
    }
    const ElementId k = kids[next++];
    const ElementData& c = doc.el(k);
    if (!c.is_tag()) continue;
    if (is_tag(doc, names, k, "optgroup")) {
      stack.emplace_back(k, 0);
    } else if (is_tag(doc, names, k, "option") && (first_any || doc.get_attr(k, "selected"))) {
      std::string text;
      doc.get_text(k, text);
      return text;
    }
  }
  return std::nullopt;
}

const InputData& input_state(const Document& doc, ElementId id) {
  static const InputData kNone;
  const ElementData& e = doc.el(id);
  if (e.parts == nullptr) return kNone;
  const InputData* d = std::get_if<InputData>(&e.parts->kind_data);
  return d ? *d : kNone;
}

void el_input_parse_attributes(Document& doc, Env env, ElementId id) {
  if (doc.el(id).parts == nullptr) return;
  // 1. (The common attributes are the attribute pass's.) The old parts go.
  remove_generated(doc, env, id);
  // 2. The type, A to Z lowered.
  std::string type = html::lowcase(doc.get_attr(id, "type").value_or("text"));
  // 3. The checked state and the value.
  const bool checked = doc.get_attr(id, "checked").has_value();
  const std::optional<std::string_view> value = doc.get_attr(id, "value");
  // 4. The range position and colour of an earlier pass carry over.
  InputData state = input_state(doc, id);
  if (is_text_input_type(type)) {
    // 5. Text boxes.
    std::string text;
    bool placeholder = false;
    if (type == "date") {
      const std::optional<Date> d = value ? read_date(*value) : std::nullopt;
      placeholder = !d;
      text = d ? format_date(*d) : std::string(kDatePlaceholder);
    } else if (value && !value->empty()) {
      text = *value;
    } else if (auto p = doc.get_attr(id, "placeholder"); p && !p->empty()) {
      text = *p;
      placeholder = true;
    }
    if (type == "password" && !placeholder) text = bullets(text);
    const bool number = type == "number";
    std::string style =
        form_part_style(FormPart::input_text, input_width_em(attr_float(doc, id, "size", 20), number));
    if (placeholder) style += kPlaceholderColor;
    add_generated_child(doc, env, id, FormPart::input_text, style,
                        text.empty() ? kEmptyPartText : std::string_view(text));
    if (number) add_generated_child(doc, env, id, FormPart::input_spin,
                                    form_part_style(FormPart::input_spin), {});
  } else if (type == "submit" || type == "reset" || type == "button") {
    // 6. Button labels.
    std::string label(value.value_or(type == "submit" ? "Submit" : type == "reset" ? "Reset" : ""));
    add_generated_child(doc, env, id, FormPart::button_text, form_part_style(FormPart::button_text),
                        label.empty() ? kEmptyPartText : std::string_view(label));
  } else if (type == "range") {
    // 7. The track and its thumb.
    const float min = attr_float(doc, id, "min", 0);
    const float max = attr_float(doc, id, "max", 100);
    const float v = attr_float(doc, id, "value", min + 0.5f * (max - min));
    state.fraction = range_fraction(min, max, v);
    const std::string p = range_percent(state.fraction);
    const ElementId track = take_record(doc, env, id, false);
    const ElementId thumb = take_record(doc, env, id, false);
    doc.set_tag_name(env.names, track, form_part_tag(FormPart::range_track));
    doc.set_attr(env.names, track, "style", form_part_style(FormPart::range_track));
    doc.set_tag_name(env.names, thumb, form_part_tag(FormPart::range_thumb));
    doc.set_attr(env.names, thumb, "style", form_part_style(FormPart::range_thumb, p));
    doc.append_child(track, thumb);
    doc.append_child(id, track);
    form_state(doc, track).sheets_pending = true;
  } else if (type == "color") {
    // 8. The colour of the value; opaque black when it does not parse.
    state.color = WebColor{};
    if (value && !value->empty()) {
      const CssTokens tokens = css_parser::normalize(*value, 3);
      if (tokens.size() == 1)
        if (auto c = web_color::parse_color(env.names, tokens[0], &env.container)) state.color = *c;
    }
  }
  // 9. Checkboxes, radios, files, hidden inputs and images have no parts.
  // 10. The state.
  state.checked = checked;
  state.input_type = std::move(type);
  doc.el(id).parts->kind_data = std::move(state);
}

void el_select_parse_attributes(Document& doc, Env env, ElementId id) {
  if (doc.el(id).parts == nullptr) return;
  // 1. Drop the generated parts.
  remove_generated(doc, env, id);
  // 2-3. The selected option, else the first.
  std::optional<std::string> text = find_option_text(doc, env.names, id, false);
  if (!text) text = find_option_text(doc, env.names, id, true);
  // 4. The shown text, trimmed.
  const std::string shown = html::trim(text.value_or(""), " \n\r\t\f");
  // 5. The value part shows it, or a placeholder when empty.
  add_generated_child(doc, env, id, FormPart::select_value, form_part_style(FormPart::select_value),
                      shown.empty() ? kEmptyPartText : std::string_view(shown));
}

void el_textarea_parse_attributes(Document& doc, Env env, ElementId id) {
  if (doc.el(id).parts == nullptr) return;
  // 1. Drop the generated parts.
  remove_generated(doc, env, id);
  // 2. A placeholder only while the textarea holds no text at all.
  const std::optional<std::string_view> p = doc.get_attr(id, "placeholder");
  if (!p || p->empty() || !textarea_text(doc, env.names, id).empty()) return;
  const ElementId part = add_generated_child(doc, env, id, FormPart::placeholder,
                                             form_part_style(FormPart::placeholder), *p);
  form_state(doc, part).sheets_pending = true;
}

}  // namespace vellum::layout
