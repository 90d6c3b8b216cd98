#pragma once
// The renderer link: what a hosted runtime's renderer says back to its host, JSON messages and
// diagnostics, from any thread. Each report is moved to the runtime's host thread and acted on
// there: "ready" flushes the backlog and starts the engine once, input reaches the script with
// gesture counting, pending layout queries are answered, and paint-limit reports stop the
// widget. Reports for a runtime that is gone, stopped or dead are dropped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/served.h"

namespace zwidget_host {

// The renderer's two callables, each over a weak reference to the runtime's state.
struct RendererLink {
  static void message(const std::weak_ptr<ServedState>& link, std::string_view text);
  static void diag(const std::weak_ptr<ServedState>& link, std::string_view kind,
                   std::string_view detail);
};

// Acts on one renderer message (host thread).
void handle_renderer_message(std::string_view text, ServedState& shared, HostThreadState& host);

// The renderer's paint limits.
inline constexpr int32_t kMaxPaintBoxes = 16;
inline constexpr int32_t kMaxBackdropBoxes = 2;

enum class LimitCode { paint, backdrop };
// "paint-limit" or "backdrop-limit", exactly; none otherwise.
std::optional<LimitCode> limit_code(std::string_view text);
std::string_view limit_code_name(LimitCode code);
// The stop text of a paint-limit report.
std::string paint_limit_message(LimitCode code, int32_t count);

// The height a size report gives the widget: on the message surface clamped to [50, 600]; on the
// profile surface at least 50 and the stored viewport height, at most 4000.
double reported_height(bool profile, double height, double viewport_height);

// A renderer's binary answer: the standard alphabet; line feeds, carriage returns and "=" are
// skipped anywhere, leftover bits dropped; any other character gives none.
std::optional<std::string> base64_decode(std::string_view text);

// A limit count as a signed 32-bit integer: truncated toward zero; 2^31 and more (and NaN)
// become -2147483648.
int32_t limit_count_i32(double count);
// A qid as a signed 32-bit integer: NaN and infinities 0, saturated at both ends, otherwise
// truncated toward zero.
int32_t qid_i32(double qid);

}  // namespace zwidget_host
