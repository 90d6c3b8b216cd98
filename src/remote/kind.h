#pragma once
// The kinds of the remote protocol between the renderer end and the platform end, and the
// small classifiers both ends share.
//
// Every message begins with its kind byte and the version byte 1, then packed little-endian
// fields. Kinds 1-8 are platform input, 32-36 answers to requests, 64-73 renderer output and
// 96-100 renderer requests that wait for an answer.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zwidget_remote {

inline constexpr uint8_t kVersion = 1;

enum class Kind : uint8_t {
  frame_request = 1,
  set_width = 2,
  set_max_height = 3,
  set_theme = 4,
  touch = 5,
  hover = 6,
  clear_selection = 7,
  claim_query = 8,
  font_answer = 32,
  width_answer = 33,
  image_answer = 34,
  pixels_answer = 35,
  widths_answer = 36,
  frame = 64,
  state = 65,
  messages = 66,
  pointer = 67,
  selection = 68,
  claim_answer = 69,
  font_release = 70,
  canvas_run = 71,
  canvas_release = 72,
  frame_delta = 73,
  font_request = 96,
  width_request = 97,
  image_request = 98,
  pixels_request = 99,
  widths_request = 100,
};

// The kind for one of the 28 kind bytes; no kind for every other byte.
std::optional<Kind> kind_from_u8(uint8_t byte);

// The kind of a message: that of byte 0 when the message has at least two bytes and byte 1 is
// the version 1. Nothing else is checked.
std::optional<Kind> kind_of(std::span<const uint8_t> message);

// Whether a renderer JSON message type is one that the renderer end forwards to the platform:
// exactly "size", "limit", "bubble", "gesture" or "violation".
bool is_platform_message(std::string_view type);

}  // namespace zwidget_remote
