// Fuzzes media query parsing and evaluation against a few media feature sets.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vellum/container/testing/recording_container.h"
#include "vellum/css/media_query.h"

using namespace vellum;

// Parses the whole input as one media query list, then evaluates it alone and inside a
// MediaQueryListList against three fixed feature sets. The answers are dropped, so an input counts
// as a finding when it crashes, hangs or trips a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Allocated once and never deleted, so whatever parsing adds to it carries over from one input
  // to the next in the same process.
  static Names* names = new Names();
  testing::RecordingContainer container;
  MediaDocument doc{names, &container, {}, 16};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const MediaQueryList list = media_query::parse_media_query_list_text(text, doc);
  MediaQueryListList ll;
  ll.add(list);
  const MediaFeatures sets[] = {{3, 800, 600, 1920, 1080, 8, 0, 0, 96},
                                {2, 0, 0, 0, 0, 0, 0, 1, 300},
                                {1, 500, 500, 500, 500, 24, 256, 0, 0}};
  for (const MediaFeatures& f : sets) {
    list.check(*names, f);
    ll.apply_media_features(*names, f);
  }
  return 0;
}
