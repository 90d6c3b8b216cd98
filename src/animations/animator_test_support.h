#pragma once
// Small builders shared by the animator's tests: rules from sheet text, styles per element,
// JSON from text.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "animations/animator.h"
#include "json/parse.h"

namespace zwidget_animations::testing {

inline void set_rules(Animator& a, std::string_view sheet) {
  auto guard = lock(*a.caches());
  KeyframesTable table = zw::make_keyed_string_map<std::vector<Keyframe>>();
  parse_keyframes(guard.timing(), sheet, table);
  a.set_keyframes(std::move(table));
}

inline Declarations decl(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  Declarations d;
  for (const auto& [k, v] : pairs) d[k] = v;
  return d;
}

inline Styles one(int64_t element, Declarations d) {
  Styles s;
  s.assign(element, std::move(d));
  return s;
}

inline zwidget_json::Json json(std::string_view text) {
  auto parsed = zwidget_json::parse(text, 64, false);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(parsed).value() : zwidget_json::Json();
}

// Applies one {"type":"anim"} batch of the given entries.
inline void batch(Animator& a, const std::vector<std::string>& entries, double origin = 0) {
  std::string s = R"({"type":"anim","now":0,"anims":[)";
  for (size_t i = 0; i < entries.size(); ++i) s += (i ? "," : "") + entries[i];
  a.apply_web(json(s + "]}"), origin);
}

inline std::string dump(const ValueList& list) {
  std::string s;
  for (const auto& [p, v] : list) s += (s.empty() ? "" : "; ") + p + ": " + v;
  return s;
}

// A sample result as text: "#id property: value; ..." a line per element.
inline std::string dump(const SampleResult& out) {
  std::string s;
  for (const auto& [id, list] : out) s += "#" + std::to_string(id) + " " + dump(list) + "\n";
  return s;
}

// One sample() at `now`, as text.
inline std::string sampled(Animator& a, double now) {
  SampleResult out;
  a.sample(now, out);
  return dump(out);
}

}  // namespace zwidget_animations::testing
