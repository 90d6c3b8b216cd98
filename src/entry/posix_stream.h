#pragma once
// The application stream over the inherited socket: blocking reads built from non-blocking
// receives and a wait, whole writes, and a shutdown that wakes a blocked read from any thread.

#include <atomic>
#include <memory>

#include "stream/remote_stream.h"

namespace zwidget_entry {

class PosixStream final : public zwidget::SandboxRemoteStream {
 public:
  // Takes ownership of `fd`; the destructor closes it.
  explicit PosixStream(int fd) : fd_(fd) {}
  ~PosixStream() override;
  PosixStream(const PosixStream&) = delete;
  PosixStream& operator=(const PosixStream&) = delete;

  // Blocks until data arrives, the peer closes, shutdown() is called or an error occurs; every
  // end and every error reads as 0.
  size_t read(uint8_t* buffer, size_t capacity) override;
  // Sends every byte (never raising SIGPIPE); false when the stream is shut down or broken.
  bool write(const uint8_t* bytes, size_t length) override;
  // Sets the closed flag, then shuts the socket down for writing and for reading.
  void shutdown() override;

  int fd() const { return fd_; }

 private:
  int fd_;
  std::atomic<bool> closed_{false};
};

// Adopts `fd` as the application stream: it must be an open socket; it is marked close-on-exec
// and SIGPIPE is switched off for it. When it is not a socket the descriptor is left open; when
// a later step fails it is closed. Null on failure.
std::unique_ptr<PosixStream> adopt_descriptor(int fd);

// Makes sends on `fd` never raise SIGPIPE. Where the system has a per-socket option for this,
// it is read and set when off; elsewhere (Linux) every send passes MSG_NOSIGNAL instead and there
// is nothing to do. False when the option cannot be read or set.
bool ensure_no_sigpipe(int fd);

}  // namespace zwidget_entry
