#pragma once
// The intrinsic size of an image read from its header alone, as the application's platform end
// answers an image's size: PNG (IHDR), GIF (logical screen), JPEG (the first start-of-frame
// segment) and WebP (VP8, VP8L and VP8X). Nothing is decoded past the header, every read is
// bounds-checked, and an image of zero width or height, a truncated header or another format
// has no size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zwidget_image_size {

struct ImageSize {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

std::optional<ImageSize> image_header_size(std::string_view bytes);

// The body of a data: URL ("data:[MEDIATYPE][;base64],DATA"), percent-decoded, then decoded as
// forgiving base64 when the media type part ends in ";base64"; nothing for another URL or a
// body that is no base64.
std::optional<std::string> data_url_body(std::string_view url);

// image_header_size of a data: URL's body.
std::optional<ImageSize> data_url_image_size(std::string_view url);

}  // namespace zwidget_image_size
