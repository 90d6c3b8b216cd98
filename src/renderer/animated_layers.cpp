// Animated transform layers: the transform sampler over the animator's values, the adaptive
// sample track and its compaction, and the reuse of a track while its plan and box stay.

#include "renderer/animated_layers.h"

#include <algorithm>
#include <cmath>

#include "css/transform.h"
#include "renderer/core.h"
#include "vellum/layout/layout.h"

namespace zwidget_renderer {

using zwidget_wire::Affine;

namespace layers {

// The end of a repeating cycle is also the start of the next, so progress 1 is pulled back: start
// 2 and duration 4 give 5.999996, not 6. A finite plan is sampled at its true end.
double sampling_time(double start, double duration, int kind, double p) {
  const double q = kind == kRepeating && p >= 1 ? kLastRepeatingProgress : p;
  return start + duration * q;
}

Corners corners_of(const Rect& r) {
  return {{{r[0], r[1]}, {r[0] + r[2], r[1]}, {r[0], r[1] + r[3]}, {r[0] + r[2], r[1] + r[3]}}};
}

namespace {

std::pair<double, double> apply(const LayerSample& s, const std::pair<float, float>& p) {
  return {double(s.a) * p.first + double(s.c) * p.second + s.e,
          double(s.b) * p.first + double(s.d) * p.second + s.f};
}

// Recursion state of one build: interval ends go into out, and abort carries a failure up through
// the pending calls. It holds references, so the sampler, the corners and the vector must outlive
// it.
struct Refiner {
  TrackSampler& sampler;
  const Corners& corners;
  std::vector<LayerSample>& out;
  bool abort = false;

  std::optional<LayerSample> at(double p) {
    std::optional<LayerSample> s = sampler.sample(p);
    // Records the progress asked for, not the one sampled, so the last sample of a repeating cycle
    // still carries 1.
    if (s) s->progress = float(p);
    return s;
  }

  // The interval (a, b) between samples A and B; pushes B once the interval is fine enough.
  void refine(double a, double b, const LayerSample& A, const LayerSample& B, int depth) {
    // Once a left half has failed, the right half waiting behind it returns here without sampling.
    if (abort) return;
    const double m = (a + b) / 2;
    const std::optional<LayerSample> M = at(m);
    if (!M) {
      abort = true;
      return;
    }
    // At depth 9 the interval is accepted whatever its error. A jump needs this stop, because
    // halving does not make its error smaller.
    if (depth < kMaxRefineDepth) {
      double error = 0;
      for (const auto& corner : corners) {
        const auto pm = apply(*M, corner), pa = apply(A, corner), pb = apply(B, corner);
        // The difference between M and the average of A and B is itself an affine map, so over the
        // rectangle its length is greatest at a corner, and four points are enough.
        const double d = std::hypot(pm.first - (pa.first + pb.first) / 2,
                                    pm.second - (pa.second + pb.second) / 2);
        if (d > error) error = d;
      }
      const bool fine = error <= 0.05 &&
                        std::fabs(double(M->opacity) - (double(A.opacity) + B.opacity) / 2) <= 0.002;
      if (!fine) {
        // The left half goes first so that progress rises through out. It ends by pushing M, which
        // the right half then uses as its start without pushing it again.
        refine(a, m, A, *M, depth + 1);
        refine(m, b, *M, B, depth + 1);
        return;
      }
    }
    // A 1,024th sample is still accepted. One more is pushed too, but abort is then set and
    // build_track rejects the track.
    if (out.size() >= kMaxTrackSamples) abort = true;
    out.push_back(B);
  }
};

}  // namespace

// On false, out may hold part of a track, so the caller must not use it.
bool build_track(TrackSampler& sampler, const Corners& corners, std::vector<LayerSample>& out) {
  out.clear();
  Refiner r{sampler, corners, out};
  std::optional<LayerSample> previous = r.at(0);
  if (!previous) return false;
  out.push_back(*previous);
  for (int i = 1; i <= 8; ++i) {
    // The fixed eighths catch motion that a single interval would miss: an offset following
    // sin(2πp) is 0 at 0, 0.5 and 1 and would look still.
    std::optional<LayerSample> next = r.at(i * 0.125);
    if (!next) return false;
    r.refine((i - 1) * 0.125, i * 0.125, *previous, *next, 0);
    if (r.abort) return false;
    previous = next;
  }
  return true;
}

void compact_track(std::vector<LayerSample>& samples) {
  size_t kept = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const bool last = i + 1 == samples.size();
    // A third equal sample moves the end of the run instead of being added. With x 5, 5, 5, 5, 7
    // at progress 0 to 4, the second kept sample moves from 1 to 2 to 3, leaving 0, 3 and 4.
    if (!last && kept >= 2 && same_motion(samples[i], samples[kept - 1]) &&
        same_motion(samples[kept - 1], samples[kept - 2])) {
      samples[kept - 1].progress = samples[i].progress;
      continue;
    }
    // kept never passes i, so compacting in place overwrites no sample that is still to be read.
    samples[kept++] = samples[i];
  }
  samples.resize(kept);
}

float track_scale(const std::vector<LayerSample>& samples) {
  // The square root of the determinant is the stretch averaged over both axes: scale(4, 1) gives
  // 2. Starting from 1 keeps shrinking or empty tracks at 1.
  double s = 1;
  for (const LayerSample& x : samples)
    s = std::max(s, std::sqrt(std::fabs(double(x.a) * x.d - double(x.b) * x.c)));
  return float(std::min(3.0, s));
}

}  // namespace layers

namespace {

// The animator's transform and opacity of one element at a progress of its plan.
class TransformSampler final : public layers::TrackSampler {
 public:
  // The animator and the candidate are kept by reference, so a sampler must not outlive the call
  // that made it.
  TransformSampler(const zwidget_animations::Animator& animator, const layers::TransformCandidate& c,
                   const Affine& pre, const Affine& post)
      : animator_(animator), c_(c), pre_(pre), post_(post) {}

  std::optional<layers::LayerSample> sample(double progress) override {
    const double t = layers::sampling_time(c_.start, c_.duration, c_.kind, progress);
    const zwidget_animations::ValueList values = animator_.peek(c_.id, t);
    const float w = c_.box[2], h = c_.box[3];
    const auto text = [&](std::string_view name) {
      return layers::sampled(values, name, animator_.base_bytes(c_.id, name));
    };
    const auto translate = zwidget_css::parse_translate(text("translate"), w, h);
    const auto rotate = zwidget_css::parse_rotate(text("rotate"));
    const auto scale = zwidget_css::parse_scale(text("scale"));
    const auto transform = zwidget_css::parse_transform(text("transform"), w, h);
    const auto opacity = zwidget_css::parse_opacity(text("opacity"));
    // One value that does not parse fails the whole track, and with it the layer.
    if (!translate || !rotate || !scale || !transform || !opacity) return std::nullopt;
    Affine m = pre_;
    // The rightmost factor acts on a point first: post_ moves the origin to zero, then transform,
    // scale, rotate and translate apply, and pre_ moves it back. Another order would turn or scale
    // about the wrong point.
    for (const Affine& part : {*translate, *rotate, *scale, *transform, post_}) m = Affine::mul(m, part);
    return layers::LayerSample{m.a, m.b, m.c, m.d, m.e, m.f, 0, *opacity};
  }

 private:
  const zwidget_animations::Animator& animator_;
  const layers::TransformCandidate& c_;
  Affine pre_, post_;
};

}  // namespace

bool Core::reuses_track(const layers::Layer& old, int kind, double start, double duration,
                        uint64_t signature, const layers::Rect& rect) {
  // A repeating plan is matched by duration alone, whatever its start. A finite one is matched by
  // its end: start 2 with duration 4 matches any plan ending within 0.001 of 6.
  const bool timing = kind == layers::kRepeating
                          ? old.repeats && std::fabs(old.duration - duration) < 1e-6
                          : !old.repeats && std::fabs((old.start + old.duration) - (start + duration)) < 0.001;
  return timing && old.content_key == signature && layers::same_rect(old.rect, rect);
}

bool Core::new_track(layers::TrackSampler& sampler, const layers::Corners& corners, double start,
                     double duration, int kind, layers::Layer& layer) {
  // Built in a buffer shared between calls and copied after compaction, so the layer receives just
  // the kept samples. The layer is untouched if the build fails.
  std::vector<layers::LayerSample>& track = layer_run.track;
  if (!layers::build_track(sampler, corners, track)) return false;
  layers::compact_track(track);
  layer.samples = track;
  layer.serial = layers.draw_serial();
  layer.start = start;
  layer.duration = duration;
  layer.repeats = kind == layers::kRepeating;
  return true;
}

bool Core::transform_layer(const layers::TransformCandidate& c) {
  // 1. Laid out, with a clip the compositor can apply.
  const auto element = node_index.find(c.id);
  if (element == node_index.end() || !document) return false;
  vellum::layout::Layout lx(*document, cx);
  zwidget_document::AncestorClip clip;
  if (!zwidget_document::engine::ancestor_clip(lx, element->second, clip)) return false;
  layers::Layer layer;
  layer.rect = c.box;
  layer.content_key = c.signature;
  layer.scale = 1;
  if (clip.clipped) {
    layer.clipped = layer.clip_given = true;
    layer.clip = layer.own_clip = {clip.clip.x, clip.clip.y, clip.clip.width, clip.clip.height};
    layer.clip_radii = clip.radii;
  }
  // 2. The old track while its plan, signature and box stay.
  const auto old = layers.map.find(c.id);
  // The old layer is read from layers.map while new ones go into layer_run.fresh, so this lookup
  // sees the state from before the run.
  if (old != layers.map.end() &&
      reuses_track(old->second, c.kind, c.start, c.duration, c.signature, layer.rect)) {
    layers::copy_track(old->second, layer);
    layer.repeats = c.kind == layers::kRepeating;
  } else {
    // 3. A new track about the element's transform origin.
    const auto origin =
        zwidget_css::parse_origin(animator.base_bytes(c.id, "transform-origin"), c.box[2], c.box[3]);
    if (!origin) return false;
    // The origin is relative to the box, the pivot is not: a box at 10, 20 with origin 20, 10
    // turns about 30, 30.
    const float px = c.box[0] + origin->first, py = c.box[1] + origin->second;
    TransformSampler sampler(animator, c, Affine{1, 0, 0, 1, px, py}, Affine{1, 0, 0, 1, -px, -py});
    if (!new_track(sampler, layers::corners_of(c.box), c.start, c.duration, c.kind, layer)) return false;
  }
  // 4. The bounds cover the rectangle under every sample; the scale follows the largest one.
  layer.bounds = layers::track_box(layer.rect, layer.samples);
  layer.scale = layers::track_scale(layer.samples);
  // 5. A motion that stays inside the clip needs none.
  if (layer.clipped) {
    // bounds must already span the whole track here. clip_given stays true when clipped is
    // dropped, so the layer still records that a clip existed.
    if (layers::inside_shrunk(layer.bounds, layer.clip, layers::corner_of(layer.clip_radii), 0))
      layer.clipped = false;
    else
      layer.bounds = layers::intersect(layer.bounds, layer.clip);
  }
  // 6. Insert the layer into the new map.
  layer_run.fresh.insert_or_assign(c.id, std::move(layer));
  return true;
}

}  // namespace zwidget_renderer
