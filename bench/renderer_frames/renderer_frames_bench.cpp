// Frame production of the renderer core: one frame request (paint, inert clips, summary and
// damage) and its encoding by the output step, on the pages beside this file (cards_200.html, a
// card widget of ~200 elements, and page_5000.html, a page of 5,000), 320 px wide at ratio 1. The
// counters give the bytes of a whole Frame, of a FrameDelta after one class change, and their
// ratio. A memcpy of the Frame's bytes is the floor beside them.
//
// The peer is headless Chromium on the same pages (tools/oracle/bench_renderer_frames_chromium.mjs,
// figures committed in chromium_figures.txt, read here into the counters): the Paint and PrePaint
// trace events of the frame after the same class change, and of a frame that repaints every
// element beside our unchanged frame (which still runs the whole paint pass). Chromium's figures
// leave out style, layout and raster; ours leave out style and layout (done before the timing).
//
// 2026-12-31, loaded shared machine, RelWithDebInfo, one run; Chromium 15-frame medians:
//   page        frame                 ours ms   Chromium Paint+PrePaint ms   ratio
//   200 elts    after a class change   0.234     1.012                        0.23
//   200 elts    unchanged / repaint    0.302     1.568                        0.19
//   5,000 elts  after a class change  11.7       1.695                        6.9
//   5,000 elts  unchanged / repaint   15.1       2.692                        5.6
// A Frame is 1,755 bytes for the visible 600 px and a FrameDelta after the class change 69 bytes
// (ratio 0.039); memcpy of the Frame 0.024 us. On the large page our cost is the paint pass of
// the whole document, where Chromium paints only what changed (and culls to the viewport).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ends/delta.h"
#include "ends/testing/fake_platform.h"
#include "json/parse.h"
#include "json/print.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "vellum/html5/parser.h"
#include "vellum/names/string_id.h"

namespace {

using zwidget_renderer::Core;

zwidget_json::Json frames_ops_of(const std::string& text) {
  auto parsed = zwidget_json::parse(text, 512, false);
  return parsed.ok() ? std::move(parsed).value() : zwidget_json::Json();
}

// The shadow-document operations that build `html` (the body's children and the style sheet,
// as a widget's engine would send them), and the shadow id of the element whose id attribute is
// "changed". Whitespace between elements is left out.
struct PageOps {
  std::string ops;
  int changed = 0;
};

PageOps page_ops(const std::string& html) {
  using namespace vellum::html5;
  const ParseOutput tree = html5_parse_with_options(ParseOptions{}, html);
  PageOps out;
  out.ops = "[";
  int next_id = 1;
  auto op = [&](const std::string& body) {
    if (out.ops.size() > 1) out.ops += ",";
    out.ops += "{" + body + "}";
  };
  // Depth-first, iteratively: (node, shadow id of its parent).
  std::vector<std::pair<uint32_t, int>> stack;
  for (auto it = tree.nodes[tree.document].document().children.rbegin();
       it != tree.nodes[tree.document].document().children.rend(); ++it)
    stack.push_back({*it, 0});
  while (!stack.empty()) {
    const auto [index, parent] = stack.back();
    stack.pop_back();
    const Html5Node& node = tree.nodes[index];
    const int id = next_id++;
    const std::string ins = R"(,"parent":)" + std::to_string(parent);
    if (node.node_type == node_type::Text) {
      std::string data;
      zwidget_json::quote_to(node.text().text, data);
      op(R"("op":"text","id":)" + std::to_string(id) + R"(,"data":)" + data);
      op(R"("op":"ins","id":)" + std::to_string(id) + ins);
      continue;
    }
    if (!node.is_element()) continue;
    const ElementInfo& element = node.element();
    const std::string tag(tag_name(element.tag));
    if (tag == "html" || tag == "head" || tag == "body") {
      op(R"("op":"el","id":)" + std::to_string(id) + R"(,"adopt":")" + tag + "\"");
    } else {
      std::string attrs;
      for (const Html5Attr& a : element.attributes) {
        attrs += attrs.empty() ? "" : ",";
        attrs += "[";
        zwidget_json::quote_to(a.name, attrs);
        attrs += ",";
        zwidget_json::quote_to(a.value, attrs);
        attrs += "]";
        if (a.name == "id" && a.value == "changed") out.changed = id;
      }
      op(R"("op":"el","id":)" + std::to_string(id) + R"(,"tag":")" + tag + R"(","attrs":[)" +
         attrs + "]");
      op(R"("op":"ins","id":)" + std::to_string(id) + ins);
    }
    for (auto it = element.children.rbegin(); it != element.children.rend(); ++it)
      stack.push_back({*it, id});
  }
  out.ops += "]";
  return out;
}

// One of the pages beside this file, which the Chromium peer script loads too.
PageOps read_page(const std::string& name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/bench/renderer_frames/" + name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return page_ops(text.str());
}

struct FramesWidget {
  vellum::Names names;
  std::shared_ptr<zwidget_ends::testing::FakePlatform> platform =
      std::make_shared<zwidget_ends::testing::FakePlatform>();
  zwidget_shadow::Document shadow{false};
  zwidget_renderer::EventsView events;
  zwidget_renderer::DetachedHost doc_host;
  Core core{names, platform, nullptr, 320, 1};
  zwidget_renderer::Host host{core, shadow, events};
  std::optional<zwidget_ends::renderer_end::Painted> base;
  zwidget_wire::WireCaps caps;
  uint64_t frame_id = 0;

  int changed = 0;  // the shadow id of the card whose class changes

  explicit FramesWidget(const std::string& page) {
    Core::open(host);
    PageOps built = read_page(page);
    changed = built.changed;
    apply(built.ops);
  }
  std::string class_ops(bool on) const {
    return R"([{"op":"attr","id":)" + std::to_string(changed) + R"(,"name":"class","value":")" +
           (on ? "card on" : "card") + "\"}]";
  }
  void apply(const std::string& ops) {
    zwidget_shadow::Messages out;
    shadow.receive_ops(frames_ops_of(ops), doc_host, out);
    core.render(host, true);
  }
  // One frame request and its encoding; the bytes sent and whether they were a delta.
  size_t frame(zwidget_wire::Bytes& out, bool& delta) {
    zwidget_shadow::Messages messages;
    zwidget_remote::Frame f;
    f.commands = core.produce_frame(host, messages);
    if (core.layers.damage_valid) {
      std::vector<zwidget_wire::WireRect> rects;
      for (const auto& r : core.layers.damage) rects.push_back({r[0], r[1], r[2], r[3]});
      f.damage = std::move(rects);
    }
    f.id = ++frame_id;
    f.has_paint = true;
    out.clear();
    zwidget_ends::renderer_end::encode_frame_step(f, base, caps, out, &delta);
    core.container.recycle(std::move(f.commands));
    return out.size();
  }
};

// Chromium's Paint plus PrePaint milliseconds for a page and change, from the committed figures
// of tools/oracle/bench_renderer_frames_chromium.mjs; 0 when absent.
double chromium_ms(const std::string& page, const std::string& change) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/bench/renderer_frames/chromium_figures.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, what;
    double paint = 0, prepaint = 0, both = 0;
    if (fields >> name >> what >> paint >> prepaint >> both && name + ".html" == page &&
        what == change)
      return both;
  }
  return 0;
}

// Our milliseconds per frame beside Chromium's, as counters.
void beside_chromium(benchmark::State& state, const std::string& page, const std::string& change,
                     double ours_ms) {
  const double peer = chromium_ms(page, change);
  state.counters["ours_ms"] = ours_ms;
  state.counters["chromium_paint_prepaint_ms"] = peer;
  state.counters["ratio_to_chromium"] = peer > 0 ? ours_ms / peer : 0;
}

// The pages by the benchmarks' argument: a ~200-element card widget and a 5,000-element page.
std::string page_of(int64_t elements) {
  return elements == 200 ? "cards_200.html" : "page_5000.html";
}

void BM_FrameAfterClassChange(benchmark::State& state) {
  FramesWidget w(page_of(state.range(0)));
  if (w.changed == 0) return state.SkipWithError("the page has no #changed card");
  const std::string on = w.class_ops(true), off = w.class_ops(false);
  zwidget_wire::Bytes out;
  bool delta = false;
  const size_t whole = w.frame(out, delta);
  size_t delta_bytes = 0;
  int64_t n = 0;
  std::chrono::duration<double> spent{0};
  for (auto _ : state) {
    state.PauseTiming();
    w.apply(n++ % 2 ? off : on);
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    delta_bytes = w.frame(out, delta);
    spent += std::chrono::steady_clock::now() - begin;
  }
  beside_chromium(state, page_of(state.range(0)), "class_change",
                  spent.count() * 1e3 / double(n ? n : 1));
  state.counters["frame_bytes"] = double(whole);
  state.counters["delta_bytes"] = double(delta_bytes);
  state.counters["delta_ratio"] = double(delta_bytes) / double(whole);
  state.counters["sent_delta"] = delta ? 1 : 0;
}
BENCHMARK(BM_FrameAfterClassChange)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
  FramesWidget w(page_of(state.range(0)));
  zwidget_wire::Bytes out;
  bool delta = false;
  w.frame(out, delta);
  int64_t n = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.frame(out, delta));
    ++n;
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
  state.counters["bytes"] = double(out.size());
  // Our unchanged frame still runs the whole paint pass; Chromium's nearest is a frame that
  // repaints every element.
  beside_chromium(state, page_of(state.range(0)), "full_repaint",
                  spent.count() * 1e3 / double(n ? n : 1));
}
BENCHMARK(BM_UnchangedFrame)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheFrame(benchmark::State& state) {
  FramesWidget w(page_of(state.range(0)));
  zwidget_wire::Bytes out, copy;
  bool delta = false;
  w.base.reset();
  w.frame(out, delta);
  copy.resize(out.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), out.data(), out.size());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_MemcpyOfTheFrame)->Arg(200)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
