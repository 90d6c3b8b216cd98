// Paint lists of any shape through the compositor: the input's bytes pick commands (kinds,
// rectangles with NaN, infinities and negative sizes, transforms, opacity, shapes, radii); the
// list is summarised, has its inert clips dropped, and is damaged against an edited copy. The
// damage is checked to hold at most 32 rectangles of positive size and the clip removal to keep
// every drawing command in order.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "compositor/digest.h"
#include "compositor/summary.h"
#include "compositor/track.h"

namespace {

using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;

struct FuzzBytes {
  const uint8_t* p;
  size_t n;
  uint8_t byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  float number() {
    const uint8_t b = byte();
    switch (b % 8) {
      case 0: return NAN;
      case 1: return INFINITY;
      case 2: return -float(byte());
      default: return float(b) - 40;
    }
  }
};

PaintCommand fuzz_command(FuzzBytes& in) {
  PaintCommand c;
  c.kind = PaintKind(in.byte() % (zwidget_wire::kMaxPaintKind + 1));
  c.rect = {in.number(), in.number(), in.number(), in.number()};
  if (in.byte() % 4 == 0) c.radii.fill(in.number());
  c.width = in.number();
  c.alpha = in.byte() % 3 == 0 ? 0.0f : 1.0f;
  c.flag2 = in.byte() % 5 == 0;
  if (in.byte() % 3 == 0) c.transform = {in.number(), in.number(), in.number(), in.number(),
                                         in.number(), in.number()};
  c.id = in.byte() % 4 == 0 ? (uint64_t(in.byte()) << 32) : 0;
  if (in.byte() % 6 == 0) {
    auto path = std::make_shared<zwidget_wire::WirePath>();
    const size_t n = in.byte() % 9;
    for (size_t i = 0; i < n; ++i) path->coords.push_back(in.number());
    path->stroke = in.byte() % 2;
    path->stroke_width = in.number();
    path->miter_limit = in.number();
    c.path = path;
  }
  for (uint32_t& w : c.params) w = in.byte() % 4 == 0 ? zwidget_wire::word_of(in.number()) : 0;
  return c;
}

bool is_drawing(PaintKind k) {
  return k != PaintKind::push_clip && k != PaintKind::pop_clip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in{data, size};
  std::vector<PaintCommand> list;
  while (in.n > 0 && list.size() < 512) list.push_back(fuzz_command(in));
  std::vector<PaintCommand> edited = list;
  if (!edited.empty()) {
    const size_t at = size % edited.size();
    edited[at].color.r ^= 1;
    if (size % 3 == 0) std::swap(edited.front(), edited[at]);
    if (size % 5 == 0) edited.erase(edited.begin() + long(at));
  }
  // Inert clips go; everything else stays in order.
  std::vector<PaintCommand> dropped = list;
  const size_t removed = zwidget_compositor::drop_inert_clips(dropped);
  if (dropped.size() + 2 * removed != list.size()) std::abort();
  size_t j = 0;
  for (const PaintCommand& c : list) {
    if (!is_drawing(c.kind)) continue;
    while (j < dropped.size() && !is_drawing(dropped[j].kind)) ++j;
    if (j >= dropped.size() || zwidget_compositor::command_digest(1, dropped[j]) !=
                                   zwidget_compositor::command_digest(1, c))
      std::abort();
    ++j;
  }
  std::vector<zwidget_compositor::SummaryEntry> a, b;
  zwidget_compositor::summarize(list, a);
  zwidget_compositor::summarize(edited, b);
  std::vector<zwidget_compositor::Rect> damage;
  zwidget_compositor::DamageScratch scratch;
  zwidget_compositor::damage_between(a, b, {}, damage, scratch);
  if (damage.size() > zwidget_compositor::kMaxDamageRects) std::abort();
  if (damage.size() > 1)
    for (const auto& r : damage)
      if (!(r[2] > 0 && r[3] > 0)) std::abort();
  // The same summary damages nothing.
  zwidget_compositor::damage_between(a, a, {}, damage, scratch);
  if (!damage.empty()) std::abort();
  // Tracks of any samples.
  std::vector<zwidget_compositor::LayerSample> samples(size % 5);
  for (auto& s : samples) s.progress = float(in.byte()) / 128;
  zwidget_compositor::resume_track(samples, double(size % 7) - 1, size % 2, double(size % 11));
  return 0;
}
