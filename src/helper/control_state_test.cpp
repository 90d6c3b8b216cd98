// The `state` a glued renderer sends after each kind of change, as a platform that asks for a
// frame only when a `state` says the renderer is dirty or wants a tick depends on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "helper/testing/recording_platform.h"
#include "remote/frame.h"
#include "remote/messages.h"

namespace zwidget_helper::glue {
namespace {

using testing::GlueFixture;
using zwidget_remote::Kind;

// A block filled with the theme's button colour around the text "before" (text node 3).
constexpr char kPage[] =
    R"j({"type":"ops","ops":[{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"div",)j"
    R"j("attrs":[["style","height:20px;background:var(--zk-theme-button-color)"]]},)j"
    R"j({"op":"ins","id":2,"parent":1},{"op":"text","id":3,"data":"before"},)j"
    R"j({"op":"ins","id":3,"parent":2}]})j";

const zwidget_wire::Rgba kLightButton{0x33, 0x90, 0xec, 255};
const zwidget_wire::Rgba kDarkButton{0x87, 0x74, 0xe1, 255};

// What the platform end has been shown: the paint list of the last painted frame, whole or
// rebuilt from a delta against the frame it names.
class Screen {
 public:
  // Reads the frames sent since the last read; false when one does not decode or rebuild.
  bool read(const std::vector<zw::Bytes>& sent) {
    for (size_t i = std::exchange(read_, sent.size()); i < sent.size(); ++i) {
      const std::optional<Kind> kind = zwidget_remote::kind_of(sent[i]);
      if (kind == Kind::frame) {
        auto viewed = zwidget_remote::decode_frame_viewed(sent[i], caps_);
        if (!viewed.ok()) return false;
        ++frames;
        if (!viewed->frame.has_paint) continue;
        commands = viewed->frame.commands;
        base_ = zw::Bytes(viewed->paint_list.begin(), viewed->paint_list.end());
        base_id_ = viewed->frame.id;
        ++painted;
      } else if (kind == Kind::frame_delta) {
        auto rebuilt = zwidget_remote::rebuild(sent[i], caps_, base_id_, base_);
        if (!rebuilt.ok()) return false;
        ++frames;
        ++painted;
        commands = rebuilt->frame.commands;
        base_ = std::move(rebuilt->paint_list);
        base_id_ = rebuilt->frame.id;
      }
    }
    return true;
  }
  // Whether a text run (one word of the box font) reads `text`.
  bool shows_text(std::string_view text) const {
    return std::any_of(commands.begin(), commands.end(), [&](const zwidget_wire::PaintCommand& c) {
      return c.kind == zwidget_wire::PaintKind::text && c.text == text;
    });
  }
  bool fills(zwidget_wire::Rgba colour) const {
    return std::any_of(commands.begin(), commands.end(), [&](const zwidget_wire::PaintCommand& c) {
      return c.kind == zwidget_wire::PaintKind::fill_rect && c.color == colour;
    });
  }

  std::vector<zwidget_wire::PaintCommand> commands;
  size_t frames = 0;
  size_t painted = 0;

 private:
  zwidget_wire::WireCaps caps_;
  zw::Bytes base_;
  uint64_t base_id_ = 0;
  size_t read_ = 0;
};

// The last `state` among `sent[from...]`, none when the renderer sent none there.
std::optional<zwidget_remote::State> last_state(const std::vector<zw::Bytes>& sent, size_t from) {
  std::optional<zwidget_remote::State> out;
  for (size_t i = from; i < sent.size(); ++i) {
    if (zwidget_remote::kind_of(sent[i]) != Kind::state) continue;
    auto decoded = zwidget_remote::State::decode(sent[i], zwidget_wire::WireCaps{});
    if (decoded.ok()) out = *decoded;
  }
  return out;
}

std::vector<zw::Bytes> sent_of(GlueFixture& f) {
  std::lock_guard<std::mutex> lock(f.platform->mutex);
  return f.platform->sent;
}

// A platform's ticking frame request that paints when a repaint is pending.
void ask_for_a_frame(GlueFixture& f, uint64_t id) {
  zwidget_remote::FrameRequest r;
  r.id = id;
  r.tick = true;
  r.mode = 1;
  f.deliver(r);
}

// What the host sends once the engine's theme or viewport tick has run and its ops went out.
constexpr char kSettledDark[] = R"({"type":"mediaSettled","seen":{"theme":"dark","themeParams":{}}})";
constexpr char kSettledNarrow[] =
    R"({"type":"mediaSettled","seen":{"innerWidth":200,"innerHeight":50,"dpr":2}})";
constexpr char kSettledLight[] = R"({"type":"mediaSettled","seen":{"theme":"light","themeParams":{}}})";

TEST(ControlState, EveryChangeLeavesADirtyStateAndTheNextFramePaintsIt) {
  struct Case {
    std::string_view change;
    std::function<void(GlueFixture&)> make;
    std::function<bool(const Screen&)> shown;
  };
  const Case cases[] = {
      {"DOM operations replace the text",
       [](GlueFixture& f) {
         f.renderer->send(R"({"type":"ops","ops":[{"op":"rm","id":3},{"op":"text","id":4,)"
                          R"("data":"after"},{"op":"ins","id":4,"parent":2}]})");
       },
       [](const Screen& s) { return s.shows_text("after") && !s.shows_text("before"); }},
      {"a timer of the widget rewrites the text",
       [](GlueFixture& f) {
         // Nothing from the platform in between: the widget's timer fires a second later.
         f.clock_ms += 1000;
         f.renderer->send(R"({"type":"ops","ops":[{"op":"data","id":3,"data":"ticked"}]})");
       },
       [](const Screen& s) { return s.shows_text("ticked"); }},
      {"the engine freezes the widget",
       [](GlueFixture& f) {
         f.renderer->send(R"({"type":"frozen","reason":"Overworked","fatal":true})");
       },
       // The stopped label over the page.
       [](const Screen& s) { return s.shows_text("Overworked") && s.shows_text("before"); }},
      {"the engine's theme turns dark",
       [](GlueFixture& f) {
         f.renderer->send(R"({"type":"theme","theme":{"colorScheme":"dark"}})");
       },
       [](const Screen& s) { return s.fills(kDarkButton) && !s.fills(kLightButton); }},
      {"the messenger's theme turns dark and the script's theme listeners have run",
       [](GlueFixture& f) {
         f.renderer->set_theme("dark");
         f.renderer->send(kSettledDark);
       },
       [](const Screen& s) { return s.fills(kDarkButton) && !s.fills(kLightButton); }},
  };
  for (const Case& c : cases) {
    GlueFixture f;
    f.open();
    f.renderer->load();
    f.renderer->send(kPage);
    ask_for_a_frame(f, 1);
    Screen screen;
    ASSERT_TRUE(screen.read(sent_of(f))) << c.change;
    ASSERT_TRUE(screen.shows_text("before") && screen.fills(kLightButton)) << c.change;
    // The frame's state is clean: no repaint pending, nothing to tick for.
    ask_for_a_frame(f, 2);
    std::vector<zw::Bytes> sent = sent_of(f);
    ASSERT_TRUE(screen.read(sent)) << c.change;
    auto frame = zwidget_remote::decode_frame_viewed(sent.back(), zwidget_wire::WireCaps{});
    ASSERT_TRUE(frame.ok()) << c.change;
    ASSERT_FALSE(frame->frame.state.dirty || frame->frame.state.wants_tick) << c.change;

    const size_t before = sent.size();
    c.make(f);
    sent = sent_of(f);
    const std::optional<zwidget_remote::State> state = last_state(sent, before);
    EXPECT_TRUE(state && state->dirty) << c.change << ": no dirty state after the change";
    // The frame the platform asks for now paints the change.
    const size_t painted = screen.painted;
    ask_for_a_frame(f, 3);
    sent = sent_of(f);
    ASSERT_TRUE(screen.read(sent)) << c.change;
    EXPECT_EQ(screen.painted, painted + 1) << c.change;
    EXPECT_TRUE(c.shown(screen)) << c.change;
    EXPECT_TRUE(f.platform->stopped().empty()) << c.change;
  }
}

// A theme or width change of a widget whose script runs waits for the script's listeners: its
// State asks for no frame and a frame asked for anyway does not paint, until the host says the
// listeners ran (their ops, here a recoloured block, come first) or the wait's bound passes.
TEST(ControlState, AThemeOrWidthChangeWaitsForTheScriptsListeners) {
  constexpr char kRecolour[] =
      R"j({"type":"ops","ops":[{"op":"style","id":2,"name":"background","value":"#00ff00"}]})j";
  const zwidget_wire::Rgba kGreen{0, 255, 0, 255};
  struct Case {
    std::string_view change;
    std::function<void(GlueFixture&)> make;
    // The host's word after the listener's ops, or none: then the wait ends by its bound.
    const char* settled;
    // A word about an older tick that comes first, if any.
    const char* stale = nullptr;
  };
  const auto dark = [](GlueFixture& f) { f.renderer->set_theme("dark"); };
  const Case cases[] = {
      {"the messenger's theme turns dark", dark, kSettledDark},
      {"the theme turns dark after a word of the old theme", dark, kSettledDark, kSettledLight},
      {"the messenger narrows the widget",
       [](GlueFixture& f) {
         zwidget_remote::SetWidth w;
         w.width = 200;
         f.deliver(w);
       },
       kSettledNarrow},
      {"the theme turns dark and no word comes", dark, nullptr},
      {"the theme turns dark and only a word of the old theme comes", dark, nullptr, kSettledLight},
  };
  for (const Case& c : cases) {
    GlueFixture f;
    f.open();
    f.renderer->load();
    f.renderer->send(kPage);
    ask_for_a_frame(f, 1);
    Screen screen;
    ASSERT_TRUE(screen.read(sent_of(f))) << c.change;
    ASSERT_TRUE(screen.fills(kLightButton)) << c.change;

    size_t before = sent_of(f).size();
    c.make(f);
    std::vector<zw::Bytes> sent = sent_of(f);
    std::optional<zwidget_remote::State> state = last_state(sent, before);
    ASSERT_TRUE(state) << c.change;
    EXPECT_FALSE(state->dirty || state->wants_tick) << c.change << ": the change is shown before its listeners ran";
    EXPECT_GT(state->next_tick_in, 0) << c.change;
    EXPECT_LE(state->next_tick_in, kMediaWaitMs / 1000) << c.change;
    // A frame asked for meanwhile does not paint.
    ask_for_a_frame(f, 2);
    ASSERT_TRUE(screen.read(sent_of(f))) << c.change;
    EXPECT_EQ(screen.painted, 1u) << c.change;

    before = sent_of(f).size();
    if (c.stale) {
      // A word about an older tick (the light theme's, still on its way) ends nothing.
      f.renderer->send(c.stale);
      state = last_state(sent_of(f), before);
      EXPECT_FALSE(state && state->dirty) << c.change << ": an older tick's word ended the wait";
      ask_for_a_frame(f, 3);
      ASSERT_TRUE(screen.read(sent_of(f))) << c.change;
      EXPECT_EQ(screen.painted, 1u) << c.change;
      before = sent_of(f).size();
    }
    if (c.settled) {
      f.renderer->send(kRecolour);
      f.renderer->send(c.settled);
      state = last_state(sent_of(f), before);
      EXPECT_TRUE(state && state->dirty) << c.change << ": no dirty state once the listeners ran";
    } else {
      f.clock_ms += kMediaWaitMs;
    }
    ask_for_a_frame(f, 4);
    ASSERT_TRUE(screen.read(sent_of(f))) << c.change;
    EXPECT_EQ(screen.painted, 2u) << c.change;
    EXPECT_EQ(screen.fills(kGreen), c.settled != nullptr) << c.change << ": the listener's colour in the first frame";
    EXPECT_TRUE(f.platform->stopped().empty()) << c.change;
  }
}

}  // namespace
}  // namespace zwidget_helper::glue
