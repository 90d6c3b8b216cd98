// Markup with style text → create_updatable → layout at a width → paint, culled against a clip
// and whole, into the paint tests' checking host. Nothing may crash, every clip, group and
// suspend/resume pair is balanced and no number that is not finite reaches the container. Then
// a layout at another width: the ink kept for every box must equal the ink made from scratch.
//
// Input: a first byte that picks the width (and the clip), then the master sheet up to the first
// NUL byte, then the markup (which may carry its own <style> sheets).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "vellum/document/document.h"
#include "vellum/layout/layout.h"
#include "vellum/paint/paint.h"
#include "vellum/paint/testing/paint_log_host.h"
#include "vellum/style/declaration_cache.h"

namespace {

constexpr size_t kMaxInput = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  const uint8_t seed = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t nul = rest.find('\0');
  const std::string_view master = nul == std::string_view::npos ? "" : rest.substr(0, nul);
  const std::string_view markup = nul == std::string_view::npos ? rest : rest.substr(nul + 1);

  static vellum::Names names;
  vellum::layout::install_layout_hooks();
  vellum::testing::PaintLogHost host;
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  vellum::Document d = vellum::Document::create_updatable(markup, master, cx);
  d.pixel_ratio = (seed & 3) == 3 ? 1.5f : float((seed & 3) + 1);
  const float width = float(seed) * 4;
  vellum::layout::Layout(d, cx).layout_document(width);
  host.clear();

  vellum::paint::PaintState state;
  {
    vellum::paint::Paint p(d, cx, state);
    p.draw(0, vellum::Position{float(seed % 50), float(seed % 70), width / 2 + 1, 300}, true, 0, 0);
  }
  host.finish_or_die();
  {
    // A second frame reuses the ink cache; the whole document, without a clip.
    vellum::paint::Paint p(d, cx, state);
    p.draw(0, std::nullopt, false, 3.5f, -7.25f);
  }
  host.finish_or_die();
  vellum::layout::Layout(d, cx).layout_document(width * 0.75f + 13);
  {
    vellum::paint::Paint p(d, cx, state);
    std::string why;
    if (!p.kept_ink_matches(&why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      ::zw::fatal("kept ink equals ink made from scratch");
    }
  }
  return 0;
}
