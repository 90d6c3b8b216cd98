/*
 * Removes clip pairs that cut nothing from what is drawn between them. One pass follows the
 * transforms and assumes each simple clip is removable until a drawing's bounds reach outside it,
 * then a second pass closes the gaps in place. `stack` holds clip and group levels together, while
 * `open` holds the clips alone, so both must grow and shrink in step at each clip.
 */
#include <algorithm>

#include "compositor/summary.h"

namespace zwidget_compositor {
namespace {

using zwidget_wire::PaintKind;

struct ClipLevel {
  zwidget_wire::Affine transform{};
  bool is_clip = false;
};

struct OpenClip {
  size_t position = 0;
  Rect inner{};
  bool candidate = false;
};

// Touching edges count as inside. A NaN makes a comparison false, so the clip is kept.
bool lies_inside(const Rect& b, const Rect& r) {
  return b[0] >= r[0] && b[1] >= r[1] && b[0] + b[2] <= r[0] + r[2] &&
         b[1] + b[3] <= r[1] + r[3];
}

}  // namespace

size_t drop_inert_clips(std::vector<zwidget_wire::PaintCommand>& list) {
  // The buffers keep their capacity between calls on a thread, so each must be reset before use.
  thread_local std::vector<ClipLevel> stack;
  thread_local std::vector<OpenClip> open;
  thread_local std::vector<uint8_t> drop;
  stack.assign(1, ClipLevel{});
  open.clear();
  drop.assign(list.size(), 0);
  bool any = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& c = list[i];
    const zwidget_wire::Affine m = stack.back().transform;
    switch (c.kind) {
      case PaintKind::push_clip: {
        // Insetting all sides by the largest radius stays clear of the rounded corners: radius 10
        // on a 100 by 100 clip leaves 80 by 80 at (10, 10), and radius 50 leaves nothing.
        float r = 0;
        for (float v : c.radii) r = std::max(r, v);
        const Rect shrunk{c.rect.x + r, c.rect.y + r, c.rect.width - 2 * r,
                          c.rect.height - 2 * r};
        // Under rotation, skew or mirroring the clip is not a candidate; for a rotated one,
        // transform_rect would return a box larger than the clip itself.
        const bool candidate = !c.path && m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 &&
                               has_area(shrunk);
        open.push_back({i, candidate ? transform_rect(shrunk, m) : Rect{0, 0, 0, 0}, candidate});
        stack.push_back({m, true});
        break;
      }
      case PaintKind::pop_clip:
        // A pop that does not meet a clip level is ignored and stays in the list. Clips that are
        // never closed stay too, since dropping happens only here.
        if (stack.size() > 1 && stack.back().is_clip) {
          stack.pop_back();
          const OpenClip clip = open.back();
          open.pop_back();
          if (clip.candidate) {
            drop[clip.position] = drop[i] = 1;
            any = true;
          }
        }
        break;
      case PaintKind::begin_group:
        stack.push_back({zwidget_wire::Affine::mul(m, c.transform), false});
        break;
      case PaintKind::end_group:
        if (stack.size() > 1 && !stack.back().is_clip) stack.pop_back();
        break;
      default: {
        if (open.empty()) break;
        const Rect b = transform_rect(op_bounds(c), m);
        // Skips commands without bounds, such as end_filter; testing their empty rectangle would
        // wrongly rule out clips that do not contain its position.
        if (!(b[2] > 0) && !(b[3] > 0)) break;
        // A drawing is cut by every clip around it, so all open ones are tested, not just the
        // innermost.
        for (OpenClip& clip : open)
          if (clip.candidate && !lies_inside(b, clip.inner)) clip.candidate = false;
      }
    }
  }
  if (!any) return 0;
  const size_t before = list.size();
  size_t w = 0;
  for (size_t i = 0; i < before; ++i)
    if (!drop[i]) {
      // Avoids moving an element onto itself, which could lose its contents.
      if (w != i) list[w] = std::move(list[i]);
      ++w;
    }
  list.resize(w);
  // Flags are set in pairs, so half the difference is the number of clips removed.
  return (before - w) / 2;
}

}  // namespace zwidget_compositor
