// Feeds arbitrary bytes to a FrameReader over an in-memory stream.
//
// Input: byte 0 picks the side (bit 0) and the bound (bits 1-4); byte 1 is the most a single
// read delivers (0: no limit); the rest is the stream. Every frame the reader accepts must
// encode back to exactly the bytes it was read from, leave what its shape does not fill empty,
// and the first string of each frame, kept, must still hold its bytes after the next frame.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "stream/frame.h"
#include "stream/frame_reader.h"
#include "stream/memory_stream.h"

using namespace zwidget_stream;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Side from = (data[0] & 1) ? Side::Engine : Side::Host;
  // The session's two bounds, and smaller ones that keep most runs fast (a length near a large
  // bound makes the reader allocate that much before the stream ends).
  static constexpr uint32_t kBounds[] = {kFrameBound, kOpeningBound, 5,     9,     13,    17,
                                         64,          256,           4096,  65531, 65532, 65533,
                                         65536,       65537,         70000, 262144};
  const uint32_t bound = kBounds[(data[0] >> 1) & 15];
  const size_t chunk = data[1] == 0 ? static_cast<size_t>(-1) : data[1];
  const uint8_t* input = data + 2;
  const size_t input_size = size - 2;

  MemoryStream stream(input, input_size, chunk);
  FrameReader reader(stream, from);
  size_t at = 0;
  FieldBytes kept;
  const uint8_t* kept_at = nullptr;
  size_t kept_size = 0;
  for (;;) {
    auto r = reader.next(bound);
    if (!r) break;
    if (!r->has_value()) {
      ZW_ASSERT(at == input_size, "a clean end only after the last byte");
      break;
    }
    const StreamFrame& f = **r;
    const Shape s = shape(f.kind);
    ZW_ASSERT(s.side == from, "a frame of the reader's side");
    ZW_ASSERT(s.connection == (f.runtime == 0), "a frame of its level");
    std::vector<FieldValue> values;
    size_t strings = 0, doubles = 0;
    for (const char letter : s.letters) {
      switch (letter) {
        case 'f': values.emplace_back(f.doubles[doubles++]); break;
        case 'i': values.emplace_back(f.integer); break;
        case 'b': values.emplace_back(f.boolean); break;
        default: values.emplace_back(f.strings[strings++]); break;
      }
    }
    bool has_integer = false, has_boolean = false;
    for (const char letter : s.letters) {
      has_integer |= letter == 'i';
      has_boolean |= letter == 'b';
    }
    for (size_t i = strings; i < f.strings.size(); ++i) ZW_ASSERT(f.strings[i].empty(), "an unfilled string");
    for (size_t i = doubles; i < f.doubles.size(); ++i) ZW_ASSERT(f.doubles[i] == 0, "an unfilled double");
    ZW_ASSERT(has_integer || f.integer == 0, "an unfilled integer");
    ZW_ASSERT(has_boolean || !f.boolean, "an unfilled bool");
    // The last frame's kept string still holds its bytes; keep this one's first string.
    if (kept_at != nullptr) {
      ZW_ASSERT(kept.view() == std::string_view(reinterpret_cast<const char*>(kept_at), kept_size),
                "a kept string keeps its bytes");
    }
    kept_at = nullptr;
    if (strings != 0) {
      // Where the first string's bytes sit in the input: after the frame's 9 header bytes, the
      // fixed fields before it and its 4-byte count.
      size_t offset = 9;
      for (const char letter : s.letters) {
        if (letter == 's') break;
        offset += letter == 'b' ? 1 : 8;
      }
      kept_at = input + at + offset + 4;
      kept_size = f.strings[0].size();
      kept = reader.keep(f.strings[0]);
    }
    const std::optional<zw::Bytes> again = encode(f.runtime, f.kind.to_u8(), bound, values);
    ZW_ASSERT(again.has_value(), "an accepted frame encodes");
    ZW_ASSERT(at + again->size() <= input_size, "a frame inside the input");
    ZW_ASSERT(std::memcmp(again->data(), input + at, again->size()) == 0,
              "an accepted frame encodes to its own bytes");
    at += again->size();
  }
  return 0;
}
