#pragma once
// The names that say what was running when a script failed or a limit stopped it (the CONTEXT
// of the CPU limit's, the query limit's and the engine error's texts): the sandbox bundle's
// evaluation, a promise job, a widget script, or the tick whose dispatch ran, by its own name.

#include <cstdint>
#include <string>
#include <string_view>

namespace zw {

inline constexpr std::string_view kBundleContext = "sandbox-bundle.js";
inline constexpr std::string_view kPromiseJobContext = "promise job";

// The widget's inline script of the bundle's id `id`.
inline std::string inline_script_context(int32_t id) {
  return "inline-script-" + std::to_string(id) + ".js";
}

}  // namespace zw
