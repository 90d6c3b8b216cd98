// The exported entry points.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "helper_ffi/gate.h"
#include "helper_ffi/helper_ffi.h"
#include "helper/serve.h"

namespace {

using zwidget_helper_ffi::Gate;

const uint8_t* hand_out(const std::string& text, size_t* result_length) {
  *result_length = text.size();
  if (text.empty()) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(text.size()));
  // Handing back nothing would read as a clean end.
  if (block == nullptr) zw::fatal("zw_helper_serve: no memory for the end text");
  std::memcpy(block, text.data(), text.size());
  return block;
}

// The helper's side of a session: the renderer factory and the hosting session. With the
// microsecond clock every renderer is wrapped in the tap.
std::string serve_session(std::shared_ptr<zwidget::SandboxRemoteStream> stream, std::string build,
                          zwidget_server::Lockdown lockdown,
                          std::shared_ptr<zwidget::EnginePlatform> platform,
                          std::shared_ptr<zwidget_helper_ffi::GatedMicrosClock> micros) {
  zwidget_helper::serve::MsClock micros_clock;
  if (micros) micros_clock = [micros] { return static_cast<double>(micros->micros()); };
  return zwidget_helper::serve::serve(std::move(stream), std::move(build), std::move(lockdown),
                                      std::move(platform), std::move(micros_clock));
}

}  // namespace

extern "C" const uint8_t* zw_helper_serve(const HelperStream* stream,
                                          const HelperPlatform* platform, const uint8_t* build,
                                          size_t build_length, const HelperLockdown* lockdown,
                                          bool timed, size_t* result_length) {
  // 1. Nowhere to put the length: nothing happens.
  if (result_length == nullptr) return nullptr;
  // 2. Every table entry, first failure wins.
  std::string missing = zwidget_helper_ffi::check_tables(stream, platform, lockdown);
  if (!missing.empty()) return hand_out(missing, result_length);
  // 3. The build text, copied.
  std::string build_text;
  if (build != nullptr && build_length != 0) {
    build_text.assign(reinterpret_cast<const char*>(build), build_length);
  }
  // 4. The gate and the core-side objects.
  auto gate = std::make_shared<Gate>(*stream, *platform);
  auto gated_stream = std::make_shared<zwidget_helper_ffi::GatedStream>(gate);
  auto gated_platform = std::make_shared<zwidget_helper_ffi::GatedPlatform>(gate);
  std::shared_ptr<zwidget_helper_ffi::GatedMicrosClock> micros;
  if (timed) micros = std::make_shared<zwidget_helper_ffi::GatedMicrosClock>(gate);
  zwidget_server::Lockdown lockdown_call;
  if (lockdown != nullptr) {
    HelperLockdown table = *lockdown;
    lockdown_call = [table] { return zwidget_helper_ffi::call_lockdown(table); };
  }
  // 5. The session.
  std::string text = serve_session(std::move(gated_stream), std::move(build_text),
                                   std::move(lockdown_call), std::move(gated_platform),
                                   std::move(micros));
  // 6. No call into the entry part after this.
  gate->close();
  // 7. The end text.
  return hand_out(text, result_length);
}

extern "C" void zw_helper_free(const uint8_t* text, size_t length) {
  if (text == nullptr || length == 0) return;
  std::free(const_cast<uint8_t*>(text));
}
