#pragma once
// A PNG writer for developer tools: 8-bit RGBA, one IDAT of stored (uncompressed) deflate blocks
// with its CRC-32 and Adler-32. Pictures are large but exact and need no library.

#include <cstdint>
#include <string>
#include <vector>

namespace zw_raster {

// The PNG file of a width × height image of RGBA bytes, rows top to bottom.
std::string encode_png(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace zw_raster
