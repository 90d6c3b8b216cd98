#include "vellum/container/document_container.h"

#include <string>

#include "base/utf8.h"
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
uint8_t DocumentContainer::declaration_policy() { return 2; }
uint64_t DocumentContainer::create_breaker(std::string_view, uint64_t) { return 0; }
bool DocumentContainer::defers_text_width() { return false; }
size_t DocumentContainer::breaker_fit(uint64_t, size_t start, float) { return start; }
float DocumentContainer::breaker_width(uint64_t) { return 0; }
void DocumentContainer::release_breaker(uint64_t) {}
void DocumentContainer::release_font(uint64_t) {}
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

// The code point at s[i..n), U+0000 at the end (a NUL byte never gets this far).
zw::Utf8Sequence decode_at(const uint8_t* s, size_t i, size_t n) {
  if (i >= n) return {0, 0, zw::Utf8Status::Valid};
  return zw::decode_utf8(s + i, n - i);
}

}  // namespace

void split_text(std::string_view text, const TextPieceSink& sink) {
  // The walk stops at the first NUL byte. Every piece is a run of the text's bytes, handed out
  // as a view of the text; a word holding an ill-formed sequence is copied with U+FFFD in its
  // place.
  text = text.substr(0, text.find('\0'));
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t word_start = 0;
  bool word_ill_formed = false;
  auto emit_word = [&](size_t end) {
    if (end > word_start) {
      if (!word_ill_formed) {
        sink(text.substr(word_start, end - word_start), false);
      } else {
        std::string fixed;
        for (size_t i = word_start; i < end;) {
          const zw::Utf8Sequence seq = zw::decode_utf8(s + i, end - i);
          if (seq.valid()) fixed.append(text.substr(i, seq.length));
          else utf8_strings::append_scalar_value(fixed, zw::kReplacementCharacter);
          i += seq.length;
        }
        sink(fixed, false);
      }
    }
    word_start = end;
    word_ill_formed = false;
  };
  uint32_t p = 0;
  zw::Utf8Sequence cur = decode_at(s, 0, n);
  for (size_t i = 0; i < n;) {
    const uint32_t c = cur.code_point;
    const size_t next = i + cur.length;
    const zw::Utf8Sequence ahead = decode_at(s, next, n);
    const uint32_t nc = ahead.code_point;
    // 1. Break after a hyphen between letters, or a "?" between visible characters.
    if (((c == '-' || c == 0x2010) && is_letter(p) && is_letter(nc)) ||
        (c == '?' && p > 0x20 && nc > 0x20)) {
      emit_word(next);
    } else if (c > 0x20) {
      // 2. An ideograph stands alone; anything else visible joins the word.
      if (c >= 0x4E00 && c <= 0x9FCC) {
        emit_word(i);
        emit_word(next);
      } else if (!cur.valid()) {
        word_ill_formed = true;
      }
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      // 3. White space ends the word and is a piece of its own.
      emit_word(i);
      sink(text.substr(i, 1), true);
      word_start = next;
    }
    p = c;
    cur = ahead;
    i = next;
  }
  // 4. The pending word.
  emit_word(n);
}

}  // namespace document_container
}  // namespace vellum
