#include "vellum/paint/svg_paint.h"

#include <algorithm>
#include <cmath>

#include "vellum/css/css_math.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/web_color.h"
#include "vellum/document/style_link.h"
#include "vellum/paint/el_svg.h"
#include "vellum/style/style.h"
#include "vellum/style/var_subst.h"

namespace vellum::paint {
namespace {

bool carries_style(const ElementData& d) {
  return d.parts && d.kind != ElementKind::script && d.kind != ElementKind::style && d.is_tag();
}

bool is_url(const CssToken& t) {
  return t.type == CssTokenType::Url ||
         ((t.type == CssTokenType::CvFunction || t.type == CssTokenType::Function) &&
          t.str.view().size() == 3 && (t.str.view()[0] | 0x20) == 'u' &&
          (t.str.view()[1] | 0x20) == 'r' && (t.str.view()[2] | 0x20) == 'l');
}

std::optional<WebColor> read_color(StyleCx& cx, const CssTokens& values) {
  for (const CssToken& t : values)
    if (auto c = web_color::parse_color(cx.names, t, &cx.container)) return c;
  return std::nullopt;
}

}  // namespace

uint8_t svg_scale_alpha(uint8_t alpha, float opacity) {
  if (!(opacity <= 1)) opacity = 1;  // NaN too
  if (opacity < 0) opacity = 0;
  const float v = std::round(static_cast<float>(alpha) * opacity);
  return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}

const std::string& SvgValueMemo::name(const Names& names, StringId property) {
  auto it = names_.find(property);
  if (it == names_.end()) it = names_.emplace(property, names.s(property)).first;
  return *it->second;
}

namespace {

// The values an element itself gives for the property: its declared token list, else its
// presentation attribute; none when it gives nothing, so the lookup goes on. An empty list
// ends the lookup (a var() that cannot be substituted).
std::optional<CssTokens> own_values(Document& doc, StyleCx& cx, ElementId c, StringId property,
                                    const std::string& name) {
  const ElementData& d = doc.el(c);
  if (!carries_style(d)) return std::nullopt;
  // 1.1 Own declared properties held as a token list.
  if (const ParsedValue* v = d.parts->style.find(property);
      v && v->kind() == ParsedValueKind::TokenList)
    return v->token_list();
  // 1.2 The presentation attribute.
  const auto text = doc.get_attr(c, name);
  if (!text) return std::nullopt;
  CssTokens values = css_parser::normalize(
      cut_at_nul(*text), css_parser::kComponentize | css_parser::kRemoveWhitespace);
  if (style::has_var(values)) {
    ElementVars vars(doc, c, &cx.container);
    if (!subst_vars_(cx.names, property, values, vars) || style::has_var(values))
      return CssTokens{};
  }
  if (css_effects::has_foldable_math(values))
    css_effects::fold_math(cx.names, values, &cx.container);
  return values;
}

}  // namespace

// Property lookup: own declared style, presentation attribute, then the parent or the `use`
// element that brought the element into view.
CssTokens svg_property_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e,
                          StringId property, bool inherit, SvgValueMemo* memo) {
  // Outside `use` expansion an inherited lookup depends only on the element and the property,
  // so every element it climbs through learns the answer.
  if (!inherit || !uses.empty()) memo = nullptr;
  std::shared_ptr<const std::string> own_name;
  if (!memo) own_name = cx.names.s(property);
  const std::string& name = memo ? memo->name(cx.names, property) : *own_name;
  std::optional<ElementId> c = e;
  size_t searchable = uses.size();
  std::vector<ElementId> climbed;  // the elements above `e` met, which all learn the answer
  CssTokens found;
  // The walk climbs ancestors and use elements; the document's depth bounds it.
  while (c) {
    if (memo && *c != e) {
      if (const CssTokens* known = memo->find(*c, property)) {
        found = *known;
        break;
      }
      climbed.push_back(*c);
    }
    // 1. The element's own value.
    if (std::optional<CssTokens> v = own_values(doc, cx, *c, property, name)) {
      found = std::move(*v);
      break;
    }
    // 2. A property that is not inherited stops here.
    if (!inherit) return {};
    // 3. A use target continues at its use element; anything else at its parent.
    std::optional<ElementId> next;
    for (size_t k = searchable; k-- > 0;) {
      if (uses[k].first == *c) {
        next = uses[k].second;
        searchable = k;
        break;
      }
    }
    c = next ? next : doc.el(*c).parent_id();
  }
  if (memo)
    for (ElementId a : climbed) memo->store(a, property, found);
  return found;
}

std::string svg_ident_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e,
                         StringId property, SvgValueMemo* memo) {
  CssTokens v = svg_property_in(doc, cx, uses, e, property, true, memo);
  return v.empty() ? std::string() : v[0].ident();
}

float svg_number_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e, StringId property,
                    bool inherit, float fallback, SvgValueMemo* memo) {
  CssTokens v = svg_property_in(doc, cx, uses, e, property, inherit, memo);
  if (v.empty()) return fallback;
  switch (v[0].type) {
    case CssTokenType::Number:
    case CssTokenType::Dimension: return v[0].n;
    case CssTokenType::Percentage: return v[0].n / 100;
    default: return fallback;
  }
}

bool svg_paint_in(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e, StringId property,
                  WebColor fallback, bool fallback_present, WebColor& color, bool* server,
                  SvgValueMemo* memo) {
  // 1. Not a paint server until one is found.
  if (server) *server = false;
  // 2. The inherited value; without one, the fallback.
  CssTokens values = svg_property_in(doc, cx, uses, e, property, true, memo);
  if (values.empty()) {
    color = fallback;
    return fallback_present;
  }
  // 3. The first of none, currentColor or a colour decides; a url() marks a paint server.
  for (const CssToken& t : values) {
    if (t.ident_is("none")) return false;
    if (t.ident_is("currentcolor")) {
      const ElementData& d = doc.el(e);
      color = d.parts ? d.parts->css.color : WebColor{};
      return true;
    }
    if (is_url(t)) {
      if (server) *server = true;
      continue;
    }
    if (auto c = web_color::parse_color(cx.names, t, &cx.container)) {
      color = *c;
      return true;
    }
  }
  // 4. Anything else paints nothing.
  return false;
}

std::string svg_url_id(const CssTokens& values) {
  for (const CssToken& t : values) {
    std::string_view text;
    if (t.type == CssTokenType::Url) {
      text = t.str.view();
    } else if (is_url(t) && !t.value.empty()) {
      text = t.value[0].str.view();
    } else {
      continue;
    }
    if (text.size() >= 2 && text[0] == '#') return std::string(text.substr(1));
  }
  return {};
}

std::pair<bool, WebColor> svg_paint_color(Document& doc, StyleCx& cx, ElementId e, bool fill) {
  WebColor color{0, 0, 0, 255};
  const bool present = svg_paint_in(doc, cx, {}, e, cx.names.id(fill ? "fill" : "stroke"),
                                    WebColor{0, 0, 0, 255}, fill, color, nullptr);
  return {present, color};
}

bool svg_gradient_paint(Document& doc, StyleCx& cx, SvgUseStack uses, ElementId e,
                        StringId property, float opacity, const PathBuilder& path,
                        const SvgIdLookup& lookup, SvgGradient& out, SvgValueMemo* memo) {
  // 1. The referenced id.
  const std::string id = svg_url_id(svg_property_in(doc, cx, uses, e, property, true, memo));
  if (!svg_reference_id(id)) return false;
  // 2. Without a root no gradient is found.
  if (!doc.root) return false;
  // 3. A gradient element.
  const std::optional<ElementId> g = lookup(id);
  if (!g) return false;
  const std::string tag = svg_tag(doc, cx.names, *g);
  const bool linear = tag == "lineargradient";
  if (!linear && tag != "radialgradient") return false;
  // 4. The outline's bounding box, control points included.
  const Position box = path.point_bounds().value_or(Position{});
  const float min_x = box.x, min_y = box.y, w = box.width, h = box.height;
  // 5. Units.
  const auto units = doc.get_attr(*g, "gradientunits");
  const bool user_space = units && cut_at_nul(*units) == "userSpaceOnUse";
  auto mx = [&](float v) { return user_space ? v : min_x + v * w; };
  auto my = [&](float v) { return user_space ? v : min_y + v * h; };
  // 6. Geometry.
  SvgGradient r;
  if (linear) {
    r.kind = SvgGradientKind::linear;
    r.x1 = mx(svg_fraction_attr(doc, *g, "x1", 0));
    r.y1 = my(svg_fraction_attr(doc, *g, "y1", 0));
    r.x2 = mx(svg_fraction_attr(doc, *g, "x2", 1));
    r.y2 = my(svg_fraction_attr(doc, *g, "y2", 0));
  } else {
    r.kind = SvgGradientKind::radial;
    const float cx_ = svg_fraction_attr(doc, *g, "cx", 0.5f);
    const float cy_ = svg_fraction_attr(doc, *g, "cy", 0.5f);
    const float fx = svg_fraction_attr(doc, *g, "fx", cx_);
    const float fy = svg_fraction_attr(doc, *g, "fy", cy_);
    const float radius = svg_fraction_attr(doc, *g, "r", 0.5f);
    r.x1 = mx(cx_);
    r.y1 = my(cy_);
    r.fx = mx(fx);
    r.fy = my(fy);
    r.r = user_space ? radius : radius * std::sqrt((w * w + h * h) / 2);
  }
  // 7. The stops.
  const StringId stop_color = cx.names.id("stop-color");
  const StringId stop_opacity = cx.names.id("stop-opacity");
  float previous = 0;
  for (ElementId s : doc.el(*g).parts->children) {
    if (svg_tag(doc, cx.names, s) != "stop") continue;
    float offset = svg_fraction_attr(doc, s, "offset", 0);
    if (!(offset <= 1)) offset = 1;
    offset = std::max(offset, 0.f);
    if (!r.stops.empty()) offset = std::max(offset, previous);
    previous = offset;
    WebColor color = read_color(cx, svg_property_in(doc, cx, uses, s, stop_color, false))
                         .value_or(WebColor{0, 0, 0, 255});
    const float o = svg_number_in(doc, cx, uses, s, stop_opacity, false, 1) * opacity;
    color.alpha = svg_scale_alpha(color.alpha, o);
    r.stops.push_back({offset, color});
  }
  // 8. A gradient needs stops and finite geometry.
  if (r.stops.empty()) return false;
  for (float v : {r.x1, r.y1, r.x2, r.y2, r.r, r.fx, r.fy})
    if (!std::isfinite(v)) return false;
  out = std::move(r);
  return true;
}

}  // namespace vellum::paint
