#pragma once
// A StyleSheetHost for tests, fuzzing and benchmarks: the given names and container, a media
// context with a 16px root font size, no quirks, and the media lists it was given kept in order.

#include <memory>
#include <vector>

#include "vellum/style/stylesheet.h"

namespace vellum::testing {

class PlainSheetHost final : public StyleSheetHost {
 public:
  PlainSheetHost(Names& names, DocumentContainer* container)
      : names_(names), container_(container) {}
  Names& names() override { return names_; }
  DocumentContainer* container() override { return container_; }
  MediaDocument media_document() override {
    MediaDocument d;
    d.names = &names_;
    d.container = container_;
    d.root_font_size = 16;
    return d;
  }
  DocumentMode quirks_mode() override { return DocumentMode::NoQuirks; }
  void add_media_list(const std::shared_ptr<MediaQueryListList>& list) override {
    media_lists.push_back(list);
  }

  std::vector<std::shared_ptr<MediaQueryListList>> media_lists;

 private:
  Names& names_;
  DocumentContainer* container_;
};

}  // namespace vellum::testing
