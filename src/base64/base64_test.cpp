#include "base64/base64.h"

#include <gtest/gtest.h>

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
  };
  for (const auto& c : cases) EXPECT_EQ(forgiving_decode(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace zwidget_base64
