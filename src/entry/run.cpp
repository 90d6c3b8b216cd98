#include "entry/run.h"

#include <unistd.h>

#include <algorithm>

#include "entry/lockdown.h"
#include "entry/platform.h"
#include "helper_ffi/helper_ffi.h"
#include "js/context/vemla_context.h"

namespace zwidget_entry {
namespace {

size_t stream_read(void* context, uint8_t* bytes, size_t capacity) {
  return static_cast<zwidget::SandboxRemoteStream*>(context)->read(bytes, capacity);
}
bool stream_write(void* context, const uint8_t* bytes, size_t length) {
  return static_cast<zwidget::SandboxRemoteStream*>(context)->write(bytes, length);
}
void stream_shutdown(void* context) {
  static_cast<zwidget::SandboxRemoteStream*>(context)->shutdown();
}

const HelperPlatform kPlatform = {
    nullptr,
    platform_thread_cpu_seconds,
    platform_steady_seconds,
    platform_steady_micros,
    platform_time_zone_offset,
    platform_random,
};

// The lockdown callback's context: the function and the buffer that keeps its last text.
struct LockdownContext {
  std::function<std::string()> lockdown;
  std::string text;
};

const uint8_t* lockdown_callback(void* context, size_t* length) {
  auto* c = static_cast<LockdownContext*>(context);
  try {
    c->text = c->lockdown();
  } catch (...) {
    c->text = "the engine process could not lock itself down";
  }
  *length = c->text.size();
  return reinterpret_cast<const uint8_t*>(c->text.data());
}

}  // namespace

void fatal_end(std::string_view text) {
  if (!text.empty()) {
    std::string line = "Widget helper: ";
    line.append(text.substr(0, std::min<size_t>(text.size(), 4096)));
    line.push_back('\n');
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
      ssize_t n = ::write(2, p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  _exit(text.empty() ? 0 : 1);
}

std::string serve_over(zwidget::SandboxRemoteStream& stream, std::string_view build,
                       std::function<std::string()> lockdown) {
  HelperStream stream_table{&stream, stream_read, stream_write, stream_shutdown};
  LockdownContext context{std::move(lockdown), {}};
  HelperLockdown lockdown_table{&context, lockdown_callback};
  size_t length = 0;
  const uint8_t* text =
      zw_helper_serve(&stream_table, &kPlatform, reinterpret_cast<const uint8_t*>(build.data()),
                      build.size(), context.lockdown ? &lockdown_table : nullptr, false, &length);
  std::string out;
  if (text != nullptr) out.assign(reinterpret_cast<const char*>(text), length);
  zw_helper_free(text, length);
  return out;
}

void run(const std::vector<std::string>& args) {
  // 1. Exactly one argument.
  if (args.size() != 1) fatal_end("unexpected arguments");
  // 2. It is "3", the working directory becomes "/", and descriptor 3 becomes the stream.
  if (args[0] != "3" || ::chdir("/") != 0) fatal_end("the channel could not be adopted");
  std::unique_ptr<PosixStream> stream = adopt_descriptor(3);
  if (!stream) fatal_end("the channel could not be adopted");
  // The script engine: every widget engine of the session creates its context through it.
  zwidget_js::set_default_context_factory(zwidget_js::vemla_context_factory());
  // 3 and 4. One session, then the end.
  std::string text = serve_over(*stream, kBuild, [] { return lockdown_process(); });
  fatal_end(text);
}

}  // namespace zwidget_entry
