#pragma once
// The glue's rules: small pure decisions over JSON messages and numbers that the hosted
// renderer's control loop applies exactly as written here. Each rule is the one definition of
// its decision; none holds state.
//
// A message is a Json value. Its type is its member "type" when that is a string. A member
// that is missing, or a value that is not an object where one is needed, makes a test false.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace zwidget_helper::rules {

using zwidget_json::Json;
using Messages = std::vector<Json>;

// The viewport query the host sends once the widget has loaded: type "query" and a "qid" that
// truncates toward zero to -1 (qids outside the signed 32-bit range or not finite never do).
bool is_load_ack(const Json& m);
// An "ops" message whose "ops" is an array with at least one element.
bool draws_content(const Json& m);
// An "event" whose "ev" is an object of type "click".
bool is_click(const Json& m);
// An "event" whose "ev" is a "contextmenu" with this "pointerType" byte for byte (a missing or
// non-string pointerType is the empty text).
bool is_context_menu(const Json& m, std::string_view pointer_type);
// A "size" message, which the loop keeps until the renderer is ready.
bool kept_before_ready(const Json& m);
// What the loop tells the host when the renderer stops before it was ready.
inline constexpr std::string_view kHaltedMessage = R"({"type":"halted"})";
// The message's type equals `type`; a message without a string type matches only "".
bool of_type(const Json& m, std::string_view type);

// {"type":"query","qid":0,"query":query}: a query the helper itself puts to the renderer.
Json local_query(Json query);
// local_query({"q":"viewport"}).
Json viewport_query();
// {"type":"frame","time":seconds × 1000}.
Json frame_message(double seconds);

// Moves every context-menu message for `pointer_type` out of `list`, both keeping their order.
Messages take_context_menus(Messages& list, std::string_view pointer_type);
// Moves all of `source` to the end of `target`, in order.
void append(Messages& target, Messages& source);

inline constexpr double kMinDeviceRatio = 0.25;
inline constexpr double kMaxDeviceRatio = 64;
// The device pixel ratio clamped to [0.25, 64]; 0.25 for NaN.
double device_ratio(double x);

// A press that moved more than this many pixels left its slop.
inline constexpr double kSlopPixels = 10;
struct Slop {
  bool outside;
  double distance;
};
Slop outside_slop(double dx, double dy);

// The three load flags of one renderer, in the order they are passed.
struct LoadFlags {
  bool content_drawn = false;
  bool load_acknowledged = false;
  bool loaded_reported = false;
};
struct LoadStep {
  bool first_content;
  bool report_loaded_now;
};
// One message's effect on the load state: the first content drawn, the host's load
// acknowledgement, and whether "loaded" must be reported now (once, when both are in).
LoadStep advance_load(const Json& m, LoadFlags& flags);

// The canvas font allowances of a hosted renderer.
inline constexpr int kCanvasNewFontsPerFrame = 16;
inline constexpr int kCanvasFontsPerWidget = 32;
inline constexpr int kCanvasFontStringsPerFrame = 64;
inline constexpr int kCanvasFontStringBytes = 512;
// The text of a canvas that exceeded its font allowances.
std::string canvas_font_limit_text();

}  // namespace zwidget_helper::rules
