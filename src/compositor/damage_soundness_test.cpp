// Damage soundness: after random edits of a paint list, every device pixel that differs between
// the two pictures lies in a damage rectangle, at device pixel ratios 1 and 2.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "compositor/summary.h"
#include "compositor/test_commands.h"
#include "raster/canvas.h"
#include "raster/paint_list_raster.h"

namespace zwidget_compositor {
namespace {

using namespace testing;

constexpr int kSide = 64;

// Draws its choices from one generator, so the order of the calls is part of what a seed means: an
// extra or removed rng() call changes the commands and edits that follow.
struct ListMaker {
  std::mt19937 rng;
  // Starting at -4 and ending at kSide lets shapes cross the picture's edges or lie outside it
  // altogether. Values are whole numbers, so at scale 1 edges fall on pixel boundaries.
  float coord() { return float(std::uniform_int_distribution<int>(-4, kSide)(rng)); }
  float extent() { return float(std::uniform_int_distribution<int>(1, 24)(rng)); }
  uint8_t byte() { return uint8_t(std::uniform_int_distribution<int>(0, 255)(rng)); }

  PaintCommand drawing() {
    PaintCommand c = fill(coord(), coord(), extent(), extent(), byte());
    c.color.g = byte();
    switch (rng() % 3) {
      case 0: break;
      case 1: c.kind = PaintKind::fill_ellipse; break;
      case 2:
        c.kind = PaintKind::stroke_rect;
        c.width = float(1 + rng() % 4);
        break;
    }
    return c;
  }
  PaintCommand group_begin() {
    // One group in four gets opacity 0; the rest get 0.5 or 1, so edits also land inside invisible
    // groups.
    const float opacity = (rng() % 4 == 0) ? 0.0f : 0.5f + float(rng() % 2) * 0.5f;
    zwidget_wire::Affine m;
    if (rng() % 2) {
      // The cast to int comes before the subtraction because the generator's values are unsigned
      // and 0 - 4 would wrap. The shift runs from -4 to 4.
      m.e = float(int(rng() % 9) - 4);
      m.f = float(int(rng() % 9) - 4);
    }
    return group(opacity, m, rng() % 6 == 0);
  }
  // A balanced list of drawings inside clips and groups.
  std::vector<PaintCommand> list(int n) {
    std::vector<PaintCommand> out;
    // Holds the closing kind for each open level, innermost last, so popping from the back closes
    // levels in the right order.
    std::vector<PaintKind> open;
    for (int i = 0; i < n; ++i) {
      const uint32_t r = rng() % 10;
      // At most four levels are open at once. When a level cannot be opened, or there is none to
      // close, the round falls through to a drawing, so each round adds exactly one command.
      if (r == 0 && open.size() < 4) {
        out.push_back(clip(coord(), coord(), extent() * 2, extent() * 2));
        open.push_back(PaintKind::pop_clip);
      } else if (r == 1 && open.size() < 4) {
        out.push_back(group_begin());
        open.push_back(PaintKind::end_group);
      } else if (r == 2 && !open.empty()) {
        out.push_back(of_kind(open.back()));
        open.pop_back();
      } else {
        out.push_back(drawing());
      }
    }
    // Closes what the loop left open, which can make the list up to four commands longer than n.
    while (!open.empty()) {
      out.push_back(of_kind(open.back()));
      open.pop_back();
    }
    return out;
  }
  // One edit that keeps the list balanced; its name for the failure message.
  std::string edit(std::vector<PaintCommand>& l) {
    // Only drawings may be removed, moved or swapped; touching an opener or closer would break the
    // balance.
    std::vector<size_t> drawings;
    for (size_t i = 0; i < l.size(); ++i)
      if (l[i].kind != PaintKind::push_clip && l[i].kind != PaintKind::pop_clip &&
          l[i].kind != PaintKind::begin_group && l[i].kind != PaintKind::end_group)
        drawings.push_back(i);
    const uint32_t r = rng() % 6;
    if (drawings.empty() || r == 0) {
      // The + 1 allows an insertion after the last command and avoids a modulus of zero for an
      // empty list.
      const size_t at = rng() % (l.size() + 1);
      l.insert(l.begin() + long(at), drawing());
      return "insert at " + std::to_string(at);
    }
    const size_t i = drawings[rng() % drawings.size()];
    switch (r) {
      case 1: l.erase(l.begin() + long(i)); return "remove " + std::to_string(i);
      // Flipping the top bit shifts red by 128 up or down, so the colour does change.
      case 2: l[i].color.r ^= 0x80; return "recolour " + std::to_string(i);
      case 3: l[i].rect.x += 5; return "move " + std::to_string(i);
      case 4: {
        // j may equal i, which leaves the list unchanged.
        const size_t j = drawings[rng() % drawings.size()];
        std::swap(l[i], l[j]);
        return "swap " + std::to_string(i) + " " + std::to_string(j);
      }
      default:
        // Only the first group is toggled, since the loop returns at once. With no group in the
        // list, the edit falls back to widening the chosen drawing.
        for (auto& c : l)
          if (c.kind == PaintKind::begin_group) {
            c.alpha = c.alpha > 0 ? 0.0f : 1.0f;
            return "toggle a group's opacity";
          }
        l[i].rect.width += 3;
        return "grow " + std::to_string(i);
    }
  }
};

std::vector<uint8_t> picture(const std::vector<PaintCommand>& l, int scale) {
  // The canvas grows with the scale while the commands keep their CSS coordinates, so scale 2
  // draws the same 64 by 64 area on 128 by 128 device pixels.
  zw_raster::Canvas canvas(kSide * scale, kSide * scale, float(scale));
  zw_raster::draw_paint_list(l, canvas);
  return canvas.rgba_over_white();
}

// At scale 2, pixel 5 spans 2.5 to 3 in CSS pixels. The comparisons are strict, so a rectangle
// ending at 2.5 only touches that pixel and does not cover it.
bool covered(const std::vector<Rect>& damage, int px, int py, int scale) {
  // The device pixel [px, px + 1) meets a damage rectangle in CSS pixels.
  const float x0 = float(px) / scale, y0 = float(py) / scale;
  const float x1 = float(px + 1) / scale, y1 = float(py + 1) / scale;
  for (const Rect& r : damage)
    if (x0 < r[0] + r[2] && r[0] < x1 && y0 < r[1] + r[3] && r[1] < y1) return true;
  return false;
}

// Each seed starts from 12 to 31 rounds of list making and then chains six edits, comparing each
// list with the one just before it. The check runs one way: a changed pixel outside the damage
// fails, while damage over unchanged pixels is accepted.
TEST(DamageSoundness, EveryChangedPixelIsDamaged) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    ListMaker maker{std::mt19937(seed)};
    std::vector<PaintCommand> before = maker.list(12 + int(seed % 20));
    std::vector<std::string> edits;
    for (int step = 0; step < 6; ++step) {
      std::vector<PaintCommand> after = before;
      // Names pile up across the steps, so a failure message shows the whole chain of edits that
      // led to the failing list.
      edits.push_back(maker.edit(after));
      std::vector<SummaryEntry> sa, sb;
      summarize(before, sa);
      summarize(after, sb);
      std::vector<Rect> damage;
      DamageScratch scratch;
      ASSERT_TRUE(damage_between(sa, sb, {}, damage, scratch));
      for (int scale : {1, 2}) {
        const auto a = picture(before, scale), b = picture(after, scale);
        ASSERT_EQ(a.size(), b.size());
        const int side = kSide * scale;
        for (int y = 0; y < side; ++y)
          for (int x = 0; x < side; ++x) {
            const size_t at = (size_t(y) * side + x) * 4;
            // Compares the four bytes of one pixel; equal pixels need no cover.
            if (std::equal(a.begin() + long(at), a.begin() + long(at + 4), b.begin() + long(at)))
              continue;
            if (covered(damage, x, y, scale)) continue;
            std::ostringstream why;
            why << "seed " << seed << " dpr " << scale << " pixel " << x << "," << y
                << " after:";
            for (const auto& e : edits) why << " [" << e << "]";
            FAIL() << why.str();
          }
      }
      // The move has to wait until both pictures are drawn, because `before` is read for each
      // scale.
      before = std::move(after);
    }
  }
}

}  // namespace
}  // namespace zwidget_compositor
