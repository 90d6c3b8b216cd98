#pragma once
// Test fixture: one widget page hosted by the real renderer end (shadow document, renderer core
// and container) with its events record, driven by Touch, Hover and ClaimQuery reports on a fake
// clock. Every message the reports and the ticks after them produce is kept in order.
//
// The page: body 1 > div 2 (0,0 200x200) > span 3 (10,10 50x50) and span 5 (100,10 50x50);
// div 4 (0,200 200x100) and div 7 (0,300 200x100) under the body; 300 px wide.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ends/testing/answers.h"
#include "ends/testing/recording_channel.h"
#include "helper/hosted.h"
#include "helper/hosted_events.h"
#include "json/parse.h"

namespace zwidget_helper::glue::scripted {

using Lines = std::vector<std::string>;

inline Json parsed(std::string_view text) { return zwidget_json::parse(text, 64, false).value(); }

// body 1 > div 2 (0,0 200×200) > span 3 (10,10 50×50) and span 5 (100,10 50×50);
// div 4 (0,200 200×100) and div 7 (0,300 200×100) under the body. The widget is 300 px wide.
inline constexpr std::string_view kCss =
    "html,body{margin:0;padding:0}"
    ".p,.a,.b,.s,.c{position:absolute;margin:0;padding:0}"
    ".p{left:0;top:0;width:200px;height:200px}"
    ".a{left:10px;top:10px;width:50px;height:50px}"
    ".b{left:100px;top:10px;width:50px;height:50px}"
    ".s{left:0;top:200px;width:200px;height:100px}"
    ".c{left:0;top:300px;width:200px;height:100px}";

inline std::string element(int id, std::string_view tag, std::string_view cls, int parent) {
  std::string s = R"({"op":"el","id":)" + std::to_string(id) + R"(,"tag":")" + std::string(tag) +
                  R"("},{"op":"attr","id":)" + std::to_string(id) +
                  R"(,"name":"class","value":")" + std::string(cls) + R"("},{"op":"ins","id":)" +
                  std::to_string(id) + R"(,"parent":)" + std::to_string(parent) + "},";
  return s;
}

// The widget's first ops batch, as the sandbox bundle sends it; `extra_css` is appended to the
// page's style sheet and `text` (when not empty) becomes a text node inside span 3.
inline std::string page_batch(std::string_view extra_css, std::string_view text) {
  std::string ops = R"({"type":"ops","ops":[{"op":"el","id":1,"adopt":"body"},)"
                    R"({"op":"el","id":9,"tag":"style"},{"op":"css","id":9,"text":)" +
                    Json(std::string(kCss) + std::string(extra_css)).dump() +
                    R"(},{"op":"ins","id":9,"parent":1},)";
  ops += element(2, "div", "p", 1);
  ops += element(3, "span", "a", 2);
  ops += element(5, "span", "b", 2);
  ops += element(4, "div", "s", 1);
  ops += element(7, "div", "c", 1);
  if (!text.empty()) {
    ops += R"({"op":"text","id":30,"data":)" + Json(std::string(text)).dump() +
           R"(},{"op":"ins","id":30,"parent":3},)";
  }
  ops.pop_back();
  return ops + "]}";
}

// One line per output message: "type@target" for an event ("!" when untrusted), the whole
// message for anything else.
inline std::string line_of(const Json& m) {
  if (type_of(m) == "event") {
    std::string s(m["ev"]["type"].as_string());
    s += "@" + m["ev"]["targetId"].dump();
    if (!m["trusted"].as_bool()) s += "!";
    return s;
  }
  return m.dump();
}

// A hosted renderer end over a recording channel whose font and image requests the fake
// platform answers, on a clock the test sets.
struct HostedEnd {
  double clock_ms = 0;
  vellum::Names names;
  std::shared_ptr<zwidget_ends::testing::RecordingChannel> channel =
      std::make_shared<zwidget_ends::testing::RecordingChannel>();
  zwidget_ends::testing::FakePlatform fonts;
  std::unique_ptr<Hosted> hosted;

  HostedEnd(double start_ms, double width, double dpr, std::unique_ptr<HostedEvents> events) {
    clock_ms = start_ms;
    channel->answer = [this](const zw::Bytes& m) -> std::optional<zw::Bytes> {
      auto a = zwidget_ends::testing::answer_request(std::string(m.begin(), m.end()), fonts);
      if (!a) return std::nullopt;
      return zw::Bytes(a->begin(), a->end());
    };
    HostedOptions o;
    o.names = &names;
    o.clock = std::make_shared<GlueClock>([this] { return clock_ms; });
    o.channel = channel;
    o.width = width;
    o.dpr = dpr;
    o.events = std::move(events);
    hosted = std::make_unique<Hosted>(std::move(o));
  }
};

struct Widget : HostedEnd {
  // Every message of the reports so far, in order.
  std::vector<Json> out;

  explicit Widget(std::string_view listened, std::string_view extra_css = "",
                  std::string_view text = "")
      : HostedEnd(1000, 300, 1, make_hosted_events()) {
    hosted->receive(parsed(page_batch(extra_css, text)));
    hosted->receive(parsed(std::string(R"({"type":"listen","types":)") + std::string(listened) +
                           "}"));
    // The first render and its size report belong to the page, not to the case.
    clock_ms += 100;
    hosted->tick();
  }
  void control(std::string_view message) { keep(hosted->receive(parsed(message))); }
  void keep(JsonMessages messages) {
    for (Json& m : messages) out.push_back(std::move(m));
  }
  // The platform ticks after every report; what the tick sends follows the report's messages.
  void tick() { keep(hosted->tick()); }
  void touch(uint32_t phase, double x, double y, bool mouse = false, uint32_t button = 0,
             uint32_t pointer = 0) {
    keep(hosted->touch(phase, pointer, true, mouse, x, y, 0, button));
    tick();
  }
  void hover(uint32_t leave, double x, double y) {
    keep(hosted->hover(leave, 0, x, y));
    tick();
  }
  zwidget_remote::GestureClaim claim(double x, double y) {
    const zwidget_remote::GestureClaim c = hosted->claim_at(x, y);
    tick();
    return c;
  }
  Lines lines() const {
    Lines l;
    for (const Json& m : out) l.push_back(line_of(m));
    return l;
  }
  const Json& event(std::string_view type) const {
    for (const Json& m : out)
      if (type_of(m) == "event" && m["ev"]["type"].as_string() == type) return m;
    static const Json none;
    return none;
  }
};

inline constexpr std::string_view kPress =
    R"(["pointerdown","pointerup","pointercancel","mousedown","mouseup","contextmenu","dblclick"])";
inline constexpr std::string_view kNoClaim =
    R"({"type":"gesture","wants":false,"x":false,"y":false,"hold":false})";

inline constexpr std::string_view kHover =
    R"(["pointerover","pointerout","pointerenter","pointerleave","pointermove","mouseover",)"
    R"("mouseout","mouseenter","mouseleave","mousemove"])";

}  // namespace zwidget_helper::glue::scripted
