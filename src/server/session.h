#pragma once
// The session server: one stream session on the calling (main) thread. It reads the opening
// frame and checks it, keeps the session's resources, locks the process down, answers kind 64,
// then reads frames until the stream ends or a protocol error occurs. It owns the runtime table
// and routes every runtime frame to the runtime's plain server or, on a hosting stream, to its
// hosted runtime. It returns the session's end text: empty after a clean end of the stream,
// otherwise the English sentence that ended it. Only failures of the opening are also sent to
// the application (as kind 65).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "js/engine_platform.h"
#include "server/hosted_runtime.h"
#include "stream/remote_stream.h"

namespace zwidget_server {

// Called once after a valid opening; the empty text when the process is locked down.
using Lockdown = std::function<std::string()>;

// A session that accepts only a plain opening (kind 1).
std::string serve(std::shared_ptr<zwidget::SandboxRemoteStream> stream, std::string build,
                  Lockdown lockdown, std::shared_ptr<zwidget::EnginePlatform> platform);

// A session that accepts both openings (kinds 1 and 32); hosted runtimes come from `maker`.
std::string serve_hosting(std::shared_ptr<zwidget::SandboxRemoteStream> stream, std::string build,
                          Lockdown lockdown, std::shared_ptr<zwidget::EnginePlatform> platform,
                          zwidget::HostedRuntimeMaker maker);

// The quoted form of a build text in the opening's messages: its first 64 bytes in double quotes,
// with "..." before the closing quote when it is longer.
std::string quote_build(std::string_view build);

}  // namespace zwidget_server
