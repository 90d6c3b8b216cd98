#pragma once
// The file reader every developer tool shares. It reads with POSIX calls and reports every
// failure as a reason (never an exception), so "TOOL: cannot read PATH: REASON" and status 1 is
// all a tool has to say about an input it cannot use: a missing file, a directory, a file it may
// not read, a read error or one larger than the bound.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zw_tools {

// The largest input a tool reads: the parsers address their input with 32-bit offsets, and a
// bound keeps a device such as /dev/zero from taking all memory.
inline constexpr size_t kMaxInputBytes = size_t{1} << 30;

// The bytes of the file at `path` ("-" is standard input), or the reason it cannot be read
// ("No such file or directory", "Is a directory", "larger than 1073741824 bytes", ...).
zw::Result<std::string, std::string> read_file(std::string_view path,
                                               size_t max_bytes = kMaxInputBytes);

// read_file, reporting a failure as "TOOL: cannot read PATH: REASON" on stderr.
zw::Result<std::string, std::string> read_input(std::string_view tool, std::string_view path,
                                                size_t max_bytes = kMaxInputBytes);

}  // namespace zw_tools
