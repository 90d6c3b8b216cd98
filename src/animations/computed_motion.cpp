/*
 * Splits the two shorthands into entries that hold a text for each longhand, then walks one table
 * of longhands and picks, row by row, the own declaration, the shorthand's entries or the initial
 * value. The table also produces the name lists, so names and values share one order. The timing
 * cache is needed to tell a timing function from other words and to read the animation shorthand.
 */
#include "animations/computed_motion.h"

#include <cmath>

#include "css/calc.h"
#include "css/text.h"
#include "json/print.h"

namespace zwidget_animations {

namespace {

// One entry of a transition or animation list, each longhand's text.
using Entry = std::vector<std::pair<std::string, std::string>>;

// A time as Chromium serialises a computed one: seconds, at most six significant digits.
std::string seconds(double s) { return zwidget_json::format_g(std::isfinite(s) ? s : 0, 6) + "s"; }

// A text that is no time counts as 0 and gives "0s"; "250ms" gives "0.25s".
std::string time_text(std::string_view declared) {
  return seconds(zwidget_css::parse_time(zwidget_css::lower(zwidget_css::trim(declared))).value_or(0));
}

std::string count_text(double n) { return std::isinf(n) ? "infinite" : zwidget_json::format_g(n, 6); }

struct Longhand {
  const char* name;
  const char* initial;
  // Entries of the longhand's own declaration are parsed and rewritten in seconds when set.
  // Otherwise they are lowercased, except animation-name, since keyframes names are
  // case-sensitive.
  bool time;
};
// The row order is the output order. A new row also needs its name written by transition_entries
// or animation_entries, else a shorthand would leave it at the initial value.
constexpr Longhand kLonghands[] = {
    {"transition-property", "all", false},       {"transition-duration", "0s", true},
    {"transition-timing-function", "ease", false}, {"transition-delay", "0s", true},
    {"animation-name", "none", false},           {"animation-duration", "0s", true},
    {"animation-timing-function", "ease", false},  {"animation-delay", "0s", true},
    {"animation-iteration-count", "1", false},   {"animation-direction", "normal", false},
    {"animation-fill-mode", "none", false},
};

// The transition shorthand's entries: the first time is the duration, the second the delay, a
// timing function its own, anything else the property.
std::vector<Entry> transition_entries(TimingCache& cache, const Declarations& declarations) {
  std::vector<Entry> out;
  for (const std::string& part : declared_list(declarations, "transition")) {
    // Reset for each part, so "opacity 300ms ease-in 50ms, transform 1s" gives the second entry
    // ease and a delay of 0s.
    std::string property = "all", duration = "0s", delay = "0s", timing = "ease";
    bool had_time = false;
    for (const std::string& token : zwidget_css::value_tokens(part)) {
      const std::string lower = zwidget_css::lower(token);
      if (const auto time = zwidget_css::parse_time(lower)) {
        (had_time ? delay : duration) = seconds(*time);
        had_time = true;
      } else if (Timing::parse(cache, lower)) {
        timing = lower;
      } else {
        // The keyword none ends up here too and is serialised as the property; of several such
        // words the last one wins.
        property = lower;
      }
    }
    out.push_back({{"transition-property", property}, {"transition-duration", duration},
                   {"transition-timing-function", timing}, {"transition-delay", delay}});
  }
  return out;
}

// The animation shorthand's entries, read as the animator reads them.
std::vector<Entry> animation_entries(TimingCache& cache, const Declarations& declarations) {
  std::vector<Entry> out;
  const auto it = declarations.find("animation");
  if (it == declarations.end()) return out;
  // Only the shorthand is passed on, so that longhands declared beside it cannot change its
  // entries; computed_motion_values applies those itself.
  const Declarations shorthand{{"animation", it->second}};
  for (const AnimationSpec& s : AnimationSpec::list(cache, shorthand)) {
    out.push_back({{"animation-name", s.name}, {"animation-duration", seconds(s.duration)},
                   {"animation-timing-function", s.timing}, {"animation-delay", seconds(s.delay)},
                   {"animation-iteration-count", count_text(s.iteration_count)},
                   {"animation-direction", s.direction}, {"animation-fill-mode", s.fill_mode}});
  }
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

}  // namespace

const std::vector<std::string>& computed_motion_longhands() {
  // Built once on the first call, so the returned reference stays valid for later callers.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const Longhand& l : kLonghands) all.emplace_back(l.name);
    return all;
  }();
  return names;
}

const std::vector<std::string>& computed_motion_declarations() {
  static const std::vector<std::string> names = [] {
    // The shorthands come first, so positions here are two ahead of those in
    // computed_motion_longhands.
    std::vector<std::string> all{"transition", "animation"};
    for (const Longhand& l : kLonghands) all.emplace_back(l.name);
    return all;
  }();
  return names;
}

std::vector<std::pair<std::string, std::string>> computed_motion_values(TimingCache& cache,
                                                                        const Declarations& declarations) {
  const std::vector<Entry> transitions = transition_entries(cache, declarations);
  const std::vector<Entry> animations = animation_entries(cache, declarations);
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t k = 0; k < std::size(kLonghands); ++k) {
    const Longhand& l = kLonghands[k];
    // An own declaration replaces the shorthand's whole list and lengths are not matched: "all
    // .2s" with delays "10ms, 20ms" keeps one duration, "0.2s", beside "0.01s, 0.02s".
    std::vector<std::string> parts;
    // 1. The longhand's own declaration.
    for (const std::string& part : declared_list(declarations, l.name))
      parts.push_back(l.time ? time_text(part) : std::string_view(l.name) == "animation-name" ? part : zwidget_css::lower(part));
    // 2. Else the shorthand's entries.
    if (parts.empty()) {
      const std::vector<Entry>& entries = std::string_view(l.name).starts_with("transition") ? transitions : animations;
      for (const Entry& e : entries)
        for (const auto& [name, value] : e)
          if (name == l.name) parts.push_back(value);
    }
    // 3. Else the initial value.
    out.emplace_back(l.name, parts.empty() ? std::string(l.initial) : joined(parts));
  }
  return out;
}

}  // namespace zwidget_animations
