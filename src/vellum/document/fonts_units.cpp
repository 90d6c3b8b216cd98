// The document's font cache, its key text, and conversions of CSS lengths to pixels.
#include "vellum/document/fonts_units.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/fatal.h"
#include "cstd/cstd.h"
#include "vellum/document/document.h"
#include "vellum/document/patch_memory.h"
#include "vellum/style/font_description.h"

namespace vellum {

namespace {
std::string fixed(float v) { return zwidget_cstd::format_fixed(6, v); }

void append_shadow(std::string& k, const TextShadowKey& s) {
  k += fixed(s.x);
  k += ',';
  k += fixed(s.y);
  k += ',';
  k += fixed(s.blur);
  k += ',';
  k += s.color.to_string();
}
}  // namespace

std::string FontDescription::hash() const {
  // 1. The fields every key holds.
  std::string k = family;
  k += ":sz=" + fixed(size);
  k += ":st=" + std::to_string(style);
  k += ":w=" + std::to_string(weight);
  k += ":dl=" + std::to_string(decoration_line);
  k += ":dt=" + decoration_thickness.to_string();
  k += ":ds=" + std::to_string(decoration_style);
  k += ":dc=" + decoration_color.to_string();
  k += ":ephs=" + emphasis_style;
  k += ":ephc=" + emphasis_color.to_string();
  k += ":ephp=" + std::to_string(emphasis_position);
  // 2-5. Spacing, features and smoothing only when set.
  if (letter_spacing != 0) k += ":ls=" + fixed(letter_spacing);
  if (word_spacing != 0) k += ":wsp=" + fixed(word_spacing);
  if (!font_features.empty()) k += ":ff=" + font_features;
  if (font_smoothing != 0) k += ":fs=" + std::to_string(font_smoothing);
  // 6-7. The text shadows.
  if (shadow.color.alpha != 0) {
    k += ":ts=";
    append_shadow(k, shadow);
  }
  for (const TextShadowKey& s : shadows) {
    k += ';';
    append_shadow(k, s);
  }
  return k;
}

std::optional<Document::Font> Document::get_font(Env env, const FontDescription& d) {
  // 1. A vanishing or non-finite size has no font, and the host is not asked.
  if (!std::isfinite(d.size) || std::fabs(d.size) < 0.0001f) return std::nullopt;
  // 2-3. A hit returns the cached font.
  std::string key = d.hash();
  ZW_ASSERT(!fonts_busy_, "the font cache is not in use while a font is made");
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // 4. A miss asks the host once for this key.
  fonts_busy_ = true;
  FontMetrics m = env.container.create_font(d);
  fonts_busy_ = false;
  Font f{m.font_id, m};
  fonts_.emplace(std::move(key), f);
  return f;
}

size_t Document::release_unused_fonts(Env env) {
  // 1. Nothing while the table is below its mark.
  if (fonts_.size() < fonts_release_at_) return 0;
  // 2. The fonts the records hold.
  std::unordered_set<uint64_t> held;
  for (ElementId id = 0; id < elements_.size(); ++id) {
    const ElementData& e = elements_[id];
    if (e.measured_font != 0) held.insert(e.measured_font);
    if (e.parts == nullptr) continue;
    held.insert(e.parts->css.font);
    if (e.parts->patch_memory)
      for (const FlipEntry& flip : e.parts->patch_memory->flips) held.insert(flip.properties.font);
  }
  // 3. The cache's records name fonts too: it starts again.
  share_cache.clear();
  // 4. Every other font goes back; a description without a font is asked again when needed.
  size_t released = 0;
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    const uint64_t handle = it->second.handle;
    if (handle != 0 && held.count(handle) > 0) {
      ++it;
      continue;
    }
    if (handle != 0) env.container.release_font(handle);
    it = fonts_.erase(it);
    ++released;
  }
  // 5. The next release once the table has doubled, so a table of held fonts costs one walk of
  // the records per doubling.
  fonts_release_at_ = std::max(kFontsBeforeRelease, 2 * fonts_.size());
  return released;
}

Units Document::units(Env env) const {
  float root_size = 0;
  if (root && el(*root).parts) root_size = el(*root).parts->css.get_font_size();
  return Units{env.container, media, root_size};
}

float clamp_pixels(float v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kMaxPixels, kMaxPixels);
}

float Units::unit_to_pixels(CssUnits u, float v, const FontMetrics& m, float base) const {
  DocumentContainer& c = container;
  switch (u) {
    case CssUnits::Percentage: return base * v / 100;
    case CssUnits::In: return c.pt_to_px(v * 72);
    case CssUnits::Cm: return c.pt_to_px(v * 72 / 2.54f);
    case CssUnits::Mm: return c.pt_to_px(v * 72 / 2.54f / 10);
    case CssUnits::Em: return m.font_size * v;
    case CssUnits::Ex: return m.x_height * v;
    case CssUnits::Pt: return c.pt_to_px(v);
    case CssUnits::Pc: return c.pt_to_px(v * 12);
    case CssUnits::Vw: return media.width * v / 100;
    case CssUnits::Vh: return media.height * v / 100;
    case CssUnits::Vmin: return std::min(media.width, media.height) * v / 100;
    case CssUnits::Vmax: return std::max(media.width, media.height) * v / 100;
    case CssUnits::Rem: return root_font_size * v;
    case CssUnits::Ch: return m.ch_width * v;
    default: return v;
  }
}

float Units::to_pixels(const CssLength& length, const FontMetrics& m, float base) const {
  // 1. A keyword has no length.
  if (length.is_predefined()) return 0;
  // 2. By unit; calc() leaves are converted the same way.
  float px;
  if (length.units() == CssUnits::Px) {
    // Most lengths are pixels already (unit_to_pixels' default, without the call).
    px = length.val();
  } else if (length.units() == CssUnits::Calc) {
    UnitConverter conv = [&](CssUnits u, float v) { return unit_to_pixels(u, v, m, base); };
    px = css_length::calc_evaluate(length.calc(), &conv, base);
  } else {
    px = unit_to_pixels(length.units(), length.val(), m, base);
  }
  // 3. NaN gives 0; the result stays within ±2^25.
  return clamp_pixels(px);
}

float Units::cvt_units(CssLength& length, const FontMetrics& m, float base) const {
  // 1. Keywords and percentages stay.
  if (length.is_predefined() || length.units() == CssUnits::Percentage) return base;
  // 2. calc() keeps what still needs the base.
  if (length.units() == CssUnits::Calc) {
    UnitConverter conv = [&](CssUnits u, float v) { return unit_to_pixels(u, v, m, base); };
    float out = 0;
    CalcTree rest = css_length::calc_resolve_units(length.calc(), &conv, out);
    if (rest) {
      length.set_calc(rest);
      return 0;
    }
    out = clamp_pixels(out);
    length.set_value(CssUnits::Px, out);
    return out;
  }
  // 3. Everything else becomes pixels.
  float px = to_pixels(length, m, base);
  length.set_value(CssUnits::Px, px);
  return px;
}

}  // namespace vellum
