#pragma once
// The caps a fuzz input runs under: its first byte picks the system's caps or small ones, so
// that the cap checks themselves are reached by short inputs.

#include <cstddef>
#include <cstdint>

#include "wire/values.h"

namespace zwidget_wire::fuzz {

inline WireCaps caps_for(uint8_t selector) {
  WireCaps caps;
  if (selector & 1) {
    caps.max_paint_ops = 8 + (selector >> 4);
    caps.max_canvas_ops = 4 + (selector >> 5);
    caps.max_verbs = 16;
    caps.max_floats = 16;
    caps.max_stops = 4;
    caps.max_segments = 3;
    caps.max_subpaths = 3;
    caps.max_text_bytes = 32;
    caps.max_blob_bytes = 64;
    caps.max_rects = 4;
    caps.max_message_bytes = 4096;
    caps.max_string_bytes = 64;
    caps.max_image_source_bytes = 128;
    caps.max_messages = 8;
    caps.max_widths = 6;
    caps.max_widths_text_bytes = 48;
    caps.max_frame_bytes = 2048;
    caps.max_delta_bytes = 512;
  }
  return caps;
}

}  // namespace zwidget_wire::fuzz
