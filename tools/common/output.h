#pragma once
// Output helpers the developer tools share: stdout is flushed before anything goes to stderr,
// so a terminal shows the lines in the order they were written, and a failed write to stdout
// (a full disk, a closed pipe) is reported instead of ending in status 0.

#include <string_view>

namespace zw_tools {

// Writes `text` to stdout (buffered).
void write_stdout(std::string_view text);

// Flushes stdout, then writes `text` to stderr.
void write_stderr(std::string_view text);

// "TOOL: MESSAGE" and a newline on stderr, after flushing stdout.
void report(std::string_view tool, std::string_view message);

// Flushes stdout. Returns `status`, or 1 after reporting "TOOL: cannot write the output: REASON"
// when stdout could not take everything written to it.
int finish(std::string_view tool, int status);

}  // namespace zw_tools
