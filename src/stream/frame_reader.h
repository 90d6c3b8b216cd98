#pragma once
// A frame reader over the application stream. It hands out frames whose strings point into its
// own buffer, so a frame stays valid only until the next call to next().
//
// The reader accepts only frames sent by its `from` side, at the right level (runtime 0 exactly
// for the connection-level kinds) and of the exact form of the kind's shape, so its caller never
// sees a frame of the wrong direction, level or form. Every fault is an error text from the table
// of end texts (stream/end_texts.h); the reader never skips or resynchronises.
//
// Memory: the buffer is 64 KiB normally. A frame larger than that grows it to exactly the
// frame's size; the first later fill that has to read for a frame of at most 64 KiB shrinks it
// back and releases the rest. Reads are greedy (one read may bring several frames) and nothing
// is allocated per frame. A grown buffer is a large block (byte_blocks.h): dropping it, when the
// reader shrinks back or when a receiver that took it over is done, keeps it for the next large
// frame, so a stream of large frames reuses a few warm blocks. Bytes past `end` are never read,
// so grown buffers are not cleared.
//
// keep() lets a receiver hold a field past the next call to next(). A field that makes up most of
// a large frame that filled the grown buffer alone takes the buffer over: the reader starts again
// with no buffer, as after a shrink, and the field's bytes are never copied.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/result.h"
#include "stream/field_bytes.h"
#include "stream/frame.h"
#include "stream/kind.h"
#include "stream/remote_stream.h"

namespace zwidget_stream {

class FrameReader {
 public:
  // The normal buffer size.
  static constexpr size_t kBufferSize = 64 * 1024;

  // Reads from `stream`, which must outlive the reader. Starts with an empty buffer.
  FrameReader(zwidget::SandboxRemoteStream& stream, Side from);
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // The next frame of at most `bound` bytes (its length field), none when the stream ended
  // cleanly between two frames, or the error text. After an error the reader's state is
  // unspecified; the caller ends the session.
  zw::Result<std::optional<StreamFrame>, std::string> next(uint32_t bound);
  // As next(), without copying the frame out: the reader's own frame, valid until the next call
  // of either, or null at a clean end.
  zw::Result<const StreamFrame*, std::string> next_view(uint32_t bound);

  // The bytes of `field`, a string of the frame that next() gave last, as a value of their own.
  FieldBytes keep(std::string_view field);

  // Whether a whole frame (or at least its size field showing a length that cannot be read as
  // one) is already in the buffer, so that next() will not read from the stream.
  bool holds_frame() const {
    const size_t unread = end_ - begin_;
    if (unread < 4) return false;
    const uint32_t length = zw::load_le32(buffer_.get() + begin_);
    return length <= 4 || unread >= static_cast<size_t>(length) + 4;
  }

  // "FrameReader { from: Host, begin: 0, end: 0 }".
  std::string debug_string() const;

  Side from() const { return from_; }
  // The buffer's usable size and the unread range [begin, end) within it.
  size_t buffer_size() const { return size_; }
  size_t begin() const { return begin_; }
  size_t end() const { return end_; }

 private:
  // Makes at least n unread bytes available; false when the stream ends first.
  bool fill(size_t n) { return end_ - begin_ >= n || fill_from_stream(n); }
  bool fill_from_stream(size_t n);

  zwidget::SandboxRemoteStream& stream_;
  ByteBuffer buffer_;
  size_t size_ = 0;
  size_t begin_ = 0;
  size_t end_ = 0;
  Side from_;
  // The frame being decoded, and how many of its strings and doubles the last one filled.
  StreamFrame frame_;
  size_t filled_strings_ = 0;
  size_t filled_doubles_ = 0;
};

}  // namespace zwidget_stream
