#pragma once
// The host of the styled dumps (vellum-dump --styles and the tests that compare with its
// committed outputs): fixed answers on the 1024 x 768 screen that the browser oracle of the
// styled pages used, the limit words kept, and fonts of the size they are asked for, as a real
// host's are, so lengths in em resolve against the element's own font size.

#include <string>
#include <string_view>
#include <vector>

#include "vellum/container/testing/recording_container.h"
#include "vellum/style/font_description.h"

namespace vellum::page_dump {

class StyledDumpHost : public testing::RecordingContainer {
 public:
  StyledDumpHost() {
    media.width = media.device_width = 1024;
    media.height = media.device_height = 768;
  }
  std::vector<std::string> limits;
  void limit_exceeded(std::string_view what) override { limits.emplace_back(what); }
  FontMetrics create_font(const FontDescription& description) override {
    FontMetrics m = RecordingContainer::create_font(description);
    if (description.size > 0) {
      const float scale = description.size / default_font_size;
      m.font_size = description.size;
      m.height *= scale;
      m.ascent *= scale;
      m.descent *= scale;
      m.x_height *= scale;
      m.ch_width *= scale;
      m.sub_shift *= scale;
      m.super_shift *= scale;
    }
    return m;
  }
};

}  // namespace vellum::page_dump
