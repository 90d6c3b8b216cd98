#pragma once
// A host for layout tests whose fonts are boxes: every code point advances 1 em, the ascent is
// 0.8 em and the descent 0.2 em, each rounded to a whole pixel as the browser's font system
// rounds the box font's metrics (a 16 px font: ascent 13, descent 3), so a line of text in a
// 10 px font is 10 px tall and a word of n characters is 10·n px wide. Letter spacing is added
// after every code point and word spacing after every space, as the platform's fonts add them. Its line breaker may
// break between any two code points (the narrowest piece is one character). Text measurement is
// not recorded, so large pages stay cheap; `text_widths` and `breakers` count the calls.

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vellum/document/test_host.h"
#include "vellum/style/font_description.h"

namespace vellum::testing {

class BoxFontHost : public TestHost {
 public:
  uint64_t text_widths = 0;
  uint64_t breakers = 0;
  std::map<std::string, std::pair<float, float>> image_sizes;
  // The face's ascent, descent and line gap as fractions of the em, each rounded to a whole
  // pixel: the box font's by default; a test may give the face another face's vertical metrics
  // (a line gap, which a normal line height adds).
  float ascent_em = 0.8f, descent_em = 0.2f, line_gap_em = 0;
  // The words of limit_exceeded, in order.
  std::vector<std::string> limits;
  void limit_exceeded(std::string_view what) override { limits.emplace_back(what); }
  // Pointer feedback and clicks, in order: "leave E", "over E", "click E".
  std::vector<std::string> pointer_events;
  void on_mouse_event(uint32_t leave, ElementId e) override {
    pointer_events.push_back((leave ? "leave " : "over ") + std::to_string(e));
  }
  bool on_element_click(ElementId e) override {
    pointer_events.push_back("click " + std::to_string(e));
    return true;
  }

  static size_t code_points(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
  }
  FontMetrics create_font(const FontDescription& d) override {
    const float size = d.size > 0 ? d.size : default_font_size;
    FontMetrics m;
    sizes_.push_back(size);
    spacings_.push_back({std::isfinite(d.letter_spacing) ? d.letter_spacing : 0.0f,
                         std::isfinite(d.word_spacing) ? d.word_spacing : 0.0f});
    advances_.push_back(advance_for(d, size));
    m.font_id = sizes_.size();
    m.font_size = size;
    m.ascent = std::round(size * ascent_em);
    m.descent = std::round(size * descent_em);
    m.height = m.ascent + m.descent + std::round(size * line_gap_em);
    m.x_height = size * 0.5f;
    m.ch_width = size;
    m.sub_shift = size / 5;
    m.super_shift = size / 3;
    return m;
  }
  float size_of(uint64_t font) const {
    return font >= 1 && font <= sizes_.size() ? sizes_[font - 1] : 0;
  }
  // The advance of every code point in a font of `size` px: the em itself.
  virtual float advance(float size) const { return size; }
  // The advance of every code point in the font a description asks for.
  virtual float advance_for(const FontDescription&, float size) const { return advance(size); }
  float advance_of(uint64_t font) const {
    return font >= 1 && font <= advances_.size() ? advances_[font - 1] : 0;
  }
  // Letter and word spacing of a font (zero for an unknown one).
  std::pair<float, float> spacing_of(uint64_t font) const {
    return font >= 1 && font <= spacings_.size() ? spacings_[font - 1] : std::pair{0.0f, 0.0f};
  }
  static bool is_space_at(std::string_view s, size_t at) {
    return s[at] == ' ' || (static_cast<unsigned char>(s[at]) == 0xC2 && at + 1 < s.size() &&
                            static_cast<unsigned char>(s[at + 1]) == 0xA0);
  }
  float text_width(std::string_view text, uint64_t font) override {
    ++text_widths;
    const auto [letter, word] = spacing_of(font);
    float w = static_cast<float>(code_points(text)) * (advance_of(font) + letter);
    if (word != 0)
      for (size_t i = 0; i < text.size(); ++i) w += is_space_at(text, i) ? word : 0;
    return w;
  }
  uint64_t create_breaker(std::string_view text, uint64_t font) override {
    ++breakers;
    const auto [letter, word] = spacing_of(font);
    texts_.push_back({std::string(text), advance_of(font) + letter, word});
    return texts_.size();
  }
  float breaker_width(uint64_t b) override {
    return b >= 1 && b <= texts_.size() ? texts_[b - 1].em : 0;
  }
  size_t breaker_fit(uint64_t b, size_t start, float width) override {
    if (b < 1 || b > texts_.size()) return start;
    const BreakerText& t = texts_[b - 1];
    const std::string& text = t.text;
    size_t at = start;
    float used = 0;
    while (at < text.size()) {
      size_t next = at + 1;
      while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
      const float step = t.em + (is_space_at(text, at) ? t.word : 0);
      if (used + step > width + 0.0001f) break;
      used += step;
      at = next;
    }
    return at;
  }
  void release_breaker(uint64_t) override {}
  std::pair<float, float> get_image_size(std::string_view src) override {
    auto it = image_sizes.find(std::string(src));
    return it == image_sizes.end() ? std::pair{0.0f, 0.0f} : it->second;
  }

 private:
  struct BreakerText {
    std::string text;
    float em = 0;    // a code point's advance with the letter spacing
    float word = 0;  // the word spacing a space adds
  };
  std::vector<float> sizes_;
  std::vector<std::pair<float, float>> spacings_;  // letter and word spacing per font
  std::vector<float> advances_;                    // a code point's advance per font
  std::vector<BreakerText> texts_;
};

}  // namespace vellum::testing
