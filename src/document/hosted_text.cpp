// The font and text answers of the hosted container: create_font with its face cache and trim,
// text widths, and the line breakers with their batched measurement.
#include <algorithm>
#include <cmath>

#include "document/hosted_container.h"
#include "vellum/document/document.h"
#include "vellum/style/font_description.h"

namespace zwidget_document {
namespace {

// The answer for a description that gets no font: id 0, every length 0, flag set.
FontMetrics no_font() {
  FontMetrics m;
  m.draw_spaces = true;
  return m;
}

}  // namespace

FontMetrics HostedContainer::create_font(const FontDescription& d) {
  // 1-2. The face key; a size that is not finite has no face (it has no place in the order).
  if (!std::isfinite(d.size)) return no_font();
  FaceKey key{d.family, d.size, int32_t(std::min<uint32_t>(d.weight, INT32_MAX)), d.style == 1,
              d.font_features};
  auto f = fonts.write();
  uint64_t handle = 0, stamp = 0;
  auto found = f->keys.find(key);
  if (found != f->keys.end()) {
    // 3. A face already held.
    handle = found->second;
    stamp = ++f->use_clock;
  } else {
    // 4. A new face: trim first, then ask the platform.
    if (f->keys.size() >= kFacesBeforeTrim) {
      // Candidates: unused faces, least recently used first, equal stamps in key order.
      std::vector<std::pair<uint64_t, const FaceKey*>> unused;
      for (const auto& [k, h] : f->keys) {
        const FaceEntry& e = f->entries.at(h);
        if (e.use_count == 0) unused.emplace_back(e.last_use, &k);
      }
      std::stable_sort(unused.begin(), unused.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<FaceKey> released;
      {
        auto p = platform.read();
        for (const auto& [stamp_of, k] : unused) {
          if (f->keys.size() - released.size() <= kFacesAfterTrim) break;
          if (*p) (*p)->release_font(uint32_t(f->entries.at(f->keys.at(*k)).platform_font));
          released.push_back(*k);
        }
      }
      for (const FaceKey& k : released) f->erase_face(k);
      clear_cache();  // cached commands name platform fonts
      if (f->keys.size() >= kMaxFaces) {
        if (!font_limit_reported_) {
          font_limit_reported_ = true;
          report("font limit: " + std::to_string(kMaxFaces) + " faces");
        }
        return no_font();
      }
    }
    zwidget_wire::WireFontMetrics wm;
    uint32_t platform_font = 0;
    {
      auto p = platform.read();
      if (*p) platform_font = (*p)->font(d.family, uint32_t(key.weight), key.italic,
                                         d.font_features, d.size, wm);
    }
    if (platform_font == 0 || platform_font > uint32_t(INT32_MAX)) return no_font();
    handle = ++f->next_face;
    FaceEntry e;
    e.handle = handle;
    e.platform_font = int32_t(platform_font);
    for (size_t i = 0; i < 7; ++i) e.metrics[i] = wm.metric[i];
    f->entries.emplace(handle, std::move(e));
    f->keys.emplace(std::move(key), handle);
    stamp = ++f->use_clock;
  }
  // 5. The face is used once more.
  FaceEntry& face = f->entries.at(handle);
  face.last_use = stamp;
  ZW_ASSERT(face.use_count < INT32_MAX, "a face used by fewer than 2^31 fonts");
  ++face.use_count;
  // 6. The metrics that layout uses.
  const float a = face.metrics[0], dsc = face.metrics[1], line = face.metrics[2];
  const float x = face.metrics[3], ch = face.metrics[4], z = d.size;
  FontMetrics m;
  m.font_size = z;
  m.height = std::max(a + dsc, line);
  m.ascent = a;
  m.descent = dsc;
  m.x_height = x > 0 ? x : 0.5f * a;
  m.ch_width = ch;
  m.sub_shift = z / 5;
  m.super_shift = z / 3;
  m.draw_spaces = d.decoration_line != 0;
  // 7. A new font naming the face.
  FontRecord r;
  r.id = m.font_id = ++f->next_font;
  r.face = handle;
  r.platform_font = face.platform_font;
  r.metrics = face.metrics;
  r.size = z;
  r.decoration_lines = d.decoration_line;
  r.letter_spacing = std::isfinite(d.letter_spacing) ? d.letter_spacing : 0;
  r.word_spacing = std::isfinite(d.word_spacing) ? d.word_spacing : 0;
  r.decoration_current_color = d.decoration_color.is_current_color;
  r.decoration_rgba[0] = d.decoration_color.red;
  r.decoration_rgba[1] = d.decoration_color.green;
  r.decoration_rgba[2] = d.decoration_color.blue;
  r.decoration_rgba[3] = d.decoration_color.alpha;
  f->records.emplace(r.id, r);
  return m;
}

void HostedContainer::release_font(uint64_t font) {
  fonts.write()->give_back(font);
  breakers.write()->release_font(font);
}

float HostedContainer::text_width(std::string_view text, uint64_t font) {
  text = c_str(text);
  auto f = fonts.write();
  const FontRecord* r = f->record(font);
  if (!r) return 0;
  const FontRecord record = *r;
  auto p = platform.read();
  return f->font_width(p->get(), record, text);
}

void HostedContainer::send_batch(Asking& batch) {
  auto f = fonts.write();
  auto p = platform.read();
  batch.send(*f, p->get());
}

void HostedContainer::ask_text_widths(const vellum::Document& document) {
  std::vector<std::pair<uint64_t, std::string>> breakable;
  {
    auto f = fonts.write();
    Asking batch(*f);
    for (vellum::ElementId e = 0; e < document.size(); ++e) {
      const vellum::ElementData& d = document.el(e);
      if (!vellum::is_text_kind(d.kind) || !d.width_dirty || d.measured_font == 0) continue;
      const std::optional<uint64_t> face = f->face_of(d.measured_font);
      if (!face) continue;
      const std::string_view text = c_str(document.current_text(e));
      batch.add(*f, face, text);
      for (std::string_view piece : f->painted_units(d.measured_font, text))
        batch.add(*f, face, piece);
      if (document.breaks_in_line(e)) breakable.emplace_back(d.measured_font, std::string(text));
    }
    auto p = platform.read();
    batch.send(*f, p->get());
  }
  if (breakable.empty()) return;
  auto pending = pending_breakable.write();
  for (auto& entry : breakable) pending->push_back(std::move(entry));
}

void HostedContainer::transform_text(std::string& text, int32_t transform) {
  zwidget_document::transform_text(text, transform);
}

uint64_t HostedContainer::create_breaker(std::string_view text, uint64_t font) {
  {
    auto f = fonts.read();
    if (!f->record(font)) return 0;
  }
  uint64_t handle = 0;
  bool refused = false;
  {
    auto table = breakers.write();
    handle = table->acquire(text, font);
    refused = table->refused_any();
  }
  // The bound, reported once for the container's life: past it texts are laid out unbroken.
  if (refused && !breaker_limit_reported_) {
    breaker_limit_reported_ = true;
    report(breaker_limit_text());
  }
  return handle;
}

void HostedContainer::release_breaker(uint64_t breaker) { breakers.write()->release(breaker); }

float HostedContainer::measure_piece(const Breaker& breaker, size_t start, size_t end,
                                     bool batch) {
  // The engine passes start <= end <= length; anything else is clamped, never read past.
  end = std::min(end, breaker.text.size());
  start = std::min(start, end);
  // 1. The piece, cut at its first NUL byte.
  const std::string_view piece = c_str(std::string_view(breaker.text).substr(start, end - start));
  // 2. Only a batched cache miss of a short piece in a face triggers the batch.
  bool ask_batch = false;
  if (batch && piece.size() <= kMaxCachedTextBytes && !pending_breakable.read()->empty()) {
    auto f = fonts.read();
    const std::optional<uint64_t> face = f->face_of(breaker.font);
    ask_batch = face && !f->cached(*face, piece);
  }
  if (ask_batch) {
    // 3. The units of every pending breakable text go into one batch.
    std::vector<std::pair<uint64_t, std::string>> pending;
    std::swap(pending, *pending_breakable.write());
    auto f = fonts.write();
    Asking asking(*f);
    for (const auto& [font, text] : pending) {
      const std::optional<uint64_t> face = f->face_of(font);
      if (!face || text.empty()) continue;
      if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; })) {
        asking.add(*f, face, " ");
        continue;
      }
      const std::vector<uint32_t> points = breaker_points(text);
      for (size_t k = 1; k < points.size(); ++k)
        asking.add(*f, face, std::string_view(text).substr(points[k - 1], points[k] - points[k - 1]));
    }
    // 4. One round trip.
    auto p = platform.read();
    asking.send(*f, p->get());
  }
  // 5. The piece's width, from the cache when the batch held it.
  return text_width(piece, breaker.font);
}

size_t HostedContainer::breaker_fit(uint64_t handle, size_t start, float width) {
  // 1. An unknown breaker fits nothing.
  auto table = breakers.read();
  const Breaker* found = table->find(handle);
  if (found == nullptr) return start;
  const Breaker& b = *found;
  const std::vector<uint32_t>& p = b.points;
  // 2. The first point not below start.
  const size_t m = size_t(std::lower_bound(p.begin(), p.end(), start) - p.begin());
  const size_t last = p.size() - 1;
  if (m >= last) return start;
  // 3-4. At least one unit is always taken.
  if (!(width > 0)) return p[m + 1];
  const float first = measure_piece(b, start, p[m + 1], p[m] == start);
  if (first > width) return p[m + 1];
  // 5. The longest prefix that fits, widths growing with k: gallop, then bisect.
  const std::string_view text = b.text;
  auto fits = [&](size_t k) {
    const size_t end = std::max<size_t>(p[k], start);
    return text_width(text.substr(start, end - start), b.font) <= width;
  };
  size_t lo = m + 1, hi = last, step = 1;
  while (lo < hi) {
    const size_t raw = lo + step;
    const size_t probe = std::min(raw, last);
    if (!fits(probe)) {
      hi = probe - 1;
      break;
    }
    lo = probe;
    if (raw >= last) {
      lo = hi = last;
      break;
    }
    step *= 2;
  }
  while (lo < hi) {
    const size_t mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return p[lo];
}

float HostedContainer::breaker_width(uint64_t handle) {
  float v = 0;
  {
    // 1-2. An unknown breaker is 0 wide; a known width is reused.
    auto table = breakers.read();
    const Breaker* found = table->find(handle);
    if (found == nullptr) return 0;
    const Breaker& b = *found;
    if (b.widest >= 0) return b.widest;
    // 3. The widest unit, batched; a NaN width is ignored.
    for (size_t k = 1; k < b.points.size(); ++k) {
      const float w = measure_piece(b, b.points[k - 1], b.points[k], true);
      if (w > v) v = w;
    }
  }
  if (Breaker* b = breakers.write()->find(handle)) b->widest = v;
  return v;
}

}  // namespace zwidget_document
