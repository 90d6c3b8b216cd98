// Checks the encoder and the reader against frames written down independently of them
// (testdata/stream/kinds.txt), one of every kind.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "stream/frame.h"
#include "stream/frame_reader.h"
#include "stream/memory_stream.h"

namespace zwidget_stream {
namespace {

// Reads two digits per byte, so "10000000" becomes 16, 0, 0, 0. Writing the test as i + 1 < size,
// not i < size - 1, keeps an empty string from wrapping around.
zw::Bytes from_hex(const std::string& hex) {
  zw::Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

TEST(WrittenFrames, EncodeAndReadMatchEveryKind) {
  std::ifstream file(ZW_SOURCE_DIR "/testdata/stream/kinds.txt");
  ASSERT_TRUE(file.good());
  std::set<int> seen;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    int kind = 0;
    uint32_t runtime = 0;
    std::string hex;
    in >> kind >> runtime >> hex;
    const zw::Bytes written = from_hex(hex);
    const Shape s = *shape(uint8_t(kind));

    // The values by the file's rule.
    std::vector<std::string> texts;
    // The values hold views into these strings. Without the reserve, growth could move a short
    // string, whose characters may sit inside the object, and leave earlier views dangling.
    texts.reserve(s.count);
    std::vector<FieldValue> values;
    // Each value depends on the kind and the field's position: kind 7 gets 3.5, 7 and 10.5, and
    // kind 17 gets 17000 and "bb".
    for (size_t n = 0; n < s.letters.size(); ++n) {
      switch (s.letters[n]) {
        case 'f': values.emplace_back((n + 1) * 0.5 * kind); break;
        case 'i': values.emplace_back(int64_t(kind) * 1000 + int64_t(n)); break;
        case 'b': values.emplace_back(true); break;
        default:
          texts.emplace_back(n + 1, char('a' + n));
          values.emplace_back(std::string_view(texts.back()));
          break;
      }
    }
    EXPECT_EQ(encode(runtime, uint8_t(kind), kFrameBound, values), written) << kind;

    MemoryStream stream(written);
    // The reader is given the side that sends this kind, and a new one per line keeps frames
    // independent.
    FrameReader reader(stream, s.side);
    auto r = reader.next(kFrameBound);
    ASSERT_TRUE(r.ok()) << kind << ": " << r.error();
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ((*r)->kind.to_u8(), kind);
    EXPECT_EQ((*r)->runtime, runtime);
    seen.insert(kind);
  }
  // A set counts distinct kinds, so a repeated line cannot stand in for a missing one.
  EXPECT_EQ(seen.size(), 58u);
}

}  // namespace
}  // namespace zwidget_stream
