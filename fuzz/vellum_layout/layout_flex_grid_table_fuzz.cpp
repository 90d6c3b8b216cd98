// Random flex, grid and table documents with random placements → layout at two widths → 100
// random hit tests and pointer moves → a wheel. Nothing may crash; every box has finite geometry;
// every hit is an element of the document and the same with and without subtree culling.
//
// Input: bytes read as a little program. Each step takes one byte: a node kind (flex container,
// grid container, table, row, cell, positioned box, text, close) with further bytes for its
// properties (sizes, spans, placements, flags), so that the fuzzer explores structure rather
// than CSS syntax.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "vellum/layout/hit.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/testing/box_font_host.h"
#include "vellum/style/declaration_cache.h"

namespace {

// Turns the input into nested flex, grid and table markup and checks how it lays out and answers
// hit tests. The first two bytes give the two layout widths and the rest feed a byte reader, from
// which the builder takes node kinds and property values. One layout object serves both widths, so
// the second pass runs over the state the first one left, and the hit tests see the second result.
// The test points come from a generator seeded by the input, so a failing input replays the same
// way.
constexpr size_t kMaxInput = 4096;
// Gives the tags written below their display types; without it they would all have the CSS initial
// value, inline. No markup here writes tbody, but an HTML parser adds one around rows placed
// directly in a table.
constexpr std::string_view kMaster =
    "html, body, div, p, section { display: block }\n"
    "table { display: table } tbody { display: table-row-group } tr { display: table-row }\n"
    "td { display: table-cell } caption { display: table-caption }\n"
    "colgroup { display: table-column-group } col { display: table-column }\n"
    "head, style, script { display: none }\n";

// A cursor over bytes it does not own. Past the end every read gives 0, so a node whose properties
// run out is still written in full, with "auto" for its lengths and lines.
class Reader {
 public:
  Reader(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  bool more() const { return at_ < n_; }
  uint8_t byte() { return at_ < n_ ? d_[at_++] : 0; }
  // A length that covers the interesting range: negative, 0, small, large and huge.
  std::string length() {
    // One byte picks both the form and the number: 12 gives 12 % 8 = 4, so "calc(12% - 12px)", and
    // 43 gives "-43px".
    const uint8_t b = byte();
    switch (b % 8) {
      case 0: return "auto";
      case 1: return std::to_string(b) + "px";
      case 2: return std::to_string(b % 120) + "%";
      case 3: return "-" + std::to_string(b) + "px";
      case 4: return "calc(" + std::to_string(b % 100) + "% - " + std::to_string(b) + "px)";
      case 5: return "5000000px";
      case 6: return "0";
      default: return std::to_string(b / 4) + "em";
    }
  }
  std::string line() {
    const uint8_t b = byte();
    switch (b % 6) {
      case 0: return "auto";
      // b % 6 is 1 here, so b % 12 is 1 or 7 and the line is -3 or 3, never the invalid 0.
      case 1: return std::to_string(static_cast<int>(b % 12) - 4);
      case 2: return "span " + std::to_string(b % 9 + 1);
      case 3: return "100000000";
      case 4: return "-100000 / span 99999";
      default: return std::to_string(b % 5 + 1) + " / span " + std::to_string(b % 1000 + 1);
    }
  }

 private:
  const uint8_t* d_;
  size_t n_;
  size_t at_ = 0;
};

// Takes one byte whatever the list's length. The list must not be empty, because its size is the
// divisor. The options are string literals, so the returned pointer outlives the list.
const char* pick(Reader& r, std::initializer_list<const char*> options) {
  const uint8_t b = r.byte();
  return options.begin()[b % options.size()];
}

// Each step, text and closes included, counts towards the 400, and input left after that is not
// read. Elements still open at the end get no closing tag.
std::string build(Reader& r) {
  std::string out;
  int depth = 0;
  int nodes = 0;
  while (r.more() && nodes < 400) {
    ++nodes;
    const uint8_t op = r.byte();
    std::string style;
    switch (op % 9) {
      case 0:
        style = std::string("display:flex;flex-direction:") +
                pick(r, {"row", "row-reverse", "column", "column-reverse"}) +
                ";flex-wrap:" + pick(r, {"nowrap", "wrap", "wrap-reverse"}) +
                ";justify-content:" +
                pick(r, {"normal", "flex-end", "center", "space-between", "space-around",
                         "space-evenly", "right", "stretch"}) +
                ";align-content:" +
                pick(r, {"stretch", "center", "space-between", "space-around", "flex-end"}) +
                ";align-items:" + pick(r, {"stretch", "baseline", "last baseline", "center", "end"}) +
                ";gap:" + r.length() + ";width:" + r.length() + ";height:" + r.length();
        out += "<div style='" + style + "'>";
        ++depth;
        break;
      case 1:
        // The number of auto-fill and auto-fit columns depends on the available width, so the two
        // layouts can produce different column counts from one grid.
        style = std::string("display:grid;grid-template-columns:") +
                pick(r, {"1fr 2fr", "100px repeat(auto-fill, 50px)", "repeat(auto-fit, 30px)",
                         "0.5fr auto", "minmax(10px, 1fr) 20%", "none", "repeat(1000, 1px)"}) +
                ";grid-template-rows:" + pick(r, {"none", "10px 1fr", "auto", "50%"}) +
                ";grid-auto-rows:" + pick(r, {"auto", "10px 20px", "1fr"}) +
                ";justify-content:" + pick(r, {"normal", "center", "space-evenly", "end"}) +
                ";align-content:" + pick(r, {"stretch", "center", "space-around"}) +
                ";column-gap:" + r.length() + ";row-gap:" + r.length() + ";height:" + r.length();
        out += "<div style='" + style + "'>";
        ++depth;
        break;
      case 2:
        style = std::string("border-collapse:") + pick(r, {"separate", "collapse"}) +
                ";table-layout:" + pick(r, {"auto", "fixed"}) + ";width:" + r.length() +
                ";border:" + std::to_string(r.byte() % 5) + "px " +
                pick(r, {"solid", "hidden", "double", "none"});
        out += "<table style='" + style + "'>";
        if (r.byte() % 3 == 0) out += "<caption>c</caption>";
        // Column groups and columns with spans and widths, before the rows.
        for (uint8_t k = r.byte() % 4; k > 0; --k) {
          out += "<colgroup span=" + std::to_string(r.byte() * 5) + " style='width:" +
                 r.length() + "'>";
          for (uint8_t c = r.byte() % 3; c > 0; --c)
            out += "<col span=" + std::to_string(r.byte() * 5) + " style='width:" + r.length() +
                   "'>";
          out += "</colgroup>";
        }
        ++depth;
        break;
      case 3: out += "<tr>"; ++depth; break;
      case 4:
        // colspan reaches 255 * 40 = 10200, far over HTML's limit of 1000, and rowspan reaches
        // 1020. A rowspan of 0 means the rest of the row group.
        out += "<td colspan=" + std::to_string(r.byte() * 40) + " rowspan=" +
               std::to_string(r.byte() * 4) + " style='width:" + r.length() + ";height:" +
               r.length() + ";border:" + std::to_string(r.byte() % 4) + "px " +
               pick(r, {"solid", "dashed", "hidden", "dotted"}) + "'>";
        ++depth;
        break;
      case 5:
        // scale(0) makes the transform impossible to invert, so a point cannot be mapped back into
        // such a box.
        style = std::string("position:") + pick(r, {"absolute", "fixed", "sticky", "relative"}) +
                ";left:" + r.length() + ";right:" + r.length() + ";top:" + r.length() +
                ";bottom:" + r.length() + ";width:" + r.length() + ";margin:0 auto;z-index:" +
                std::to_string(static_cast<int>(r.byte()) - 128) +
                (r.byte() % 4 == 0 ? ";transform:rotate(30deg) scale(0)" : "") +
                (r.byte() % 4 == 0 ? ";overflow:auto" : "");
        out += "<div style='" + style + "'>";
        ++depth;
        break;
      case 6:
        // Shrink runs from -3 to 3, and CSS does not allow the negative ones. The item is written
        // whatever its parent is, so its flex and grid properties also land on children of other
        // boxes.
        style = std::string("flex:") + std::to_string(r.byte() % 5) + " " +
                std::to_string(static_cast<int>(r.byte() % 7) - 3) + " " + r.length() +
                ";order:" + std::to_string(static_cast<int>(r.byte()) - 128) +
                ";grid-column:" + r.line() + ";grid-row:" + r.line() + ";margin:" +
                pick(r, {"auto", "5px", "-20px auto"}) + ";min-width:" + r.length() +
                ";max-width:" + r.length() + ";align-self:" +
                pick(r, {"auto", "baseline", "center", "stretch"}) + ";justify-self:" +
                pick(r, {"auto", "center", "end"});
        out += "<div style='" + style + "'>x";
        ++depth;
        break;
      case 7: out += pick(r, {"ab cd", "<span>in</span>", " ", "<img src=p.png>"}); break;
      default:
        // depth only keeps a close from coming before any open. The tag is </div> even when a
        // table, row or cell was opened last, so the nesting can be uneven.
        if (depth > 0) {
          out += "</div>";
          --depth;
        }
        break;
    }
  }
  return out;
}

void check_finite(vellum::layout::Layout& lx) {
  for (const vellum::layout::RenderItem& r : lx.st.tree.items) {
    if (!r.alive) continue;
    for (float v : {r.pos.x, r.pos.y, r.pos.width, r.pos.height, r.margins.left, r.margins.right,
                    r.margins.top, r.margins.bottom})
      ZW_ASSERT(std::isfinite(v), "finite box geometry");
  }
}

class NullSink final : public vellum::RedrawSink {
 public:
  void add_redraw() override {}
  void add_box(float, float, float, float) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two bytes for the widths and at least two for the builder.
  if (size < 4 || size > kMaxInput) return 0;
  Reader r(data + 2, size - 2);
  const std::string markup = build(r);
  vellum::layout::install_layout_hooks();
  // Kept across runs in the process, while the host, cache and document are new for each input.
  static vellum::Names names;
  vellum::testing::BoxFontHost host;
  // Matches the <img src=p.png> that the builder can write.
  host.image_sizes["p.png"] = {40, 30};
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  vellum::Document d = vellum::Document::create_updatable(markup, kMaster, cx);
  vellum::layout::Layout lx(d, cx);
  lx.st.render_budget = 200000;
  // The first width is 0 to 1020 in steps of 4, the second 0 to 255: bytes 200 and 50 lay out at
  // 800, then 50.
  for (float w : {static_cast<float>(data[0]) * 4, static_cast<float>(data[1])}) {
    lx.layout_document(w);
    check_finite(lx);
  }
  // 100 hit tests and pointer moves over and around the document.
  vellum::layout::Hit hit(lx);
  NullSink sink;
  uint32_t seed = static_cast<uint32_t>(size) * 2654435761u + data[0];
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The shift drops the low bits, which repeat soonest in such a generator, and keeps the value
    // non-negative as an int32_t. The result runs from -200 to 999.5 in half steps: a remainder of
    // 1001 gives 300.5.
    return static_cast<float>(static_cast<int32_t>(seed >> 8) % 2400 - 400) * 0.5f;
  };
  for (int n = 0; n < 100; ++n) {
    const float x = next(), y = next();
    const auto e = hit.element_at_point(x, y, x, y);
    if (e) ZW_ASSERT(*e < d.size(), "a hit inside the document");
    // Culling subtrees by their extent never changes the answer.
    ZW_ASSERT(vellum::layout::Hit(lx, false).element_at_point(x, y, x, y) == e,
              "the same hit with and without culling");
    if (n % 10 == 0) hit.on_mouse_over(sink, x, y, x, y);
    // Presses come at n = 0, 25, 50 and 75, each released one step later with no move between.
    // Those at 0 and 50 follow a move to the same point, those at 25 and 75 do not.
    if (n % 25 == 0) hit.on_lbutton_down(sink, x, y, x, y);
    if (n % 25 == 1) hit.on_lbutton_up(sink);
  }
  // Runs on whatever hover and press state the loop left in hit. Nothing is asserted about the
  // outcome.
  hit.on_scroll(next(), next(), next(), next(), 0, 0);
  hit.on_mouse_leave(sink);
  return 0;
}
