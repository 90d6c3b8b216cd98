// Text runs, their spacing pieces and decorations, and list markers of the hosted container.
// The platform draws the glyphs: a Text command names the platform font and the baseline.
#include <algorithm>
#include <cmath>

#include "document/hosted_container.h"
#include "document/paint_values.h"
#include "vellum/paint/paint_records.h"
#include "wire/paint_roles.h"

namespace zwidget_document {

namespace roles = zwidget_wire::paint_roles;

namespace {

// List-style types by the engine's keyword order.
enum MarkerType : int32_t {
  // Values without a name here, such as 6 or 17, reach the default case of marker_text and are
  // numbered in decimal.
  kNone = 0, kCircle = 1, kDisc = 2, kSquare = 3, kDisclosureOpen = 4, kDisclosureClosed = 5,
  kDecimalLeadingZero = 9, kLowerAlpha = 16, kLowerLatin = 18, kLowerRoman = 19,
  kUpperAlpha = 20, kUpperLatin = 21, kUpperRoman = 22,
};

bool is_space_piece(std::string_view p) {
  return p.empty() || p == " " || p == "\xC2\xA0";
}

// The decimal form, negative ordinals with "-"; 64-bit so that -2^31 has a form.
std::string decimal(int32_t n) { return std::to_string(int64_t(n)); }

// Bijective base 26: 1 a, 26 z, 27 aa.
std::string alphabetic(int32_t ordinal, char first) {
  std::string out;
  // Needs an ordinal of at least 1, which marker_text checks. There is no zero digit, hence the -
  // 1 here and at each carry: 28 gives d = 27, letter b, then 27 / 26 - 1 = 0, letter a in front,
  // so "ab".
  int64_t d = int64_t(ordinal) - 1;
  out.push_back(char(first + d % 26));
  while (d >= 26) {
    d = d / 26 - 1;
    out.insert(out.begin(), char(first + d % 26));
  }
  return out;
}

}  // namespace

std::string roman_numeral(int32_t n, bool upper) {
  // Numbers without a form in this table stay decimal: 0 gives "0" and 4000 gives "4000".
  if (n < 1 || n > 3999) return decimal(n);
  static constexpr std::pair<int32_t, const char*> kTable[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  // The greedy walk relies on the descending order with the subtractive pairs in their places:
  // 1994 takes m, cm, xc and iv. Without the iv entry, 4 would come out as iiii.
  for (const auto& [value, symbol] : kTable) {
    while (n >= value) {
      out += symbol;
      n -= value;
    }
  }
  if (upper)
    for (char& c : out) c = char(c - 32);
  return out;
}

std::string marker_text(int32_t type, int32_t ordinal) {
  std::string body;
  switch (type) {
    case kDecimalLeadingZero: body = ordinal < 10 ? "0" + decimal(ordinal) : decimal(ordinal); break;
    // Both names share one form, and ordinals below 1, which have no letters, fall back to
    // decimal: 0 gives "0.".
    case kLowerAlpha:
    case kLowerLatin: body = ordinal > 0 ? alphabetic(ordinal, 'a') : decimal(ordinal); break;
    case kUpperAlpha:
    case kUpperLatin: body = ordinal > 0 ? alphabetic(ordinal, 'A') : decimal(ordinal); break;
    case kLowerRoman: body = roman_numeral(ordinal, false); break;
    case kUpperRoman: body = roman_numeral(ordinal, true); break;
    default: body = decimal(ordinal); break;
  }
  return body + ".";
}

void HostedContainer::draw_text(DrawContext, std::string_view raw, uint64_t font, WebColor color,
                                const Position& pos) {
  if (paint_suppressed) return;
  // 1. The text and its font.
  const std::string_view text = c_str(raw);
  // The record is copied so that read access to the fonts ends with the block; they are taken for
  // writing further down.
  FontRecord record;
  {
    auto f = fonts.read();
    const FontRecord* r = f->record(font);
    // The text is already cut at its first NUL, so a run that starts with one draws nothing,
    // decorations included.
    if (!r || text.empty()) return;
    record = *r;
  }
  if (!finite_rect(pos)) return;
  // 2. The width, measured when the engine gave none.
  float w = pos.width;
  if (!(w > 0)) {
    auto f = fonts.write();
    auto p = platform.read();
    w = f->font_width(p->get(), record, text);
  }
  // 3. The base command.
  PaintCommand base = command_of(PaintKind::text);
  base.text = std::string(text);
  base.rect = {pos.x, pos.y, w, pos.height};
  base.color = wire_color(color);
  roles::set_font(base, record.platform_font);
  // The baseline lies one descent above the bottom of the box: y 10, height 20 and descent 4 give
  // 26.
  const float baseline_y = pos.y + pos.height - record.descent();
  roles::set_baseline(base, pos.x, baseline_y);
  // 4-5. Spacing splits the run into pieces placed one by one; spaces only move the pen.
  std::vector<std::string_view> pieces;
  // Letter spacing takes precedence, as its units already part the text more finely than words. A
  // run with word spacing but no space stays whole and takes the single-command path.
  if (record.letter_spacing != 0) pieces = spacing_units(text);
  else if (record.word_spacing != 0 && count_spaces(text) > 0) pieces = spacing_words(text);
  if (pieces.empty()) {
    if (all_finite({w, baseline_y})) push_command(base);
  } else {
    // Pieces are laid end to end from the left edge. For "a b" split into words with measured
    // widths 8, 6 and 8 at x 10, a is drawn at 10 and b at 24.
    float pen = pos.x;
    for (std::string_view piece : pieces) {
      float pw;
      {
        // Access is taken anew for each piece, fonts before platform as in the measurement above,
        // and given up before the command is pushed.
        auto f = fonts.write();
        auto p = platform.read();
        pw = f->font_width(p->get(), record, piece);
      }
      // A skipped piece still advances the pen below; otherwise the text after a space would move
      // left over it.
      if (!is_space_piece(piece) && all_finite({pen, pw, baseline_y})) {
        PaintCommand c = base;
        c.text = std::string(piece);
        c.rect.x = pen;
        c.rect.width = pw;
        roles::set_baseline(c, pen, baseline_y);
        push_command(std::move(c));
      }
      pen += pw;
    }
  }
  // 6. Decorations: underline, line-through, overline, as filled bars.
  if (record.decoration_lines == 0) return;
  // Kept apart from w: when the engine gave no width, the platform measures the whole text
  // directly. With no platform the bars get width 0.
  float d = pos.width;
  if (!(d > 0)) {
    auto p = platform.read();
    d = *p ? (*p)->width(uint32_t(record.platform_font), text) : 0;
  }
  // One fourteenth of the font size, at least one unit: size 28 gives 2, size 10 gives 1.
  const float t = std::max(record.size / 14, 1.0f);
  const zwidget_wire::Rgba bar_color =
      record.decoration_current_color
          ? wire_color(color)
          : zwidget_wire::Rgba{record.decoration_rgba[0], record.decoration_rgba[1],
                               record.decoration_rgba[2], record.decoration_rgba[3]};
  auto bar = [&](float top) {
    if (!all_finite({pos.x, top, d, t})) return;
    PaintCommand c = command_of(PaintKind::fill_rect);
    c.rect = {pos.x, top, d, t};
    c.color = bar_color;
    push_command(std::move(c));
  };
  // The lines are bits, so one run can get several bars. The underline starts 0.35 of the descent
  // below the baseline but at least 1: descent 4 gives 1.4, descent 2 gives 1.
  if (record.decoration_lines & kUnderline) bar(baseline_y + std::max(0.35f * record.descent(), 1.0f));
  // Subtracting half the thickness centres the bar 0.3 of the ascent above the baseline.
  if (record.decoration_lines & kLineThrough) bar(baseline_y - 0.3f * record.ascent() - 0.5f * t);
  if (record.decoration_lines & kOverline) bar(pos.y);
}

void HostedContainer::draw_list_marker(DrawContext, const ListMarker& marker) {
  // Checked once for all marker kinds, so the shapes that copy the box unchanged need no check of
  // their own.
  if (paint_suppressed || !finite_rect(marker.pos)) return;
  const Position& b = marker.pos;
  const zwidget_wire::Rgba c = wire_color(marker.color);
  switch (marker.marker_type) {
    case kNone: return;
    case kCircle: {
      PaintCommand cmd = command_of(PaintKind::stroke_ellipse);
      cmd.rect = wire_rect(b);
      cmd.color = c;
      cmd.width = 1;
      push_command(std::move(cmd));
      return;
    }
    case kDisc:
    case kSquare: {
      PaintCommand cmd = command_of(marker.marker_type == kDisc ? PaintKind::fill_ellipse
                                                               : PaintKind::fill_rect);
      cmd.rect = wire_rect(b);
      cmd.color = c;
      push_command(std::move(cmd));
      return;
    }
    case kDisclosureOpen:
    case kDisclosureClosed: {
      // A triangle of unit points (u, v) at (cx + u S, cy + v S), S = 3 w.
      const float s = 3 * b.width, cx = b.x + 0.3f * s, cy = b.y + b.height / 2;
      // With y growing downward, the open triangle points down and the closed one points right. A
      // box 10 wide gives s = 30 and cx = b.x + 9, so the open one spans b.x + 1.5 to b.x + 16.5,
      // wider than the box.
      static constexpr float kOpen[3][2] = {{-0.25f, -0.2f}, {0.25f, -0.2f}, {0, 0.25f}};
      static constexpr float kClosed[3][2] = {{-0.2f, -0.25f}, {0.25f, 0}, {-0.2f, 0.25f}};
      const auto& unit = marker.marker_type == kDisclosureOpen ? kOpen : kClosed;
      auto p = std::make_shared<WirePath>();
      p->verbs = {0, 1, 1, 4};
      for (const auto& uv : unit) {
        p->coords.push_back(cx + uv[0] * s);
        p->coords.push_back(cy + uv[1] * s);
      }
      roles::set_filled(*p, true);
      p->fill_color = c;
      roles::set_fill_opacity(*p, 1);
      roles::set_stroke_opacity(*p, 1);
      // Scaling can overflow even when the box is finite, so the computed points are checked
      // again.
      if (!finite_points(p->coords)) return;
      PaintCommand cmd = command_of(PaintKind::path);
      cmd.rect = wire_rect(b);
      cmd.color = c;
      cmd.path = std::move(p);
      push_command(std::move(cmd));
      return;
    }
    default: break;
  }
  // A text marker in the marker's font.
  FontRecord record;
  {
    auto f = fonts.read();
    const FontRecord* r = f->record(marker.font);
    if (!r) return;
    record = *r;
  }
  PaintCommand cmd = command_of(PaintKind::text);
  cmd.text = marker_text(marker.marker_type, marker.index);
  cmd.rect = wire_rect(b);
  cmd.color = c;
  roles::set_font(cmd, record.platform_font);
  const float baseline_y = b.y + b.height - record.descent();
  // The box is known to be finite, but the font's descent is not, so the result is tested before
  // it reaches a command.
  if (!std::isfinite(baseline_y)) return;
  roles::set_baseline(cmd, b.x, baseline_y);
  push_command(std::move(cmd));
}

}  // namespace zwidget_document
