/*
 * Classifies the JSON messages exchanged with a renderer, builds the few the helper makes itself,
 * and turns pointer moves and device ratios into simple answers. The message tests share one
 * lookup of the type, so a missing or non-string type becomes a plain no before any text is read.
 * Whatever must last between calls belongs to the caller: the load flags and the message lists are
 * changed in place through references.
 */
#include "helper/rules.h"

#include <cmath>

namespace zwidget_helper::rules {
namespace {

// The type of a message, or none.
const Json* type_of(const Json& m) {
  const Json* type = m.get("type");
  return type != nullptr && type->is_string() ? type : nullptr;
}

// A message without a string type never matches here, even when the type asked for is empty;
// of_type differs on that point.
bool has_type(const Json& m, std::string_view type) {
  const Json* t = type_of(m);
  return t != nullptr && t->as_string() == type;
}

// The "ev" object of an "event" message, or none.
const Json* event_of(const Json& m) {
  if (!has_type(m, "event")) return nullptr;
  const Json* ev = m.get("ev");
  return ev != nullptr && ev->is_object() ? ev : nullptr;
}

}  // namespace

bool is_load_ack(const Json& m) {
  if (!has_type(m, "query")) return false;
  const Json* qid = m.get("qid");
  if (qid == nullptr || !qid->is_number()) return false;
  double x = qid->as_number();
  // Only values strictly inside the signed 32-bit range truncate; NaN fails both tests.
  if (!(x > -2147483648.0 && x < 2147483647.0)) return false;
  // Values above -2 and up to -1 pass: -1.7 truncates to -1, while -0.5 truncates to zero and
  // fails.
  return std::trunc(x) == -1.0;
}

bool draws_content(const Json& m) {
  if (!has_type(m, "ops")) return false;
  const Json* ops = m.get("ops");
  return ops != nullptr && ops->is_array() && ops->size() > 0;
}

bool is_click(const Json& m) {
  const Json* ev = event_of(m);
  return ev != nullptr && has_type(*ev, "click");
}

bool is_context_menu(const Json& m, std::string_view pointer_type) {
  const Json* ev = event_of(m);
  if (ev == nullptr || !has_type(*ev, "contextmenu")) return false;
  const Json* pointer = ev->get("pointerType");
  std::string_view given = pointer != nullptr && pointer->is_string() ? pointer->as_string() : "";
  return given == pointer_type;
}

bool kept_before_ready(const Json& m) { return has_type(m, "size"); }

bool of_type(const Json& m, std::string_view type) {
  const Json* t = type_of(m);
  return t != nullptr ? t->as_string() == type : type.empty();
}

Json local_query(Json query) {
  Json m = Json::object(3);
  m.set("type", "query");
  m.set("qid", 0);
  m.set("query", std::move(query));
  return m;
}

Json viewport_query() {
  Json q = Json::object(1);
  q.set("q", "viewport");
  return local_query(std::move(q));
}

Json frame_message(double seconds) {
  Json m = Json::object(2);
  m.set("type", "frame");
  m.set("time", seconds * 1000);
  return m;
}

Messages take_context_menus(Messages& list, std::string_view pointer_type) {
  Messages taken;
  Messages kept;
  kept.reserve(list.size());
  for (Json& m : list) {
    if (is_context_menu(m, pointer_type)) {
      taken.push_back(std::move(m));
    } else {
      kept.push_back(std::move(m));
    }
  }
  // The loop left moved-from values behind, so the whole list is replaced.
  list = std::move(kept);
  return taken;
}

void append(Messages& target, Messages& source) {
  target.reserve(target.size() + source.size());
  for (Json& m : source) target.push_back(std::move(m));
  // Moving does not shrink the source, hence the clear. The two lists must be distinct, or this
  // would empty the result as well.
  source.clear();
}

double device_ratio(double x) {
  if (std::isnan(x)) return kMinDeviceRatio;
  return std::fmin(std::fmax(x, kMinDeviceRatio), kMaxDeviceRatio);
}

Slop outside_slop(double dx, double dy) {
  double distance = std::hypot(dx, dy);
  // The comparison is strict: a move of (6, 8) measures exactly 10 and is still inside.
  return {distance > kSlopPixels, distance};
}

LoadStep advance_load(const Json& m, LoadFlags& flags) {
  LoadStep step{false, false};
  if (draws_content(m)) {
    // The old flag has to be read before it is set, or no message would ever count as the first
    // content.
    step.first_content = !flags.content_drawn;
    flags.content_drawn = true;
  } else if (is_load_ack(m)) {
    flags.load_acknowledged = true;
  }
  // Checked after either kind of message, so the order of arrival does not matter. Setting
  // loaded_reported here keeps later content or acknowledgements from reporting again.
  if (flags.content_drawn && flags.load_acknowledged && !flags.loaded_reported) {
    flags.loaded_reported = true;
    step.report_loaded_now = true;
  }
  return step;
}

std::string canvas_font_limit_text() {
  return "canvas text exceeded the allowance of " + std::to_string(kCanvasNewFontsPerFrame) +
         " new fonts per frame, " + std::to_string(kCanvasFontsPerWidget) + " per widget, " +
         std::to_string(kCanvasFontStringsPerFrame) + " font strings per frame of at most " +
         std::to_string(kCanvasFontStringBytes) + " bytes; text in other fonts is skipped";
}

}  // namespace zwidget_helper::rules
