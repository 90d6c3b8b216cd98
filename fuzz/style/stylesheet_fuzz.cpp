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

using namespace vellum;

namespace {

class SelfImporting final : public testing::RecordingContainer {
 public:
  std::string sheet;
  std::string import_css(std::string_view, std::string&) override { return sheet; }
};

class Host final : public StyleSheetHost {
 public:
  Host(Names& names, DocumentContainer& container) : names_(names), container_(container) {}
  Names& names() override { return names_; }
  DocumentContainer* container() override { return &container_; }
  MediaDocument media_document() override {
    MediaDocument d;
    d.names = &names_;
    d.container = &container_;
    d.root_font_size = 16;
    return d;
  }
  DocumentMode quirks_mode() override { return DocumentMode::NoQuirks; }
  void add_media_list(const std::shared_ptr<MediaQueryListList>&) override {}

 private:
  Names& names_;
  DocumentContainer& container_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Names* names = new Names();
  SelfImporting container;
  container.sheet.assign(reinterpret_cast<const char*>(data), size);
  Host host(*names, container);
  Css css(2);
  css.parse_css_stylesheet(container.sheet, "", host, nullptr, true);
  for (size_t i = 0; i < css.selectors.size(); ++i)
    if (css.selectors[i]->order != static_cast<int32_t>(i) || css.layer_depth != 0) abort();
  css.sort_selectors();
  for (const auto& s : css.selectors) s->style->describe(*names);
  return 0;
}
