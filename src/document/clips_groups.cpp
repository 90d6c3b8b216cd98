// Clips, groups, filters and shapes of the hosted container, and the cache of painted SVG
// groups that lets an unchanged group be replayed instead of repainted.
#include <algorithm>
#include <cmath>
#include <limits>

#include "canvas/path.h"
#include "document/hosted_container.h"
#include "document/paint_values.h"
#include "vellum/layout/lengths.h"
#include "vellum/paint/paint_records.h"
#include "vellum/paint/svg_path.h"
#include "wire/paint_roles.h"

namespace zwidget_document {

namespace roles = zwidget_wire::paint_roles;

namespace {

roles::PathGradient path_gradient(const vellum::SvgGradient& g) {
  using vellum::SvgGradientKind;
  // A linear gradient has four numbers for five slots, so the last is filled with 0.
  if (g.kind == SvgGradientKind::linear) return {1, {g.x1, g.y1, g.x2, g.y2, 0}};
  if (g.kind == SvgGradientKind::radial) return {2, {g.x1, g.y1, g.fx, g.fy, g.r}};
  return {};
}
std::vector<zwidget_wire::GradientStop> path_stops(const vellum::SvgGradient& g) {
  std::vector<zwidget_wire::GradientStop> out;
  out.reserve(g.stops.size());
  for (const vellum::SvgGradientStop& s : g.stops) out.push_back({s.offset, wire_color(s.color)});
  return out;
}

float px_of(const vellum::CssLength& l) {
  // The length is resolved against a base of 0, and a NaN or infinite result becomes 0, so filter
  // values stay finite.
  const float v = vellum::layout::resolve_length(l, 0);
  return std::isfinite(v) ? v : 0;
}

}  // namespace

// ---- Clips ----

void HostedContainer::set_clip(const Position& box, const BorderRadiuses& radii) {
  if (paint_suppressed) return;
  PaintCommand c = command_of(PaintKind::push_clip);
  c.rect = wire_rect(box);
  c.radii = wire_radii(radii);
  push_clip_command(std::move(c));
}

void HostedContainer::set_clip_path(const ShapePath& shape) {
  if (paint_suppressed) return;
  PaintCommand c = command_of(PaintKind::push_clip);
  const vellum::ClipOutline& o = shape.outline;
  // A shape with a number that is not finite clips everything, so the clip stays balanced.
  if (finite_points(o.points)) {
    auto p = std::make_shared<WirePath>();
    p->verbs = o.verbs;
    p->coords = o.points;
    roles::set_even_odd(*p, o.even_odd);
    c.rect = point_bounds(o.points);
    c.path = std::move(p);
  }
  push_clip_command(std::move(c));
}

void HostedContainer::del_clip() {
  if (paint_suppressed) return;
  auto ps = paint.write();
  if (!ps->clips.empty()) ps->clips.pop_back();
  ps->commands.push_back(command_of(PaintKind::pop_clip));
}

void HostedContainer::suspend_clips() {
  if (paint_suppressed) return;
  auto ps = paint.write();
  // Each open clip gets its own pop_clip, counted before the list is moved away. The list goes
  // onto a stack, so suspensions can nest.
  for (size_t i = 0; i < ps->clips.size(); ++i) ps->commands.push_back(command_of(PaintKind::pop_clip));
  ps->saved_clips.push_back(std::move(ps->clips));
  // A moved-from vector is in an unspecified state, so it is cleared before new clips join it.
  ps->clips.clear();
}

void HostedContainer::resume_clips() {
  if (paint_suppressed) return;
  auto ps = paint.write();
  // Without a saved list the clips now open stay as they are; this test has to come before any pop
  // is sent.
  if (ps->saved_clips.empty()) return;
  std::vector<PaintCommand> saved = std::move(ps->saved_clips.back());
  ps->saved_clips.pop_back();
  // Clips opened since the suspension are closed first, then the saved ones are pushed again,
  // oldest first. With one clip still open and two saved, this sends one pop and two pushes.
  for (size_t i = 0; i < ps->clips.size(); ++i) ps->commands.push_back(command_of(PaintKind::pop_clip));
  ps->clips = std::move(saved);
  for (const PaintCommand& c : ps->clips) ps->commands.push_back(c);
}

bool HostedContainer::path_contains(const ShapePath& shape, float x, float y) {
  // The shape's verbs and points as a canvas path, tested by the canvas's point-in-path rule.
  zwidget_canvas::CanvasPath path;
  path.verbs = shape.outline.verbs;
  path.points = shape.outline.points;
  return zwidget_canvas::canvas::geometry_contains(path, shape.outline.even_odd, x, y);
}

// ---- Groups ----

void HostedContainer::begin_group(DrawContext, const PaintGroup& group) {
  if (paint_suppressed) return;
  const vellum::Matrix2D& m = group.transform;
  const Affine g{m.a, m.b, m.c, m.d, m.e, m.f};
  PaintCommand c = command_of(PaintKind::begin_group);
  {
    // 1. The composed transform of the open groups.
    auto ps = paint.write();
    const Affine t = ps->transforms.empty() ? Affine{} : ps->transforms.back();
    const Affine composed = Affine::mul(t, g);
    // The stack holds each group's transform composed with those of the groups around it, while
    // the command carries just this group's own matrix.
    ps->transforms.push_back(composed);
    // 2. Mirrored groups whose backface is hidden are hidden.
    roles::set_hidden(c, composed.a * composed.d < composed.b * composed.c && group.backface_hidden);
  }
  roles::set_opacity(c, group.opacity);
  c.transform = g;
  c.rect = wire_rect(group.bounds);
  // 3. Heavy painting drops group opacity, except for kept elements (disabled buttons).
  if (heavy && group.opacity < 1) {
    // A group at 0 must stay invisible, so it is hidden instead of being raised to 1. An opacity
    // of 0.5 becomes 1, or stays 0.5 for a kept element.
    if (group.opacity <= 0) {
      roles::set_hidden(c, true);
    } else {
      const bool kept = group.element && kept_opacity.read()->count(*group.element) > 0;
      if (!kept) roles::set_opacity(c, 1);
    }
  }
  push_command(std::move(c));
}

void HostedContainer::end_group(DrawContext) {
  if (paint_suppressed) return;
  auto ps = paint.write();
  // The next begin_group composes with the enclosing group's transform again.
  if (!ps->transforms.empty()) ps->transforms.pop_back();
  ps->commands.push_back(command_of(PaintKind::end_group));
}

// ---- Filters ----

std::shared_ptr<const zwidget_wire::WireSegments> HostedContainer::effects_of(
    const FilterGroup& filter) {
  // A null result tells both callers to send no filter command.
  if (!filter.filters || filter.filters->empty()) return nullptr;
  auto list = std::make_shared<zwidget_wire::WireSegments>();
  list->reserve(filter.filters->size());
  for (const vellum::FilterFunction& f : *filter.filters) {
    roles::Filter op;
    // The enum's number is passed on unchanged, so whatever reads the segment depends on the
    // numbering of vellum::FilterKind.
    op.kind = uint8_t(f.kind);
    switch (f.kind) {
      case vellum::FilterKind::DropShadow: {
        op.values[0] = px_of(f.radius);
        op.values[1] = px_of(f.x);
        op.values[2] = px_of(f.y);
        op.color = wire_color(f.color);
        // The colour set above is the fallback: a currentcolor shadow takes the colour listed for
        // its element in filter_colors, when there is one.
        if (f.color.is_current_color && filter.element) {
          auto colors = filter_colors.read();
          auto it = colors->find(*filter.element);
          if (it != colors->end()) op.color = wire_color(it->second.color);
        }
        break;
      }
      case vellum::FilterKind::Blur: op.values[0] = px_of(f.radius); break;
      // The remaining kinds carry a single number in the first slot, 0 when it is not finite.
      default: op.values[0] = std::isfinite(f.amount) ? f.amount : 0; break;
    }
    list->push_back(roles::filter_segment(op));
  }
  return list;
}

void HostedContainer::draw_filtered_group(DrawContext ctx, const FilterGroup& filter,
                                          const Painter& painter) {
  std::shared_ptr<const zwidget_wire::WireSegments> effects;
  if (!paint_suppressed && !heavy) effects = effects_of(filter);
  // The painter runs on this path too: leaving out the filter must not take the group's content
  // with it.
  if (!effects) {
    if (painter) painter(ctx);
    return;
  }
  PaintCommand begin = command_of(PaintKind::begin_filter);
  begin.rect = wire_rect(filter.content);
  begin.segments = std::move(effects);
  push_command(std::move(begin));
  // No write access to the paint state is held here, so the painter can record its own commands,
  // which land between the two brackets.
  if (painter) painter(ctx);
  push_command(command_of(PaintKind::end_filter));
}

void HostedContainer::draw_backdrop_filter(DrawContext, const FilterGroup& filter) {
  // There is no content to paint here, so under heavy painting the whole call can be dropped.
  if (paint_suppressed || heavy) return;
  std::shared_ptr<const zwidget_wire::WireSegments> effects = effects_of(filter);
  if (!effects) return;
  PaintCommand c = command_of(PaintKind::backdrop_filter);
  c.rect = wire_rect(filter.border_box);
  c.radii = wire_radii(filter.radii);
  c.segments = std::move(effects);
  push_command(std::move(c));
}

// ---- Shapes ----

void HostedContainer::draw_path(DrawContext, const PathBuilder& shape) {
  if (paint_suppressed || (!shape.fill && !shape.stroke) || !shape.is_finite()) return;
  auto p = std::make_shared<WirePath>();
  p->verbs.reserve(shape.verbs.size());
  // Verbs travel as the plain numbers of vellum::PathVerb, one byte each.
  for (vellum::PathVerb v : shape.verbs) p->verbs.push_back(uint8_t(v));
  p->coords = shape.points;
  roles::set_filled(*p, shape.fill);
  roles::set_even_odd(*p, shape.fill_even_odd);
  p->fill_color = wire_color(shape.fill_color);
  roles::set_fill_opacity(*p, 1);  // the engine's colours carry their opacity in alpha
  if (shape.fill_gradient.kind != vellum::SvgGradientKind::none) {
    roles::set_fill_gradient(*p, path_gradient(shape.fill_gradient));
    p->fill_stops = path_stops(shape.fill_gradient);
  }
  p->stroke = shape.stroke;
  p->stroke_color = wire_color(shape.stroke_color);
  roles::set_stroke_opacity(*p, 1);
  p->stroke_width = shape.stroke_width;
  p->line_cap = shape.line_cap;
  p->line_join = shape.line_join;
  p->miter_limit = shape.miter_limit;
  p->dashes = shape.dash_array;
  p->dash_offset = shape.dash_offset;
  if (shape.stroke_gradient.kind != vellum::SvgGradientKind::none) {
    roles::set_stroke_gradient(*p, path_gradient(shape.stroke_gradient));
    p->stroke_stops = path_stops(shape.stroke_gradient);
  }
  // This return comes before a command exists, so one non-finite stroke number or dash drops the
  // whole shape, its fill included.
  if (!all_finite({p->stroke_width, p->miter_limit, p->dash_offset}) || !finite_points(p->dashes))
    return;
  PaintCommand c = command_of(PaintKind::path);
  c.path = std::move(p);
  push_command(std::move(c));
}

// ---- The SVG group cache ----

bool HostedContainer::draw_cached_group(DrawContext ctx, const Position& bounds, uint64_t key,
                                        const BoundsPainter& painter) {
  // 1. Nothing to draw: a suppressed paint or empty or non-finite bounds.
  if (paint_suppressed || !(bounds.width > 0) || !(bounds.height > 0) || !finite_rect(bounds))
    return false;
  // 2. The bracket; it leaves the transform stack alone.
  PaintCommand begin = command_of(PaintKind::begin_group);
  begin.rect = wire_rect(bounds);
  roles::set_group_key(begin, key);
  size_t before = 0;
  {
    // 3-4. A hit replays the cached commands, moved to the new origin.
    auto ps = paint.write();
    // A miss can raise the generation twice, here and when the group is stored, hence the margin
    // below the maximum.
    ZW_ASSERT(ps->generation < UINT64_MAX - 1, "the group cache generation stays in range");
    const uint64_t generation = ++ps->generation;
    // Just the key is compared and a hit never calls the painter, so the caller must pass another
    // key whenever the group would paint differently.
    auto hit = ps->groups.find(key);
    if (hit != ps->groups.end()) {
      CachedGroup& g = hit->second;
      g.generation = generation;
      // The cached commands keep the coordinates they were recorded at, so the rectangle takes the
      // old origin and the transform carries the shift. Recorded at (10, 20) and wanted at (50,
      // 20), the group is replayed with a translation of (40, 0).
      begin.rect.x = g.x;
      begin.rect.y = g.y;
      begin.transform = Affine{1, 0, 0, 1, bounds.x - g.x, bounds.y - g.y};
      ps->commands.push_back(std::move(begin));
      ps->commands.insert(ps->commands.end(), g.commands.begin(), g.commands.end());
      ps->commands.push_back(command_of(PaintKind::end_group));
      return true;
    }
    // 5. A miss paints the group; the paint state is released for the painter.
    ps->commands.push_back(std::move(begin));
    // An index survives the reallocations that painting may cause in the command list; an iterator
    // would not.
    before = ps->commands.size();
  }
  if (painter) painter(ctx, bounds);
  auto ps = paint.write();
  // The comparison keeps the unsigned subtraction from wrapping if the list is now shorter than
  // before the painter ran.
  const size_t n = ps->commands.size() >= before ? ps->commands.size() - before : 0;
  // 6. Small enough groups are kept, the least recently used going first.
  if (n <= kMaxCommandsPerCachedGroup) {
    // Entries go until one more group and n more commands fit. The empty test also keeps
    // min_element from returning end(), which must not be erased.
    while (!ps->groups.empty() &&
           (ps->groups.size() >= kMaxCachedGroups || ps->cached_commands + n > kMaxCachedGroupCommands)) {
      auto oldest = std::min_element(ps->groups.begin(), ps->groups.end(), [](const auto& a, const auto& b) {
        return a.second.generation < b.second.generation;
      });
      ps->cached_commands -= oldest->second.commands.size();
      ps->groups.erase(oldest);
    }
    // The painter may itself have drawn a group with this key and stored it since the miss. That
    // entry goes first, because emplace would not replace it and cached_commands would then count
    // commands that are not held.
    auto old = ps->groups.find(key);
    if (old != ps->groups.end()) {
      ps->cached_commands -= old->second.commands.size();
      ps->groups.erase(old);
    }
    CachedGroup g;
    // Copied before end_group is appended, so the entry holds the content without its bracket; a
    // hit writes a bracket of its own.
    g.commands.assign(ps->commands.end() - ptrdiff_t(n), ps->commands.end());
    g.x = bounds.x;
    g.y = bounds.y;
    // Groups nested in the painter took later numbers than the lookup above, so a fresh one makes
    // this entry the newest.
    g.generation = ++ps->generation;
    ps->cached_commands += n;
    ps->groups.emplace(key, std::move(g));
  }
  // 7. Close the bracket.
  ps->commands.push_back(command_of(PaintKind::end_group));
  return true;
}

}  // namespace zwidget_document
