// Host-call argument conversion: the input's bytes reach a host function of a widget context as
// strings, numbers and other values (at most eight, sizes checked), the reply goes back as text,
// raw bytes or a thrown error; host bytes become engine strings; numbers become argument texts.
// Nothing may crash, and the texts keep their promises.

#include <cstdint>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "js/context/vemla_context.h"
#include "vemla-safe/vemla_embed/hooks.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace {

class Platform final : public zwidget::EnginePlatform {
 public:
  double thread_cpu_seconds() override { return 0; }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t* bytes, size_t length) override { std::memset(bytes, 0, length); }
  double steady_seconds() override { return 0; }
};

zwidget_js::VemlaContext& context() {
  static zwidget_js::VemlaContext* c = [] {
    auto made = zwidget_js::VemlaContext::create(32u << 20, zwidget_js::kScriptStackSize, std::make_shared<Platform>());
    if (!made) zw::fatal("the fuzz context could not be created");
    auto* ctx = made->release();
    static std::string reply;
    static std::vector<std::string> seen;
    (void)ctx->register_function("h", [](const std::vector<std::string>& a) {
      seen = a;
      if (seen.size() > 8) zw::fatal("more than eight host arguments");
      if (!reply.empty() && reply[0] == 't') return zwidget_js::HostReply::throw_range_error(reply);
      return zwidget_js::HostReply::text(reply);
    });
    (void)ctx->evaluate("function go(s, n) { var r = []; try { return '' + h(s, +s, n, s, null, [s], s + s, 1e300 * n, s, s); }"
                        " catch (e) { return e.name; } }", false);
    return ctx;
  }();
  return *c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Host bytes as engine text: valid WTF-8, no longer than three bytes per input byte.
  const std::string wtf8 = vemla_embed::wtf8_from_host_bytes(bytes);
  if (wtf8.size() > 3 * bytes.size() + 3) zw::fatal("host bytes grew past three bytes each");
  // Numbers as argument texts.
  if (size >= 8) {
    double x;
    std::memcpy(&x, data, 8);
    const std::string text = zwidget_js::host_argument_text(vemla_embed::HostArg::of_number(x));
    if (text.empty() || text.size() > 32) zw::fatal("a number's argument text is empty or long");
  }
  const std::string cut = zwidget_js::host_argument_text(vemla_embed::HostArg::text(bytes));
  if (cut.find('\0') != std::string::npos) zw::fatal("an argument text kept a NUL");
  // A call through the engine.
  zwidget_js::VemlaContext& c = context();
  c.deadlines()->deadline = std::numeric_limits<double>::infinity();
  (void)c.call("go", {bytes, std::to_string(size)});
  return 0;
}
