/*
 * Turns the fuzz text into an opening frame and a list of steps, each holding encoded frames, the
 * runtime they go to and what to wait for afterwards. The text is cut into blocks at its "@@"
 * lines, and the blocks are gone through twice. The first pass only looks for hosting, because
 * that decides the opening and the encoding of steps that may stand before it. The second plays
 * the blocks in order: a config changes the widgets started after it, while the last query and
 * intl bodies read hold for the whole run.
 */
#include "widget_script.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "helper/wire.h"
#include "remote/messages.h"
#include "stream/frame.h"

namespace zw_fuzz {
namespace {

using zwidget_stream::FieldValue;
using zwidget_stream::Kind;

// The configuration of a widget until a "@@config" step gives another. The CPU limit is low so
// that a spinning widget ends within a step.
constexpr std::string_view kDefaultConfig =
    "{\"innerWidth\":400,\"innerHeight\":300,\"devicePixelRatio\":2,\"theme\":\"light\","
    "\"locale\":\"en-US\",\"visible\":true,\"cpuLimitMs\":150}";

// The hosted start of a hosting stream's widgets until a "@@hosting" body gives another.
constexpr std::string_view kDefaultHostedStart =
    "{\"theme\":{\"colorScheme\":\"light\",\"params\":{}},\"viewportHeight\":300}";

// Dark, unlike the default hosted start, so a theme step without a body still changes the scheme.
constexpr std::string_view kDefaultHostedTheme = "{\"colorScheme\":\"dark\",\"params\":{}}";

// A failed encode gives empty bytes, which add nothing to the stream.
zw::Bytes frame(uint32_t runtime, Kind kind, std::vector<FieldValue> fields) {
  auto bytes = zwidget_stream::encode(runtime, kind.to_u8(), zwidget_stream::kFrameBound,
                                      std::span<const FieldValue>(fields));
  // The input is bounded far below a frame, so every frame encodes.
  return bytes ? std::move(*bytes) : zw::Bytes{};
}

// A remote protocol message to a hosted runtime's renderer, as kind 35.
zw::Bytes platform_message(uint32_t runtime, const zw::Bytes& message) {
  // Built from the whole range, so zero bytes inside the message are kept.
  const std::string text(message.begin(), message.end());
  return frame(runtime, Kind::HostPlatformMessage, {std::string_view(text)});
}

// A request for a frame that ticks and paints.
zw::Bytes frame_request(uint32_t runtime, uint64_t id) {
  zwidget_remote::FrameRequest r;
  r.id = id;
  r.tick = true;
  r.mode = 2;
  zw::Bytes out;
  r.encode(zwidget_wire::WireCaps{}, out);
  return platform_message(runtime, out);
}

// The words of a step line, split at spaces.
std::vector<std::string_view> words(std::string_view line) {
  // Runs of spaces make no empty words: "tap  2 btn" gives "tap", "2" and "btn". Only the space
  // splits, so a tab stays inside its word. The views point into the input.
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ') ++end;
    if (end > at) out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

// The whole text must be a number, so "12px" and an empty text give nothing. from_chars does
// accept "inf" and "nan", so a caller that casts the result must check its range first.
std::optional<double> number(std::string_view text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The blocks of the input: the first widget's markup, then one block per "@@" line.
struct Block {
  std::string_view line;  // the step line without "@@" (empty for the first block)
  std::string_view body;
};
// The newline before a mark belongs to neither block. "a\n@@tap 1\nb" has its mark at 2 and gives
// a first block with body "a", then one with line "tap 1" and body "b".
std::vector<Block> blocks(std::string_view input) {
  // Where each "@@" line starts.
  std::vector<size_t> marks;
  if (input.substr(0, 2) == "@@") marks.push_back(0);
  for (size_t at = input.find("\n@@"); at != std::string_view::npos; at = input.find("\n@@", at + 1)) {
    marks.push_back(at + 1);
  }
  std::vector<Block> out;
  // A mark at 0 has no newline before it, and subtracting 1 would wrap. The first block is then
  // empty but still present, which read_widget_script relies on.
  const size_t first_end = marks.empty() ? input.size() : (marks[0] == 0 ? 0 : marks[0] - 1);
  out.push_back({"", input.substr(0, first_end)});
  for (size_t i = 0; i < marks.size(); ++i) {
    const size_t from = marks[i] + 2;
    // Never before from: the next mark's newline comes at the earliest right after this "@@". For
    // "@@\n@@" both are 2 and the text is empty.
    const size_t to = i + 1 < marks.size() ? marks[i + 1] - 1 : input.size();
    const std::string_view text = input.substr(from, to - from);
    const size_t eol = text.find('\n');
    out.push_back({text.substr(0, eol),
                   eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1)});
  }
  return out;
}

}  // namespace

WidgetScript read_widget_script(std::string_view input, const Bundles& bundles) {
  WidgetScript script;
  const std::vector<Block> all = blocks(input);
  std::string hosted_start(kDefaultHostedStart);
  // Looks at every block, even those past the step limit. With several hosting blocks, the last
  // body that is not empty wins.
  for (const Block& b : all) {
    const std::vector<std::string_view> w = words(b.line);
    if (w.empty() || w[0] != "hosting") continue;
    script.hosting = true;
    if (!b.body.empty()) hosted_start = std::string(b.body);
  }
  // A plain stream's validator is its stamp line only.
  const std::string_view validator =
      script.hosting ? std::string_view(bundles.validator)
                     : std::string_view(bundles.validator).substr(0, bundles.validator.find('\n'));
  // The opening goes to runtime 0; widgets are numbered from 1.
  script.opening = frame(0, script.hosting ? Kind::OpenHosting : Kind::OpenPlain,
                         {int64_t{1}, kBuild, std::string_view(bundles.sandbox), validator,
                          std::string_view("")});
  std::string config(kDefaultConfig);
  uint32_t runtimes = 0;
  uint64_t frame_requests = 0;

  // Past the runtime limit the markup is dropped and no step is added.
  auto start = [&](std::string_view markup) {
    if (runtimes == kMaxRuntimes) return;
    const uint32_t id = ++runtimes;
    Step s;
    s.frames.push_back(frame(id, Kind::OpenRuntime, {}));
    if (script.hosting) {
      // The messenger's platform end opens the renderer and asks for its first frame.
      s.frames.push_back(frame(id, Kind::HostedStart, {markup, std::string_view(config),
                                                       std::string_view(hosted_start)}));
      s.frames.push_back(platform_message(id, zwidget_helper::wire::encode_open(2.0)));
      // One counter serves all widgets, so no frame request id repeats within a script.
      s.frames.push_back(frame_request(id, ++frame_requests));
      // A hosted start is paced like an input: it can settle on a finished task, a death or 40 ms
      // without a task, and needs no Loaded frame.
      s.settle = Settle::Input;
    } else {
      s.frames.push_back(frame(id, Kind::StartPlain, {markup, std::string_view(config)}));
    }
    if (!script.hosting) s.settle = Settle::Start;
    s.runtime = id;
    script.steps.push_back(std::move(s));
  };

  // Runs even for empty markup, so there is at least one runtime and one step from here on.
  start(all[0].body);
  // Blocks that add no step do not count towards the limit.
  for (size_t i = 1; i < all.size() && script.steps.size() < kMaxSteps; ++i) {
    const Block& b = all[i];
    const std::vector<std::string_view> w = words(b.line);
    if (w.empty()) continue;
    const std::string_view cmd = w[0];
    if (cmd == "widget") {
      start(b.body);
      continue;
    }
    if (cmd == "config") {
      // An object's members join the default configuration's; any other body stands alone.
      const size_t open = b.body.find_first_not_of(" \t\n");
      if (open != std::string_view::npos && b.body[open] == '{') {
        // Drops the default's closing brace and lets the body's own brace close the object: a body
        // of {"visible":false} ends the text in "cpuLimitMs":150,"visible":false}. It builds on
        // the default each time, so an earlier config step leaves no trace.
        config = std::string(kDefaultConfig.substr(0, kDefaultConfig.size() - 1)) + "," +
                 std::string(b.body.substr(open + 1));
      } else {
        config = std::string(b.body);
      }
      continue;
    }
    if (cmd == "query") {
      script.query_answer = std::string(b.body);
      continue;
    }
    if (cmd == "intl") {
      script.intl_answer = std::string(b.body);
      continue;
    }
    // Every other step goes to a runtime.
    uint32_t pick = 1;
    if (w.size() > 1) {
      // The range is checked before the cast, which is undefined for values that do not fit; NaN
      // fails both comparisons. A fraction is cut off, so 2.7 picks 2.
      if (auto n = number(w[1]); n && *n >= 1 && *n <= 1e6) pick = static_cast<uint32_t>(*n);
    }
    // Counts around the runtimes started so far: with three of them, N = 5 gives 1 + 4 % 3 = 2.
    const uint32_t id = 1 + (pick - 1) % (runtimes == 0 ? 1 : runtimes);
    const std::string_view arg = w.size() > 2 ? w[2] : std::string_view();
    Step s;
    s.runtime = id;
    s.settle = Settle::Input;
    std::string text;
    if (cmd == "tap") {
      text = "{\"type\":\"tap\",\"target\":\"" + std::string(arg.empty() ? "tap" : arg) + "\"}";
      s.frames.push_back(frame(id, Kind::ActivationEvent, {std::string_view(text), int64_t{1}}));
    } else if (cmd == "event") {
      s.frames.push_back(frame(id, Kind::Event, {b.body}));
    } else if (cmd == "width" && script.hosting) {
      s.frames.push_back(frame(id, Kind::ViewportHeight, {number(arg).value_or(480)}));
    } else if (cmd == "width") {
      const double width = number(arg).value_or(320);
      s.frames.push_back(frame(id, Kind::Viewport, {width, 300.0, 2.0}));
    } else if (cmd == "theme" && script.hosting) {
      // The hosted theme is the body alone; the plain one below takes its name from the step line
      // and its parameters from the body.
      s.frames.push_back(frame(id, Kind::HostedTheme, {b.body.empty() ? kDefaultHostedTheme : b.body}));
    } else if (cmd == "theme") {
      s.frames.push_back(frame(id, Kind::Theme, {arg.empty() ? std::string_view("dark") : arg,
                                                 b.body.empty() ? std::string_view("{}") : b.body}));
    } else if (cmd == "frame" && script.hosting) {
      s.frames.push_back(frame_request(id, ++frame_requests));
    } else if (cmd == "frame") {
      s.frames.push_back(frame(id, Kind::FrameTick, {number(arg).value_or(16.0)}));
    } else if (cmd == "visible") {
      // Only a plain "0" hides the widget; a missing argument shows it.
      s.frames.push_back(frame(id, Kind::Visible, {arg != "0"}));
    } else if (cmd == "data") {
      s.frames.push_back(frame(id, Kind::SetData, {b.body}));
    } else if (cmd == "press") {
      // Both frames share one step, so nothing is waited for between the press and its release.
      s.frames.push_back(frame(id, Kind::PressBegan, {}));
      s.frames.push_back(frame(id, Kind::PressEnded, {}));
    } else if (cmd == "answer") {
      const double request = number(arg).value_or(1);
      // Keeps the cast defined: infinities, NaN and magnitudes from 1e15 up become request 1,
      // while 7.9 becomes 7.
      const int64_t rid = std::isfinite(request) && std::fabs(request) < 1e15
                              ? static_cast<int64_t>(request)
                              : 1;
      s.frames.push_back(frame(id, Kind::RequestAnswer, {rid, b.body}));
    } else if (cmd == "probe") {
      s.frames.push_back(frame(id, Kind::Probe, {int64_t{1}, b.body}));
    } else if (cmd == "stop") {
      s.frames.push_back(frame(id, Kind::Stop, {b.body}));
    } else if (cmd == "close") {
      s.frames.push_back(frame(id, Kind::CloseRuntime, {}));
      // No finished task is waited for after a close, only a short silence with no task open.
      s.settle = Settle::Quiet;
    } else {
      // Drops the step unsent. Hosting blocks end up here too, having been read in the first pass.
      continue;
    }
    script.steps.push_back(std::move(s));
  }
  return script;
}

}  // namespace zw_fuzz
