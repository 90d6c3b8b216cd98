#pragma once
// Test fixture: a hosted container over a FakePlatform, with helpers that make fonts and read
// the commands that one paint operation recorded.

#include <memory>
#include <string>
#include <vector>

#include "document/hosted_container.h"
#include "ends/testing/fake_platform.h"
#include "vellum/style/font_description.h"

namespace zwidget_document::testing {

struct Bridge {
  std::shared_ptr<zwidget_ends::testing::FakePlatform> platform =
      std::make_shared<zwidget_ends::testing::FakePlatform>();
  HostedContainer c{platform};

  static FontDescription description(float size, float letter_spacing = 0, float word_spacing = 0,
                                     uint32_t decoration = 0) {
    FontDescription d;
    d.family = "sans-serif";
    d.size = size;
    d.letter_spacing = letter_spacing;
    d.word_spacing = word_spacing;
    d.decoration_line = decoration;
    return d;
  }
  uint64_t font(float size, float letter_spacing = 0, float word_spacing = 0,
                uint32_t decoration = 0) {
    return c.create_font(description(size, letter_spacing, word_spacing, decoration)).font_id;
  }
  // The face of a font; 0 for none.
  uint64_t face(uint64_t font) { return c.fonts.read()->face_of(font).value_or(0); }
  // The commands recorded since the last call.
  std::vector<PaintCommand> take() {
    std::vector<PaintCommand> out;
    std::swap(out, c.paint.write()->commands);
    return out;
  }
};

inline std::vector<PaintKind> kinds(const std::vector<PaintCommand>& commands) {
  std::vector<PaintKind> out;
  for (const PaintCommand& c : commands) out.push_back(c.kind);
  return out;
}

}  // namespace zwidget_document::testing
