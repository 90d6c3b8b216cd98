// Random application messages and engine messages into one glued renderer with a real hosted
// renderer: whatever comes, the glue ends only with one of its stop reasons, reported at most
// once, and never takes the process down.
//
// Input: records of a selector byte, a u16 length and that many bytes. Selector bit 0 chooses an
// engine message (the bytes as JSON text) or an application message; bit 1 prefixes a valid
// Open to the first application message; bit 2 marks the handle loaded first.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "helper/hosted_events.h"
#include "helper/testing/recording_platform.h"

namespace {

constexpr std::string_view kReasons[] = {
    "a control the widget helper does not take",
    "a canvas refill that did not decode",
    "a second Open",
    "an Open that did not decode",
    "a press control came before Open",
    "a press control that did not decode",
    "a renderer message came before Open",
    "a platform message that did not decode",
    "a platform message of no known kind or version",
    "a message past the caps",
    "a request past the caps",
    "a request got no answer",
    "an answer did not decode",
    "Name limit exceeded",
};

bool known(std::string_view reason) {
  for (std::string_view r : kReasons) {
    if (reason == r) return true;
  }
  return reason.starts_with("a message of kind ") && reason.ends_with(" where platform input belongs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The glue with the widget's real events code (and the core's animator), as the session's factory
  // makes it.
  zwidget_helper::testing::GlueFixture f(
      "light", 300,
      zwidget_helper::glue::Parts{zwidget_helper::glue::make_hosted_events});
  bool opened = false;
  size_t at = 0;
  while (at + 3 <= size) {
    const uint8_t selector = data[at];
    const size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
    at += 3;
    const size_t n = std::min(length, size - at);
    const std::string_view bytes(reinterpret_cast<const char*>(data + at), n);
    at += n;
    if (selector & 4) f.renderer->load();
    if (selector & 1) {
      f.renderer->send(std::string(bytes));
    } else {
      if ((selector & 2) && !opened) f.open();
      opened = true;
      f.platform->deliver(zw::Bytes(bytes.begin(), bytes.end()));
    }
  }
  const auto stopped = f.platform->stopped();
  if (stopped.size() > 1) abort();
  for (const std::string& reason : stopped) {
    if (!known(reason)) abort();
  }
  return 0;
}
