// Fuzzes declaration texts: the fast path of add_text (cut into single declarations and replayed
// from the cache) must give exactly the block that the whole-text parse gives, and a warm cache
// must give exactly what a cold one gives. Also runs var() substitution and merging on the
// result, which must stay within their bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vellum/container/testing/recording_container.h"
#include "vellum/style/declaration_cache.h"
#include "vellum/style/style.h"
#include "vellum/style/var_subst.h"

using namespace vellum;

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "mismatch: %s\n", what);
    abort();
  }
}

class NoAncestors final : public VarElement {
 public:
  bool get_custom_property(StringId, CssTokens&, bool&) override { return false; }
  DocumentContainer* container() override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Names* names = new Names();
  static DeclarationCache* warm = new DeclarationCache();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  testing::RecordingContainer container;
  for (DocumentContainer* c : {static_cast<DocumentContainer*>(nullptr),
                               static_cast<DocumentContainer*>(&container)}) {
    Style slow;
    slow.add_text_slow(*names, text, "", c);
    const std::string expected = slow.describe(*names);
    // Fast path with the shared cache, twice (the second time from the cache).
    for (int round = 0; round < 2; ++round) {
      Style fast;
      fast.add_text(*names, *warm, text, "", c);
      check(fast.describe(*names) == expected, "fast path and whole-text parse differ");
    }
    // A cold cache.
    DeclarationCache cold;
    Style fresh;
    fresh.add_text(*names, cold, text, "", c);
    check(fresh.describe(*names) == expected, "cold and warm cache differ");
    // Substitution and merging stay bounded.
    NoAncestors none;
    slow.subst_vars(*names, none);
    Style merged;
    merged.combine(slow);
    merged.combine(slow);
  }
  return 0;
}
