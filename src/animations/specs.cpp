#include "animations/specs.h"

#include <limits>

#include "css/calc.h"
#include "css/text.h"

namespace zwidget_animations {

namespace {

// A part's tokens: split at top-level white space, empty tokens dropped.
std::vector<std::string> tokens_of(std::string_view part) { return zwidget_css::value_tokens(part); }

double time_or_zero(std::string_view text) { return zwidget_css::parse_time(text).value_or(0); }

}  // namespace

std::vector<std::string> declared_list(const Declarations& declarations, std::string_view property) {
  std::vector<std::string> parts;
  const auto it = declarations.find(property);
  if (it == declarations.end()) return parts;
  parts = zwidget_css::split_top_level(it->second, ',');
  for (std::string& part : parts) part = zwidget_css::trim(part);
  return parts;
}

std::shared_ptr<const Timing> TransitionSpec::ease_timing() {
  static const std::shared_ptr<const Timing> ease = std::make_shared<const Timing>(Timing::ease());
  return ease;
}

std::shared_ptr<const Timing> AnimationSpec::parsed_timing(TimingCache& cache) const {
  std::shared_ptr<const Timing> parsed = Timing::parse(cache, timing);
  return parsed ? parsed : TransitionSpec::ease_timing();
}

std::vector<AnimationSpec> AnimationSpec::list(TimingCache& cache, const Declarations& declarations) {
  std::vector<AnimationSpec> specs;
  // 1. The shorthand.
  // A keyword goes to the first longhand that takes it and has not been given a value yet, as
  // Chromium reads the shorthand; a keyword identifier whose longhand already has one is the
  // name while no name was given ("animation: none x" is fill-mode none and name x, and
  // "animation: x 1s none" is name x and fill-mode none). Past that, a later token replaces an
  // earlier one of its longhand.
  for (const std::string& part : declared_list(declarations, "animation")) {
    AnimationSpec spec;
    bool had_time = false;
    bool has_name = false, has_timing = false, has_count = false, has_direction = false, has_fill = false,
         has_state = false;
    // Whether a keyword whose longhand was given a value already is taken as the name instead.
    const auto to_name = [&](bool taken, std::string_view token) {
      return taken && !has_name && token.find('(') == std::string_view::npos;
    };
    for (const std::string& token : tokens_of(part)) {
      const std::string lower = zwidget_css::lower(token);
      if (const auto time = zwidget_css::parse_time(lower)) {
        (had_time ? spec.delay : spec.duration) = *time;
        had_time = true;
      } else if (Timing::parse(cache, lower) && !to_name(has_timing, lower)) {
        spec.timing = lower;
        has_timing = true;
      } else if (lower == "infinite" && !to_name(has_count, lower)) {
        spec.iteration_count = std::numeric_limits<double>::infinity();
        has_count = true;
      } else if (const auto count = zwidget_css::number(lower)) {
        spec.iteration_count = *count;
        has_count = true;
      } else if ((lower == "normal" || lower == "reverse" || lower == "alternate" || lower == "alternate-reverse") &&
                 !to_name(has_direction, lower)) {
        spec.direction = lower;
        has_direction = true;
      } else if ((lower == "none" || lower == "forwards" || lower == "backwards" || lower == "both") &&
                 !to_name(has_fill, lower)) {
        spec.fill_mode = lower;
        has_fill = true;
      } else if ((lower == "paused" || lower == "running") && !to_name(has_state, lower)) {
        spec.paused = lower == "paused";
        has_state = true;
      } else {
        spec.name = token;
        has_name = true;
      }
    }
    specs.push_back(std::move(spec));
  }
  // 2. The longhands, in a fixed order.
  using Apply = void (*)(AnimationSpec&, const std::string&);
  struct Longhand {
    const char* property;
    Apply apply;
  };
  static const Longhand kLonghands[] = {
      {"animation-name", [](AnimationSpec& s, const std::string& v) { s.name = v; }},
      {"animation-duration", [](AnimationSpec& s, const std::string& v) { s.duration = time_or_zero(v); }},
      {"animation-timing-function", [](AnimationSpec& s, const std::string& v) { s.timing = v; }},
      {"animation-delay", [](AnimationSpec& s, const std::string& v) { s.delay = time_or_zero(v); }},
      {"animation-iteration-count",
       [](AnimationSpec& s, const std::string& v) {
         s.iteration_count = v == "infinite" ? std::numeric_limits<double>::infinity()
                                             : zwidget_css::number(v).value_or(1);
       }},
      {"animation-direction", [](AnimationSpec& s, const std::string& v) { s.direction = v; }},
      {"animation-fill-mode", [](AnimationSpec& s, const std::string& v) { s.fill_mode = v; }},
      {"animation-play-state", [](AnimationSpec& s, const std::string& v) { s.paused = v == "paused"; }},
  };
  for (const Longhand& longhand : kLonghands) {
    const std::vector<std::string> values = declared_list(declarations, longhand.property);
    if (values.empty()) continue;
    if (specs.empty()) specs.resize(values.size());
    for (size_t i = 0; i < specs.size(); ++i) longhand.apply(specs[i], values[i % values.size()]);
  }
  // 3. Animations named none or nothing are dropped.
  std::erase_if(specs, [](const AnimationSpec& s) { return s.name.empty() || s.name == "none"; });
  return specs;
}

std::vector<TransitionSpec> TransitionSpec::list(TimingCache& cache, const Declarations& declarations) {
  std::vector<TransitionSpec> entries;
  auto fresh = [] {
    TransitionSpec entry;
    entry.property = "all";
    return entry;
  };
  // 1. The shorthand.
  for (const std::string& part : declared_list(declarations, "transition")) {
    TransitionSpec entry = fresh();
    bool had_time = false;
    for (const std::string& token : tokens_of(part)) {
      if (const auto time = zwidget_css::parse_time(token)) {
        (had_time ? entry.delay : entry.duration) = *time;
        had_time = true;
      } else if (auto timing = Timing::parse(cache, token)) {
        entry.timing = std::move(timing);
      } else {
        entry.property = zwidget_css::lower(token);
      }
    }
    entries.push_back(std::move(entry));
  }
  // 2. The longhands.
  const std::vector<std::string> properties = declared_list(declarations, "transition-property");
  const std::vector<std::string> durations = declared_list(declarations, "transition-duration");
  if (!properties.empty()) {
    // 3. The property list decides the count.
    const std::vector<std::string> timings = declared_list(declarations, "transition-timing-function");
    const std::vector<std::string> delays = declared_list(declarations, "transition-delay");
    std::vector<TransitionSpec> built;
    built.reserve(properties.size());
    for (size_t i = 0; i < properties.size(); ++i) {
      TransitionSpec entry = i < entries.size() ? entries[i] : fresh();
      entry.property = zwidget_css::lower(properties[i]);
      if (!durations.empty()) entry.duration = time_or_zero(durations[i % durations.size()]);
      if (!timings.empty()) {
        auto timing = Timing::parse(cache, timings[i % timings.size()]);
        entry.timing = timing ? std::move(timing) : ease_timing();
      }
      if (!delays.empty()) entry.delay = time_or_zero(delays[i % delays.size()]);
      built.push_back(std::move(entry));
    }
    entries = std::move(built);
  } else if (!durations.empty()) {
    // 4. Only the durations are read.
    for (size_t j = 0; j < entries.size(); ++j) {
      entries[j].duration = time_or_zero(durations[j % durations.size()]);
    }
  }
  // 5. Transitions with no duration or of property none are dropped.
  std::erase_if(entries, [](const TransitionSpec& e) { return e.duration <= 0 || e.property == "none"; });
  return entries;
}

}  // namespace zwidget_animations
