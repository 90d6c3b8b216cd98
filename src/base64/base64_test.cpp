#include "base64/base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zwidget_base64 {
namespace {

TEST(Base64, KnownTexts) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"", ""},
      {std::string(1, '\0'), "AA=="},
      {std::string(2, '\0'), "AAA="},
      {std::string(3, '\0'), "AAAA"},
      {"abc", "YWJj"},
      {"\xFB\xFF", "+/8="},
      {"\xFF\xFF\xFF", "////"},
      // RFC 4648, section 10.
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) EXPECT_EQ(encode(c.bytes), c.text) << c.text;
}

// A plain decoder, only to check that every byte survives and every length is exact.
std::string decode(const std::string& text) {
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    acc = acc << 6 | uint32_t(alphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(char((acc >> bits) & 0xFF));
    }
  }
  return out;
}

TEST(Base64, EveryLengthAndByteRoundTrips) {
  std::mt19937 rng(7);
  for (size_t n = 0; n < 300; ++n) {
    std::string bytes(n, '\0');
    for (char& b : bytes) b = char(rng());
    const std::string text = encode(bytes);
    EXPECT_EQ(text.size(), 4 * ((n + 2) / 3)) << n;
    EXPECT_EQ(text.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(decode(text), bytes) << n;
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(char(b));
  EXPECT_EQ(decode(encode(all)), all);
}

TEST(Base64, SpanAndTextAgree) {
  const std::vector<uint8_t> bytes = {0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20};
  EXPECT_EQ(encode(bytes), "ABCDEFGHIA==");
  EXPECT_EQ(encode(std::string_view("\x00\x10\x83\x10\x51\x87\x20", 7)), "ABCDEFGHIA==");
}

}  // namespace
}  // namespace zwidget_base64

namespace zwidget_base64 {
namespace {

TEST(Base64, ForgivingDecode) {
  struct Case {
    std::string text;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"", std::string()},
      {"QQ==", std::string("A")},
      {"QQ", std::string("A")},
      {" Q\tQ\n=\f=\r", std::string("A")},
      {"QR==", std::string("A")},  // leftover bits dropped unchecked
      {"QUI=", std::string("AB")},
      {"TWFu", std::string("Man")},
      {"/w==", std::string("\xFF")},
      {"QQ=", std::nullopt},       // length 3: the "=" stays and is no alphabet byte
      {"Q", std::nullopt},         // 4k + 1
      {"QQ\v==", std::nullopt},    // a vertical tab is not dropped
      {"Q===", std::nullopt},
      {"QQ=a", std::nullopt},
      {"A-B_", std::nullopt},
      // Whole groups first, then whitespace, padding or a bad byte later in the text.
      {"TWFuTWFu", std::string("ManMan")},
      {"TWFu TWFu", std::string("ManMan")},
      {"TWFuTW Fu", std::string("ManMan")},
      {"TWFuTWFuQQ==", std::string("ManManA")},
      {"TWFuTWFuQQ", std::string("ManManA")},
      {"TWFuTWFuQUI=", std::string("ManManAB")},
      {"TWFuTWFu\nQQ==\n", std::string("ManManA")},
      {"TWFuTWFuQ", std::nullopt},
      {"TWFuTWFuQQ=", std::nullopt},
      {"TWFuTWFuQ===", std::nullopt},
      {"TWFuTWFu====", std::nullopt},
      {"TWFu=WFu", std::nullopt},
      {"TWFuTWF\v", std::nullopt},
      {"TWFuTW-u", std::nullopt},
      {"TWFuTWFu=", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(forgiving_decode(c.text), c.bytes) << c.text;
}

// The forgiving decode against a plain reading of its steps, over random texts of alphabet bytes,
// whitespace, "=" and a few bad bytes, so that the fast path hands over at every place.
std::optional<std::string> plain_forgiving_decode(const std::string& text) {
  std::string data;
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ') data.push_back(c);
  }
  if (!data.empty() && data.size() % 4 == 0 && data.back() == '=') {
    data.pop_back();
    if (data.back() == '=') data.pop_back();
  }
  if (data.size() % 4 == 1) return std::nullopt;
  const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (char c : data) {
    if (alphabet.find(c) == std::string_view::npos) return std::nullopt;
  }
  return decode(data);
}

TEST(Base64, ForgivingDecodeAgreesWithItsSteps) {
  const std::string pool = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 rng(11);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(rng() % 40, '\0');
    for (char& b : bytes) b = char(rng());
    std::string text = encode(bytes);
    // Up to three edits: a blank, a removed "=", a bad byte, an extra "=".
    const int edits = static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = rng() % (text.size() + 1);
      switch (rng() % 5) {
        case 0: text.insert(at, 1, " \t\n\f\r"[rng() % 5]); break;
        case 1: if (text.back() == '=') text.pop_back(); break;
        case 2: text.insert(at, 1, rng() % 2 ? '-' : '\v'); break;
        case 3: text.insert(at, 1, '='); break;
        default: text[at % text.size()] = pool[rng() % pool.size()]; break;
      }
    }
    EXPECT_EQ(forgiving_decode(text), plain_forgiving_decode(text)) << text;
  }
}

// The vector and scalar decoders against each other and the plain steps, over long texts (many
// 32-byte blocks) with an edit anywhere, so the vector part hands over at every place, and with
// the ASCII flag checked against the bytes.
TEST(Base64, DecodePathsAgree) {
  const std::string pool = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 rng(12);
  for (int round = 0; round < 4000; ++round) {
    std::string bytes(rng() % 400, '\0');
    const bool ascii_only = rng() % 2 == 0;
    for (char& b : bytes) b = char(ascii_only ? rng() % 128 : rng() % 256);
    std::string text = encode(bytes);
    if (!text.empty() && rng() % 2 == 0) {
      const size_t at = rng() % text.size();
      switch (rng() % 4) {
        case 0: text.insert(at, 1, " \t\n\f\r"[rng() % 5]); break;
        case 1: text[at] = char(rng() % 256); break;
        case 2: text.insert(at, 1, '='); break;
        default: text[at] = pool[rng() % pool.size()]; break;
      }
    }
    const std::optional<std::string> want = plain_forgiving_decode(text);
    for (DecodePath path : {DecodePath::Best, DecodePath::Scalar}) {
      const std::optional<Decoded> got = forgiving_decode_checked(text, path);
      ASSERT_EQ(got.has_value(), want.has_value()) << text;
      if (!got) continue;
      ASSERT_EQ(got->bytes, *want) << text;
      const bool ascii = std::all_of(want->begin(), want->end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
      EXPECT_EQ(got->ascii, ascii) << text;
    }
  }
  EXPECT_TRUE(decode_path_available(DecodePath::Scalar));
}

// Every byte value at every place of a 32-byte block: the vector validation and translation
// tables against the alphabet.
TEST(Base64, EveryByteInABlock) {
  const std::string block = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldY";  // 32 alphabet bytes
  for (size_t at = 0; at < 32; ++at) {
    for (int v = 0; v < 256; ++v) {
      std::string text = block + block;
      text[at] = static_cast<char>(v);
      const std::optional<std::string> want = plain_forgiving_decode(text);
      const std::optional<Decoded> got = forgiving_decode_checked(text, DecodePath::Best);
      ASSERT_EQ(got.has_value(), want.has_value()) << at << " " << v;
      if (got) {
        ASSERT_EQ(got->bytes, *want) << at << " " << v;
      }
    }
  }
}

}  // namespace
}  // namespace zwidget_base64
