/*
 * Walks a list of paint commands once and writes an entry for each one that draws, while a stack
 * carries what the enclosing clips, groups and filters contribute. Pushes and begins add a level,
 * pops and ends drop one, and any other kind counts as drawing. A level's digest is built on its
 * parent's, so an entry reacts to what surrounds it but not to its siblings.
 */
#include "compositor/summary.h"

#include "compositor/digest.h"
#include "wire/paint_roles.h"

namespace zwidget_compositor {
namespace {

using zwidget_wire::PaintKind;

struct SummaryLevel {
  uint64_t digest = kDigestStart;
  zwidget_wire::Affine transform{};
  Rect override_rect{};
  bool hidden = false;
};

uint64_t level_digest(uint64_t parent, const zwidget_wire::PaintCommand& c) {
  uint64_t d = kDigestStart;
  // Mixes in the parent from its lowest byte up, so this step does not depend on the machine's
  // byte order.
  for (int i = 0; i < 8; ++i) d = (d ^ uint8_t(parent >> (8 * i))) * kDigestPrime;
  return command_digest(d, c);
}

}  // namespace

void summarize(std::span<const zwidget_wire::PaintCommand> list, std::vector<SummaryEntry>& out) {
  out.clear();
  // The stack stays small in practice; it lives on the thread to avoid one allocation a frame.
  thread_local std::vector<SummaryLevel> stack;
  // Drops whatever levels the previous call on this thread left open.
  stack.assign(1, SummaryLevel{});
  for (const auto& c : list) {
    // A copy, because push_back below may reallocate the stack and would leave a reference
    // dangling.
    const SummaryLevel top = stack.back();
    const uint64_t d = level_digest(top.digest, c);
    switch (c.kind) {
      case PaintKind::push_clip:
        stack.push_back({d, top.transform, top.override_rect, top.hidden});
        break;
      case PaintKind::pop_clip:
      case PaintKind::end_group:
      case PaintKind::end_filter:
        if (stack.size() > 1) stack.pop_back();
        break;
      case PaintKind::begin_group: {
        const float opacity = zwidget_wire::paint_roles::opacity(c);
        stack.push_back({d, zwidget_wire::Affine::mul(top.transform, c.transform),
                         top.override_rect,
                         top.hidden || zwidget_wire::paint_roles::hidden(c) || opacity <= 0});
        break;
      }
      case PaintKind::begin_filter:
        stack.push_back({d, top.transform, transform_rect(op_bounds(c), top.transform),
                         top.hidden});
        break;
      default: {
        SummaryEntry e;
        e.digest = d;
        e.canvas = uint32_t(canvas_of(c));
        e.backdrop = c.kind == PaintKind::backdrop_filter;
        if (top.hidden)
          e.rect = {0, 0, 0, 0};
        else if (has_area(top.override_rect))
          e.rect = top.override_rect;
        else
          e.rect = transform_rect(op_bounds(c), top.transform);
        out.push_back(e);
      }
    }
  }
}

}  // namespace zwidget_compositor
