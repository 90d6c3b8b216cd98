#include "stream/frame_reader.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "base/bytes.h"
#include "stream/end_texts.h"

namespace zwidget_stream {

FrameReader::FrameReader(zwidget::SandboxRemoteStream& stream, Side from)
    : stream_(stream), from_(from) {}

bool FrameReader::fill_from_stream(size_t n) {
  // Enough already (checked inline by fill()).
  const size_t unread = end_ - begin_;
  if (unread >= n) return true;
  // Move the unread bytes to the start.
  if (begin_ != 0 && unread != 0) std::memmove(buffer_.get(), buffer_.get() + begin_, unread);
  begin_ = 0;
  end_ = unread;
  // A small need shrinks a grown buffer back, releasing the memory above 64 KiB. The unread
  // bytes (fewer than n) all fit.
  if (n <= kBufferSize && size_ > kBufferSize) {
    ByteBuffer smaller = allocate_bytes(kBufferSize, true);
    if (end_ != 0) std::memcpy(smaller.get(), buffer_.get(), end_);
    buffer_ = std::move(smaller);
    size_ = kBufferSize;
  }
  // Grow to 64 KiB, or to exactly n for a larger frame.
  if (size_ < n) {
    const size_t grown = n <= kBufferSize ? kBufferSize : n;
    // The normal buffer comes zeroed; a large one is filled to its end before it is read.
    ByteBuffer larger = allocate_bytes(grown, grown <= kBufferSize);
    if (end_ != 0) std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    size_ = grown;
  }
  // Read greedily into the whole free part.
  while (end_ < n) {
    const size_t space = size_ - end_;
    size_t got = stream_.read(buffer_.get() + end_, space);
    if (got > space) {
      // A broken stream: the whole offer counts as read. Whatever it did not write reads as
      // zeros, as in a fresh buffer, never as bytes a reused block kept from an earlier frame.
      if (size_ > kBufferSize) std::memset(buffer_.get() + end_, 0, space);
      got = space;
    }
    if (got == 0) return false;
    end_ += got;
  }
  return true;
}

zw::Result<std::optional<StreamFrame>, std::string> FrameReader::next(uint32_t bound) {
  auto frame = next_view(bound);
  if (!frame) return zw::Err(std::move(frame.error()));
  if (*frame == nullptr) return std::optional<StreamFrame>();
  return std::optional<StreamFrame>(**frame);
}

zw::Result<const StreamFrame*, std::string> FrameReader::next_view(uint32_t bound) {
  // The size field; an end with nothing unread is a clean end between frames.
  if (!fill(4)) {
    if (end_ == begin_) return static_cast<const StreamFrame*>(nullptr);
    return zw::Err(end_text(EndText::EndedInSize));
  }
  // The length against its floor and the bound.
  const uint32_t length = zw::load_le32(buffer_.get() + begin_);
  if (length <= 4) [[unlikely]] {
    return zw::Err(end_text(EndText::ShortLength, {length}));
  }
  if (length > bound) [[unlikely]] {
    return zw::Err(end_text(EndText::PastBound, {length, bound}));
  }
  // The whole frame.
  const size_t whole = static_cast<size_t>(length) + 4;
  static_assert(sizeof(size_t) >= 8, "a frame of 4 GiB plus 4 bytes fits a size");
  if (!fill(whole)) return zw::Err(end_text(EndText::EndedInFrame));
  // Consume it; read the runtime id and kind.
  const uint8_t* p = buffer_.get() + begin_;
  begin_ += whole;
  const uint32_t runtime = zw::load_le32(p + 4);
  const uint8_t kind_byte = p[8];
  // The shape of its kind; a byte with a shape is a kind (one table gives both).
  const Shape* s = shape_of_byte(kind_byte);
  if (s == nullptr) [[unlikely]] return zw::Err(end_text(EndText::UnknownKind, {kind_byte}));
  const Kind kind(static_cast<Kind::Id>(kind_byte));
  // The direction: only kinds the other side sends.
  if (s->side != from_) return zw::Err(end_text(EndText::OtherSide, {kind_byte}));
  // The level: connection kinds on runtime 0, runtime kinds elsewhere.
  if (s->connection && runtime != 0) {
    return zw::Err(end_text(EndText::ConnectionKindOnRuntime, {kind_byte, runtime}));
  }
  if (!s->connection && runtime == 0) {
    return zw::Err(end_text(EndText::RuntimeKindOnConnection, {kind_byte}));
  }
  // The fields, letter by letter, into the kept frame: clearing only what the last frame filled
  // costs less than a whole new frame.
  StreamFrame& frame = frame_;
  for (size_t i = 0; i < filled_strings_; ++i) frame.strings[i] = {};
  for (size_t i = 0; i < filled_doubles_; ++i) frame.doubles[i] = 0;
  frame.integer = 0;
  frame.boolean = false;
  filled_strings_ = frame.strings.size();  // all of them, until the fields have decoded
  filled_doubles_ = frame.doubles.size();
  frame.runtime = runtime;
  frame.kind = kind;
  zw::ByteReader r(p + 9, length - 5);
  size_t strings = 0;
  size_t doubles = 0;
  for (const char letter : s->letters) {
    bool ok = true;
    switch (letter) {
      case 'f': ok = r.f64(frame.doubles[doubles++]); break;
      case 'i': ok = r.i64(frame.integer); break;
      case 'b': {
        uint8_t b = 0;
        ok = r.u8(b);
        if (ok && b > 1) {
          return zw::Err(end_text(EndText::BadBool, {kind_byte, b}));
        }
        frame.boolean = b == 1;
        break;
      }
      default: ok = r.str(frame.strings[strings++]); break;
    }
    if (!ok) return zw::Err(end_text(EndText::FieldPastEnd, {kind_byte}));
  }
  filled_strings_ = strings;
  filled_doubles_ = doubles;
  // Nothing after the last field.
  if (!r.empty()) return zw::Err(end_text(EndText::BytesAfterFields, {kind_byte}));
  // Checks by kind.
  switch (kind.id()) {
    case Kind::ActivationEvent:
      if (frame.integer < std::numeric_limits<int32_t>::min() ||
          frame.integer > std::numeric_limits<int32_t>::max()) {
        return zw::Err(end_text(EndText::GestureOutsideInt, {kind_byte}));
      }
      break;
    case Kind::Probe:
    case Kind::ProbeAnswer:
      if (frame.integer < 1) return zw::Err(end_text(EndText::SequenceBelowOne, {kind_byte}));
      break;
    case Kind::QueryAnswer:
      if (!frame.boolean && !frame.strings[1].empty()) {
        return zw::Err(end_text(EndText::BinaryWithoutBinary, {kind_byte}));
      }
      break;
    default:
      break;
  }
  return static_cast<const StreamFrame*>(&frame);
}

FieldBytes FrameReader::keep(std::string_view field) {
  const auto* base = reinterpret_cast<const char*>(buffer_.get());
  // A grown buffer that held this frame alone, and a field that is most of it.
  const bool alone = size_ > kBufferSize && begin_ == end_ && end_ == size_;
  if (alone && field.data() >= base && field.data() + field.size() <= base + size_ &&
      field.size() >= size_ / 2) {
    const size_t offset = static_cast<size_t>(field.data() - base);
    FieldBytes kept(std::move(buffer_), offset, field.size());
    size_ = 0;
    begin_ = 0;
    end_ = 0;
    return kept;
  }
  return FieldBytes(field);
}

std::string FrameReader::debug_string() const {
  return "FrameReader { from: " + std::string(side_name(from_)) +
         ", begin: " + std::to_string(begin_) + ", end: " + std::to_string(end_) + " }";
}

}  // namespace zwidget_stream
