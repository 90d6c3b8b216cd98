#pragma once
// The embedder's side of an embedding engine: the Host interface through which the engine
// reaches its embedder (host-function calls, interrupt checks, the local time zone, the memory
// count and the process account), the argument and reply shapes of host-function calls, and
// NoHost, the host of engines that only compile.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vemla_embed {

// The typed arrays whose viewed bytes a host function with the bytes flag receives:
// X(Name, value tag, element kind, element bytes).
#define VEMLA_EMBED_TYPED_ARRAY_KINDS(X) \
  X(Int8Array, 41, 1, 1)                 \
  X(Uint8Array, 42, 2, 1)                \
  X(Uint8ClampedArray, 43, 3, 1)         \
  X(Int16Array, 44, 4, 2)                \
  X(Uint16Array, 45, 5, 2)               \
  X(Int32Array, 46, 6, 4)                \
  X(Uint32Array, 47, 7, 4)               \
  X(BigInt64Array, 48, 8, 8)             \
  X(BigUint64Array, 49, 9, 8)            \
  X(Float32Array, 51, 10, 4)             \
  X(Float64Array, 52, 11, 8)

enum class ElementKind : uint8_t {
  None = 0,
#define VEMLA_EMBED_ELEMENT_ENUM(name, tag, kind, bytes) name = kind,
  VEMLA_EMBED_TYPED_ARRAY_KINDS(VEMLA_EMBED_ELEMENT_ENUM)
#undef VEMLA_EMBED_ELEMENT_ENUM
};

// The element kind of a value tag; None for tags that are no typed array.
constexpr ElementKind element_kind_of_tag(uint8_t tag) {
  switch (tag) {
#define VEMLA_EMBED_ELEMENT_OF_TAG(name, t, kind, bytes) \
  case t:                                                \
    return ElementKind::name;
    VEMLA_EMBED_TYPED_ARRAY_KINDS(VEMLA_EMBED_ELEMENT_OF_TAG)
#undef VEMLA_EMBED_ELEMENT_OF_TAG
    default:
      return ElementKind::None;
  }
}
constexpr uint32_t element_bytes(ElementKind k) {
  switch (k) {
#define VEMLA_EMBED_ELEMENT_BYTES(name, t, kind, bytes) \
  case ElementKind::name:                               \
    return bytes;
    VEMLA_EMBED_TYPED_ARRAY_KINDS(VEMLA_EMBED_ELEMENT_BYTES)
#undef VEMLA_EMBED_ELEMENT_BYTES
    case ElementKind::None:
      return 0;
  }
  return 0;
}

// One script argument of a host-function call.
struct HostArg {
  enum class Kind : uint8_t { Undefined, Text, Number, Bytes };
  Kind kind = Kind::Undefined;
  std::string bytes;  // Text: the string's stored WTF-8 bytes; Bytes: the viewed bytes
  double number = 0;
  ElementKind element = ElementKind::None;  // Bytes

  static HostArg undefined() { return {}; }
  static HostArg text(std::string t) { return {Kind::Text, std::move(t), 0, ElementKind::None}; }
  static HostArg of_number(double x) { return {Kind::Number, {}, x, ElementKind::None}; }
  static HostArg of_bytes(std::string b, ElementKind k) { return {Kind::Bytes, std::move(b), 0, k}; }
};

// What a host-function call answers to the script.
struct HostValue {
  enum class Kind : uint8_t {
    Undefined,
    Null,
    Text,     // UTF-8 text
    RawText,  // bytes that are not UTF-8 (made a string by string_from_host_bytes)
    Number,
    Bytes,    // a new ArrayBuffer holding the bytes
    Throw,    // a thrown RangeError with the text as its message
  };
  Kind kind = Kind::Undefined;
  std::string bytes;
  double number = 0;

  static HostValue undefined() { return {}; }
  static HostValue null() { return {Kind::Null, {}, 0}; }
  static HostValue text(std::string t) { return {Kind::Text, std::move(t), 0}; }
  static HostValue raw_text(std::string b) { return {Kind::RawText, std::move(b), 0}; }
  static HostValue of_number(double x) { return {Kind::Number, {}, x}; }
  static HostValue of_bytes(std::string b) { return {Kind::Bytes, std::move(b), 0}; }
  static HostValue throw_range_error(std::string t) { return {Kind::Throw, std::move(t), 0}; }
};

// The embedder of one engine. Its operations run on the engine's thread, inside an engine call
// when the engine asks; none may call back into the same engine.
class Host {
 public:
  virtual ~Host() = default;
  // A call of the host function registered with `host_index`.
  virtual HostValue call(uint32_t host_index, std::vector<HostArg> arguments) = 0;
  // Asked at every interrupt poll: true stops the running script.
  virtual bool should_interrupt() = 0;
  // Seconds east of UTC at `epoch_seconds`.
  virtual int32_t local_time_zone_offset(int64_t epoch_seconds) = 0;
  // The host's count of the engine's memory, when it keeps one.
  virtual std::optional<uint64_t> allocated_bytes() = 0;
  // Runs `work` under the memory account the host picks for process-wide data.
  virtual void for_the_process(const std::function<void()>& work) = 0;
};

// The host of engines that have no embedder (compiling only): calls answer undefined, nothing
// interrupts, UTC, no memory count.
class NoHost final : public Host {
 public:
  HostValue call(uint32_t, std::vector<HostArg>) override { return HostValue::undefined(); }
  bool should_interrupt() override { return false; }
  int32_t local_time_zone_offset(int64_t) override { return 0; }
  std::optional<uint64_t> allocated_bytes() override { return std::nullopt; }
  void for_the_process(const std::function<void()>& work) override { work(); }
};

}  // namespace vemla_embed
