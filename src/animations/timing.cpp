/*
 * Turns the text of a CSS timing function into a Timing and evaluates it at a given progress.
 * Timing::parse looks in the caller's cache first and otherwise hands the text to parse_uncached,
 * which normalises it and picks a keyword or one of the function forms; a null result means the
 * text is not a timing function. A parsed Timing is shared as const, and css and web evaluate it
 * by its kind. The two differ in how they treat Bezier progress outside 0 to 1 and how they count
 * steps.
 */
#include "animations/timing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "css/text.h"

namespace zwidget_animations {

namespace {

// Also keeps the later conversion of the step count to int32_t in range.
constexpr size_t kMaxSteps = 100'000;
constexpr size_t kMaxLinearStops = 10'000;

// The length test leaves at least one character after the opening, so the subtraction below cannot
// wrap. "steps(2)" has 8 characters and the opening 6, which leaves the single character "2";
// "steps()" yields an empty view, not nullopt.
std::optional<std::string_view> inside_call(std::string_view text, std::string_view open) {
  if (!text.starts_with(open) || text.size() <= open.size() || text.back() != ')') {
    return std::nullopt;
  }
  return text.substr(open.size(), text.size() - open.size() - 1);
}

std::shared_ptr<const Timing> bezier(std::string text, double x1, double y1, double x2, double y2) {
  auto t = std::make_shared<Timing>();
  t->text = std::move(text);
  t->kind = TimingKind::Bezier;
  t->x1 = x1;
  t->y1 = y1;
  t->x2 = x2;
  t->y2 = y2;
  return t;
}

std::shared_ptr<const Timing> make_steps(std::string text, int32_t n, StepPosition position) {
  auto t = std::make_shared<Timing>();
  t->text = std::move(text);
  t->kind = TimingKind::Steps;
  t->steps = n;
  t->position = position;
  return t;
}

std::shared_ptr<const Timing> parse_steps(std::string text, std::string_view args) {
  const std::vector<std::string> parts = zwidget_css::split_top_level(args, ',');
  if (parts.empty() || parts.size() > 2) return nullptr;
  const std::optional<double> n = zwidget_css::number(parts[0]);
  // The count must be a whole number from 1 to kMaxSteps, so 0, 2.5 and 100001 are all refused.
  if (!n || *n < 1 || *n > static_cast<double>(kMaxSteps) || std::floor(*n) != *n) return nullptr;
  StepPosition position = StepPosition::JumpEnd;
  if (parts.size() == 2) {
    // The keywords can be compared exactly because parse_uncached has already lower-cased the
    // text.
    const std::string_view p = zwidget_css::trim_view(parts[1]);
    if (p == "end" || p == "jump-end") {
      position = StepPosition::JumpEnd;
    } else if (p == "start" || p == "jump-start") {
      position = StepPosition::JumpStart;
    } else if (p == "jump-both") {
      position = StepPosition::JumpBoth;
    } else if (p == "jump-none") {
      position = StepPosition::JumpNone;
    } else {
      return nullptr;
    }
  }
  return make_steps(std::move(text), static_cast<int32_t>(*n), position);
}

// The tokens of one linear() entry: split at top-level spaces, trimmed, empty ones dropped.
std::vector<std::string_view> entry_tokens(std::string_view entry) {
  std::vector<std::string_view> tokens;
  int depth = 0;
  size_t start = 0;
  // Runs one position past the end so that the last token is flushed without a separate step after
  // the loop.
  for (size_t i = 0; i <= entry.size(); ++i) {
    const bool end = i == entry.size();
    const char c = end ? ' ' : entry[i];
    if (c == '(') ++depth;
    // A stray closing parenthesis must not take the depth below zero, or no later space would
    // count as top-level.
    if (c == ')' && depth > 0) --depth;
    if (end || (depth == 0 && zwidget_css::is_css_whitespace(c))) {
      const std::string_view token = zwidget_css::trim_view(entry.substr(start, i - start));
      if (!token.empty()) tokens.push_back(token);
      start = i + 1;
    }
  }
  return tokens;
}

std::shared_ptr<const Timing> parse_linear(std::string text, std::string_view args) {
  const std::vector<std::string> entries = zwidget_css::split_top_level(args, ',');
  // 1. No arguments: not a timing function.
  if (entries.empty()) return nullptr;
  struct Stop {
    double output;
    std::optional<double> input;
  };
  std::vector<Stop> stops;
  for (const std::string& entry : entries) {
    const std::vector<std::string_view> tokens = entry_tokens(entry);
    if (tokens.empty()) return nullptr;
    // 2. Each stop starts with its output number.
    const std::optional<double> output = zwidget_css::number(tokens[0]);
    if (!output) return nullptr;
    // 3-4. One or more input percentages follow the output.
    if (tokens.size() == 1) {
      stops.push_back({*output, std::nullopt});
    } else {
      // Each percentage makes a stop of its own with the same output: "0.5 25% 75%" gives 0.5 at
      // 0.25 and 0.5 at 0.75, a flat stretch between them.
      for (size_t k = 1; k < tokens.size(); ++k) {
        const std::string_view token = tokens[k];
        if (!token.ends_with('%')) return nullptr;
        const std::optional<double> p = zwidget_css::number(token.substr(0, token.size() - 1));
        if (!p) return nullptr;
        stops.push_back({*output, *p / 100});
      }
    }
    // 5. Too many stops: not a timing function.
    if (stops.size() > kMaxLinearStops) return nullptr;
  }
  auto t = std::make_shared<Timing>();
  t->text = std::move(text);
  t->kind = TimingKind::Piecewise;
  // 6. One stop: a constant.
  if (stops.size() == 1) {
    // Two points are stored because piecewise returns its argument unchanged for fewer than two.
    // Any input given for the single stop has no effect.
    t->points = {{0, stops[0].output}, {1, stops[0].output}};
    return t;
  }
  // 7. Inputs made non-decreasing, the runs without one spread evenly.
  if (!stops.front().input) stops.front().input = 0;
  // The last stop defaults to 1, or to the largest given input when that is greater: in "0, 0.5
  // 150%, 1" it lands at 1.5, not behind its neighbour.
  if (!stops.back().input) {
    double largest = 1;
    for (const Stop& s : stops) {
      if (s.input) largest = std::max(largest, *s.input);
    }
    stops.back().input = largest;
  }
  // An input smaller than an earlier one is raised to it, so 0, 60%, 40%, 100% become 0, 0.6, 0.6,
  // 1. The search in piecewise depends on this order.
  double running = *stops.front().input;
  for (Stop& s : stops) {
    if (!s.input) continue;
    s.input = std::max(*s.input, running);
    running = *s.input;
  }
  for (size_t i = 0; i < stops.size();) {
    if (stops[i].input) {
      ++i;
      continue;
    }
    // The first stop has an input by now, so i is at least 1 here and i - 1 is valid. For four
    // bare outputs the gap runs from 0 to 1 with m = 2, which places the middle stops at 1/3 and
    // 2/3.
    size_t j = i;
    while (!stops[j].input) ++j;  // the last stop has an input
    const double a = *stops[i - 1].input;
    const double b = *stops[j].input;
    const size_t m = j - i;
    for (size_t k = 1; k <= m; ++k) {
      stops[i + k - 1].input = a + static_cast<double>(k) * (b - a) / static_cast<double>(m + 1);
    }
    i = j;
  }
  t->points.reserve(stops.size());
  for (const Stop& s : stops) t->points.emplace_back(*s.input, s.output);
  return t;
}

// The CSS form of a cubic Bezier curve: X(t) = x solved by 8 Newton then 30 bisection steps.
double solve_bezier(const Timing& t, double x) {
  // Polynomial coefficients for a curve from (0, 0) to (1, 1). For ease, cx = 0.75, bx = -0.75 and
  // ax = 1, so X(u) = u^3 - 0.75u^2 + 0.75u.
  const double cx = 3 * t.x1, bx = 3 * (t.x2 - t.x1) - cx, ax = 1 - cx - bx;
  const double cy = 3 * t.y1, by = 3 * (t.y2 - t.y1) - cy, ay = 1 - cy - by;
  auto X = [&](double u) { return ((ax * u + bx) * u + cx) * u; };
  auto Y = [&](double u) { return ((ay * u + by) * u + cy) * u; };
  auto dX = [&](double u) { return (3 * ax * u + 2 * bx) * u + cx; };
  double u = x;
  for (int i = 0; i < 8; ++i) {
    const double error = X(u) - x;
    if (std::fabs(error) < 1e-6) return Y(u);
    const double slope = dX(u);
    // Dividing by a nearly flat slope would throw u far away, so the search moves on to bisection.
    if (std::fabs(slope) < 1e-6) break;
    u -= error / slope;
  }
  // Bisection needs no slope but relies on X rising from 0 to 1, and on x lying in that range,
  // which css ensures before calling. It restarts from x because Newton may have left u anywhere.
  double lo = 0, hi = 1;
  u = x;
  for (int i = 0; i < 30; ++i) {
    const double value = X(u);
    if (std::fabs(value - x) < 1e-6) return Y(u);
    if (value < x) {
      lo = u;
    } else {
      hi = u;
    }
    u = (lo + hi) / 2;
  }
  return Y(u);
}

double piecewise(const Timing& t, double x) {
  const auto& p = t.points;
  if (p.size() < 2) return x;
  // The line through points i and j, also used beyond them: through (0.5, 0.5) and (1, 2), x = 1.2
  // gives 2.6. The two inputs must differ, since their difference is the divisor.
  auto along = [&](size_t i, size_t j) {
    return p[i].second + (x - p[i].first) * (p[j].second - p[i].second) / (p[j].first - p[i].first);
  };
  // 1. Before the first input.
  if (x <= p[0].first) return p[0].first == p[1].first ? p[0].second : along(0, 1);
  // 3. After the last.
  const size_t k = p.size() - 1;
  if (x > p[k].first) return p[k].first == p[k - 1].first ? p[k].second : along(k - 1, k);
  // 2. The first stop with an input at or after x, by binary search.
  size_t lo = 1, hi = k;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (p[mid].first >= x) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  if (p[lo].first == p[lo - 1].first) return p[lo].second;
  return along(lo - 1, lo);
}

}  // namespace

Timing Timing::default_timing() {
  Timing t;
  t.text = "linear";
  return t;
}

Timing Timing::ease() {
  Timing t;
  t.text = "ease";
  t.kind = TimingKind::Bezier;
  t.x1 = 0.25;
  t.y1 = 0.1;
  t.x2 = 0.25;
  t.y2 = 1;
  return t;
}

// Does the full parse on each call and leaves the cache alone; parse calls it after a miss.
std::shared_ptr<const Timing> Timing::parse_uncached(std::string_view raw) {
  // 1. Lower-case and trim the text.
  std::string text = zwidget_css::lower(zwidget_css::trim_view(raw));
  // 2. Keywords.
  if (text == "linear") {
    auto t = std::make_shared<Timing>(default_timing());
    return t;
  }
  if (text == "ease") return bezier(std::move(text), 0.25, 0.1, 0.25, 1);
  if (text == "ease-in") return bezier(std::move(text), 0.42, 0, 1, 1);
  if (text == "ease-out") return bezier(std::move(text), 0, 0, 0.58, 1);
  if (text == "ease-in-out") return bezier(std::move(text), 0.42, 0, 0.58, 1);
  // Same curve as steps(1, jump-start), though the stored text stays the keyword.
  if (text == "step-start") return make_steps(std::move(text), 1, StepPosition::JumpStart);
  if (text == "step-end") return make_steps(std::move(text), 1, StepPosition::JumpEnd);
  // 3. cubic-bezier().
  if (const auto args = inside_call(text, "cubic-bezier(")) {
    const std::vector<std::string> parts = zwidget_css::split_top_level(*args, ',');
    if (parts.size() != 4) return nullptr;
    double v[4];
    for (size_t i = 0; i < 4; ++i) {
      const std::optional<double> n = zwidget_css::number(parts[i]);
      if (!n) return nullptr;
      v[i] = *n;
    }
    return bezier(std::move(text), v[0], v[1], v[2], v[3]);
  }
  // 4. steps().
  if (const auto args = inside_call(text, "steps(")) return parse_steps(std::move(text), *args);
  // 5. linear().
  if (const auto args = inside_call(text, "linear(")) return parse_linear(std::move(text), *args);
  // 6. Anything else is not a timing function.
  return nullptr;
}

// The key is the text as passed, before trimming and lower-casing, so "ease" and "EASE" take two
// entries that parse alike. Null results are stored too, so a shorthand token that is no timing
// function, such as an animation name, is not parsed again while its entry lasts.
std::shared_ptr<const Timing> Timing::parse(TimingCache& cache, std::string_view text) {
  // 1. A cached parse.
  if (auto it = cache.entries_.find(text); it != cache.entries_.end()) return it->second;
  // 3. A long text is parsed but never stored.
  std::shared_ptr<const Timing> parsed = parse_uncached(text);
  // Together with the entry limit this bounds how much key text the cache can hold. Emptying the
  // cache does not invalidate timings that callers still hold, because they share ownership.
  if (text.size() > TimingCache::kMaxKeyBytes) return parsed;
  // 2. A full cache is emptied before the new entry goes in.
  if (cache.entries_.size() >= TimingCache::kMaxEntries) cache.entries_.clear();
  cache.entries_.emplace(std::string(text), parsed);
  return parsed;
}

TimingCache::TimingCache() : entries_(zw::make_keyed_string_map<std::shared_ptr<const Timing>>()) {}

// Bezier and step results are pinned at the ends, while linear and piecewise ones follow x outside
// 0 to 1.
double Timing::css(double x) const {
  switch (kind) {
    case TimingKind::Linear:
      return x;
    case TimingKind::Bezier:
      // Besides pinning the ends, these tests keep the solver inside the range where its bisection
      // brackets hold.
      if (x <= 0) return 0;
      if (x >= 1) return 1;
      return solve_bezier(*this, x);
    case TimingKind::Steps: {
      // With 4 steps and x = 0.3 the product is 1.2: jump-end rounds down to 1 and gives 0.25,
      // jump-start rounds up to 2 and gives 0.5.
      const double n = steps;
      const double step =
          position == StepPosition::JumpStart ? std::ceil(x * n) : std::floor(x * n);
      return std::clamp(step / n, 0.0, 1.0);
    }
    case TimingKind::Piecewise:
      return piecewise(*this, x);
  }
  return x;
}

double Timing::web(bool before, double x) const {
  // Below 0 the curve continues along its starting tangent. For ease the slope is 0.1 / 0.25 =
  // 0.4, so x = -0.1 gives -0.04. When the first control point sits at the origin the second sets
  // the direction, and a vertical tangent leaves the slope at 0.
  if (kind == TimingKind::Bezier && x < 0) {
    double slope = 0;
    if (x1 > 0) {
      slope = y1 / x1;
    } else if (y1 == 0 && x2 > 0) {
      slope = y2 / x2;
    }
    return slope * x;
  }
  // The mirror case past the end. For ease-in the second control point is (1, 1), so the first
  // decides: (0 - 1) / (0.42 - 1) is about 1.72, and x = 1.1 gives about 1.17.
  if (kind == TimingKind::Bezier && x > 1) {
    double slope = 0;
    if (x2 < 1) {
      slope = (y2 - 1) / (x2 - 1);
    } else if (x1 < 1 && y2 == 1) {
      slope = (y1 - 1) / (x1 - 1);
    }
    return 1 + slope * (x - 1);
  }
  if (kind != TimingKind::Steps) return css(x);
  // The step algorithm with its before flag.
  const double n = steps;
  double step = std::floor(x * n);
  if (position == StepPosition::JumpStart || position == StepPosition::JumpBoth) step += 1;
  // Exactly on a step boundary, the before flag selects the lower step. For steps(2, start) at x =
  // 0 the count is 0 + 1 - 1 = 0, so the result is 0 and not 0.5.
  if (before && std::floor(x * n) == x * n) step -= 1;
  // The limits apply only while x itself is on the inner side of 0 or 1, so progress beyond the
  // ends can still give results below 0 or above 1.
  if (x >= 0 && step < 0) step = 0;
  // The number of jumps, not of steps, scales the result: steps(4, jump-both) at x = 0.5 counts 2
  // + 1 = 3 of 5 jumps and gives 0.6.
  double jumps = n;
  if (position == StepPosition::JumpNone) jumps = n - 1;
  if (position == StepPosition::JumpBoth) jumps = n + 1;
  if (x <= 1 && step > jumps) step = jumps;
  return step / jumps;
}

}  // namespace zwidget_animations
