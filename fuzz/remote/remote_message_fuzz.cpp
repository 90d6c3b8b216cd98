// Decodes arbitrary bytes as every remote protocol message, frames and deltas included. A
// message that decodes must encode again to the same bytes (frames and canvas runs: to a fixed
// point, since their blobs may carry defaults explicitly). A delta is also rebuilt against a
// base cut from the input.

#include <cstdlib>

#include "../wire/fuzz_caps.h"
#include "remote/frame.h"
#include "remote/messages.h"

using namespace zwidget_remote;

namespace {

template <typename T>
void exact(ByteView bytes, const WireCaps& caps) {
  auto v = T::decode(bytes, caps);
  if (!v) return;
  Bytes out;
  if (!v->encode(caps, out) || out != Bytes(bytes.begin(), bytes.end())) abort();
}

template <typename T>
void fixed_point(ByteView bytes, const WireCaps& caps) {
  auto v = T::decode(bytes, caps);
  if (!v) return;
  Bytes once, twice;
  if (!v->encode(caps, once)) abort();
  auto again = T::decode(once, caps);
  if (!again || !again->encode(caps, twice) || twice != once) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const WireCaps caps = zwidget_wire::fuzz::caps_for(data[0]);
  // The second byte cuts a base for rebuild and requests for the answers out of the input.
  const uint8_t side = data[1];
  const ByteView bytes(data + 2, size - 2);

  (void)kind_of(bytes);
  exact<FrameRequest>(bytes, caps);
  exact<SetWidth>(bytes, caps);
  exact<SetMaxHeight>(bytes, caps);
  exact<SetTheme>(bytes, caps);
  exact<Touch>(bytes, caps);
  exact<Hover>(bytes, caps);
  exact<ClearSelection>(bytes, caps);
  exact<ClaimQuery>(bytes, caps);
  exact<FontAnswer>(bytes, caps);
  exact<WidthAnswer>(bytes, caps);
  exact<ImageAnswer>(bytes, caps);
  exact<State>(bytes, caps);
  exact<Messages>(bytes, caps);
  exact<Pointer>(bytes, caps);
  exact<Selection>(bytes, caps);
  exact<ClaimAnswer>(bytes, caps);
  exact<FontRelease>(bytes, caps);
  exact<CanvasRelease>(bytes, caps);
  exact<FontRequest>(bytes, caps);
  exact<WidthRequest>(bytes, caps);
  exact<ImageRequest>(bytes, caps);
  exact<PixelsRequest>(bytes, caps);
  exact<WidthsRequest>(bytes, caps);
  exact<FrameDelta>(bytes, caps);
  fixed_point<CanvasRun>(bytes, caps);
  fixed_point<Frame>(bytes, caps);

  const PixelsRequest pixels{0, 0, 0, side & 15, side >> 4};
  if (auto v = PixelsAnswer::decode(bytes, pixels, caps)) {
    Bytes out;
    if (!v->encode(caps, out) || out != Bytes(bytes.begin(), bytes.end())) abort();
  }
  WidthsRequest widths;
  widths.entries.resize(side % 5, WidthsEntry{1, "w"});
  if (auto v = WidthsAnswer::decode(bytes, widths, caps)) {
    Bytes out;
    if (!v->encode(caps, out) || out != Bytes(bytes.begin(), bytes.end())) abort();
  }

  if (auto ids = delta_ids(bytes)) {
    const size_t cut = std::min<size_t>(bytes.size(), size_t(side) * 4);
    const ByteView base = bytes.first(cut);
    auto scan = delta_scan(bytes, caps);
    auto rebuilt = rebuild(bytes, caps, ids->base, base);
    if (rebuilt) {
      if (!scan || scan->total != rebuilt->paint_list.size()) abort();
      Bytes frame;
      if (!rebuilt->frame.encode(caps, frame)) abort();
    }
  }
  return 0;
}
