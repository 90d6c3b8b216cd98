#include "js/context/script_context.h"

#include <mutex>

namespace zwidget_js {
namespace {

std::mutex& factory_mutex() {
  static std::mutex mutex;
  return mutex;
}

ContextFactory& installed_factory() {
  static ContextFactory factory;
  return factory;
}

}  // namespace

ContextFactory default_context_factory() {
  {
    std::lock_guard lock(factory_mutex());
    if (installed_factory()) return installed_factory();
  }
  return [](uint64_t, size_t, std::shared_ptr<zwidget::EnginePlatform>)
             -> zw::Result<std::unique_ptr<ScriptContext>, ScriptFailure> {
    return zw::Err(ScriptFailure{std::string(kNoScriptEngine), false});
  };
}

void set_default_context_factory(ContextFactory factory) {
  std::lock_guard lock(factory_mutex());
  installed_factory() = std::move(factory);
}

bool has_default_context_factory() {
  std::lock_guard lock(factory_mutex());
  return static_cast<bool>(installed_factory());
}

std::string repaired_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  auto cont = [&](size_t i) { return i < n && (b[i] & 0xC0) == 0x80; };
  size_t i = 0;
  while (i < n) {
    unsigned char c = b[i];
    size_t len = 0;
    if (c < 0x80) {
      len = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (cont(i + 1)) len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      unsigned char lo = 0x80, hi = 0xBF;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
      if (i + 1 < n && b[i + 1] >= lo && b[i + 1] <= hi && cont(i + 2)) len = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      unsigned char lo = 0x80, hi = 0xBF;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
      if (i + 1 < n && b[i + 1] >= lo && b[i + 1] <= hi && cont(i + 2) && cont(i + 3)) len = 4;
    }
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      i += 1;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace zwidget_js
