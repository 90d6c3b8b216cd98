// Fuzzes whole style sheets: rules, selectors, declaration blocks, @media, @supports, @layer and
// @import (the container answers every import with the input itself, so import chains run into
// their bounds). Nothing may crash, and the selector orders must count 0, 1, 2, ...

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vellum/container/testing/recording_container.h"
#include "vellum/style/style.h"
#include "vellum/style/stylesheet.h"
#include "vellum/style/testing/plain_sheet_host.h"

using namespace vellum;

namespace {

class SelfImporting final : public testing::RecordingContainer {
 public:
  std::string sheet;
  std::string import_css(std::string_view, std::string&) override { return sheet; }
};


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Names* names = new Names();
  SelfImporting container;
  container.sheet.assign(reinterpret_cast<const char*>(data), size);
  testing::PlainSheetHost host(*names, &container);
  Css css(2);
  css.parse_css_stylesheet(container.sheet, "", host, nullptr, true);
  for (size_t i = 0; i < css.selectors.size(); ++i)
    if (css.selectors[i]->order != static_cast<int32_t>(i) || css.layer_depth != 0) abort();
  css.sort_selectors();
  for (const auto& s : css.selectors) s->style->describe(*names);
  return 0;
}
