// The developer rasteriser (tools/raster) drawing what demo-peer --frames draws: the paint list
// of shadows_500.html (five panels under a hundred layered blurred shadows each, as the hosted
// container paints them) into a 400 × 600 picture at device scale 2. Beside it, one panel's
// rounded rectangle at scale 2, covered as the rasteriser does and by sampling every pixel's 16
// points, the way it was done before (the peer, kept here as it was).
//
// 2027-01-01, shared machine, make bench's flags, one core (taskset -c 0):
//   the whole picture       1.14 s   (paint-png on the same list: 8.8 s before, 1.25 s now)
//   demo-peer --frames run  8.8 s before, 1.27 s now (helper, picture and PNG together)
//   one panel's coverage    0.141 ms, sampled 4.58 ms (32 times as long)
// What is left of the picture's time is mostly the blur (about half), then the fills.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/default_master.h"
#include "document/testing/engine_page.h"
#include "raster/canvas.h"
#include "raster/paint_list_raster.h"
#include "wire/paint_list.h"

namespace {

using zw_raster::Canvas;
using zw_raster::Radii;
using zw_raster::Rect;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_ShadowsPicture(benchmark::State& state) {
  zwidget_document::testing::EnginePage page;
  // Styled by the sheet the helper's renderer gives a widget.
  page.load(read_file(std::string(ZW_SOURCE_DIR) + "/bench/raster/shadows_500.html"), 400,
            zw_tools::widget_master_sheet());
  // Through the paint list's codec, as the frame carries it to demo-peer.
  zwidget_wire::Bytes blob;
  const zwidget_wire::WireCaps caps;
  if (!zwidget_wire::codec::encode_list(page.paint(), caps, blob)) return state.SkipWithError("encode");
  auto decoded = zwidget_wire::codec::decode_list(blob, caps);
  if (!decoded) return state.SkipWithError("decode");
  const std::vector<zwidget_wire::PaintCommand>& commands = decoded.value();
  size_t shadows = 0;
  for (const auto& c : commands) shadows += c.kind == zwidget_wire::PaintKind::box_shadow;
  for (auto _ : state) {
    Canvas canvas(800, 1200, 2);
    zw_raster::draw_paint_list(commands, canvas);
    benchmark::DoNotOptimize(canvas.pixel_at(400, 100));
  }
  state.counters["shadows"] = double(shadows);
}
BENCHMARK(BM_ShadowsPicture)->Unit(benchmark::kMillisecond);

// One panel of the picture: 360 × 72 with corners of 36.
const Rect kPanel{20.5f, 24.25f, 360, 72};
const Radii kCorners{36, 36, 36, 36, 36, 36, 36, 36};

void BM_PanelCoverage(benchmark::State& state) {
  const Canvas canvas(800, 240, 2);
  for (auto _ : state) benchmark::DoNotOptimize(canvas.rounded_rect(kPanel, kCorners).v.data());
}
BENCHMARK(BM_PanelCoverage)->Unit(benchmark::kMicrosecond);

// The peer: every sample point of every pixel tested on its own.
bool sampled_in(float x, float y, const Rect& r, const Radii& k) {
  if (x < r.x || y < r.y || x > r.x + r.w || y > r.y + r.h) return false;
  auto corner = [&](float cx, float cy, float rx, float ry) {
    if (rx <= 0 || ry <= 0) return true;
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
  };
  if (x < r.x + k[0] && y < r.y + k[1]) return corner(r.x + k[0], r.y + k[1], k[0], k[1]);
  if (x > r.x + r.w - k[2] && y < r.y + k[3]) return corner(r.x + r.w - k[2], r.y + k[3], k[2], k[3]);
  if (x > r.x + r.w - k[4] && y > r.y + r.h - k[5])
    return corner(r.x + r.w - k[4], r.y + r.h - k[5], k[4], k[5]);
  if (x < r.x + k[6] && y > r.y + r.h - k[7]) return corner(r.x + k[6], r.y + r.h - k[7], k[6], k[7]);
  return true;
}

void BM_PanelCoverageSampled(benchmark::State& state) {
  const Canvas canvas(800, 240, 2);
  const float scale = 2;
  for (auto _ : state) {
    Canvas::Coverage c = canvas.rounded_rect({kPanel.x, kPanel.y, kPanel.w, kPanel.h}, {});
    for (int y = c.y0; y < c.y1; ++y)
      for (int x = c.x0; x < c.x1; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            hits += sampled_in((x + (sx + 0.5f) / 4) / scale, (y + (sy + 0.5f) / 4) / scale, kPanel,
                               kCorners);
        c.ref(x, y) = float(hits) / 16;
      }
    benchmark::DoNotOptimize(c.v.data());
  }
}
BENCHMARK(BM_PanelCoverageSampled)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
