#pragma once
// The byte stream between the messenger application and the helper (the connected socket on
// descriptor 3, or an in-memory stream in tests).
//
// The frame reader uses read(); the frame writer uses write() and shutdown(). The process entry
// part implements this interface over the socket, and the core wraps it behind its callback gate.
//
// What an implementation promises:
// - read(buffer, capacity) blocks until at least one byte is available, then stores at most
//   `capacity` bytes at `buffer` and returns their count. It returns 0 at the end of the stream
//   and on any failure; once it has returned 0 it keeps returning 0. (Callers also treat a count
//   above `capacity` as `capacity`, so a faulty implementation cannot make them overrun.)
// - write(bytes, length) writes all `length` bytes and returns true, or returns false when it
//   could not write them all (the peer is gone, the stream was shut down, a failure).
// - shutdown() ends both directions: later reads return 0 and later writes false. It may be
//   called from another thread to wake a blocked read, and more than once.
// - All three may be called from different threads at the same time.

#include <cstddef>
#include <cstdint>

namespace zwidget {

class SandboxRemoteStream {
 public:
  virtual ~SandboxRemoteStream() = default;

  // Fills at most `capacity` bytes; returns the count, 0 at the end of the stream or on failure.
  virtual size_t read(uint8_t* buffer, size_t capacity) = 0;
  // Writes all bytes; true when all were written.
  virtual bool write(const uint8_t* bytes, size_t length) = 0;
  // Ends both directions.
  virtual void shutdown() = 0;
};

}  // namespace zwidget
