#pragma once
// The records and codecs of the remote protocol messages, except `Frame` and `FrameDelta`
// (remote/frame.h) and `State` (remote/state.h).
//
// Every record has `encode` (caps, output buffer) → bool, which appends the whole message or
// nothing (false when a bound is exceeded or the message would pass `max_message_bytes`), and
// a static `decode` (bytes, caps), which rejects a message longer than `max_message_bytes`,
// shorter than its fields, of the wrong kind or version, with a count or length past its cap,
// with a boolean other than 0 or 1, or with bytes after its last field. Floats are copied bit
// for bit. Answers that depend on their request (`PixelsAnswer`, `WidthsAnswer`) take it too.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "remote/kind.h"
#include "remote/state.h"
#include "wire/blobs.h"
#include "wire/values.h"

namespace zwidget_remote {

using zwidget_wire::CanvasOp;
using zwidget_wire::WireFontMetrics;

template <typename T>
using Decoded = zw::Result<T, WireError>;

// What every message record offers: its kind, and an encoder that appends the whole message or
// nothing. (Decoders are static members; answers also take their request.)
template <typename T>
concept Message = requires(const T& m, const WireCaps& caps, Bytes& out) {
  { T::kKind } -> std::convertible_to<Kind>;
  { m.encode(caps, out) } -> std::same_as<bool>;
};

// ---- Platform input (kinds 1-8) ----

struct FrameRequest {
  static constexpr Kind kKind = Kind::frame_request;
  uint64_t id = 0;
  bool tick = false;
  uint8_t mode = 0;  // 0, 1 or 2
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<FrameRequest> decode(ByteView bytes, const WireCaps& caps);
};

struct SetWidth {
  static constexpr Kind kKind = Kind::set_width;
  double width = 0;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<SetWidth> decode(ByteView bytes, const WireCaps& caps);
};

struct SetMaxHeight {
  static constexpr Kind kKind = Kind::set_max_height;
  double max_height = 0;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<SetMaxHeight> decode(ByteView bytes, const WireCaps& caps);
};

struct SetTheme {
  static constexpr Kind kKind = Kind::set_theme;
  bool dark = false;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<SetTheme> decode(ByteView bytes, const WireCaps& caps);
};

struct Touch {
  static constexpr Kind kKind = Kind::touch;
  uint32_t phase = 0;  // 0 down, 1 move, 2 up, 3 cancel
  double x = 0;
  double y = 0;
  uint32_t word22 = 0;
  bool flag26 = false;
  bool mouse = false;  // a mouse pointer rather than a finger
  uint32_t word28 = 0;
  uint32_t button = 0;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<Touch> decode(ByteView bytes, const WireCaps& caps);
};

struct Hover {
  static constexpr Kind kKind = Kind::hover;
  uint32_t leave = 0;  // 0: over the widget at x, y; any other value: the pointer left
  double x = 0;
  double y = 0;
  uint32_t word22 = 0;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<Hover> decode(ByteView bytes, const WireCaps& caps);
};

struct ClearSelection {
  static constexpr Kind kKind = Kind::clear_selection;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<ClearSelection> decode(ByteView bytes, const WireCaps& caps);
};

struct ClaimQuery {
  static constexpr Kind kKind = Kind::claim_query;
  uint64_t id = 0;
  double x = 0;
  double y = 0;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<ClaimQuery> decode(ByteView bytes, const WireCaps& caps);
};

// ---- Renderer requests (kinds 96-100) ----

struct FontRequest {
  static constexpr Kind kKind = Kind::font_request;
  bool canvas = false;
  std::string family;
  float size = 0;
  uint32_t weight = 0;
  bool italic = false;
  std::string features;  // only for document fonts (canvas false)
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<FontRequest> decode(ByteView bytes, const WireCaps& caps);
};

struct WidthRequest {
  static constexpr Kind kKind = Kind::width_request;
  uint32_t font = 0;
  std::string text;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<WidthRequest> decode(ByteView bytes, const WireCaps& caps);
};

struct ImageRequest {
  static constexpr Kind kKind = Kind::image_request;
  uint32_t image = 0;
  std::string source;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<ImageRequest> decode(ByteView bytes, const WireCaps& caps);
};

// Both codecs refuse a width or height outside 0-8192 or more than 16,777,216 pixels.
struct PixelsRequest {
  static constexpr Kind kKind = Kind::pixels_request;
  uint32_t canvas = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<PixelsRequest> decode(ByteView bytes, const WireCaps& caps);
};

struct WidthsEntry {
  uint32_t font = 0;
  std::string text;
};

struct WidthsRequest {
  static constexpr Kind kKind = Kind::widths_request;
  std::vector<WidthsEntry> entries;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<WidthsRequest> decode(ByteView bytes, const WireCaps& caps);
};

// How many entries, taken in order from `start`, fit into one `WidthsRequest`: each text at
// most `max_string_bytes`, the texts together at most `max_widths_text_bytes`, the request at
// most `max_message_bytes`, and at most `max_widths` entries. 0 when the first does not fit.
size_t widths_in_request(std::span<const WidthsEntry> entries, size_t start, const WireCaps& caps);

// ---- Answers (kinds 32-36) ----

struct FontAnswer {
  static constexpr Kind kKind = Kind::font_answer;
  uint32_t font = 0;  // the platform's handle of the font
  WireFontMetrics metrics;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<FontAnswer> decode(ByteView bytes, const WireCaps& caps);
};

struct WidthAnswer {
  static constexpr Kind kKind = Kind::width_answer;
  float width = 0;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<WidthAnswer> decode(ByteView bytes, const WireCaps& caps);
};

struct ImageAnswer {
  static constexpr Kind kKind = Kind::image_answer;
  bool ok = false;
  float width = 0;
  float height = 0;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<ImageAnswer> decode(ByteView bytes, const WireCaps& caps);
};

struct PixelsAnswer {
  static constexpr Kind kKind = Kind::pixels_answer;
  std::optional<Bytes> pixels;  // RGBA rows, width × height × 4 bytes of the request
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<PixelsAnswer> decode(ByteView bytes, const PixelsRequest& request,
                                      const WireCaps& caps);
};

struct WidthsAnswer {
  static constexpr Kind kKind = Kind::widths_answer;
  std::vector<float> widths;  // in request order
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<WidthsAnswer> decode(ByteView bytes, const WidthsRequest& request,
                                      const WireCaps& caps);
};

// ---- Renderer output (kinds 65-72; frames in remote/frame.h) ----

// Compact JSON texts of the messages forwarded to the platform.
struct Messages {
  static constexpr Kind kKind = Kind::messages;
  std::vector<std::string> texts;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<Messages> decode(ByteView bytes, const WireCaps& caps);
};

struct Pointer {
  static constexpr Kind kKind = Kind::pointer;
  std::string cursor;  // the CSS cursor keyword under the pointer
  std::optional<GestureClaim> claim;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<Pointer> decode(ByteView bytes, const WireCaps& caps);
};

struct Selection {
  static constexpr Kind kKind = Kind::selection;
  std::string text;  // empty when nothing is selected
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<Selection> decode(ByteView bytes, const WireCaps& caps);
};

struct ClaimAnswer {
  static constexpr Kind kKind = Kind::claim_answer;
  uint64_t id = 0;  // of the ClaimQuery
  GestureClaim claim;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<ClaimAnswer> decode(ByteView bytes, const WireCaps& caps);
};

struct FontRelease {
  static constexpr Kind kKind = Kind::font_release;
  uint32_t font = 0;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<FontRelease> decode(ByteView bytes, const WireCaps& caps);
};

struct CanvasRun {
  static constexpr Kind kKind = Kind::canvas_run;
  uint32_t canvas = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<CanvasOp> ops;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<CanvasRun> decode(ByteView bytes, const WireCaps& caps);
};

// The `CanvasRun` encoder taking its fields directly.
bool encode_canvas_run(uint32_t canvas, uint32_t width, uint32_t height,
                       const std::vector<CanvasOp>& ops, const WireCaps& caps, Bytes& out);

struct CanvasRelease {
  static constexpr Kind kKind = Kind::canvas_release;
  uint32_t canvas = 0;
  bool encode(const WireCaps& caps, Bytes& out) const;
  static Decoded<CanvasRelease> decode(ByteView bytes, const WireCaps& caps);
};

}  // namespace zwidget_remote
