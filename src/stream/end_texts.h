#pragma once
// The texts that end a session over a frame that does not read: one table that the frame reader
// writes every one of its errors from and the documents list.
//
// Each text is a template in which a capital letter standing alone (N, B, K, R, V) is a number
// that end_text() writes in decimal, the letters taking the numbers in the order they come.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zwidget_stream {

// The one table of end texts: X(Name, template), in the order the reader checks a frame.
#define ZW_STREAM_END_TEXTS(X)                                                  \
  X(ShortLength, "a frame of N bytes, less than its runtime and kind")          \
  X(PastBound, "a frame of N bytes, past the bound of B")                       \
  X(UnknownKind, "an unknown kind K")                                           \
  X(OtherSide, "kind K from the other side")                                    \
  X(ConnectionKindOnRuntime, "kind K on runtime R, not the connection")         \
  X(RuntimeKindOnConnection, "kind K on the connection, not a runtime")         \
  X(BadBool, "kind K with a bool of V")                                         \
  X(FieldPastEnd, "kind K with a field past the frame's end")                   \
  X(BytesAfterFields, "kind K with bytes after its fields")                     \
  X(GestureOutsideInt, "kind K with a gesture outside int")                     \
  X(SequenceBelowOne, "kind K with a sequence below 1")                         \
  X(BinaryWithoutBinary, "kind K with binary bytes but no binary")              \
  X(EndedInSize, "the stream ended inside a frame's size")                      \
  X(EndedInFrame, "the stream ended inside a frame")

enum class EndText : uint8_t {
#define ZW_END_TEXT_NAME(name, text) name,
  ZW_STREAM_END_TEXTS(ZW_END_TEXT_NAME)
#undef ZW_END_TEXT_NAME
};

// Every template above, in the table's order.
inline constexpr std::string_view kEndTexts[] = {
#define ZW_END_TEXT_TEMPLATE(name, text) text,
    ZW_STREAM_END_TEXTS(ZW_END_TEXT_TEMPLATE)
#undef ZW_END_TEXT_TEMPLATE
};

// The template of `which` with its letters replaced by `numbers` in order; a letter left without
// a number stays as it is.
std::string end_text(EndText which, std::initializer_list<uint64_t> numbers = {});

}  // namespace zwidget_stream
