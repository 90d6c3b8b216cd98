/*
 * Reads a file or standard input whole into a string and hands failures back as text. read_file
 * chooses the descriptor, read_all does the reading under the size bound, and read_input adds the
 * message on stderr.
 */
#include "common/input.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "common/output.h"

namespace zw_tools {
namespace {

// Reads descriptor `fd` to its end.
zw::Result<std::string, std::string> read_all(int fd, size_t max_bytes) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return zw::Err(std::string(std::strerror(errno)));
  // A directory opens for reading on Linux; only read() would fail, with the same reason.
  if (S_ISDIR(st.st_mode)) return zw::Err(std::string(std::strerror(EISDIR)));
  const std::string too_large = "larger than " + std::to_string(max_bytes) + " bytes";
  std::string out;
  // Only a regular file has a size worth trusting beforehand: it allows an early refusal and a
  // single allocation. Pipes and devices depend on the check inside the loop.
  if (S_ISREG(st.st_mode)) {
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) return zw::Err(too_large);
    out.reserve(static_cast<size_t>(st.st_size));
  }
  char chunk[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      // A signal interrupted the call before any data arrived, so it is simply repeated.
      if (errno == EINTR) continue;
      return zw::Err(std::string(std::strerror(errno)));
    }
    if (n == 0) break;
    // Checked before appending, so out never grows past max_bytes; an input of exactly that size
    // is accepted.
    if (out.size() + static_cast<size_t>(n) > max_bytes) return zw::Err(too_large);
    out.append(chunk, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace

zw::Result<std::string, std::string> read_file(std::string_view path, size_t max_bytes) {
  // Standard input is not opened here, so it is not closed either.
  if (path == "-") return read_all(STDIN_FILENO, max_bytes);
  const std::string p(path);
  int fd = -1;
  do {
    fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return zw::Err(std::string(std::strerror(errno)));
  auto r = read_all(fd, max_bytes);
  ::close(fd);
  return r;
}

zw::Result<std::string, std::string> read_input(std::string_view tool, std::string_view path,
                                                size_t max_bytes) {
  auto r = read_file(path, max_bytes);
  if (!r) {
    report(tool, "cannot read " + std::string(path == "-" ? "standard input" : path) + ": " +
                     r.error());
  }
  return r;
}

}  // namespace zw_tools
