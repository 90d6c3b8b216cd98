// atob and btoa against node 20's answers to 120,000 generated inputs (whitespace, padding,
// invalid characters, code points above U+00FF, lone surrogates), recorded once by
// tools/gen/base64_node/gen.js; the inputs come from the same xorshift64* sequence here.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "vemla-safe/vemla_embed/engine.h"

namespace vemla_embed {
namespace {

// The state never becomes zero: the seed is not, and each shift-and-xor step is reversible. The
// shifts, the multiplier and the number of draws per input must match the recording, since one
// extra draw shifts the inputs after it.
struct Generator {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint64_t rand() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
  }
  // Takes the high 32 bits and gives 0 to n - 1; n must not be zero.
  uint32_t next(uint32_t n) { return static_cast<uint32_t>((rand() >> 32) % n); }
};

void push_code_point(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string atob_input(Generator& g) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Unlike the other five, '\v' is not whitespace to atob, so it makes the input invalid.
  static const char kBlanks[] = {' ', '\t', '\n', '\f', '\r', '\v'};
  static const char kInvalid[] = {'!', '-', '_', '.', '*', '~'};
  static const uint32_t kWide[] = {0xE9, 0x100, 0x20AC, 0x1F600};
  std::string s;
  for (uint32_t n = g.next(13); n > 0; --n) {
    // Out of 100: 88 alphabet, 3 '=', 6 blanks, 1 invalid, 2 wide. Each kind but '=' takes a
    // second draw.
    const uint32_t r = g.next(100);
    if (r < 88) s.push_back(kAlphabet[g.next(64)]);
    else if (r < 91) s.push_back('=');
    else if (r < 97) s.push_back(kBlanks[g.next(6)]);
    else if (r < 98) s.push_back(kInvalid[g.next(6)]);
    else push_code_point(s, kWide[g.next(4)]);
  }
  return s;
}

std::string btoa_input(Generator& g) {
  static const uint32_t kWide[] = {0x100, 0x20AC};
  std::string s;
  for (uint32_t n = g.next(13); n > 0; --n) {
    // Out of 100: 60 ASCII (NUL included), 38 from U+0080 to U+00FF, 1 above that and 1 surrogate;
    // btoa rejects the last two kinds.
    const uint32_t r = g.next(100);
    if (r < 60) push_code_point(s, g.next(128));
    else if (r < 98) push_code_point(s, 128 + g.next(128));
    else if (r < 99) push_code_point(s, kWide[g.next(2)]);
    else push_code_point(s, 0xD800);  // a lone surrogate, as WTF-8
  }
  return s;
}

TEST(Base64Globals, AgreeWithNodeOnGeneratedInputs) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/widget/base64_node.txt");
  ASSERT_TRUE(in) << "the recorded node answers are missing";
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) {
    // The answers of t begin with '=' or '!', so even an empty result is not an empty line here,
    // nor taken for a comment.
    if (!line.empty() && line[0] != '#') expected.push_back(line);
  }
  ASSERT_EQ(expected.size(), 120000u);

  auto made = Engine::create(0, 0, std::make_shared<NoHost>());
  ASSERT_TRUE(made);
  Engine& engine = **made;
  // codes maps a one-character string to its value, so t can write atob's bytes as hex:
  // atob('YQ==') gives '=61' and btoa('a') gives '=YQ=='. A rejected input becomes the text
  // '!InvalidCharacterError:5'.
  ASSERT_TRUE(engine.evaluate(
      "var hex = '0123456789abcdef', codes = {};"
      "for (var c = 0; c < 256; c++) codes[eval('\"\\\\u00' + hex[c >> 4] + hex[c & 15] + '\"')] = c;"
      "function t(kind, s) {"
      "  try {"
      "    if (kind === 'b') return '=' + btoa(s);"
      "    var d = atob(s), h = '=';"
      "    for (var i = 0; i < d.length; i++) { var c = codes[d[i]]; h += hex[c >> 4] + hex[c & 15]; }"
      "    return h;"
      "  } catch (e) { return '!' + e.name + ':' + e.code; }"
      "}", false));
  // One generator serves the whole loop, so an input depends on all the cases before it and none
  // can be skipped or reordered.
  Generator g;
  size_t mismatches = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const bool is_atob = i % 2 == 0;
    const std::string input = is_atob ? atob_input(g) : btoa_input(g);
    auto r = engine.call("t", {is_atob ? "a" : "b", input});
    // What atob and btoa throw comes back as text, so an error here means the call itself failed,
    // and it ends the test.
    ASSERT_TRUE(r) << r.error().display();
    if (r->text != expected[i] && ++mismatches <= 10) {
      ADD_FAILURE() << "case " << i << (is_atob ? " atob(" : " btoa(") << input << "): " << r->text << " != " << expected[i];
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace vemla_embed
