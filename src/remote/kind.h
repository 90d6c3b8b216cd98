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

// The one table of message kinds, each row X(name, byte); the enum, kind_from_u8 and kind_name
// are generated from it.
#define ZW_REMOTE_KINDS(X)                                                                         \
  /* Platform input. */                                                                            \
  X(frame_request, 1)                                                                              \
  X(set_width, 2)                                                                                  \
  X(set_max_height, 3)                                                                             \
  X(set_theme, 4)                                                                                  \
  X(touch, 5)                                                                                      \
  X(hover, 6)                                                                                      \
  X(clear_selection, 7)                                                                            \
  X(claim_query, 8)                                                                                \
  /* Answers to the renderer's requests. */                                                        \
  X(font_answer, 32)                                                                               \
  X(width_answer, 33)                                                                              \
  X(image_answer, 34)                                                                              \
  X(pixels_answer, 35)                                                                             \
  X(widths_answer, 36)                                                                             \
  /* Renderer output. */                                                                           \
  X(frame, 64)                                                                                     \
  X(state, 65)                                                                                     \
  X(messages, 66)                                                                                  \
  X(pointer, 67)                                                                                   \
  X(selection, 68)                                                                                 \
  X(claim_answer, 69)                                                                              \
  X(font_release, 70)                                                                              \
  X(canvas_run, 71)                                                                                \
  X(canvas_release, 72)                                                                            \
  X(frame_delta, 73)                                                                               \
  /* Renderer requests that wait for an answer. */                                                 \
  X(font_request, 96)                                                                              \
  X(width_request, 97)                                                                             \
  X(image_request, 98)                                                                             \
  X(pixels_request, 99)                                                                            \
  X(widths_request, 100)

enum class Kind : uint8_t {
#define ZW_REMOTE_KIND_ID(name, byte) name = byte,
  ZW_REMOTE_KINDS(ZW_REMOTE_KIND_ID)
#undef ZW_REMOTE_KIND_ID
};

// The kind for one of the 28 kind bytes; no kind for every other byte.
std::optional<Kind> kind_from_u8(uint8_t byte);

// The kind's name in the table, e.g. "frame_request".
std::string_view kind_name(Kind kind);

// The kind of a message: that of byte 0 when the message has at least two bytes and byte 1 is
// the version 1. Nothing else is checked.
std::optional<Kind> kind_of(std::span<const uint8_t> message);

// Whether a renderer JSON message type is one that the renderer end forwards to the platform:
// exactly "size", "limit", "bubble", "gesture" or "violation".
bool is_platform_message(std::string_view type);

}  // namespace zwidget_remote
