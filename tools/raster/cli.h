#pragma once
// What the picture tools share on their command line: a number option within a range, and
// writing a canvas as a PNG file.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "raster/canvas.h"
#include "raster/png.h"

namespace zw_raster {

// The number of an option's text when it is one and within [lo, hi].
inline std::optional<float> number_in_range(std::string_view text, float lo, float hi) {
  const std::string s(text);
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !(v >= lo) || !(v <= hi)) return std::nullopt;
  return v;
}

// Writes the canvas over white; false (with "TOOL: cannot write PATH" on stderr) on failure.
inline bool write_png_file(std::string_view tool, const std::string& path, const Canvas& canvas) {
  const std::string png = encode_png(uint32_t(canvas.width()), uint32_t(canvas.height()),
                                     canvas.rgba_over_white());
  FILE* f = std::fopen(path.c_str(), "wb");
  const bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
  if (f && std::fclose(f) != 0) return false;
  if (!ok) std::fprintf(stderr, "%.*s: cannot write %s\n", int(tool.size()), tool.data(), path.c_str());
  return ok;
}

}  // namespace zw_raster
