/*
 * Turns paint calls into lines of text and records broken promises beside them. Each paint
 * operation formats its arguments with the describe overloads and passes the line to add, together
 * with the numbers that must be finite. Opening and closing calls also move three depth counters,
 * which are checked at each close and again by finish, so finish belongs after the last paint
 * call. Counters, log and faults carry over from one paint to the next until clear resets them.
 */
#include "vellum/paint/testing/paint_log_host.h"

#include <cmath>
#include <cstdio>

#include "base/fatal.h"

namespace vellum::testing {
namespace {

// %g keeps six significant digits and drops trailing zeros: 10.0 prints as 10 and 1234567 as
// 1.23457e+06. Values that differ only beyond that give equal lines. The longest result, such as
// -1.17549e-38, fits the buffer easily.
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string color(const WebColor& c) { return "#" + c.to_string(); }

std::string border(const Border& b) {
  return num(b.width) + "/" + std::to_string(b.style) + "/" + color(b.color);
}


}  // namespace

std::string describe(const Position& p) {
  return "(" + num(p.x) + " " + num(p.y) + " " + num(p.width) + " " + num(p.height) + ")";
}

std::string describe(const BorderRadiuses& r) {
  const float* f = &r.top_left_x;
  bool any = false;
  for (int i = 0; i < 8; ++i) any = any || f[i] != 0;
  // Square corners shrink to "r0". A single radius that is not zero brings out all eight values,
  // zeros included.
  if (!any) return "r0";
  std::string out = "r";
  for (int i = 0; i < 8; ++i) out += (i ? "," : "") + num(f[i]);
  return out;
}

std::string describe(const BackgroundLayer& l) {
  std::string out = "border " + describe(l.border_box) + " clip " + describe(l.clip_box) +
                    " origin " + describe(l.origin_box) + " " + describe(l.border_radius);
  // Repeat, attachment and root are written only when set, so a layer with none of them ends after
  // its radii.
  if (l.repeat) out += " repeat " + std::to_string(l.repeat);
  if (l.attachment) out += " fixed";
  if (l.is_root) out += " root";
  return out;
}

// Points are joined by single spaces, each as colour@position, with ~hint added only when has_hint
// is set; an unset hint never reaches the log.
std::string describe(const std::vector<GradientPoint>& points) {
  std::string out;
  for (const GradientPoint& p : points) {
    out += (out.empty() ? "" : " ") + color(p.color) + "@" + num(p.position);
    if (p.has_hint) out += "~" + num(p.hint);
  }
  return out;
}

// Matches the whole operation name, not just a prefix: "set_clip" finds "set_clip (0 0 10 10) r0"
// but not "set_clip_path verbs 5". The size test also accepts lines that are only a name, such as
// "del_clip". Results keep the order of the log, not that of ops.
std::vector<std::string> PaintLogHost::only(std::initializer_list<std::string_view> ops) const {
  std::vector<std::string> out;
  for (const std::string& line : log)
    for (std::string_view op : ops)
      if (line.compare(0, op.size(), op) == 0 &&
          (line.size() == op.size() || line[op.size()] == ' ')) {
        out.push_back(line);
        // Stops at the first matching name, so a line is returned once even if ops repeats a name.
        break;
      }
  return out;
}

// Only the numbers passed in are checked, so an operation that prints a new value must also list
// it here to have it checked. The first bad number ends the loop, giving at most one fault per
// line, and the line is logged either way.
void PaintLogHost::add(std::string line, std::initializer_list<float> numbers) {
  for (float v : numbers)
    if (!std::isfinite(v)) {
      // Copies the line into the fault before the move below empties it.
      faults.push_back("a number that is not finite: " + line);
      break;
    }
  log.push_back(std::move(line));
}

// Tests for non-zero rather than positive, so a surplus close is reported here too, with a
// negative count. Nothing is reset: a second call without clear adds the same faults again.
void PaintLogHost::finish() {
  if (clip_depth_ != 0) faults.push_back("clips left open: " + std::to_string(clip_depth_));
  if (group_depth_ != 0) faults.push_back("groups left open: " + std::to_string(group_depth_));
  if (suspended_ != 0) faults.push_back("clips left suspended");
}

// A source without an entry in fit_hints gets an empty string. The lookup needs a std::string
// because the map's default comparison takes only its key type.
std::string PaintLogHost::image_fit_hint(std::string_view src) {
  auto it = fit_hints.find(std::string(src));
  return it == fit_hints.end() ? std::string() : it->second;
}

void PaintLogHost::draw_text(DrawContext, std::string_view text, uint64_t font, WebColor c,
                             const Position& p) {
  add("text \"" + std::string(text) + "\" font " + std::to_string(font) + " " + color(c) + " " +
          describe(p),
      {p.x, p.y, p.width, p.height});
}

void PaintLogHost::draw_list_marker(DrawContext, const ListMarker& m) {
  add("marker type " + std::to_string(m.marker_type) + " index " + std::to_string(m.index) + " " +
          describe(m.pos) + (m.image.empty() ? "" : " image " + m.image) + " " + color(m.color),
      {m.pos.x, m.pos.y, m.pos.width, m.pos.height});
}

// The base URL is left out of the line. All three boxes are printed, so all twelve of their
// numbers are checked.
void PaintLogHost::draw_image(DrawContext, const BackgroundLayer& l, std::string_view url,
                              std::string_view) {
  add("image " + std::string(url) + " " + describe(l),
      {l.border_box.x, l.border_box.y, l.border_box.width, l.border_box.height, l.origin_box.x,
       l.origin_box.y, l.origin_box.width, l.origin_box.height, l.clip_box.x, l.clip_box.y,
       l.clip_box.width, l.clip_box.height});
}

// Only the clip box and radii are logged; a change to the layer's border or origin box alone does
// not alter this line.
void PaintLogHost::draw_solid_fill(DrawContext, const BackgroundLayer& l, WebColor c) {
  add("fill " + color(c) + " clip " + describe(l.clip_box) + " " + describe(l.border_radius),
      {l.clip_box.x, l.clip_box.y, l.clip_box.width, l.clip_box.height});
}

void PaintLogHost::draw_linear_gradient(DrawContext, const BackgroundLayer& l,
                                        const LinearGradientLayer& g) {
  add("linear (" + num(g.start_x) + " " + num(g.start_y) + ")-(" + num(g.end_x) + " " +
          num(g.end_y) + ") " + describe(g.points) + " in " + describe(l.origin_box),
      {g.start_x, g.start_y, g.end_x, g.end_y, l.origin_box.x, l.origin_box.y});
}

void PaintLogHost::draw_radial_gradient(DrawContext, const BackgroundLayer& l,
                                        const RadialGradientLayer& g) {
  add("radial (" + num(g.center_x) + " " + num(g.center_y) + ") r " + num(g.radius_x) + " " +
          num(g.radius_y) + " " + describe(g.points) + " in " + describe(l.origin_box),
      {g.center_x, g.center_y, g.radius_x, g.radius_y});
}

void PaintLogHost::draw_conic_gradient(DrawContext, const BackgroundLayer& l,
                                       const ConicGradientLayer& g) {
  add("conic (" + num(g.center_x) + " " + num(g.center_y) + ") from " + num(g.angle) + " r " +
          num(g.radius) + " " + describe(g.points) + " in " + describe(l.origin_box),
      {g.center_x, g.center_y, g.angle, g.radius});
}

// Sides come as left, top, right, bottom, each in the form width/style/colour. The finite check
// covers the box and the four widths.
void PaintLogHost::draw_borders(DrawContext, const Borders& b, const Position& p, bool root) {
  add("borders " + describe(p) + " l " + border(b.left) + " t " + border(b.top) + " r " +
          border(b.right) + " b " + border(b.bottom) + " " + describe(b.radius) +
          (root ? " root" : ""),
      {p.x, p.y, p.width, p.height, b.left.width, b.top.width, b.right.width, b.bottom.width});
}

// Shares clip_depth_ with set_clip_path, so one del_clip closes either kind.
void PaintLogHost::set_clip(const Position& p, const BorderRadiuses& r) {
  ++clip_depth_;
  add("set_clip " + describe(p) + " " + describe(r),
      {p.x, p.y, p.width, p.height, r.top_left_x, r.top_left_y, r.bottom_right_x});
}

void PaintLogHost::del_clip() {
  // Checked at the call because finish sees only the final sum: a del_clip followed by a set_clip
  // ends at 0, yet the order is wrong. The count stays negative after the fault.
  if (--clip_depth_ < 0) faults.push_back("del_clip without a clip");
  add("del_clip", {});
}

void PaintLogHost::suspend_clips() {
  // A counter rather than a flag, since suspensions can nest.
  ++suspended_;
  add("suspend_clips", {});
}

void PaintLogHost::resume_clips() {
  if (--suspended_ < 0) faults.push_back("resume_clips without suspend_clips");
  add("resume_clips", {});
}

void PaintLogHost::draw_box_shadow(DrawContext, const Position& p, const BorderRadiuses& r,
                                   const BoxShadowLayer& s) {
  add("shadow " + describe(p) + " " + describe(r) + " off " + num(s.x) + " " + num(s.y) +
          " blur " + num(s.blur) + " spread " + num(s.spread) + " " + color(s.color) +
          (s.inset ? " inset" : ""),
      {p.x, p.y, p.width, p.height, s.x, s.y, s.blur, s.spread});
}

void PaintLogHost::set_clip_path(const ShapePath& s) {
  ++clip_depth_;
  // Collects one flag over the whole outline, so a path with many bad points adds a single fault.
  // The line itself gives only the number of verbs, not the points.
  bool finite = true;
  for (float f : s.outline.points) finite = finite && std::isfinite(f);
  if (!finite) faults.push_back("a clip path that is not finite");
  add("set_clip_path verbs " + std::to_string(s.outline.verbs.size()), {});
}

void PaintLogHost::begin_group(DrawContext, const PaintGroup& g) {
  ++group_depth_;
  const Matrix2D& m = g.transform;
  std::string line = "begin_group opacity " + num(g.opacity) + " bounds " + describe(g.bounds);
  // An identity matrix is left out of the line, but its six numbers still go through the finite
  // check below.
  if (!m.is_identity())
    line += " matrix " + num(m.a) + "," + num(m.b) + "," + num(m.c) + "," + num(m.d) + "," +
            num(m.e) + "," + num(m.f);
  if (g.bounds_from_ink) line += " from-ink";
  if (g.unbounded) line += " unbounded";
  if (g.backface_hidden) line += " backface-hidden";
  add(line, {g.opacity, g.bounds.x, g.bounds.y, g.bounds.width, g.bounds.height, m.a, m.b, m.c,
             m.d, m.e, m.f});
}

// The opening line is written before the painter runs and the closing line after it, so whatever
// the painter draws into this host lands between them. With run_filter_painters off the two lines
// are adjacent. A null filter list counts as 0.
void PaintLogHost::draw_filtered_group(DrawContext ctx, const FilterGroup& f,
                                       const Painter& painter) {
  add("filtered_group " + std::to_string(f.filters ? f.filters->size() : 0) + " content " +
          describe(f.content) + " border " + describe(f.border_box),
      {f.content.x, f.content.y, f.content.width, f.content.height, f.border_box.x,
       f.border_box.y});
  if (run_filter_painters) painter(ctx);
  add("end_filtered_group", {});
}

void PaintLogHost::draw_backdrop_filter(DrawContext, const FilterGroup& f) {
  add("backdrop_filter " + std::to_string(f.filters ? f.filters->size() : 0) + " " +
          describe(f.border_box) + " " + describe(f.radii),
      {f.border_box.x, f.border_box.y, f.border_box.width, f.border_box.height});
}

void PaintLogHost::finish_or_die() {
  // Runs before the loop so that pairs left open are among the faults examined.
  finish();
  for (const std::string& f : faults) {
    // Printed before the assertion, which would otherwise stop the process without telling which
    // promise was broken.
    std::fprintf(stderr, "paint fault: %s\n", f.c_str());
    ZW_ASSERT(false, "painting keeps the container's promises");
  }
  // Reached when there are no faults; the next input then starts with an empty log and zero
  // depths.
  clear();
}

void PaintLogHost::draw_path(DrawContext, const PathBuilder& path) {
  // The outline is tested as a whole, while the stroke width and dash offset go through add, even
  // for a path without a stroke.
  if (!path.is_finite()) faults.push_back("a path that is not finite");
  add(describe(path), {path.stroke_width, path.dash_offset});
}

void PaintLogHost::end_group(DrawContext) {
  // As with clips, catches an end that comes before its begin, which the final count alone could
  // miss.
  if (--group_depth_ < 0) faults.push_back("end_group without a group");
  add("end_group", {});
}

namespace {

// Writes all seven numbers for both kinds, in a fixed order, then each stop as offset and colour
// with no space between. Any kind but linear prints as radial, so callers must rule out none
// first.
std::string describe(const SvgGradient& g) {
  std::string out = g.kind == SvgGradientKind::linear ? " linear" : " radial";
  for (float v : {g.x1, g.y1, g.x2, g.y2, g.r, g.fx, g.fy}) out += " " + num(v);
  for (const SvgGradientStop& s : g.stops) out += " " + num(s.offset) + color(s.color);
  return out;
}

}  // namespace

std::string describe(const PathBuilder& path) {
  static constexpr char kLetters[] = "MLQCZ";
  std::string out = "path ";
  // The verb's value indexes the letters, so kLetters must follow the order of PathVerb, and a new
  // verb needs a letter at its place.
  for (PathVerb v : path.verbs) out.push_back(kLetters[static_cast<uint8_t>(v)]);
  // A path without point bounds prints a default Position instead.
  out += " bounds " + describe(path.point_bounds().value_or(Position{}));
  out += " fill ";
  if (!path.fill) out += "none";
  else if (path.fill_gradient.kind != SvgGradientKind::none) out += describe(path.fill_gradient);
  else out += color(path.fill_color);
  if (path.fill_even_odd) out += " evenodd";
  out += " stroke ";
  if (!path.stroke) {
    out += "none";
  } else {
    out += path.stroke_gradient.kind != SvgGradientKind::none ? describe(path.stroke_gradient)
                                                                : color(path.stroke_color);
    out += " width " + num(path.stroke_width) + " cap " + std::to_string(path.line_cap) +
           " join " + std::to_string(path.line_join);
    // 4 is the SVG default miter limit, so only other values are written.
    if (path.miter_limit != 4) out += " miter " + num(path.miter_limit);
    // The dash offset appears only beside a dash array; with solid strokes a changed offset leaves
    // the line as it was.
    if (!path.dash_array.empty()) {
      out += " dash";
      for (float d : path.dash_array) out += " " + num(d);
      out += " offset " + num(path.dash_offset);
    }
  }
  return out;
}

}  // namespace vellum::testing
