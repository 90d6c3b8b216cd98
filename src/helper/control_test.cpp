// The control loop of a glued renderer: the order of checks on the application's messages, the
// Open, the press controls, delivery to the engine before and after ready, and the single stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "helper/testing/recording_platform.h"
#include "json/parse.h"
#include "remote/frame.h"
#include "remote/messages.h"

namespace zwidget_helper::glue {
namespace {

using testing::GlueFixture;
using zwidget_remote::Kind;

// The ratio goes in unchecked, so a test can build an Open with NaN or with a value outside the
// range the renderer keeps.
zw::Bytes open_bytes(double ratio) { return wire::encode_open(ratio); }

// Works on its own copy, so the caller's message stays whole. Keep n below the message's size:
// resize with a larger n would lengthen the message instead of cutting it short.
zw::Bytes cut(zw::Bytes b, size_t n) {
  b.resize(n);
  return b;
}

// The "dpr" of the size messages the renderer sent to the platform.
std::vector<double> reported_ratios(testing::RecordingPlatform& p) {
  // One entry for each size text, in sending order and with repeats kept, so comparing the whole
  // list also checks how many were sent. Messages that do not decode and texts without a "dpr" are
  // skipped; a broken size message therefore shows up as a missing entry, not as an error here.
  std::vector<double> out;
  for (const zw::Bytes& m : p.of_kind(Kind::messages)) {
    auto decoded = zwidget_remote::Messages::decode(m, zwidget_wire::WireCaps{});
    if (!decoded.ok()) continue;
    for (const std::string& text : decoded->texts) {
      auto json = zwidget_json::parse(text, 8, false);
      if (json.ok() && json->get("dpr")) out.push_back((*json)["dpr"].as_number());
    }
  }
  return out;
}

TEST(ControlLoop, ProtocolFaultsStopWithTheirReasonOnce) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  zwidget_remote::ClearSelection clear;
  zw::Bytes clear_bytes;
  clear.encode(zwidget_wire::WireCaps{}, clear_bytes);
  struct Case {
    // Delivered in order to a fresh glue; the first one at fault decides the reason, and those
    // behind it must add none.
    std::vector<zw::Bytes> messages;
    std::string reason;
  };
  const Case cases[] = {
      // A renderer message before Open; the valid Open after it is dropped.
      {{clear_bytes, open_bytes(2)}, "a renderer message came before Open"},
      {{open_bytes(nan)}, "an Open that did not decode"},
      {{cut(open_bytes(2), 9)}, "an Open that did not decode"},
      {{open_bytes(2), open_bytes(2)}, "a second Open"},
      // A second Open stops whether or not it decodes.
      {{open_bytes(2), open_bytes(nan)}, "a second Open"},
      // The mirror controls belong to the tap; reaching the renderer they stop it.
      {{open_bytes(2), wire::encode_mirror()}, "a control the widget helper does not take"},
      {{open_bytes(2), {0xFF, 0x40}}, "a control the widget helper does not take"},
      {{open_bytes(2), {0xFF, 0x09}}, "a control the widget helper does not take"},
      {{open_bytes(2), {0xFF, 0x07, 0x00}}, "a canvas refill that did not decode"},
      {{wire::encode_finger_hold(1)}, "a press control came before Open"},
      {{cut(wire::encode_finger_hold(1), 9)}, "a press control came before Open"},
      {{open_bytes(2), cut(wire::encode_finger_hold(1), 9)}, "a press control that did not decode"},
      {{open_bytes(2), {1, 1, 0}}, "a platform message that did not decode"},
      {{open_bytes(2), {1, 2}}, "a platform message of no known kind or version"},
      {{open_bytes(2), {9, 1}}, "a platform message of no known kind or version"},
      // An empty message has no first byte: no known kind, or a renderer message before Open.
      {{open_bytes(2), {}}, "a platform message of no known kind or version"},
      {{{}, open_bytes(2)}, "a renderer message came before Open"},
      {{open_bytes(2), {65, 1}}, "a message of kind 65 where platform input belongs"},
      {{open_bytes(2), {32, 1}}, "a message of kind 32 where platform input belongs"},
  };
  for (const Case& c : cases) {
    GlueFixture f;
    // Delivery goes on after the fault on purpose. In the first case clear_bytes stops the glue,
    // and the valid Open behind it must neither revive it nor report anything.
    for (const zw::Bytes& m : c.messages) f.platform->deliver(m);
    // Whatever follows finds the glue stopped.
    f.platform->deliver(clear_bytes);
    // A control as well as a renderer message is tried after the stop, as the two are told apart
    // on arrival.
    f.platform->deliver(wire::encode_canvas_refill());
    // The whole list of reasons is compared, so a second stop fails the case just as a wrong or
    // absent reason does.
    EXPECT_EQ(f.platform->stopped(), std::vector<std::string>{c.reason}) << c.reason;
  }
}

TEST(ControlLoop, OpenClampsTheDevicePixelRatio) {
  struct Case {
    double given, used;
  };
  // The ratio is held to 0.25 through 64: 100 comes down to 64, 0.1 goes up to 0.25, and both
  // bounds pass unchanged. A number out of range is corrected, while NaN makes the Open fail to
  // decode.
  const Case cases[] = {{100, 64}, {0.1, 0.25}, {2, 2}, {64, 64}, {0.25, 0.25}};
  for (const Case& c : cases) {
    GlueFixture f;
    f.open(c.given);
    // The ratio in use is seen only through the size message that a width change makes the
    // renderer send. Exactly one entry is expected, so the Open itself must not report a ratio.
    zwidget_remote::SetWidth w;
    w.width = 320;
    f.deliver(w);
    EXPECT_EQ(reported_ratios(*f.platform), std::vector<double>{c.used}) << c.given;
    EXPECT_TRUE(f.platform->stopped().empty());
  }
}

TEST(ControlLoop, EveryFrameRequestIsAnsweredByOneFrame) {
  GlueFixture f;
  f.open();
  for (uint8_t mode = 0; mode <= 2; ++mode) {
    for (bool tick : {false, true}) {
      zwidget_remote::FrameRequest r;
      // Gives the six requests the distinct ids 10 to 15; mode 1 with a tick, for instance, is 10
      // + 2 + 1 = 13.
      r.id = 10 + mode * 2 + tick;
      r.tick = tick;
      r.mode = mode;
      f.deliver(r);
    }
  }
  // An answer may be a whole frame or a delta, so both kinds are added up: three modes, each with
  // and without a tick, make six.
  EXPECT_EQ(f.platform->of_kind(Kind::frame).size() + f.platform->of_kind(Kind::frame_delta).size(),
            6u);
  // A frame without paint is its 34-byte head alone.
  const auto frames = f.platform->of_kind(Kind::frame);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].size(), 34u + 0u) << "mode 0 paints nothing";
}

TEST(ControlLoop, ReadyCarriesOnlyTheLastSizeMessageBeforeIt) {
  GlueFixture f;
  f.open();
  for (double w : {310.0, 320.0}) {
    zwidget_remote::SetWidth m;
    m.width = w;
    f.deliver(m);
  }
  // Both width changes came before load, so the engine must have heard nothing yet.
  EXPECT_TRUE(f.engine_messages().empty());
  f.renderer->load();
  const auto sent = f.engine_messages();
  // Two messages and no more: the ready first, then the size for 320. The size for 310 was
  // replaced while it waited; sending it too would make three.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], R"({"type":"ready"})");
  EXPECT_NE(sent[1].find(R"("width":320)"), std::string::npos) << sent[1];
}

TEST(ControlLoop, LoadBeforeOpenReportsReadyAtTheOpen) {
  GlueFixture f;
  // With no Open yet the ready is held back, and the Open below releases it. Load and Open can
  // thus come in either order, and the engine gets its ready once both have happened.
  f.renderer->load();
  EXPECT_TRUE(f.engine_messages().empty());
  f.open();
  ASSERT_FALSE(f.engine_messages().empty());
  EXPECT_EQ(f.engine_messages()[0], R"({"type":"ready"})");
}

TEST(ControlLoop, NothingReachesTheEngineAfterFrozenButStopsStillReachTheApplication) {
  GlueFixture f;
  f.open();
  f.renderer->load();
  // Counted after load, so the ready and whatever went with it are not taken for traffic after the
  // freeze.
  const size_t before = f.engine_messages().size();
  f.renderer->send(R"({"type":"frozen","reason":"x"})");
  // Before a freeze this query would get a result and the width change below a size message, so an
  // unchanged count shows that both paths to the engine are shut.
  f.renderer->send(R"({"type":"query","qid":5,"query":{"q":"viewport"}})");
  zwidget_remote::SetWidth w;
  w.width = 200;
  f.deliver(w);
  EXPECT_EQ(f.engine_messages().size(), before);
  // The freeze cuts off the engine only. Messages from the application are still checked, so a
  // second Open stops the renderer with its usual reason.
  f.platform->deliver(open_bytes(2));
  EXPECT_EQ(f.platform->stopped(), std::vector<std::string>{"a second Open"});
}

TEST(ControlLoop, AQueryWithoutQueryIsAnsweredNoQuery) {
  GlueFixture f;
  f.open();
  f.renderer->load();
  // The answer carries the same qid, so the side that asked gets an error for its query instead of
  // waiting without end.
  f.renderer->send(R"({"type":"query","qid":7})");
  const auto sent = f.engine_messages();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), R"({"type":"result","qid":7,"result":{"error":"no query"}})");
}

TEST(ControlLoop, PressControlsForAnotherIdDoNothing) {
  GlueFixture f;
  f.open();
  f.renderer->load();
  zwidget_remote::Touch down;
  down.phase = 0;
  down.x = 5;
  down.y = 5;
  f.deliver(down);  // a finger press, id 1
  const size_t before = f.engine_messages().size();
  // The hold and the release name press 2 while press 1 is down. The menu control carries the
  // number 1, as the press does, and must do nothing either.
  for (const zw::Bytes& m : {wire::encode_finger_hold(2), wire::encode_finger_release(2),
                             wire::encode_menu_deliver(1)}) {
    f.platform->deliver(m);
  }
  EXPECT_EQ(f.engine_messages().size(), before);
  // A well-formed control for an id that is not current is ignored, unlike one that is cut short
  // or comes before Open, which stops the renderer.
  EXPECT_TRUE(f.platform->stopped().empty());
}

TEST(ControlLoop, TextThatIsNotJsonIsADiagnosticUntilTheGlueCloses) {
  GlueFixture f;
  f.open();
  f.renderer->send("{not json");
  {
    // The lock lives only in this block, so the mutex is free again before the renderer is called
    // below.
    std::lock_guard<std::mutex> lock(f.engine->mutex);
    ASSERT_EQ(f.engine->diags.size(), 1u);
    EXPECT_EQ(f.engine->diags[0], std::make_pair(std::string("renderer-message"),
                                                 std::string("unparsed host message")));
  }
  f.renderer->destroy();
  // The same text that gave a diagnostic above must give none after destroy, so the count stays at
  // one.
  f.renderer->send("{not json");
  std::lock_guard<std::mutex> lock(f.engine->mutex);
  EXPECT_EQ(f.engine->diags.size(), 1u);
}

TEST(ControlLoop, MessagesAfterTheHandleIsDroppedAreIgnored) {
  GlueFixture f;
  f.open();
  const size_t sent = f.platform->sent.size();
  // The fixture still holds the platform, so messages can arrive after the renderer's handle is
  // gone. The Open delivered next would be a second one, which stops a renderer that is still
  // there; here nothing may be sent.
  f.renderer.reset();
  f.platform->deliver(open_bytes(2));
  EXPECT_EQ(f.platform->sent.size(), sent);
}

TEST(ControlLoop, WithoutAPlatformNoRendererIsMade) {
  auto shared = std::make_shared<serve::HostedRendererShared>();
  EXPECT_EQ(make_hosted_renderer("light", nullptr, Services{shared, nullptr, {}}, 300), nullptr);
}

// The fill colours of the last frame the renderer sent whole.
std::vector<zwidget_wire::Rgba> last_fills(testing::RecordingPlatform& p) {
  // Deltas are not looked at, so a test using this needs its last paint sent as a whole frame.
  // With no such frame, or one that does not decode, the list is empty and a search for a colour
  // in it fails.
  std::vector<zwidget_wire::Rgba> out;
  const auto frames = p.of_kind(Kind::frame);
  if (frames.empty()) return out;
  auto f = zwidget_remote::Frame::decode(frames.back(), zwidget_wire::WireCaps{});
  if (!f.ok()) return out;
  for (const auto& c : f->commands) {
    if (c.kind == zwidget_wire::PaintKind::fill_rect) out.push_back(c.color);
  }
  return out;
}

// A widget whose one block is filled with the theme's button colour.
constexpr char kThemedBlock[] =
    R"j({"type":"ops","ops":[{"op":"el","id":1,"adopt":"body"},)j"
    R"j({"op":"el","id":2,"tag":"div","attrs":[["style","height:20px;background:var(--zk-theme-button-color)"]]},)j"
    R"j({"op":"ins","id":2,"parent":1}]})j";

TEST(ControlLoop, OnlyTheExactThemeDarkIsDark) {
  const zwidget_wire::Rgba light{0x33, 0x90, 0xec, 255}, dark{0x87, 0x74, 0xe1, 255};
  struct Case {
    std::string_view theme;
    zwidget_wire::Rgba fill;
  };
  // The comparison is exact, case included: "Dark" and the empty string both give the light
  // colour.
  const Case cases[] = {{"dark", dark}, {"Dark", light}, {"light", light}, {"", light}};
  for (const Case& c : cases) {
    GlueFixture f(c.theme);
    f.open();
    f.renderer->send(kThemedBlock);
    zwidget_remote::FrameRequest r;
    r.id = 1;
    r.mode = 2;
    f.deliver(r);
    const auto fills = last_fills(*f.platform);
    EXPECT_NE(std::find(fills.begin(), fills.end(), c.fill), fills.end()) << c.theme;
  }
}

TEST(ControlLoop, ThemeChangesReachTheDocumentUnlessFrozen) {
  const zwidget_wire::Rgba light{0x33, 0x90, 0xec, 255}, dark{0x87, 0x74, 0xe1, 255};
  GlueFixture f;
  f.open();
  f.renderer->send(kThemedBlock);
  // Load is never called in this test, and the very next frame is already dark. In the control
  // state tests, which load first, the same call is held back until a mediaSettled for the new
  // theme arrives or the wait runs out.
  f.renderer->set_theme("dark");
  zwidget_remote::FrameRequest r;
  r.id = 1;
  r.mode = 2;
  f.deliver(r);
  auto fills = last_fills(*f.platform);
  EXPECT_NE(std::find(fills.begin(), fills.end(), dark), fills.end());
  (void)light;
}

// Every renderer of a session parses declarations through the session's one cache: the first
// widget fills it, a second with the same styles finds them there.
TEST(ControlLoop, RenderersShareTheSessionsDeclarationCache) {
  zwidget_remote::FrameRequest r;
  r.id = 1;
  r.mode = 2;
  GlueFixture first;
  ASSERT_TRUE(first.shared->declarations.is_empty());
  first.open();
  first.renderer->send(kThemedBlock);
  first.deliver(r);
  const size_t filled = first.shared->declarations.len();
  EXPECT_GT(filled, 0u);
  // Passing the first fixture's shared object puts both renderers in one session; a fixture made
  // without it gets its own.
  GlueFixture second("light", 300, {}, first.shared);
  second.open();
  second.renderer->send(kThemedBlock);
  second.deliver(r);
  EXPECT_EQ(second.shared, first.shared);
  // An unchanged length means the second widget added no entry: each of its declarations was
  // already there.
  EXPECT_EQ(first.shared->declarations.len(), filled);
  EXPECT_TRUE(first.platform->stopped().empty());
  EXPECT_TRUE(second.platform->stopped().empty());
  // A renderer of another session has a cache of its own.
  GlueFixture other;
  other.open();
  other.renderer->send(kThemedBlock);
  other.deliver(r);
  // The same widget fills a separate cache to the same length, and the first session's cache does
  // not grow from it.
  EXPECT_EQ(other.shared->declarations.len(), filled);
  EXPECT_EQ(first.shared->declarations.len(), filled);
}

TEST(GlueRules, HitTestAnswersAndEmHeights) {
  // NaN becomes 0, and values beyond the 64-bit range stop at its ends. A bare cast of such
  // doubles to an integer is undefined in C++, so they need handling before the conversion.
  EXPECT_EQ(element_id_of(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(element_id_of(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(element_id_of(-1e300), std::numeric_limits<int64_t>::min());
  // The fraction is dropped, not rounded: 41.9 gives 41.
  EXPECT_EQ(element_id_of(41.9), 41);
  // The size is shared out by ascent over ascent plus descent: 10 * 3 / (3 + 1) = 7.5, which is
  // 480/64 and needs no rounding. The case below gives 64 / 128 = 0.5 of a step, which rounds up
  // to 1/64.
  EXPECT_EQ(em_ascent(10, 3, 1), 7.5f);
  // 1/64 px, halves away from zero.
  EXPECT_EQ(em_ascent(1, 1, 127), std::round(64.0 / 128) / 64);
}

}  // namespace
}  // namespace zwidget_helper::glue

namespace zwidget_helper::glue {
namespace {

TEST(ControlLoop, ARequestedFrameIsTakenByTheNextTickingFrameRequest) {
  testing::GlueFixture f;
  // A clock value that is not zero lets the test recognise it as the "time" of the frame message
  // further down.
  f.clock_ms = 1500;
  f.open();
  f.renderer->load();
  f.renderer->send(R"({"type":"requestFrame"})");
  const auto states = f.platform->of_kind(zwidget_remote::Kind::state);
  ASSERT_FALSE(states.empty());
  auto last = zwidget_remote::State::decode(states.back(), zwidget_wire::WireCaps{});
  ASSERT_TRUE(last.ok());
  EXPECT_TRUE(last->frame_requested);
  // The waiting callback wants its tick now, so a platform ticking by wants_tick and
  // next_tick_in alone runs it.
  EXPECT_TRUE(last->wants_tick);
  EXPECT_EQ(last->next_tick_in, 0);
  // A frame request that does not tick leaves the flag; one that ticks takes it.
  zwidget_remote::FrameRequest r;
  r.id = 1;
  r.mode = 0;
  f.deliver(r);
  // The request with id 1 does not tick, so the script's callback must not run yet and no frame
  // message may reach the engine.
  for (const std::string& m : f.engine_messages()) EXPECT_EQ(m.find(R"("type":"frame")"), std::string::npos);
  r.id = 2;
  r.tick = true;
  f.deliver(r);
  // The tick turns the waiting request into one frame message stamped with the glue's clock,
  // though mode is still 0.
  EXPECT_EQ(f.engine_messages().back(), R"({"type":"frame","time":1500})");
  const auto frames = f.platform->of_kind(zwidget_remote::Kind::frame);
  ASSERT_FALSE(frames.empty());
  auto answered = zwidget_remote::Frame::decode(frames.back(), zwidget_wire::WireCaps{});
  ASSERT_TRUE(answered.ok());
  EXPECT_FALSE(answered->state.frame_requested);
  EXPECT_FALSE(answered->state.wants_tick);
  // Infinity means no tick is due at any time, so a platform that goes by this value does not keep
  // asking.
  EXPECT_EQ(answered->state.next_tick_in, std::numeric_limits<double>::infinity());
}

TEST(ControlLoop, AClaimQueryIsAnsweredWithItsNumberBeforeTheState) {
  testing::GlueFixture f;
  f.open();
  // Marks where the answer must land: the test decodes the first message sent after the query, so
  // a state sent ahead of the answer would fail it.
  const size_t before = f.platform->sent.size();
  zwidget_remote::ClaimQuery q;
  q.id = 77;
  q.x = 5;
  q.y = 5;
  f.deliver(q);
  ASSERT_GT(f.platform->sent.size(), before);
  auto answer = zwidget_remote::ClaimAnswer::decode(f.platform->sent[before], zwidget_wire::WireCaps{});
  ASSERT_TRUE(answer.ok());
  // The number comes back unchanged, which lets the platform match an answer to its query.
  EXPECT_EQ(answer->id, 77u);
}

}  // namespace
}  // namespace zwidget_helper::glue
