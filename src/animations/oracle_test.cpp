// The easings and the timing model against answers recorded once from outside implementations
// (tools/gen/animation_oracle/generate.mjs): the npm package bezier-easing for Bezier curves and
// headless Chromium's getComputedTiming() for Web Animations. Every difference that is not listed
// with its reason in testdata/animations/expectations.txt fails, and so does a listed one that no
// longer differs.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "animations/animator.h"
#include "animations/interpolate.h"
#include "animations/web_animation.h"
#include "css/transform.h"
#include "json/parse.h"

namespace zwidget_animations {
namespace {

using zwidget_json::Json;

Json read_json(const std::string& name) {
  const std::string path = std::string(ZW_SOURCE_DIR) + "/testdata/animations/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "missing " << path;
  std::stringstream s;
  s << in.rdbuf();
  auto parsed = zwidget_json::parse(s.str(), 64, false);
  EXPECT_TRUE(parsed.ok()) << path;
  return parsed.ok() ? std::move(parsed).value() : Json();
}

// Listed differences: "web_timing CASE" lines, each with its reason after " # ".
std::set<std::string> expectations() {
  std::set<std::string> listed;
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/animations/expectations.txt");
  EXPECT_TRUE(in) << "missing testdata/animations/expectations.txt";
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t reason = line.find(" # ");
    EXPECT_NE(reason, std::string::npos) << "an expectation without its reason: " << line;
    listed.insert(line.substr(0, reason));
  }
  return listed;
}

TEST(AnimationOracle, BezierCurvesAgreeWithBezierEasing) {
  const Json rows = read_json("bezier.json");
  ASSERT_EQ(rows.size(), 10000u);
  for (const Json& r : rows.items()) {
    Timing t = Timing::ease();
    t.x1 = r.at(0).as_number();
    t.y1 = r.at(1).as_number();
    t.x2 = r.at(2).as_number();
    t.y2 = r.at(3).as_number();
    EXPECT_NEAR(t.css(r.at(4).as_number()), r.at(5).as_number(), 1e-4) << r.dump();
  }
}

TEST(AnimationOracle, TimingModelAgreesWithChromium) {
  const Json cases = read_json("web_timing.json");
  ASSERT_GE(cases.size(), 2000u);
  const std::set<std::string> listed = expectations();
  std::set<std::string> differing;
  size_t samples = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Json& c = cases.at(i);
    Json description = Json::object(5);
    description.set("aid", 1);
    description.set("target", 1);
    description.set("startTime", 0);
    description.set("keyframes", Json::array());
    description.set("timing", c["timing"]);
    TimingCache cache;
    const auto a = WebAnimation::parse(cache, description, 0);
    ASSERT_TRUE(a) << c["timing"].dump();
    // The Bezier solver stops once |X(t) - x| < 1e-6, as its digests require, so a steep curve
    // may take its progress a little further from the exact one.
    const double tolerance = a->easing->kind == TimingKind::Bezier ? 1e-5 : 1e-6;
    const bool forwards = !c["backwards"].as_bool();
    auto agrees = [&](const Json& s, double t) {
      const ComputedTiming r = compute(*a, t, forwards);
      const bool effect = r.state == ComputedTiming::State::Effect;
      const Json& progress = s.at(1);
      if (effect != !progress.is_null()) return false;
      if (!effect) return true;
      const Json& iteration = s.at(2);
      return std::fabs(r.progress - progress.as_number()) <= tolerance &&
             (iteration.is_string() ? std::isinf(r.current_iteration)
                                    : r.current_iteration == iteration.as_number());
    };
    std::string mismatch;
    for (const Json& s : c["samples"].items()) {
      ++samples;
      const double t = s.at(0).as_number();
      bool same = agrees(s, t);
      // Chromium keeps times in seconds, so a whole millisecond on an iteration or phase
      // boundary lands a rounding error to either side of it: there either answer is right.
      if (!same) same = agrees(s, t - 1e-7) || agrees(s, t + 1e-7);
      const ComputedTiming r = compute(*a, t, forwards);
      const bool effect = r.state == ComputedTiming::State::Effect;
      if (!same && mismatch.empty()) {
        mismatch = "at " + zwidget_json::Json(s.at(0)).dump() + " chromium " + s.dump() + " ours " +
                   (effect ? std::to_string(r.progress) + " " + std::to_string(r.current_iteration) : "none");
      }
    }
    const std::string key = "web_timing " + std::to_string(i);
    if (!mismatch.empty()) {
      differing.insert(key);
      EXPECT_TRUE(listed.count(key)) << key << " " << c["timing"].dump() << " backwards "
                                     << c["backwards"].as_bool() << ": " << mismatch;
    } else {
      EXPECT_FALSE(listed.count(key)) << key << " is listed but agrees now";
    }
  }
  EXPECT_GT(samples, 20000u);
}

// The numbers of a value text in order, with a whole colour "rgb(r, g, b)" read as
// "rgba(r, g, b, 1)", as the computed style leaves out an opaque alpha.
std::vector<double> numbers_of(std::string text) {
  for (size_t at = text.find("rgb("); at != std::string::npos; at = text.find("rgb(", at)) {
    text.replace(at, 4, "rgba(");
    const size_t close = text.find(')', at);
    text.insert(close, ", 1");
  }
  std::vector<double> out;
  for (const ValueToken& t : interpolation_tokens(text)) {
    if (t.is_number) out.push_back(t.value);
  }
  return out;
}

TEST(AnimationOracle, InterpolationAgreesWithChromium) {
  const Json rows = read_json("interpolation.json");
  ASSERT_GE(rows.size(), 1000u);
  InterpolationCache cache;
  for (const Json& r : rows.items()) {
    const std::string property(r.at(0).as_string());
    const std::string ours = interpolate(cache, r.at(1).as_string(), r.at(2).as_string(), r.at(3).as_number());
    const std::string chromium(r.at(4).as_string());
    std::vector<double> want = numbers_of(chromium);
    std::vector<double> got;
    if (property == "transform") {
      // The computed style gives the matrix; ours is the function list it stands for.
      const auto m = zwidget_css::parse_transform(ours, 100, 50);
      ASSERT_TRUE(m) << ours;
      got = {m->a, m->b, m->c, m->d, m->e, m->f};
    } else {
      got = numbers_of(ours);
    }
    ASSERT_EQ(got.size(), want.size()) << property << ": ours " << ours << ", chromium " << chromium;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i], want[i], 1e-3) << property << ": ours " << ours << ", chromium " << chromium;
    }
  }
}

// The numbers a property's value stands for: a transform as its matrix on the oracle's
// 100 x 50 box, anything else as the numbers of its text.
std::vector<double> computed_numbers(const std::string& property, const std::string& text) {
  if (property != "transform" || text.starts_with("matrix")) return numbers_of(text);
  const auto m = zwidget_css::parse_transform(text, 100, 50);
  if (!m) return {};
  return {m->a, m->b, m->c, m->d, m->e, m->f};
}

// Within 1e-3, except that colour channels (Chromium keeps 8 bits of each) may be half a unit
// apart.
bool near_all(const std::string& property, const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  const double tolerance = property == "background-color" ? 0.5 + 1e-9 : 1e-3;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(std::fabs(a[i] - b[i]) <= tolerance)) return false;
  }
  return true;
}

TEST(AnimationOracle, CssAnimationsAndTransitionsAgreeWithChromium) {
  const Json cases = read_json("css_animations.json");
  ASSERT_GE(cases.size(), 340u);
  const std::set<std::string> listed = expectations();
  size_t samples = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Json& c = cases.at(i);
    if (c["samples"].size() == 0) continue;  // finished before it began: Chromium lists nothing
    const std::string property(c["property"].as_string());
    Animator a;
    std::string declared;
    double reversed_at = 0;
    if (c["kind"].as_string() == "animation") {
      {
        auto guard = lock(*a.caches());
        KeyframesTable table = zw::make_keyed_string_map<std::vector<Keyframe>>();
        parse_keyframes(guard.timing(), c["sheet"].as_string(), table);
        a.set_keyframes(std::move(table));
      }
      declared = std::string(c["base"].as_string());
      Styles styles;
      styles.assign(1, Declarations{{property, declared}, {"animation", std::string(c["animation"].as_string())}});
      a.update(styles, 0);
    } else {
      Styles styles;
      styles.assign(1, Declarations{{property, std::string(c["from"].as_string())},
                                    {"transition", std::string(c["transition"].as_string())}});
      a.update(styles, 0);
      declared = std::string(c["to"].as_string());
      styles.assign(1, Declarations{{property, declared}, {"transition", std::string(c["transition"].as_string())}});
      a.update(styles, 0);
      // Sent back to the start value: the reversed transition starts then, and the samples
      // count from it.
      if (c["reverse_at"].is_number()) {
        reversed_at = c["reverse_at"].as_number();
        declared = std::string(c["from"].as_string());
        styles.assign(1, Declarations{{property, declared}, {"transition", std::string(c["transition"].as_string())}});
        a.update(styles, reversed_at / 1000);
      }
    }
    std::string mismatch;
    for (const Json& s : c["samples"].items()) {
      ++samples;
      const double ms = s.at(0).as_number();
      const ValueList values = a.peek(1, (reversed_at + ms) / 1000);
      const std::string* v = last_value(values, property);
      // Without an animated value the element shows its declared one.
      const std::string ours = v != nullptr ? *v : declared;
      const std::string chromium(s.at(1).as_string());
      if (!near_all(property, computed_numbers(property, ours), computed_numbers(property, chromium)) && mismatch.empty()) {
        mismatch = "at " + std::to_string(ms) + " ms ours " + ours + ", chromium " + chromium;
      }
    }
    const std::string key = "css_animation " + std::to_string(i);
    if (!mismatch.empty()) {
      EXPECT_TRUE(listed.count(key)) << key << " " << c["kind"].as_string() << " " << c["sheet"].as_string() << " "
                                     << c["animation"].as_string() << c["transition"].as_string() << ": " << mismatch;
    } else {
      EXPECT_FALSE(listed.count(key)) << key << " is listed but agrees now";
    }
  }
  EXPECT_GT(samples, 2500u);
}

}  // namespace
}  // namespace zwidget_animations
