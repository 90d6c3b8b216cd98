#pragma once
// The kinds of the Diagnostic frames (76) that the helper sends of its own accord: one table that
// every sender names its kind from and the documents list. The same frame also carries the SDK
// policy's reason codes (sdk_policy/reasons.h) and whatever kind a trusted bundle gives its own
// reports (the `diag` host call).

#include <string_view>

namespace zwidget_stream::diagnostics {

// The sandbox bundle's evaluation time at boot.
inline constexpr std::string_view kBoot = "boot";
// A bundle whose version stamp does not fit this helper.
inline constexpr std::string_view kBundleMismatch = "bundle-mismatch";
// A script with `src`, never fetched.
inline constexpr std::string_view kScriptSkipped = "script-skipped";
// Ticks deferred by the CPU or main-thread quota.
inline constexpr std::string_view kCpuThrottled = "cpu-throttled";
// A timer refused past maxTimers.
inline constexpr std::string_view kTimerLimit = "timer-limit-enforced";
// A refusal the renderer reports (a violation message).
inline constexpr std::string_view kRendererViolation = "renderer-violation";
// A widget stopped at the heavy-paint limit, or at the backdrop-filter limit.
inline constexpr std::string_view kPaintLimit = "paint-limit";
inline constexpr std::string_view kBackdropLimit = "backdrop-limit";
// A widget stopped because its engine sent more than is kept before the renderer is ready.
inline constexpr std::string_view kBacklogLimit = "backlog-limit";
// A message of the widget's engine to its renderer that is not JSON.
inline constexpr std::string_view kRendererMessage = "renderer-message";
// An error no script caught, or a rejection nobody handled: it follows the error's Log with the
// same text. A widget's own console.error logs at the same level but sends no Diagnostic.
inline constexpr std::string_view kScriptError = "script-error";

// Every kind above, the table of the documents.
inline constexpr std::string_view kDiagnosticKinds[] = {
    kBoot,       kBundleMismatch, kScriptSkipped, kCpuThrottled,    kTimerLimit, kRendererViolation,
    kPaintLimit, kBackdropLimit,  kBacklogLimit,  kRendererMessage, kScriptError,
};

}  // namespace zwidget_stream::diagnostics
