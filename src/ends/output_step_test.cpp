// The renderer end's output step: which messages leave, in which order, and the first failure.

#include "ends/output_step.h"

#include <gtest/gtest.h>

#include "ends/testing/recording_channel.h"
#include "remote/frame.h"
#include "remote/messages.h"

namespace zwidget_ends::renderer_end {
namespace {

using testing::RecordingChannel;
using testing::ScriptedRenderer;
using zwidget_remote::Kind;

// A renderer end wired to a recording channel and a scripted renderer. The end keeps a raw pointer
// to `renderer`, and `read_layout` captures `this`, so a fixture must stay where it was built: a
// copy would still use the first one's renderer and layout.
struct EndFixture {
  std::shared_ptr<RecordingChannel> channel = std::make_shared<RecordingChannel>();
  ScriptedRenderer renderer;
  RendererEnd end;
  LayoutState layout{400, 120, false};
  EndFixture() {
    end.state = std::make_shared<EndState>();
    end.state->channel = channel;
    end.renderer = &renderer;
    // Reads `layout` at call time, so a test can change the field between two steps and the next
    // step sees it.
    end.read_layout = [this] { return layout; };
  }
  // Frame and claim stay at the defaults of `StepInput`; tests that need them fill their own input
  // and call `output_step` directly.
  void step(const JsonMessages* messages = nullptr) {
    StepInput in;
    in.messages = messages;
    output_step(end, in);
  }
};

Json message(std::string_view type) {
  Json m = Json::object(1);
  m.set("type", type);
  return m;
}

// Four steps give two messages. The first step has no earlier State to match, the second repeats
// it, the third differs only in the selection, and the fourth repeats both.
TEST(OutputStep, AnUnchangedStateAndSelectionAreNotSentAgain) {
  EndFixture f;
  f.step();
  f.step();  // a second ClearSelection with no layout change
  EXPECT_EQ(f.channel->kinds(), std::vector<Kind>{Kind::state});
  f.renderer.selection = "picked";
  f.step();
  f.step();
  EXPECT_EQ(f.channel->kinds(), (std::vector<Kind>{Kind::state, Kind::selection}));
}

// `dirty` is derived from `received`, so it turns true only once the renderer has the message. If
// the layout were read before that, the new State would equal the first, nothing would be sent,
// and the count of two would not be met.
TEST(OutputStep, TheStateAfterAnEngineMessageReadsTheLayoutTheMessageLeft) {
  EndFixture f;
  f.step();
  // The renderer's layout turns dirty while it receives the message.
  f.end.read_layout = [&f] { return LayoutState{400, 120, !f.renderer.received.empty()}; };
  receive_step(f.end, message("ops"));
  ASSERT_EQ(f.channel->kinds(), (std::vector<Kind>{Kind::state, Kind::state}));
  auto s = zwidget_remote::State::decode(f.channel->sent[1], zwidget_wire::WireCaps{});
  ASSERT_TRUE(s.ok());
  EXPECT_TRUE(s->dirty);
}

// The "ops" message is the control: it leaves the layout at 400, 120, dirty, so the comparison
// holds its State back. "frozen" leaves the same values and still produces a second State.
TEST(OutputStep, TheFrozenMessageAlwaysSendsAState) {
  // A dirty State went out before the death; the freeze leaves it as it was.
  EndFixture f;
  f.layout.dirty = true;
  f.step();
  receive_step(f.end, message("ops"));
  ASSERT_EQ(f.channel->kinds(), std::vector<Kind>{Kind::state});
  receive_step(f.end, message("frozen"));
  ASSERT_EQ(f.channel->kinds(), (std::vector<Kind>{Kind::state, Kind::state}));
  auto s = zwidget_remote::State::decode(f.channel->sent[1], zwidget_wire::WireCaps{});
  ASSERT_TRUE(s.ok());
  EXPECT_TRUE(s->dirty);
}

TEST(OutputStep, OnlyPlatformMessagesLeaveAsMessages) {
  EndFixture f;
  const JsonMessages out{message("size"), message("ready"), message("result")};
  f.step(&out);
  ASSERT_EQ(f.channel->kinds(), (std::vector<Kind>{Kind::messages, Kind::state}));
  auto m = zwidget_remote::Messages::decode(f.channel->sent[0], zwidget_wire::WireCaps{});
  ASSERT_TRUE(m.ok());
  // Of the three messages put in, "ready" and "result" are filtered out, and the remaining one
  // travels as compact JSON text.
  EXPECT_EQ(m->texts, std::vector<std::string>{R"({"type":"size"})"});
}

// Each of the two frame steps sends one message, with no State beside it. The second frame is just
// a head, since it brings no paint, and the base keeps id 1 rather than moving to 2.
TEST(OutputStep, AFrameWithoutPaintKeepsTheBase) {
  EndFixture f;
  zwidget_remote::Frame painted;
  painted.id = 1;
  painted.has_paint = true;
  painted.commands.resize(3);
  StepInput in;
  in.frame = &painted;
  output_step(f.end, in);
  ASSERT_TRUE(f.end.state->base.has_value());
  zwidget_remote::Frame unpainted;
  unpainted.id = 2;
  in.frame = &unpainted;
  output_step(f.end, in);
  ASSERT_EQ(f.channel->sent.size(), 2u);
  EXPECT_EQ(f.channel->sent[1].size(), zwidget_remote::kFrameHeadBytes);
  EXPECT_EQ(f.end.state->base->id, 1u);
  // After a frame, an unchanged block sends no State.
  f.step();
  EXPECT_EQ(f.channel->sent.size(), 2u);
}

TEST(OutputStep, TheClaimAnswerGoesBeforeTheState) {
  EndFixture f;
  zwidget_remote::ClaimAnswer claim;
  claim.id = 9;
  StepInput in;
  in.claim = &claim;
  output_step(f.end, in);
  EXPECT_EQ(f.channel->kinds(), (std::vector<Kind>{Kind::claim_answer, Kind::state}));
  // The same input again: a claim answer goes out each time it is given, while the unchanged State
  // is held back.
  output_step(f.end, in);
  EXPECT_EQ(f.channel->kinds(),
            (std::vector<Kind>{Kind::claim_answer, Kind::state, Kind::claim_answer}));
}

// 1,025 messages are one more than fit. The whole step is lost, its State included, and the
// recorded failure then stops later steps although the selection has changed.
TEST(OutputStep, MessagesPastTheCapsFailTheEndForGood) {
  EndFixture f;
  const JsonMessages out(1'025, message("size"));
  f.step(&out);
  EXPECT_TRUE(f.channel->sent.empty());
  EXPECT_EQ(f.end.failure(), "a message past the caps");
  // Nothing later is sent, and the engine message never reaches the renderer.
  f.renderer.selection = "x";
  f.step();
  EXPECT_TRUE(receive_step(f.end, message("query")).empty());
  EXPECT_TRUE(f.renderer.received.empty());
  EXPECT_TRUE(f.channel->sent.empty());
}

// The other side of the bound: 1,024 messages still go out in a single Messages, followed by the
// usual State.
TEST(OutputStep, OneThousandTwentyFourMessagesFit) {
  EndFixture f;
  const JsonMessages out(1'024, message("size"));
  f.step(&out);
  EXPECT_EQ(f.end.failure(), "");
  EXPECT_EQ(f.channel->kinds(), (std::vector<Kind>{Kind::messages, Kind::state}));
}

// The gesture's `x` comes out as the claim inside the Pointer, next to the renderer's cursor
// keyword, and the Pointer goes between the Messages and the State.
TEST(OutputStep, SizeWithoutReadyAndThePointer) {
  EndFixture f;
  f.renderer.cursor_keyword = "pointer";
  JsonMessages out{message("size")};
  Json gesture = message("gesture");
  gesture.set("x", true);
  out.push_back(gesture);
  pointer_step(f.end, out);
  ASSERT_EQ(f.channel->kinds(), (std::vector<Kind>{Kind::messages, Kind::pointer, Kind::state}));
  auto p = zwidget_remote::Pointer::decode(f.channel->sent[1], zwidget_wire::WireCaps{});
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p->cursor, "pointer");
  ASSERT_TRUE(p->claim.has_value());
  EXPECT_TRUE(p->claim->x);
}

}  // namespace
}  // namespace zwidget_ends::renderer_end
