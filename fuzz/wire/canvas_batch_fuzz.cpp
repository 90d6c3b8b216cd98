// Decodes arbitrary bytes as a canvas batch blob. Whatever decodes must encode again, and that
// encoding must be a fixed point of decode and encode.

#include <cstdlib>

#include "fuzz_caps.h"
#include "wire/canvas_batch.h"

using namespace zwidget_wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const WireCaps caps = fuzz::caps_for(data[0]);
  const ByteView bytes(data + 1, size - 1);
  if (auto ops = codec::decode_batch(bytes, caps)) {
    Bytes once, twice;
    if (!codec::encode_batch(*ops, caps, once)) abort();
    auto again = codec::decode_batch(once, caps);
    if (!again || !codec::encode_batch(*again, caps, twice) || twice != once) abort();
    if (once.size() > bytes.size()) abort();
  }
  return 0;
}
