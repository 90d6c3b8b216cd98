#include "vellum/container/document_container.h"

#include <vector>

#include "vellum/css/utf8_strings.h"

namespace vellum {

bool DocumentContainer::accept_at_rule(std::string_view) { return true; }
bool DocumentContainer::accept_declaration(std::string_view, const CssTokens&) { return true; }
bool DocumentContainer::accept_element(std::string_view, bool, ElementId) { return true; }
void DocumentContainer::limit_exceeded(std::string_view) {}
void DocumentContainer::split_text(std::string_view text, const TextPieceSink& sink) {
  document_container::split_text(text, sink);
}
void DocumentContainer::set_base_url(std::string_view) {}
void DocumentContainer::set_caption(std::string_view) {}
void DocumentContainer::link(ElementId) {}
void DocumentContainer::set_unfiltered_styles(bool) {}
uint64_t DocumentContainer::create_breaker(std::string_view, uint64_t) { return 0; }
bool DocumentContainer::defers_text_width() { return false; }
size_t DocumentContainer::breaker_fit(uint64_t, size_t start, float) { return start; }
float DocumentContainer::breaker_width(uint64_t) { return 0; }
void DocumentContainer::release_breaker(uint64_t) {}
void DocumentContainer::draw_box_shadow(DrawContext, const Position&, const BorderRadiuses&,
                                        const BoxShadowLayer&) {}
void DocumentContainer::set_clip_path(const ShapePath&) {}
bool DocumentContainer::path_contains(const ShapePath&, float, float) { return true; }
void DocumentContainer::begin_group(DrawContext, const PaintGroup&) {}
void DocumentContainer::draw_filtered_group(DrawContext ctx, const FilterGroup&,
                                            const Painter& painter) {
  if (painter) painter(ctx);
}
void DocumentContainer::end_group(DrawContext) {}
bool DocumentContainer::draw_cached_group(DrawContext, const Position&, uint64_t,
                                          const BoundsPainter&) {
  return false;
}
void DocumentContainer::paint_group(DrawContext ctx, const Position& bounds,
                                    const BoundsPainter& painter) {
  if (painter) painter(ctx, bounds);
}
bool DocumentContainer::use_accent_color() { return false; }
WebColor DocumentContainer::accent_color() { return WebColor{0, 122, 255, 255, false}; }
void DocumentContainer::on_anchor_click(std::string_view, ElementId) {}
bool DocumentContainer::on_element_click(ElementId) { return false; }
void DocumentContainer::on_mouse_event(uint32_t, ElementId) {}

namespace document_container {
namespace {

bool is_letter(uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x1FFF && c != 0xD7 && c != 0xF7);
}

// A piece's code points as UTF-8, cut at its first NUL byte.
std::string encode(const std::vector<uint32_t>& cps) {
  std::string out = utf8_strings::utf32_to_utf8(cps);
  const size_t nul = out.find('\0');
  if (nul != std::string::npos) out.resize(nul);
  return out;
}

}  // namespace

void split_text(std::string_view text, const TextPieceSink& sink) {
  const std::vector<uint32_t> cps = utf8_strings::utf8_to_utf32(text);
  std::vector<uint32_t> word;
  auto emit_word = [&] {
    if (word.empty()) return;
    sink(encode(word), false);
    word.clear();
  };
  for (size_t i = 0; i < cps.size(); ++i) {
    const uint32_t c = cps[i];
    const uint32_t p = i > 0 ? cps[i - 1] : 0;
    const uint32_t n = i + 1 < cps.size() ? cps[i + 1] : 0;
    // 1. Break after a hyphen between letters, or a "?" between visible characters.
    if (((c == '-' || c == 0x2010) && is_letter(p) && is_letter(n)) ||
        (c == '?' && p > 0x20 && n > 0x20)) {
      word.push_back(c);
      emit_word();
    } else if (c > 0x20) {
      // 2. An ideograph stands alone; anything else visible joins the word.
      if (c >= 0x4E00 && c <= 0x9FCC) {
        emit_word();
        sink(encode({c}), false);
      } else {
        word.push_back(c);
      }
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      // 3. White space ends the word and is a piece of its own.
      emit_word();
      sink(encode({c}), true);
    } else {
      word.push_back(c);
    }
  }
  // 4. The pending word.
  emit_word();
}

}  // namespace document_container
}  // namespace vellum
