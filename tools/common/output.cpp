/*
 * Orders the tools' output across stdout and stderr. Every message passes through write_stderr,
 * which empties stdout first.
 */
#include "common/output.h"

#include <errno.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace zw_tools {

void write_stdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void write_stderr(std::string_view text) {
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void report(std::string_view tool, std::string_view message) {
  std::string line(tool);
  line += ": ";
  line += message;
  line += '\n';
  write_stderr(line);
}

int finish(std::string_view tool, int status) {
  // Cleared so that an old error is not given as the reason. ferror also catches a write that
  // failed earlier, where errno may stay 0.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int err = errno;
    report(tool, std::string("cannot write the output: ") +
                     (err != 0 ? std::strerror(err) : "write error"));
    return 1;
  }
  return status;
}

}  // namespace zw_tools
