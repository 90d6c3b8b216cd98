#include "events/text/selection.h"

#include <algorithm>
#include <cmath>

#include "css/color.h"
#include "json/json.h"

namespace zwidget_events {
namespace {

using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;

// The start and end of a selection on the runs, in run order.
struct PlacedRange {
  RunPoint start, end;
};

std::optional<PlacedRange> place_selection(const std::vector<TextRun>& runs,
                                           const SelectionState& s) {
  if (s.empty() || runs.empty()) return std::nullopt;
  const auto anchor = place_selection_end(runs, s.anchor_node, s.anchor_offset);
  const auto focus = place_selection_end(runs, s.focus_node, s.focus_offset);
  if (!anchor || !focus) return std::nullopt;
  const bool reversed =
      focus->run < anchor->run || (focus->run == anchor->run && focus->offset < anchor->offset);
  return reversed ? PlacedRange{*focus, *anchor} : PlacedRange{*anchor, *focus};
}

// The slice [from, to) of run `i` that the range covers.
std::pair<uint64_t, uint64_t> slice_of(const PlacedRange& r, size_t i, const TextRun& run) {
  const uint64_t from = i == r.start.run ? r.start.offset : 0;
  const uint64_t to = i == r.end.run ? r.end.offset : run.text.size();
  return {from, to};
}

// The separator before a run's slice, given the run appended last ("" for none).
std::string_view separator(const std::string& out, const TextRun* last, const TextRun& run,
                           std::string_view slice) {
  if (out.empty() || !last || out.back() == '\n' || run.no_box) return {};
  if (run.block != last->block) return "\n";
  // One block: a new line of it gets a space unless either side already has one.
  const bool next_line = run.rect.y >= last->rect.y + last->rect.height / 2;
  const char end = out.back();
  const char first = slice.empty() ? '\0' : slice.front();
  if (next_line && end != '\t' && end != ' ' && first != ' ' && first != '\t' && first != '\n')
    return " ";
  return {};
}

// The bucket of a y coordinate: its floor, clamped to ±1e9; NaN and infinities count 0.
int64_t bucket_of(double y) {
  if (!std::isfinite(y)) return 0;
  return static_cast<int64_t>(std::floor(std::clamp(y, -1e9, 1e9)));
}

void build_buckets(TextRunCache& cache) {
  if (cache.buckets_valid) return;
  cache.buckets.clear();
  for (size_t i = 0; i < cache.runs.size(); ++i) {
    const TextRun& run = cache.runs[i];
    if (run.selectable && !run.no_box)
      cache.buckets.emplace_back(bucket_of(run.rect.y), static_cast<uint32_t>(i));
  }
  std::sort(cache.buckets.begin(), cache.buckets.end());
  cache.buckets_valid = true;
}

constexpr double kPairing = 0.05;  // a text command and its run agree on x and y within this

// The run painted by a text command at (x, y): the first run of the buckets within kPairing
// whose x and y lie within kPairing; nothing when none, or when that run is already paired.
std::optional<size_t> pair_run(TextRunCache& cache, double x, double y) {
  const int64_t first = bucket_of(y - kPairing), last = bucket_of(y + kPairing);
  auto it = std::lower_bound(cache.buckets.begin(), cache.buckets.end(),
                             std::make_pair(first, uint32_t{0}));
  for (; it != cache.buckets.end() && it->first <= last; ++it) {
    const TextRun& run = cache.runs[it->second];
    if (std::fabs(run.rect.x - x) <= kPairing && std::fabs(run.rect.y - y) <= kPairing) {
      if (cache.paired_in[it->second] == cache.walk) return std::nullopt;
      return it->second;
    }
  }
  return std::nullopt;
}

PaintCommand highlight_command(const TextRun& run, float x0, float x1, zwidget_wire::Rgba color) {
  PaintCommand c;
  c.kind = PaintKind::fill_rect;
  c.rect = {run.rect.x + x0, run.rect.y, x1 - x0, run.rect.height};
  c.color = color;
  c.alpha = 1;
  c.transform = Affine::identity();
  return c;
}

}  // namespace

std::optional<RunPoint> place_selection_end(const std::vector<TextRun>& runs, int64_t node,
                                            uint64_t offset) {
  std::optional<RunPoint> at_end;
  for (size_t i = 0; i < runs.size(); ++i) {
    const TextRun& run = runs[i];
    if (run.node != node || offset < run.start || offset - run.start > run.text.size()) continue;
    const uint64_t inside = offset - run.start;
    if (inside < run.text.size()) return RunPoint{i, inside};
    at_end = RunPoint{i, inside};
  }
  return at_end;
}

std::string selected_text(TextRunCache& runs, const SelectionState& selection, EventsHost& host) {
  // 1. The runs of the current layout.
  update_text_runs(runs, host);
  // 2. Nothing to read without both ends placed.
  const auto range = place_selection(runs.runs, selection);
  if (!range) return {};
  std::string out;
  const TextRun* last = nullptr;
  // 3. The covered slice of every selectable run from start to end.
  for (size_t i = range->start.run; i <= range->end.run; ++i) {
    const TextRun& run = runs.runs[i];
    const auto [from, to] = slice_of(*range, i, run);
    if (!run.selectable || from >= to) continue;
    const std::string_view slice = std::string_view(run.text).substr(from, to - from);
    // 4. The separator from the run appended last.
    out += separator(out, last, run, slice);
    // 5. The slice itself.
    out += slice;
    last = &run;
  }
  return out;
}

bool has_selection(TextRunCache& runs, const SelectionState& selection, EventsHost& host) {
  return !selected_text(runs, selection, host).empty();
}

bool clear_selection(SelectionState& selection, int32_t& selecting_pointer, EventsHost& host) {
  const bool was_selected = !selection.empty();
  selection = SelectionState{};
  selecting_pointer = -1;
  if (!was_selected) return false;
  host.request_paint();
  return true;
}

bool selectable_text(SelectableTextCache& cache, EventsHost& host) {
  const zwidget_document::LayoutStamp key = host.layout_stamp();
  if (!(key == cache.key)) {
    cache.key = key;
    cache.answer = host.has_selectable_text();
  }
  return cache.answer;
}

void paint_begins(SelectableTextCache& selectable, TextRunCache& runs, EventsHost& host) {
  if (!selectable_text(selectable, host)) return;
  update_text_runs(runs, host);
  for (TextRun& run : runs.runs) run.kept = false;
}

zwidget_wire::Rgba highlight_color(const std::vector<std::pair<std::string, std::string>>& root_vars) {
  for (const auto& [name, value] : root_vars) {
    if (name != kLinkColorVariable) continue;
    const auto word = zwidget_css::parse_color(value);
    if (!word) break;
    const double alpha = std::round(zwidget_css::alpha_of(*word) * kHighlightAlphaTenths / 10.0);
    return {zwidget_css::red_of(*word), zwidget_css::green_of(*word), zwidget_css::blue_of(*word),
            static_cast<uint8_t>(alpha)};
  }
  return kDefaultHighlight;
}

void paint_selection(SelectableTextCache& selectable, TextRunCache& runs,
                     const SelectionState& selection, EventsHost& host,
                     const std::vector<std::pair<std::string, std::string>>& root_vars,
                     std::vector<PaintCommand>& paint, int64_t layer, bool highlight) {
  // 1. Only a document with selectable text, on the current runs.
  if (!selectable_text(selectable, host)) return;
  update_text_runs(runs, host);
  // 2. The y-bucket index of the selectable runs with a box.
  build_buckets(runs);
  // 3. The range to highlight and its colour.
  const auto range = place_selection(runs.runs, selection);
  const bool highlight_due = highlight && range.has_value();
  const zwidget_wire::Rgba color = highlight_due ? highlight_color(root_vars) : kDefaultHighlight;
  // 4. One walk over the list with the stack of group matrices.
  if (runs.paired_in.size() != runs.runs.size()) runs.paired_in.assign(runs.runs.size(), 0);
  if (++runs.walk == 0) {
    std::fill(runs.paired_in.begin(), runs.paired_in.end(), 0);
    runs.walk = 1;
  }
  std::vector<Affine> stack{Affine::identity()};
  std::vector<std::pair<size_t, PaintCommand>> inserts;  // (index of the text command, fill)
  for (size_t k = 0; k < paint.size(); ++k) {
    const PaintCommand& command = paint[k];
    if (command.kind == PaintKind::begin_group) {
      stack.push_back(Affine::mul(stack.back(), command.transform));
      continue;
    }
    if (command.kind == PaintKind::end_group) {
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    if (command.kind != PaintKind::text) continue;
    // 4.1. The run the command draws.
    const auto found = pair_run(runs, command.rect.x, command.rect.y);
    if (!found) continue;
    // 4.2. Where it is drawn.
    TextRun& run = runs.runs[*found];
    runs.paired_in[*found] = runs.walk;
    set_run_matrix(run, stack.back());
    runs.transformed[*found] = layer;
    run.kept = true;
    // 4.3. The highlight over its selected slice.
    if (!highlight_due || *found < range->start.run || *found > range->end.run) continue;
    const auto [from, to] = slice_of(*range, *found, run);
    if (from >= to) continue;
    const float x0 = prefix_width(run, host, from), x1 = prefix_width(run, host, to);
    if (x0 < x1) inserts.emplace_back(k, highlight_command(run, x0, x1, color));
  }
  // 5. The highlights go in right after the text commands they cover.
  if (inserts.empty()) return;
  std::vector<PaintCommand> out;
  out.reserve(paint.size() + inserts.size());
  size_t next = 0;
  for (size_t k = 0; k < paint.size(); ++k) {
    out.push_back(std::move(paint[k]));
    for (; next < inserts.size() && inserts[next].first == k; ++next)
      out.push_back(std::move(inserts[next].second));
  }
  paint = std::move(out);
}

std::string selectable_text_json(TextRunCache& runs, EventsHost& host) {
  update_text_runs(runs, host);
  const double t = host.now_ms() / 1000;
  TransformCache transforms;
  zwidget_json::Json list = zwidget_json::Json::array();
  for (size_t i = 0; i < runs.runs.size(); ++i) {
    const TextRun& run = runs.runs[i];
    if (!run.selectable) continue;
    zwidget_document::FontInfo font;
    if (!run.no_box) {
      const auto info = host.font_info(run.font);
      if (!info) continue;
      font = *info;
    }
    const Affine m = run_transform(runs, i, host, t, transforms).value_or(Affine::identity());
    zwidget_json::Json matrix = zwidget_json::Json::array(6);
    for (float v : {m.a, m.b, m.c, m.d, m.e, m.f}) matrix.push(static_cast<double>(v));
    zwidget_json::Json entry = zwidget_json::Json::array(11);
    const auto& r = run.rect;
    entry.push(run.block);
    for (float v : {r.x, r.y, r.width, r.height}) entry.push(static_cast<double>(v));
    entry.push(run.no_box ? 0.0 : static_cast<double>(r.y + r.height - font.size));
    entry.push(font.platform_font);
    entry.push(static_cast<double>(font.letter_spacing));
    entry.push(static_cast<double>(font.word_spacing));
    entry.push(run.text);
    entry.push(std::move(matrix));
    list.push(std::move(entry));
  }
  return list.dump();
}

}  // namespace zwidget_events
