/*
 * Checks the size readers on small hand-built headers, one for each supported form, all of width
 * 20 and height 10, so one expected value serves them all and swapped dimensions would show. The
 * same byte strings are then cut short, and separate cases cover refused headers and data: URLs.
 */
#include "image_size/image_size.h"

#include <gtest/gtest.h>

#include <string>

namespace zwidget_image_size {
namespace {

// Takes ints so that values above 127 can be listed without a narrowing error; zeros are kept,
// since each byte is appended singly.
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

// 29 bytes: the width ends at offset 20 and the height at 24, so the last five bytes are not
// needed for a size.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + bytes({0, 0, 0, 13}) + "IHDR" +
                         bytes({0, 0, 0, 20, 0, 0, 0, 10, 8, 2, 0, 0, 0});
const std::string kGif = "GIF89a" + bytes({20, 0, 10, 0, 0, 0, 0});
// SOI, an APP0 segment of 4 bytes, then SOF2 (progressive): precision 8, height 10, width 20.
const std::string kJpeg = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xFF, 0xC2, 0, 11, 8, 0, 10, 0, 20, 3});
// The RIFF and chunk sizes stay zero because the reader doesn't look at them.
const std::string kWebpLossy = "RIFF" + bytes({0, 0, 0, 0}) + "WEBPVP8 " + bytes({0, 0, 0, 0}) +
                               bytes({0, 0, 0, 0x9D, 0x01, 0x2A, 20, 0, 10, 0});
// 14 bits of width - 1 (19) and 14 of height - 1 (9): 19 | 9 << 14.
const std::string kWebpLossless = "RIFF" + bytes({0, 0, 0, 0}) + "WEBPVP8L" + bytes({0, 0, 0, 0}) +
                                  bytes({0x2F, 19, 0x40, 0x02, 0});
const std::string kWebpExtended = "RIFF" + bytes({0, 0, 0, 0}) + "WEBPVP8X" + bytes({0, 0, 0, 0}) +
                                  bytes({0, 0, 0, 0, 19, 0, 0, 9, 0, 0});

TEST(ImageHeaderSize, ReadsEachFormatsHeader) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"png", kPng},          {"gif", kGif},
                        {"jpeg", kJpeg},        {"webp lossy", kWebpLossy},
                        {"webp lossless", kWebpLossless}, {"webp extended", kWebpExtended}};
  for (const Case& c : cases) EXPECT_EQ(image_header_size(c.bytes), (ImageSize{20, 10})) << c.name;
}

TEST(ImageHeaderSize, EveryCutOfAHeaderHasNoSize) {
  // A header cut anywhere before its size ends is read as no image, never past its end.
  for (const std::string& full : {kPng, kGif, kJpeg, kWebpLossy, kWebpLossless, kWebpExtended}) {
    // Some cuts fall after the size fields and still give a size, such as 24 of the PNG's 29
    // bytes, so the loop only demands that a size, if given, is right.
    for (size_t n = 0; n + 1 < full.size(); ++n) {
      const auto got = image_header_size(std::string_view(full).substr(0, n));
      if (got) {
        EXPECT_EQ(*got, (ImageSize{20, 10})) << n;
      }
    }
  }
  // One byte short of the size: the PNG loses the height's last byte, the JPEG below the width's
  // low byte at offset 17.
  EXPECT_EQ(image_header_size(std::string_view(kPng).substr(0, 23)), std::nullopt);
  EXPECT_EQ(image_header_size(std::string_view(kJpeg).substr(0, 17)), std::nullopt);
}

TEST(ImageHeaderSize, RefusesWhatIsNoSizedImage) {
  EXPECT_EQ(image_header_size("GIF89a" + bytes({0, 0, 10, 0})), std::nullopt);  // zero width
  EXPECT_EQ(image_header_size("<svg/>"), std::nullopt);
  EXPECT_EQ(image_header_size(bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 1})), std::nullopt);  // a length below 2
  EXPECT_EQ(image_header_size(bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 4})), std::nullopt);  // scan before a frame
}

TEST(DataUrl, DecodesBase64AndPercentBodies) {
  struct Case {
    std::string_view url;
    std::optional<std::string> body;
  };
  // The second row mixes letter case, a space before the comma and one inside the base64; in the
  // third, "%zz" is no hex pair and stays as it is.
  const Case cases[] = {
      {"data:image/gif;base64,R0lG", std::string("GIF")},
      {"DATA:image/gif;BASE64 ,R0 lG", std::string("GIF")},
      {"data:,a%20b%zz", std::string("a b%zz")},
      {"data:text/plain;charset=utf-8,x", std::string("x")},
      {"data:image/gif;base64,R", std::nullopt},  // no base64
      {"data:image/gif;base64", std::nullopt},    // no comma
      {"https://example.com/a.png", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(data_url_body(c.url), c.body) << c.url;
}

TEST(DataUrl, GivesTheSizeOfItsImage) {
  // The base64 text decodes to the same 13 bytes as kGif.
  EXPECT_EQ(data_url_image_size("data:image/gif;base64,R0lGODlhFAAKAAAAAA=="), (ImageSize{20, 10}));
  EXPECT_EQ(data_url_image_size("data:text/plain,hello"), std::nullopt);
}

}  // namespace
}  // namespace zwidget_image_size
