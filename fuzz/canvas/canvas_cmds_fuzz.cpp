// Bytes become canvas command batches on canvases of random size with a host that knows a few
// sources and a font. After each batch the canvas keeps its bounds (at most 512 saved states,
// 4,096 gradients and cached paths, a run budget of 16,777,216, path floats equal to a recount)
// and every op encodes and decodes through the canvas-batch codec. Value calls, pixel
// read-backs and text measurements run on the same canvas.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "base/fatal.h"
#include "canvas/canvas.h"
#include "wire/canvas_batch.h"

namespace {

using zwidget_canvas::Canvas;
using zwidget_canvas::CanvasHost;
using zwidget_canvas::CanvasSource;
using zwidget_canvas::FontMetrics;
using zwidget_json::Json;

// Input bytes are turned into JSON command arrays, grouped into batches of up to 24 and run on one
// canvas that lives until the input ends, so saved states, gradients and paths can pile up across
// batches. A small host answers the canvas's questions about fonts, sources and allowances by
// fixed rules. After each batch the kept state is measured against its limits, and then the ops
// that came out go through the codec one at a time. Reads past the end give zero, so a command
// begun on the last byte is still built whole.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

  double number() {
    const uint8_t b = byte();
    switch (b % 16) {
      case 0: return std::numeric_limits<double>::quiet_NaN();
      case 1: return std::numeric_limits<double>::infinity();
      case 2: return -std::numeric_limits<double>::infinity();
      case 3: return 1e300;
      case 4: return -0.0;
      case 5: return 3e9;
      case 6: return 1e39;  // past the float range
      // Sixteenths from -8 to 7.9375, for fractional coordinates.
      case 7: return (byte() - 128) / 16.0;
      // Quarter turns counted by the high half of the same byte: 0x28 gives 2, which is pi.
      case 8: return 6.283185307179586 * (b >> 4) / 4;
      // The remaining 7 of 16 cases are whole numbers from -128 to 127, so ordinary operands stay
      // common among the extremes.
      default: return static_cast<double>(static_cast<int8_t>(byte()));
    }
  }
  std::string text() {
    static const char* const kWords[] = {
        "red", "#0f08", "rgba(1,2,3,0.5)", "evenodd", "nonzero", "false", "", "multiply",
        "round", "bevel", "square", "center", "middle", "hanging", "12px serif", "linear",
        "radial", "conic", "bogus", "M0 0L10 10", "m1 1 2 2zl5 5", "M0 0A5 5 0 1 1 10 0",
        "M0 0Q5 5 10 0T20 0S30 5 40 0", "M1e-3-2.5.5H9V9Z", "M0 0C1 2 3 4 5 6",
        "\xe2\x82\xac\xe2\x82"};
    // 0xFF and 0xFE are set aside for long texts before the modulo below picks a word.
    const uint8_t b = byte();
    if (b == 0xFF) {
      // A long path text of repeated segments.
      std::string s = "M0 0";
      // The second byte shifts the first by 0 to 11, so 3 and 4 give 48 segments, and the most is
      // 255 << 11 = 522,240.
      const size_t n = static_cast<size_t>(byte()) << (byte() % 12);
      for (size_t i = 0; i < n; ++i) s += (i & 1) ? "L3 4" : "a2 3 45 1 0 7 -1";
      return s;
    }
    // Up to 10,200 bytes that match none of the words.
    if (b == 0xFE) return std::string(static_cast<size_t>(byte()) * 40, 'x');
    return kWords[b % (sizeof kWords / sizeof *kWords)];
  }
  Json value(int depth = 0) {
    const uint8_t b = byte();
    switch (b % 10) {
      case 0: case 1: case 2: case 3: return Json(number());
      case 4: return Json(text());
      case 5: {
        Json a = Json::array();
        // An array inside an array is always empty, which bounds the recursion at one level.
        const int n = depth > 0 ? 0 : byte() % 9;
        for (int i = 0; i < n; ++i) a.push(byte() & 1 ? Json(number()) : value(depth + 1));
        return a;
      }
      case 6: {
        static const char* const kKeys[] = {"g", "p", "n", "b64"};
        Json o = Json::object();
        // Numbers here run from 0 to 7, the same range command() uses for the number after a name,
        // so a value can often refer to something an earlier command used.
        o.set(kKeys[byte() % 4], byte() & 1 ? Json(static_cast<double>(byte() % 8)) : Json(text()));
        if (byte() & 1) {
          o.set("w", static_cast<double>(byte() % 9));
          o.set("h", static_cast<double>(byte() % 9));
        }
        return o;
      }
      // Bit 16 varies among the bytes that land here: 7 gives false and 17 gives true.
      case 7: return Json(bool(b & 16));
      case 8: return Json();
      default: return Json(static_cast<double>(byte() % 8));
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

class Host final : public CanvasHost {
 public:
  uint32_t canvas_font(std::string_view font, FontMetrics& m) override {
    // A font text whose length is a multiple of 3, the empty one included, gets 0 and leaves the
    // metrics untouched. "12px serif" has 10 characters and gets font 5.
    if (font.size() % 3 == 0) return 0;
    m = {10, 3, 0, 0, 0, 8, 2};
    return 5;
  }
  float canvas_text_width(uint32_t, std::string_view text) override {
    // Width grows with the byte count alone, so 10 bytes measure 70 whatever the font.
    return static_cast<float>(text.size()) * 7;
  }
  std::optional<CanvasSource> canvas_source(int64_t node_id) override {
    // A negative id that is not a multiple of 4 has a negative remainder and falls to the default,
    // like remainder 3: no source.
    switch (node_id % 4) {
      case 0: return CanvasSource{3, 0, 20, 10};
      case 1: return CanvasSource{0, 2, 64, 64};
      case 2: return CanvasSource{0, 0, 48, 30};
      default: return std::nullopt;
    }
  }
  int64_t canvas_allowance(uint32_t) override { return allowance; }
  uint64_t canvas_path_floats(uint32_t) override { return floats; }
  // The driver sets both fields before it creates the canvas, and the two overrides above return
  // them unchanged for any argument.
  int64_t allowance = 0;
  uint64_t floats = 0;
};

// "c" fills four of the eleven places, so method calls come up more often than other commands.
const char* const kCommands[] = {"s", "c", "c", "c", "c", "g", "gs", "pn", "pc", "r", "x"};
const char* const kProperties[] = {
    "fillStyle", "strokeStyle", "font", "globalAlpha", "globalCompositeOperation",
    "imageSmoothingEnabled", "lineCap", "lineDashOffset", "lineJoin", "lineWidth", "miterLimit",
    "shadowBlur", "shadowColor", "shadowOffsetX", "shadowOffsetY", "textAlign", "textBaseline"};
// The last name is no canvas method, so unknown calls are tried too.
const char* const kMethods[] = {
    "beginPath", "clearRect", "clip", "drawImage", "fill", "fillRect", "fillText", "putImageData",
    "resetTransform", "restore", "rotate", "save", "scale", "setLineDash", "setTransform",
    "stroke", "strokeRect", "strokeText", "transform", "translate", "addPath", "arc", "arcTo",
    "bezierCurveTo", "closePath", "ellipse", "lineTo", "moveTo", "quadraticCurveTo", "rect",
    "roundRect", "nope"};
const char* const kCalls[] = {"getLineDash", "getTransform", "isPointInPath", "isPointInStroke",
                              "measureText"};

Json command(Input& in) {
  Json cmd = Json::array();
  const char* name = kCommands[in.byte() % (sizeof kCommands / sizeof *kCommands)];
  cmd.push(name);
  // The view makes the comparisons below compare characters; on the bare pointers == would compare
  // addresses.
  const std::string_view n(name);
  if (n == "s") {
    cmd.push(kProperties[in.byte() % (sizeof kProperties / sizeof *kProperties)]);
  } else if (n == "c" || n == "pc") {
    // "pc" carries a number ahead of the method name, where "c" has the name straight away.
    if (n == "pc") cmd.push(static_cast<double>(in.byte() % 8));
    cmd.push(kMethods[in.byte() % (sizeof kMethods / sizeof *kMethods)]);
  } else if (n == "g" || n == "gs" || n == "pn") {
    cmd.push(static_cast<double>(in.byte() % 8));
    if (n == "g") cmd.push(in.text());
  }
  // The count of 0 to 9 ignores what the chosen method takes, so calls arrive with too few or too
  // many operands.
  const int operands = in.byte() % 10;
  for (int i = 0; i < operands; ++i) cmd.push(in.value());
  return cmd;
}

void check(bool ok, const char* what) {
  if (!ok) zw::fatal(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  Host host;
  // Either the library's own allowance or a small one from 0 to 24,735, so that tight limits are
  // met as well.
  host.allowance = (in.byte() & 1) ? zwidget_canvas::kDocumentPixelAllowance : in.byte() * 97;
  host.floats = (in.byte() & 1) ? 4'194'000 + in.byte() : 0;
  // Width and height each lie between 0 and 199, so an empty canvas is among the cases.
  Canvas canvas = Canvas::create(1, in.byte() % 200, in.byte() % 200, host);
  while (!in.empty()) {
    Json batch = Json::array();
    const int count = 1 + in.byte() % 24;
    // If the count byte was the last of the input, the batch stays empty and is still run.
    for (int i = 0; i < count && !in.empty(); ++i) batch.push(command(in));
    std::vector<zwidget_wire::CanvasOp> ops;
    canvas.run(host, batch, ops);
    check(canvas.saved_count() <= zwidget_canvas::kMaxSaves, "more saved states than the limit");
    check(canvas.gradients().size() <= zwidget_canvas::kMaxGradients, "more gradients than the limit");
    check(canvas.paths().size() <= zwidget_canvas::kMaxCachedPaths, "more cached paths than the limit");
    check(canvas.spent() <= zwidget_canvas::kRunBudget, "a run spent past its budget");
    // The canvas keeps a running total. Adding the costs up afresh shows whether a path was added,
    // replaced or dropped without the total following.
    uint64_t floats = 0;
    for (const auto& [id, p] : canvas.paths()) {
      check(p.cost() <= zwidget_canvas::kMaxPathFloats, "a cached path past its float limit");
      floats += p.cost();
    }
    check(floats == canvas.path_floats(), "the path float count disagrees with a recount");
    for (const auto& [id, g] : canvas.gradients()) {
      check(g.stops.size() <= zwidget_canvas::kMaxStops, "a gradient with too many stops");
    }
    // Every op makes the round trip through the codec.
    for (const zwidget_wire::CanvasOp& op : ops) {
      zwidget_wire::Bytes bytes;
      // Each op travels in a batch of its own, so a failure points to that op and not to its
      // neighbours.
      const std::vector<zwidget_wire::CanvasOp> one{op};
      if (!zwidget_wire::codec::encode_batch(one, zwidget_wire::WireCaps{}, bytes)) {
        zw::fatal("a canvas op that does not encode");
      }
      const auto back = zwidget_wire::codec::decode_batch(bytes, zwidget_wire::WireCaps{});
      check(back.ok() && back.value().size() == 1, "a canvas op that does not decode");
    }
    // A value call and a read-back on the same canvas.
    Json args = Json::array();
    // The count byte is read once, before the loop, and gives 0 to 3 arguments.
    for (int i = in.byte() % 4; i > 0; --i) args.push(in.value());
    // The 5 is the length of kCalls and has to change along with that table.
    canvas.call(kCalls[in.byte() % 5], args);
    if (in.byte() % 8 == 0) {
      Json q = Json::object();
      // Sizes come from number(), so NaN, infinities and negative values reach the read-back.
      q.set("w", in.number());
      q.set("h", in.number());
      zwidget_canvas::canvas::image_data(q, nullptr);
      zwidget_canvas::canvas::measure_text(host, in.text(), in.text());
    }
    // Trimming happens between batches, about once in 16, so the next round's recount also covers
    // what it left behind.
    if (in.byte() % 16 == 0) canvas.trim();
  }
  return 0;
}
