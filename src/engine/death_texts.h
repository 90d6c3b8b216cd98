#pragma once
// The texts with which the engine ends a widget for a limit (the Died text): one place that the
// engine writes them from and the documents' quotes are checked against. Each takes its numbers
// already written out, so a document's placeholder letters fill them as well.

#include <string>
#include <string_view>

namespace zwidget_engine {

inline std::string cpu_limit_text(std::string_view limit_ms, std::string_view context) {
  return "CPU limit exceeded: more than " + std::string(limit_ms) + " ms of continuous execution (" +
         std::string(context) + ")";
}

inline std::string memory_limit_text(std::string_view megabytes) {
  return "Memory limit exceeded (" + std::string(megabytes) + " MB)";
}

inline std::string quota_kill_text(std::string_view seconds, std::string_view quota_ms, std::string_view window_ms,
                                   std::string_view kill_after_ms) {
  return "CPU quota: throttled for " + std::string(seconds) + " s (" + std::string(quota_ms) + " ms per " +
         std::string(window_ms) + " ms, cpuKillAfterMs=" + std::string(kill_after_ms) + ")";
}

inline std::string engine_error_text(std::string_view message, std::string_view context) {
  return "Engine error: " + std::string(message) + " (" + std::string(context) + ")";
}

}  // namespace zwidget_engine
