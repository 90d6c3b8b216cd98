/*
 * Keeps one process-wide context factory behind a mutex; both live in function-local statics,
 * built on first use, so they're ready even for a caller running during static initialization.
 */
#include "js/context/script_context.h"

#include <mutex>

#include "base/utf8.h"

namespace zwidget_js {
namespace {

std::mutex& factory_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Callers hold factory_mutex() while they use the reference.
ContextFactory& installed_factory() {
  static ContextFactory factory;
  return factory;
}

}  // namespace

// Returns a copy, so the factory runs outside the lock and a later install doesn't change it.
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

// An empty factory brings back the failing fallback.
void set_default_context_factory(ContextFactory factory) {
  std::lock_guard lock(factory_mutex());
  installed_factory() = std::move(factory);
}

bool has_default_context_factory() {
  std::lock_guard lock(factory_mutex());
  return static_cast<bool>(installed_factory());
}

std::string repaired_utf8(std::string_view bytes) { return zw::replace_ill_formed_utf8_bytes(bytes); }

}  // namespace zwidget_js
