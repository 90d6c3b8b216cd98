/*
 * Answers platform requests by box arithmetic instead of real fonts. `font` stores each size in
 * `sizes_`, and the width methods look it up again by handle. `recording` decides whether requests
 * are logged or released handles are reused, and `silent` takes effect after the logging, so
 * unanswered requests can still be counted.
 */
#include "ends/testing/fake_platform.h"

#include "base/utf8.h"

namespace zwidget_ends::testing {

// Handle n lives at index n − 1. Handle 0 must be ruled out first, since the unsigned subtraction
// would wrap.
float FakePlatform::size_of(uint32_t font) const {
  return font >= 1 && font <= sizes_.size() ? sizes_[font - 1] : 0;
}

// At size 10 with a width of 0.5 set for "i", the text "ai" measures 10 + 5 = 15. An unknown font
// has size 0, so its texts measure 0.
float FakePlatform::box_width(uint32_t font, std::string_view text) const {
  const float em = size_of(font);
  float w = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const zw::Utf8Sequence seq = zw::decode_utf8(s + i, text.size() - i);
    auto it = code_point_widths.find(seq.code_point);
    w += em * (it == code_point_widths.end() ? 1.0f : it->second);
    // A sequence of length zero still advances one byte, or the loop would not end.
    i += seq.length ? seq.length : 1;
  }
  return w;
}

uint32_t FakePlatform::font(std::string_view family, uint32_t weight, bool italic,
                            std::string_view features, float size, WireFontMetrics& metrics) {
  if (recording)
    fonts_asked.push_back({std::string(family), weight, italic, std::string(features), size});
  if (silent) return 0;
  metrics = metrics_override.value_or(
      WireFontMetrics{{0.8f * size, 0.2f * size, 1.2f * size, 0.5f * size, size, 0, 0}});
  if (!free_.empty()) {
    // The handle released last is reused first, and its slot takes the new size.
    const uint32_t id = free_.back();
    free_.pop_back();
    sizes_[id - 1] = size;
    return id;
  }
  sizes_.push_back(size);
  // The new count is the handle, so the first font is 1 and 0 stays free to mean no font.
  return uint32_t(sizes_.size());
}

uint32_t FakePlatform::canvas_font(std::string_view family, uint32_t weight, bool italic,
                                   WireFontMetrics& metrics, float size) {
  return font(family, weight, italic, "", size, metrics);
}

// While recording, a released handle is only logged and keeps its size. Otherwise it is queued for
// reuse, so callers must release it once and then stop using it.
void FakePlatform::release_font(uint32_t font) {
  if (recording) released.push_back(font);
  else if (font >= 1 && font <= sizes_.size()) free_.push_back(font);
}

float FakePlatform::width(uint32_t font, std::string_view text) {
  if (recording) width_requests.emplace_back(font, std::string(text));
  return silent ? 0 : box_width(font, text);
}

std::vector<float> FakePlatform::widths(std::span<const WidthsEntry> entries) {
  if (recording) widths_batches.emplace_back(entries.begin(), entries.end());
  std::vector<float> out;
  // Silence gives an empty list, not zeros, so callers must accept fewer widths than entries.
  if (silent) return out;
  for (const WidthsEntry& e : entries) {
    if (out.size() >= widths_answered) break;
    out.push_back(box_width(e.font, e.text));
  }
  return out;
}

bool FakePlatform::image(uint32_t image, std::string_view source, float& width, float& height) {
  if (recording) image_requests.emplace_back(image, std::string(source));
  if (silent) return false;
  auto it = image_sizes.find(std::string(source));
  if (it == image_sizes.end()) return false;
  width = it->second.first;
  height = it->second.second;
  return true;
}

void FakePlatform::canvas_run(uint32_t, uint32_t, uint32_t, const std::vector<CanvasOp>&) {
  ++canvas_runs;
}

// Never gives pixels and leaves the buffer alone; the call is counted even without recording.
bool FakePlatform::pixels(uint32_t, int32_t, int32_t, int32_t, int32_t, std::vector<uint8_t>&) {
  ++pixel_requests;
  return false;
}

void FakePlatform::canvas_release(uint32_t) { ++canvas_releases; }

}  // namespace zwidget_ends::testing
