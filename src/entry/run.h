#pragma once
// The process entry part: the command-line check, the adoption of descriptor 3, the bridge into
// the core through zw_helper_serve, and the end of the process with the session's end text.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/posix_stream.h"

namespace zwidget_entry {

// The build number as decimal text.
inline constexpr std::string_view kBuild = "7005000";

// Runs the helper with the arguments after the program name; never returns.
[[noreturn]] void run(const std::vector<std::string>& args);

// Prints "Widget helper: {at most 4096 bytes of text}\n" to the standard error stream unless
// the text is empty, then ends the process at once with status 0 (empty text) or 1.
[[noreturn]] void fatal_end(std::string_view text);

// Fills the stream, platform and lockdown tables and runs one session through zw_helper_serve;
// returns its end text. `lockdown` may be empty (no lockdown).
std::string serve_over(zwidget::SandboxRemoteStream& stream, std::string_view build,
                       std::function<std::string()> lockdown);

}  // namespace zwidget_entry
