// The hosted container under random input. The first byte picks what runs:
// - even: the rest is a master sheet up to the first NUL byte, then markup; the page is made,
//   laid out at a width the byte picks and painted by paint_document twice (the second pass
//   replays cached SVG groups). Every list must hold finite numbers only, balanced clips and
//   groups, and survive the paint list codec unchanged.
// - odd: the rest goes to the text and source scanners (data_mime, scan_canvas_source, the
//   break points and the spacing units), whose answers must cover the text in order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "document/testing/engine_page.h"
#include "wire/paint_list.h"

namespace {

constexpr size_t kMaxInput = 8192;
using zwidget_document::PaintCommand;
using zwidget_document::PaintKind;

bool finite(float v) { return std::isfinite(v); }

void check_list(const std::vector<PaintCommand>& list) {
  int clips = 0, groups = 0;
  for (const PaintCommand& c : list) {
    for (float v : {c.rect.x, c.rect.y, c.rect.width, c.rect.height, c.rect2.x, c.rect2.y,
                    c.rect2.width, c.rect2.height, c.width, c.alpha, c.transform.a, c.transform.b,
                    c.transform.c, c.transform.d, c.transform.e, c.transform.f})
      if (!finite(v)) ::zw::fatal("a paint command carries a number that is not finite");
    for (float v : c.radii)
      if (!finite(v)) ::zw::fatal("a paint command carries a radius that is not finite");
    if (c.path)
      for (float v : c.path->coords)
        if (!finite(v)) ::zw::fatal("a paint path carries a point that is not finite");
    if (c.kind == PaintKind::push_clip) ++clips;
    if (c.kind == PaintKind::pop_clip && --clips < 0) ::zw::fatal("a clip popped before it opened");
    if (c.kind == PaintKind::begin_group || c.kind == PaintKind::begin_filter) ++groups;
    if ((c.kind == PaintKind::end_group || c.kind == PaintKind::end_filter) && --groups < 0)
      ::zw::fatal("a group ended before it began");
  }
  if (clips != 0 || groups != 0) ::zw::fatal("clips and groups are balanced at the end of a list");
  const zwidget_wire::WireCaps caps;
  zwidget_wire::Bytes blob, again;
  if (!zwidget_wire::codec::encode_list(list, caps, blob)) ::zw::fatal("a paint list encodes");
  auto back = zwidget_wire::codec::decode_list(blob, caps);
  if (!back.ok() || !zwidget_wire::codec::encode_list(back.value(), caps, again) || again != blob)
    ::zw::fatal("a paint list survives the codec");
}

void scan(std::string_view text) {
  (void)zwidget_document::data_mime(text);
  (void)zwidget_document::scan_canvas_source(text);
  const std::vector<uint32_t> points = zwidget_document::breaker_points(text);
  if (points.empty() || points.front() != 0 || points.back() != text.size())
    ::zw::fatal("break points run from 0 to the text's length");
  for (size_t i = 1; i < points.size(); ++i)
    if (points[i] <= points[i - 1]) ::zw::fatal("break points ascend");
  size_t at = 0;
  for (std::string_view unit : zwidget_document::spacing_units(text)) {
    if (unit.empty() || unit.data() != text.data() + at) ::zw::fatal("letter units cover the text");
    at += unit.size();
  }
  if (at != text.size()) ::zw::fatal("letter units cover the text");
  at = 0;
  for (std::string_view unit : zwidget_document::spacing_words(text)) {
    if (unit.empty() || unit.data() != text.data() + at) ::zw::fatal("word units cover the text");
    at += unit.size();
  }
  if (at != text.size()) ::zw::fatal("word units cover the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  const uint8_t seed = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (seed & 1) {
    scan(rest);
    return 0;
  }
  const size_t nul = rest.find('\0');
  const std::string_view master = nul == std::string_view::npos ? "" : rest.substr(0, nul);
  const std::string_view markup = nul == std::string_view::npos ? rest : rest.substr(nul + 1);
  zwidget_document::testing::EnginePage page;
  page.c.heavy = (seed & 0x80) != 0;
  page.c.device_pixel_ratio = (seed & 2) ? 2 : 1;
  page.load(markup, float(seed) * 3 + 1, master);
  std::vector<PaintCommand> first = page.paint();
  check_list(first);
  page.c.recycle(std::move(first));
  check_list(page.paint());
  return 0;
}
