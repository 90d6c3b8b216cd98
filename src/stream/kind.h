#pragma once
// The 58 kinds of application-stream frames, their field shapes, their senders and levels.
//
// Every kind travels in one direction only (its Side) and belongs either to the connection as a
// whole (kinds 1, 32, 64 and 65, always on runtime 0) or to one widget runtime (runtime id not 0).
// A shape is a string of letters, one per field, in wire order:
//   f  8-byte IEEE-754 double        i  8-byte signed integer
//   s  u32 byte count, then bytes    b  one byte, 0 or 1

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zwidget_stream {

// The sender of a kind: the application (Host) or this helper (Engine).
enum class Side : uint8_t { Host, Engine };

// "Host" or "Engine".
std::string_view side_name(Side side);

// A one-byte frame kind that is known to be valid. Made only from the named constants or by
// from_u8, so holding a Kind means holding one of the 58 valid bytes.
class Kind {
 public:
  enum Id : uint8_t {
    // Sent by the application.
    OpenPlain = 1,               // issss  stream version, build, bundle, validator and renderer stamps
    OpenRuntime = 2,             // -      the frame's runtime id is the new runtime
    StartPlain = 3,              // ss     widget HTML, configuration JSON
    Event = 4,                   // s      event text
    ActivationEvent = 5,         // si     event text, gesture number (fits int32)
    FrameTick = 6,               // f      time
    Viewport = 7,                // fff    width, height, device pixel ratio
    Resize = 8,                  // s      resize text
    Theme = 9,                   // ss     theme name, theme parameters JSON
    ContentSafeArea = 10,        // s      JSON
    SetData = 11,                // s      JSON
    Visible = 12,                // b
    PressBegan = 13,             // -
    PressEnded = 14,             // -
    ChargeValidator = 15,        // f      milliseconds
    Stop = 16,                   // s      reason
    RequestAnswer = 17,          // is     request id, outcome JSON (answers 79 and 80)
    Probe = 18,                  // is     sequence (at least 1), expression; answered by 87
    QueryAnswer = 19,            // sbs    text, has-binary, binary bytes (answers 69)
    IntlAnswer = 20,             // s      text (answers 70)
    CloseRuntime = 21,           // -
    DeviceSafeArea = 22,         // s      JSON
    OpenHosting = 32,            // issss  as OpenPlain
    HostedStart = 33,            // sss    widget HTML, configuration JSON, hosted-start JSON
    HostedTheme = 34,            // s      JSON
    HostPlatformMessage = 35,    // s      remote protocol bytes
    PlatformAnswer = 36,         // s      remote protocol bytes (answers 97)
    ViewportHeight = 37,         // f
    // Sent by the helper.
    Opened = 64,                 // i      the helper's stream version
    Error = 65,                  // s      a failed opening or lockdown
    TaskStarted = 66,            // -
    TaskCompleted = 67,          // -
    DomOperations = 68,          // s
    LayoutQuery = 69,            // s      waits for 19
    IntlRequest = 70,            // s      waits for 20
    Listen = 71,                 // s      event types
    PreventDefaultKeys = 72,     // s
    Animations = 73,             // s
    RequestFrame = 74,           // -
    Log = 75,                    // ss
    Diagnostic = 76,             // ss
    BridgeCall = 77,             // ss
    CopyText = 78,               // s
    WidgetRequest = 79,          // isb    request id, data text, wallet flag
    WalletCall = 80,             // is     request id, JSON
    StorageCommit = 81,          // s      JSON
    ResizeAnchor = 82,           // s
    WatchesPublicData = 83,      // b
    Loaded = 84,                 // -
    Statistics = 85,             // fffffffffff
    Died = 86,                   // s      reason
    ProbeAnswer = 87,            // is     sequence (at least 1), result text
    EnginePlatformMessage = 96,  // s      remote protocol bytes
    PlatformRequest = 97,        // s      remote protocol bytes; waits for 36
    ValidatedDomOperations = 98, // s
    RendererReady = 99,          // -
    Rendered = 100,              // -
    Nodes = 101,                 // i      a count
  };

  constexpr Kind(Id id) : id_(id) {}  // NOLINT: implicit by design

  // The kind of a byte: 1-22, 32-37, 64-87 and 96-101 are kinds, every other byte is none.
  static std::optional<Kind> from_u8(uint8_t byte);

  constexpr Id id() const { return id_; }
  constexpr uint8_t to_u8() const { return id_; }
  friend constexpr bool operator==(Kind a, Kind b) { return a.id_ == b.id_; }

 private:
  Id id_;
};

// What a kind carries and where it travels.
struct Shape {
  std::string_view letters;  // one letter per field, in wire order
  uint8_t count;             // letters.size()
  Side side;                 // the sender
  bool connection;           // true for the connection-level kinds 1, 32, 64 and 65
};

// The shape of a kind byte, or none for a byte that is no kind.
std::optional<Shape> shape(uint8_t kind);
Shape shape(Kind kind);

// "kind {kind} on runtime {runtime}", e.g. "kind 9 on runtime 3".
std::string kind_on(Kind kind, uint32_t runtime);

}  // namespace zwidget_stream
