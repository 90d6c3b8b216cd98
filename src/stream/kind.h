#pragma once
// The 58 kinds of application-stream frames, their field shapes, their senders, levels and the
// streams that take them.
//
// Every kind travels in one direction only (its Side) and belongs either to the connection as a
// whole (OpenPlain, OpenHosting, Opened and Error, always on runtime 0) or to one widget runtime
// (runtime id not 0).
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

// Which application streams take a kind the application sends: a plain stream, a hosting stream,
// or both. The helper's own kinds travel on both.
enum class Streams : uint8_t { Both, Plain, Hosting };

// The one table of frame kinds. Each row is
//   X(Name, byte, letters, sender, connection level, streams that take it)
// and the enum, the shapes, the levels and the predicates below are generated from it.
#define ZW_STREAM_KINDS(X)                                                                         \
  /* Sent by the application. */                                                                   \
  X(OpenPlain, 1, "issss", Host, true, Plain)             /* version, build, stamps */             \
  X(OpenRuntime, 2, "", Host, false, Both)                /* runtime id = new runtime */           \
  X(StartPlain, 3, "ss", Host, false, Plain)              /* widget HTML, configuration */         \
  X(Event, 4, "s", Host, false, Plain)                    /* event text */                         \
  X(ActivationEvent, 5, "si", Host, false, Plain)         /* text, gesture (int32) */              \
  X(FrameTick, 6, "f", Host, false, Plain)                /* time */                               \
  X(Viewport, 7, "fff", Host, false, Plain)               /* width, height, ratio */               \
  X(Resize, 8, "s", Host, false, Plain)                   /* resize text */                        \
  X(Theme, 9, "ss", Host, false, Plain)                   /* name, parameters JSON */              \
  X(ContentSafeArea, 10, "s", Host, false, Both)          /* JSON */                               \
  X(SetData, 11, "s", Host, false, Both)                  /* JSON */                               \
  X(Visible, 12, "b", Host, false, Both)                                                           \
  X(PressBegan, 13, "", Host, false, Plain)                                                        \
  X(PressEnded, 14, "", Host, false, Plain)                                                        \
  X(ChargeValidator, 15, "f", Host, false, Plain)         /* milliseconds */                       \
  X(Stop, 16, "s", Host, false, Both)                     /* reason */                             \
  X(RequestAnswer, 17, "is", Host, false, Both)           /* id, outcome JSON */                   \
  X(Probe, 18, "is", Host, false, Both)                   /* sequence >= 1, expression */          \
  X(QueryAnswer, 19, "sbs", Host, false, Plain)           /* text, has-binary, bytes */            \
  X(IntlAnswer, 20, "s", Host, false, Both)               /* text */                               \
  X(CloseRuntime, 21, "", Host, false, Both)                                                       \
  X(DeviceSafeArea, 22, "s", Host, false, Both)           /* JSON */                               \
  X(OpenHosting, 32, "issss", Host, true, Hosting)        /* as OpenPlain */                       \
  X(HostedStart, 33, "sss", Host, false, Hosting)         /* HTML, configuration, start */         \
  X(HostedTheme, 34, "s", Host, false, Hosting)           /* JSON */                               \
  X(HostPlatformMessage, 35, "s", Host, false, Hosting)   /* remote protocol bytes */              \
  X(PlatformAnswer, 36, "s", Host, false, Hosting)        /* remote protocol bytes */              \
  X(ViewportHeight, 37, "f", Host, false, Hosting)                                                 \
  /* Sent by the helper. */                                                                        \
  X(Opened, 64, "i", Engine, true, Both)                  /* the helper's stream version */        \
  X(Error, 65, "s", Engine, true, Both)                   /* failed opening or lockdown */         \
  X(TaskStarted, 66, "", Engine, false, Both)                                                      \
  X(TaskCompleted, 67, "", Engine, false, Both)                                                    \
  X(DomOperations, 68, "s", Engine, false, Both)                                                   \
  X(LayoutQuery, 69, "s", Engine, false, Both)            /* waits for QueryAnswer */              \
  X(IntlRequest, 70, "s", Engine, false, Both)            /* waits for IntlAnswer */               \
  X(Listen, 71, "s", Engine, false, Both)                 /* event types */                        \
  X(PreventDefaultKeys, 72, "s", Engine, false, Both)                                              \
  X(Animations, 73, "s", Engine, false, Both)                                                      \
  X(RequestFrame, 74, "", Engine, false, Both)                                                     \
  X(Log, 75, "ss", Engine, false, Both)                                                            \
  X(Diagnostic, 76, "ss", Engine, false, Both)                                                     \
  X(BridgeCall, 77, "ss", Engine, false, Both)                                                     \
  X(CopyText, 78, "s", Engine, false, Both)                                                        \
  X(WidgetRequest, 79, "isb", Engine, false, Both)        /* id, data, wallet flag */              \
  X(WalletCall, 80, "is", Engine, false, Both)            /* request id, JSON */                   \
  X(StorageCommit, 81, "s", Engine, false, Both)          /* JSON */                               \
  X(ResizeAnchor, 82, "s", Engine, false, Both)                                                    \
  X(WatchesPublicData, 83, "b", Engine, false, Both)                                               \
  X(Loaded, 84, "", Engine, false, Both)                                                           \
  X(Statistics, 85, "fffffffffff", Engine, false, Both)                                            \
  X(Died, 86, "s", Engine, false, Both)                   /* reason */                             \
  X(ProbeAnswer, 87, "is", Engine, false, Both)           /* sequence >= 1, result */              \
  X(EnginePlatformMessage, 96, "s", Engine, false, Both)  /* remote protocol bytes */              \
  X(PlatformRequest, 97, "s", Engine, false, Both)        /* waits for PlatformAnswer */           \
  X(ValidatedDomOperations, 98, "s", Engine, false, Both)                                          \
  X(RendererReady, 99, "", Engine, false, Both)                                                    \
  X(Rendered, 100, "", Engine, false, Both)                                                        \
  X(Nodes, 101, "i", Engine, false, Both)              /* a count */

// A one-byte frame kind that is known to be valid. Made only from the named constants or by
// from_u8, so holding a Kind means holding one of the 58 valid bytes.
class Kind {
 public:
  enum Id : uint8_t {
#define ZW_STREAM_KIND_ID(name, byte, letters, side, connection, streams) name = byte,
    ZW_STREAM_KINDS(ZW_STREAM_KIND_ID)
#undef ZW_STREAM_KIND_ID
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
  bool connection;           // true for the connection-level kinds
};

// The shape of a kind byte, or none for a byte that is no kind.
std::optional<Shape> shape(uint8_t kind);
// The same from a table of all 256 bytes, null for a byte that is no kind: one load, for the
// reader's path of every frame. A byte with a shape is always a Kind.
const Shape* shape_of_byte(uint8_t kind);
Shape shape(Kind kind);

// Whether a plain stream, or a hosting stream, takes a kind the application sends.
bool plain_stream_takes(Kind kind);
bool hosting_stream_takes(Kind kind);

// The kind's name in the table, e.g. "HostedStart" (for logs and the developer tools).
std::string_view kind_name(Kind kind);

// "kind {kind} on runtime {runtime}", e.g. "kind 9 on runtime 3".
std::string kind_on(Kind kind, uint32_t runtime);

}  // namespace zwidget_stream
