/*
 * Keeps the document's CSS variables, writes inline style text and notes which changes can be
 * patched. theme_vars and surface_vars are replaced as whole lists through replace_vars, which
 * rebuilds root_vars, the list write_style puts on html. The dark flag decides light-dark() in
 * declaration values and the prefers-color-scheme feature in style sheets. The note methods record
 * changes to attached nodes until one comes that cannot be recorded, which clears patchable.
 */
#include "shadow/styles.h"

#include <cmath>
#include <string>

#include "css/rewrite.h"
#include "css/text.h"
#include "css/theme.h"
#include "json/print.h"
#include "shadow/escape.h"

namespace zwidget_shadow {

using zwidget_json::Json;

namespace {

constexpr std::string_view kImportant = " !important";

// Order counts: the same pairs in another order are a different list.
bool equal_lists(const NameValues& a, const NameValues& b) { return a == b; }

// Writes one declaration into a style text, light-dark() resolved for the scheme.
void write_declaration(std::string_view name, std::string_view value, bool dark,
                       std::string& text) {
  // Puts the separator before a declaration, so the text has no trailing ";" and none is doubled
  // after a value that ends in one.
  if (!text.empty() && text.back() != ';') text += ';';
  text += name;
  text += ':';
  text += zwidget_css::resolve_light_dark(value, dark);
}

}  // namespace

void set_declarations(NameValues& list, std::string_view text) {
  list.clear();
  for (auto& declaration : zwidget_css::parse_declarations(text)) {
    if (list.size() >= kMaxDeclarations) break;
    // A name and value pair has no place for the flag, so it goes back into the value: "0" becomes
    // "0 !important".
    if (declaration.important) declaration.value += kImportant;
    list.emplace_back(std::move(declaration.name), std::move(declaration.value));
  }
}

bool smuggles_declarations(std::string_view value) {
  int depth = 0;
  for (size_t i = 0; i < value.size();) {
    const size_t after = zwidget_css::skip_opaque(value, i);
    if (after > i) {
      i = after;
      continue;
    }
    const char c = value[i++];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray ")" does not take the depth below zero, so in ");x:y" the ";" is still seen at
      // depth 0.
      if (depth > 0) --depth;
    } else if (depth == 0 && (c == ';' || c == '{' || c == '}')) {
      return true;
    }
  }
  return false;
}

// The order of the parts matters: among declarations of equal importance the last one wins, so
// animations override the node's own values, and the edited field's colour comes after both.
void Document::write_style(uint32_t slot, const StyleContext& context, std::string& out) const {
  const Node& n = get(slot);
  // 1-2. The node's own declarations; on html a theme variable only when the document has it.
  std::string text;
  for (const auto& [name, value] : n.styles) {
    // The name is written as it stands, so one that is not a property name has to be dropped here.
    if (!zwidget_css::is_property_name(name)) continue;
    if (slot == kHtmlSlot && name.starts_with("--zk-") && zwidget_css::is_theme_variable(name)) {
      // A theme variable missing from root_vars would have no important declaration after it to
      // override the widget's value, so it is not written. Other custom properties pass.
      bool held = false;
      for (const auto& var : root_vars) held = held || var.first == name;
      if (!held) continue;
    }
    write_declaration(name, value, dark, text);
  }
  // 3. The document's variables win over anything the widget declares on html.
  if (slot == kHtmlSlot) {
    for (const auto& [name, value] : root_vars) {
      // Written after the node's own declarations, an important value also beats an important one
      // from the node.
      std::string important = value;
      important += kImportant;
      write_declaration(name, important, dark, text);
    }
  }
  // 4. Running animations, and the field under the editor overlay.
  const auto animated = n.id != 0 ? context.animated.find(n.id) : context.animated.end();
  const bool edited = context.edited != 0 && n.id == context.edited;
  if (animated != context.animated.end() || edited) {
    write_declaration("-vl-anim", "1", dark, text);
    if (animated != context.animated.end()) {
      for (const auto& [name, value] : animated->second) {
        // Animated names pass the same check as the node's own; a rejected one is skipped and the
        // marker stays.
        if (zwidget_css::is_property_name(name)) write_declaration(name, value, dark, text);
      }
    }
    if (edited) write_declaration("color", "transparent", dark, text);
  }
  // 5. Escaped as an attribute value.
  escape_attr(text, out);
}

// vars must be theme_vars or surface_vars itself, since root_vars is rebuilt from those two
// members. Surface variables come second, so they win if a name is in both. Equal lists leave
// everything untouched and return false.
bool Document::replace_vars(NameValues& vars, NameValues next) {
  if (equal_lists(vars, next)) return false;
  vars = std::move(next);
  root_vars = theme_vars;
  root_vars.insert(root_vars.end(), surface_vars.begin(), surface_vars.end());
  return true;
}

bool Document::apply_theme(const Json& theme) {
  return replace_vars(theme_vars, zwidget_css::theme_variables(theme));
}

// The flag is set even when the variables turn out equal, because from then on set_dark must leave
// the theme alone.
bool Document::receive_theme(const Json& theme) {
  theme_received = true;
  return apply_theme(theme);
}

// The result says whether the flag changed, not the variables; style text depends on the flag even
// when the theme stays.
bool Document::set_dark(bool flag) {
  if (flag == dark) return false;
  dark = flag;
  if (!theme_received) {
    Json theme = Json::object(1);
    theme.set("colorScheme", dark ? "dark" : "light");
    // Goes through apply_theme, as receive_theme would set theme_received and the variables would
    // stop following the scheme after one switch.
    apply_theme(theme);
  }
  return true;
}

// Builds the whole list from the stored fields, so each caller stores its new value before
// calling.
void Document::rebuild_surface_vars_and_compare(bool& changed) {
  // 1-3. Safe areas, content safe areas, the profile surface's viewport height.
  NameValues next = zwidget_css::safe_area_variables(device_safe_area, profile_surface);
  NameValues content = zwidget_css::content_safe_area_variables(content_safe_area, profile_surface);
  next.insert(next.end(), std::make_move_iterator(content.begin()),
              std::make_move_iterator(content.end()));
  // Zero means no height: the variable is then absent, not "0px".
  if (viewport_height > 0) {
    std::string value = zwidget_json::number(viewport_height);
    value += "px";
    next.emplace_back("--zk-viewport-height", std::move(value));
  }
  // 4. Compared as a whole.
  changed = replace_vars(surface_vars, std::move(next));
}

bool Document::apply_surface(bool profile, const Json& height) {
  profile_surface = profile;
  double h = height.is_number() ? height.as_number() : 0;
  // The limit is tested before rounding, so 4000.004 is refused. A height of 0.004 passes but
  // rounds to 0, which again means none.
  if (!profile || !std::isfinite(h) || h <= 0 || h > 4000) h = 0;
  // Two decimals, halves away from zero.
  viewport_height = std::round(h * 100) / 100;
  bool changed = false;
  rebuild_surface_vars_and_compare(changed);
  return changed;
}

bool Document::apply_safe_area(const Json& inset) {
  content_safe_area = inset;
  bool changed = false;
  rebuild_surface_vars_and_compare(changed);
  return changed;
}

bool Document::apply_device_safe_area(const Json& inset) {
  device_safe_area = inset;
  bool changed = false;
  rebuild_surface_vars_and_compare(changed);
  return changed;
}

// Replaces the feature with a width test that is true or false for the document's own scheme, so
// the platform's setting has no say. With dark set, "(prefers-color-scheme: dark)" becomes
// "(min-width:0px)".
std::string Document::rewrite_color_scheme(std::string_view css) const {
  constexpr std::string_view kFeature = "prefers-color-scheme";
  // Bytes from 0x80 up count as word characters, so the feature's name is not matched inside a
  // longer non-ASCII identifier.
  auto ident = [](char c) {
    return zwidget_css::is_ascii_letter(c) || zwidget_css::is_ascii_digit(c) || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80;
  };
  std::string out;
  out.reserve(css.size());
  // p is the start of the text not yet copied and j the scan position; text is copied only at a
  // match and at the end.
  size_t p = 0;
  size_t j = 0;
  while (true) {
    // 1. Too little left for the feature's name.
    if (css.size() - j < kFeature.size()) break;
    // 2. Comments, strings and url() pass unchanged.
    if (const size_t after = zwidget_css::skip_opaque(css, j); after > j) {
      j = after;
      continue;
    }
    // 3. Only at the start of a word.
    if (j > 0 && ident(css[j - 1])) {
      ++j;
      continue;
    }
    // 4. The feature and its value.
    const size_t end = j + kFeature.size();
    if (zwidget_css::iequals(css.substr(j, kFeature.size()), kFeature) &&
        (end == css.size() || !ident(css[end]))) {
      out.append(css.substr(p, j - p));
      size_t k = end;
      while (k < css.size() && (css[k] == '\t' || css[k] == '\n' || css[k] == ' ' || css[k] == ':')) {
        ++k;
      }
      const size_t value_start = k;
      while (k < css.size() && zwidget_css::is_ascii_letter(css[k])) ++k;
      const std::string value = zwidget_css::lower(css.substr(value_start, k - value_start));
      // Without a value, as in "(prefers-color-scheme)", the feature counts as true. With dark
      // set, "light" gives false == true, so the width that is never reached is written.
      if (value.empty() || (value == "dark") == dark) {
        out += "min-width:0px";
      } else {
        out += "min-width:999999px";
      }
      p = j = k;
      continue;
    }
    // 5. Any other character is copied as it is.
    ++j;
  }
  out.append(css.substr(p));
  return out;
}

void Document::note_attribute(uint32_t slot, std::string_view name) {
  if (!patchable || !attached(slot)) return;
  const Node& n = get(slot);
  // On an HTML element only src, class and style can be recorded; on an svg element any name can.
  if (!n.is_element() || (name != "src" && name != "class" && name != "style" && !n.svg)) {
    patchable = false;
    return;
  }
  // A node already in the map keeps its entry and gains the name, so several changes to one node
  // share one record.
  auto [it, fresh] = attribute_changes.try_emplace(n.id, AttributeChange{slot, {}});
  it->second.names.emplace(name);
}

void Document::note_text_change(std::optional<uint32_t> parent, uint32_t child) {
  if (!parent || !patchable || !attached(parent)) return;
  if (get(child).kind == NodeKind::Text) {
    // Keyed by the parent's id, so changes to several texts under one parent make a single entry.
    text_changes[get(*parent).id] = *parent;
  } else {
    patchable = false;
  }
}

}  // namespace zwidget_shadow
