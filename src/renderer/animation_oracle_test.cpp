// The renderer core's animation run against headless Chromium. testdata/renderer/
// widget_animations.json holds small widget pages (CSS animations, transitions, Web
// Animations) with the browser's computed values of their animated properties at t = 0, 0.1,
// ..., 2 s and the events it dispatched; this test builds each page in a core on a fake clock,
// runs `Core::animate` at the same times and compares the core's `animated` values (numbers
// within 1e-3, colours within 1/255, transforms as matrices) and its events. Every difference
// is listed with its reason in widget_animations_expectations.txt; a listed entry that agrees
// fails too, so the list stays true.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "css/color.h"
#include "css/transform.h"
#include "json/parse.h"
#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_json::Json;
using zwidget_shadow::testing::json;

const std::string kOracleDir = std::string(ZW_SOURCE_DIR) + "/testdata/renderer/";
// Time 0 of a page falls at 1000 ms on the fake clock, so its sample at 0.1 s is taken at 1100 ms.
constexpr double kStartMs = 1000;
// The same id is written out as 10 in the operations below; the two must stay equal.
constexpr int64_t kElement = 10;

// A file that cannot be opened reads as empty text. The test rejects that for the corpus; for the
// expectations it means an empty list, so each difference is then reported.
std::string read_oracle_file(const std::string& name) {
  std::ifstream in(kOracleDir + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Collects the numbers and passes over units and names: "10px 20%" gives 10 and 20.
std::vector<double> numbers_in(std::string_view text) {
  std::vector<double> out;
  // strtod needs a terminated string, which a view does not promise.
  const std::string s(text);
  const char* p = s.c_str();
  while (*p) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    // strtod also skips leading spaces and accepts words such as "inf" and "nan". Checking the
    // first character limits matches to text that starts like a number, and anything else advances
    // by one character.
    if (end != p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.' || *p == '+')) {
      out.push_back(v);
      p = end;
    } else {
      ++p;
    }
  }
  return out;
}

// Whether our value text gives the browser's computed value.
bool agrees(std::string_view property, std::string_view ours, std::string_view theirs) {
  // Matches any property with "color" in its name, such as background-color. A colour that fails
  // to parse on either side counts as a difference.
  if (property.find("color") != std::string_view::npos) {
    const auto a = zwidget_css::parse_color(ours), b = zwidget_css::parse_color(theirs);
    if (!a || !b) return false;
    const auto near = [](uint8_t x, uint8_t y) { return std::abs(int{x} - int{y}) <= 1; };
    return near(zwidget_css::red_of(*a), zwidget_css::red_of(*b)) &&
           near(zwidget_css::green_of(*a), zwidget_css::green_of(*b)) &&
           near(zwidget_css::blue_of(*a), zwidget_css::blue_of(*b)) &&
           near(zwidget_css::alpha_of(*a), zwidget_css::alpha_of(*b));
  }
  if (property == "transform") {
    // Comparing matrices lets different spellings agree: rotate(90deg) equals matrix(0, 1, -1, 0,
    // 0, 0). The box is given as 0 by 0.
    const auto a = zwidget_css::parse_transform(ours, 0, 0), b = zwidget_css::parse_transform(theirs, 0, 0);
    if (!a || !b) return false;
    const float x[] = {a->a, a->b, a->c, a->d, a->e, a->f}, y[] = {b->a, b->b, b->c, b->d, b->e, b->f};
    for (int i = 0; i < 6; ++i)
      if (std::abs(x[i] - y[i]) > 1e-3) return false;
    return true;
  }
  const std::vector<double> a = numbers_in(ours), b = numbers_in(theirs);
  // Values without any number, such as plain keywords, never agree, even when both texts are the
  // same.
  if (a.size() != b.size() || a.empty()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > 1e-3) return false;
  return true;
}

// One page in a core: the sheet, the element (id 10, class "a"), then its transition or Web
// Animation started at kStartMs.
struct OraclePage : CoreFixture {
  zwidget_shadow::testing::RecordingHost doc_host;
  explicit OraclePage(const Json& page) {
    core.listeners.insert("animationiteration");
    // The clock is set before the page opens, so animations that begin with the first render count
    // from kStartMs.
    clock->ms = kStartMs;
    Core::open(host);
    // dump() writes the sheet as a quoted and escaped JSON string, so it can be spliced into the
    // message as it stands.
    apply(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":5,"tag":"style"},{"op":"css","id":5,"text":)" +
          page["css"].dump() + R"(},{"op":"ins","id":5,"parent":1},{"op":"el","id":10,"tag":"div"},)"
          R"({"op":"attr","id":10,"name":"class","value":"a"},{"op":"ins","id":10,"parent":1}])");
    // This render must come before the transition's style change, because a transition needs an
    // earlier computed value to start from.
    core.render(host, true);
    // A pair of property name and new value; the second render is what sees the change.
    if (const Json* t = page.get("transition")) {
      apply(R"([{"op":"style","id":10,"name":)" + t->at(0).dump() + R"(,"value":)" + t->at(1).dump() + "}]");
      core.render(host, true);
    }
    if (const Json* w = page.get("web")) {
      Json anim = Json::object();
      anim.set("aid", Json(1.0));
      anim.set("target", Json(static_cast<double>(kElement)));
      anim.set("keyframes", (*w)["keyframes"]);
      anim.set("timing", (*w)["timing"]);
      // Pins the Web Animation to the same zero as the page's samples.
      anim.set("startTime", Json(kStartMs));
      anim.set("playbackRate", (*w)["rate"]);
      Json anims = Json::array();
      anims.push(std::move(anim));
      Json message = Json::object();
      message.set("anims", std::move(anims));
      core.animator.apply_web(message, 0);
    }
  }
  void apply(const std::string& ops) {
    zwidget_shadow::Messages out;
    shadow.receive_ops(json(ops), doc_host, out);
  }
  // Gives the core's animated value, or the base when the element has none for this property, as
  // may happen before a delay or after an animation without a fill.
  std::string value(std::string_view property, std::string_view base) const {
    const auto it = core.style.animated.find(kElement);
    if (it != core.style.animated.end())
      for (const auto& [name, v] : it->second)
        if (name == property) return v;
    return std::string(base);
  }
};

// Both event lists go through this text form, so they compare as strings. Rounding to a thousandth
// of a second hides floating-point noise: 0.3000001 becomes 0.3.
std::string event_text(std::string_view type, std::string_view name, double elapsed) {
  std::ostringstream s;
  s << type << " " << name << " " << std::round(elapsed * 1000) / 1000;
  return s.str();
}

TEST(AnimationOracle, CoreAgreesWithChromiumOrListsWhy) {
  const std::string text = read_oracle_file("widget_animations.json");
  ASSERT_FALSE(text.empty()) << "the corpus widget_animations.json is missing";
  auto parsed = zwidget_json::parse(text, 64, false);
  ASSERT_TRUE(parsed.ok());
  const Json pages = std::move(parsed).value();
  // Listed deviations: page<TAB>what (a property or "events")<TAB>reason.
  std::set<std::string> listed;
  {
    std::istringstream lines(read_oracle_file("widget_animations_expectations.txt"));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#') continue;
      // Without a first tab, a + 1 wraps to 0 and the second search fails as well, so the check
      // below catches both malformed forms.
      const size_t a = line.find('\t'), b = line.find('\t', a + 1);
      ASSERT_TRUE(a != std::string::npos && b != std::string::npos && b + 1 < line.size())
          << "an entry without its reason: " << line;
      // Keeps the page and the subject with the tab between them, the same key that the
      // comparisons build; the reason is left out.
      listed.insert(line.substr(0, b));
    }
  }
  // Holds listed and unlisted differences alike, because the last check needs to know which listed
  // entries still differ.
  std::set<std::string> differing;
  size_t compared = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    const Json& page = pages.at(i);
    const std::string name(page["name"].as_string());
    // Each page gets a core of its own, so no animation or event carries over to the next.
    OraclePage p(page);
    const Json& props = page["props"];
    std::vector<std::string> events;
    for (size_t k = 0; k < page["times"].size(); ++k) {
      // Rounded to whole milliseconds, so a decimal time that is inexact in binary still lands on
      // its intended tick.
      p.clock->ms = kStartMs + std::round(page["times"].at(k).as_number() * 1000);
      // Events are taken after each step and gathered over the whole page, so their order across
      // steps is compared too.
      p.core.animate(p.shadow);
      zwidget_shadow::Messages out;
      p.core.take_events(out);
      for (const Json& m : out)
        if (m["type"].is_string() && m["type"].as_string() == "event") {
          const Json& ev = m["ev"];
          // Animation events carry animationName; the others are named by propertyName, and by
          // empty text if they have neither.
          const Json* n = ev.get("animationName") ? ev.get("animationName") : ev.get("propertyName");
          events.push_back(event_text(ev["type"].as_string(), n ? n->as_string() : "", ev["elapsedTime"].as_number()));
        }
      for (size_t j = 0; j < props.size(); ++j) {
        const std::string property(props.at(j).as_string());
        const std::string theirs(page["samples"].at(k).at(j).as_string());
        const std::string ours = p.value(property, page["base"].at(j).as_string());
        ++compared;
        // The insert runs before the lookup in listed, so a listed difference is recorded as well.
        // Its result is true just once per page and property, which limits the report to the first
        // differing time.
        if (!agrees(property, ours, theirs) && differing.insert(name + "\t" + property).second &&
            !listed.count(name + "\t" + property))
          ADD_FAILURE() << name << " " << property << " first at t=" << page["times"].at(k).as_number()
                        << ": ours " << ours << ", theirs " << theirs;
      }
    }
    std::vector<std::string> theirs;
    for (size_t e = 0; e < page["events"].size(); ++e) {
      const Json& ev = page["events"].at(e);
      theirs.push_back(event_text(ev["type"].as_string(), ev["name"].as_string(), ev["elapsed"].as_number()));
    }
    // The lists must match in order and count, not just in content.
    if (events != theirs) {
      differing.insert(name + "\tevents");
      if (!listed.count(name + "\tevents")) {
        std::string a, b;
        for (const auto& e : events) a += e + "; ";
        for (const auto& e : theirs) b += e + "; ";
        ADD_FAILURE() << name << " events: ours " << a << " theirs " << b;
      }
    }
  }
  // Keeps an emptied or badly cut corpus from passing unnoticed: at 21 times per page, from 0 to 2
  // s, ten properties already make 210 comparisons.
  EXPECT_GT(compared, 200u);
  for (const std::string& entry : listed)
    EXPECT_TRUE(differing.count(entry)) << "listed but agrees now: " << entry;
}

}  // namespace
}  // namespace zwidget_renderer
