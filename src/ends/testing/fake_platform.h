#pragma once
// FakePlatform: a PlatformRequests for tests, with box fonts. Every font it gives is numbered in
// the order asked (1, 2, …) with metrics that follow its size (ascent 0.8 em, descent 0.2 em,
// line height 1.2 em, x-height 0.5 em, ch width 1 em); a text is as wide as the sum of the
// widths of its code points, 1 em each unless `code_point_widths` says otherwise. Images have the
// size that `image_sizes` gives by source text, or are unknown. It counts every request, and a
// switch makes it answer nothing at all, like a platform end that is gone.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ends/platform_requests.h"

namespace zwidget_ends::testing {

class FakePlatform : public PlatformRequests {
 public:
  struct FontAsked {
    std::string family;
    uint32_t weight = 0;
    bool italic = false;
    std::string features;
    float size = 0;
  };

  // Answers.
  bool silent = false;  // no answer to any request: fonts 0, widths 0, images unknown
  std::map<uint32_t, float> code_point_widths;  // em fraction by code point, 1 for others
  std::map<std::string, std::pair<float, float>> image_sizes;  // by whole source text
  // Metrics given instead of the box metrics, when set (seven values in wire order).
  std::optional<WireFontMetrics> metrics_override;
  // How many widths a batch answers at most (fewer than asked leaves the rest unmeasured).
  size_t widths_answered = SIZE_MAX;

  // Whether the requests below are kept: a platform end that runs for long (the demo's) turns it
  // off, so that its memory does not grow with every text it measures or font it makes. Fonts
  // are always kept while held (their sizes answer the widths); without recording a released
  // font's id is given to the next font asked for.
  bool recording = true;

  // What was asked.
  std::vector<FontAsked> fonts_asked;
  std::vector<uint32_t> released;
  std::vector<std::pair<uint32_t, std::string>> width_requests;
  std::vector<std::vector<WidthsEntry>> widths_batches;
  std::vector<std::pair<uint32_t, std::string>> image_requests;
  size_t canvas_runs = 0, pixel_requests = 0, canvas_releases = 0;
  // Every request that waits for an answer.
  size_t round_trips() const {
    return fonts_asked.size() + width_requests.size() + widths_batches.size() +
           image_requests.size() + pixel_requests;
  }

  // The size of the platform font (0 for unknown), and the box width of a text in it.
  float size_of(uint32_t font) const;
  float box_width(uint32_t font, std::string_view text) const;

  uint32_t font(std::string_view family, uint32_t weight, bool italic, std::string_view features,
                float size, WireFontMetrics& metrics) override;
  uint32_t canvas_font(std::string_view family, uint32_t weight, bool italic,
                       WireFontMetrics& metrics, float size) override;
  void release_font(uint32_t font) override;
  float width(uint32_t font, std::string_view text) override;
  std::vector<float> widths(std::span<const WidthsEntry> entries) override;
  bool image(uint32_t image, std::string_view source, float& width, float& height) override;
  void canvas_run(uint32_t canvas, uint32_t width, uint32_t height,
                  const std::vector<CanvasOp>& ops) override;
  bool pixels(uint32_t canvas, int32_t x, int32_t y, int32_t width, int32_t height,
              std::vector<uint8_t>& out) override;
  void canvas_release(uint32_t canvas) override;

 private:
  std::vector<float> sizes_;  // by platform font − 1
  std::vector<uint32_t> free_;  // released ids, reused only without recording
};

}  // namespace zwidget_ends::testing
