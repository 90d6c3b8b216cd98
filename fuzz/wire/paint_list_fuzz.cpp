// Decodes arbitrary bytes as a paint list blob, and as damage and metrics blobs. Whatever
// decodes must encode again, and that encoding must be a fixed point of decode and encode.

#include <cstdlib>

#include "fuzz_caps.h"
#include "wire/blobs.h"
#include "wire/paint_list.h"

using namespace zwidget_wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const WireCaps caps = fuzz::caps_for(data[0]);
  const ByteView bytes(data + 1, size - 1);

  if (auto list = codec::decode_list(bytes, caps)) {
    Bytes once, twice;
    codec::PaintStarts starts;
    if (!codec::encode_list_with_starts(*list, caps, once, starts, caps.max_delta_bytes)) abort();
    if (!starts.empty() && (starts.size() != list->size() + 1 || starts.back() != once.size()))
      abort();
    auto again = codec::decode_list(once, caps);
    if (!again || !codec::encode_list(*again, caps, twice) || twice != once) abort();
    if (once.size() > bytes.size()) abort();  // only defaults and sharing are dropped
  }
  if (auto damage = codec::decode_damage(bytes, caps)) {
    Bytes out;
    if (!codec::encode_damage(*damage, caps, out) || out != Bytes(bytes.begin(), bytes.end()))
      abort();
  }
  if (auto metrics = codec::decode_metrics(bytes)) {
    Bytes out;
    codec::encode_metrics(*metrics, out);
    if (out != Bytes(bytes.begin(), bytes.end())) abort();
  }
  return 0;
}
