/*
 * Carries bytes over one owned socket and prepares an inherited descriptor for that use. read()
 * tries a receive that does not block and waits only when there is no data, while shutdown() may
 * come from another thread and ends that wait. The two share the closed flag, which read() checks
 * again after each wait.
 */
#include "entry/posix_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zwidget_entry {

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

PosixStream::~PosixStream() {
  if (fd_ >= 0) ::close(fd_);
}

size_t PosixStream::read(uint8_t* buffer, size_t capacity) {
  if (closed_.load()) return 0;
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, capacity, MSG_DONTWAIT);
    if (n > 0) return static_cast<size_t>(n);
    if (n == 0) return 0;  // the peer closed
    if (errno == EINTR) {
      if (closed_.load()) return 0;
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) return 0;
    if (fd_ < 0) return 0;
    int rc;
    if (fd_ > 1023) {
      // select() cannot hold descriptors past FD_SETSIZE.
      pollfd p{fd_, POLLIN, 0};
      // There is no timeout; shutdown() ends the wait because a socket shut down for reading
      // counts as readable.
      rc = ::poll(&p, 1, -1);
    } else {
      // Built anew each round, since select() overwrites the set.
      fd_set set;
      FD_ZERO(&set);
      FD_SET(fd_, &set);
      rc = ::select(fd_ + 1, &set, nullptr, nullptr, nullptr);
    }
    if (rc < 0 && errno != EINTR) return 0;
    if (closed_.load()) return 0;
  }
}

bool PosixStream::write(const uint8_t* bytes, size_t length) {
  if (closed_.load()) return false;
  while (length > 0) {
    ssize_t n = ::send(fd_, bytes, length, kSendFlags);
    if (n > 0) {
      // send() may take only part: if 3 of 5 bytes go, the next round sends the last 2.
      bytes += n;
      length -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR && !closed_.load()) continue;
    return false;
  }
  return true;
}

void PosixStream::shutdown() {
  // Set first, so a reader woken by the calls below already finds it true.
  closed_.store(true);
  ::shutdown(fd_, SHUT_WR);
  ::shutdown(fd_, SHUT_RD);
}

bool ensure_no_sigpipe(int fd) {
#ifdef SO_NOSIGPIPE
  int value = 0;
  socklen_t size = sizeof value;
  if (::getsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &value, &size) != 0) return false;
  if (value == 0) {
    value = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &value, sizeof value) != 0) return false;
  }
  return true;
#else
  (void)fd;
  return true;
#endif
}

std::unique_ptr<PosixStream> adopt_descriptor(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return nullptr;
  // From here the stream owns the descriptor, so a later failure closes it.
  auto stream = std::make_unique<PosixStream>(fd);
  if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return nullptr;  // closes the descriptor
  if (!ensure_no_sigpipe(fd)) return nullptr;
  return stream;
}

}  // namespace zwidget_entry
