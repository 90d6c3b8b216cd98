#pragma once
// Test helpers: a stand-in system service listening on a Unix socket path, and a connection to it
// like the ones the lockdown must find.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace zwidget_entry::testing {

inline sockaddr_un unix_address(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  return addr;
}

// A listening socket at path (any old one removed first), or -1.
inline int listen_on(const std::string& path) {
  unlink(path.c_str());
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr = unix_address(path);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener, 1) != 0) {
    return -1;
  }
  return listener;
}

// A connected socket to the service at path, or -1.
inline int connect_to(const std::string& path) {
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr = unix_address(path);
  if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
  return s;
}

}  // namespace zwidget_entry::testing
