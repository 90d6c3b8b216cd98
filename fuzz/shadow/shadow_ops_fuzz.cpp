// Bytes become batches of DOM operations: ids at the edges of the id window, deep insertion
// chains, large texts, style sheets and canvas operations. After each batch the document's
// invariants hold (roots at slots 0-2, parents and children agree, at most 50,000 ids, the text
// and style counters equal a recount) and its serialisation parses.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/fatal.h"
#include "shadow/document.h"
#include "vellum/html5/parser.h"

namespace {

using zwidget_json::Json;
using zwidget_shadow::Document;
using zwidget_shadow::NodeKind;

// Hands out the input as typed values. A read past the end gives 0 instead of failing, so an
// operation begun on the last bytes is still completed, with the first entry of each table it
// picks from.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  double id() {
    // Small ids collide on purpose; the rest probe the edges of the window.
    const uint8_t b = byte();
    // The low three bits choose the case. The first three give the int32 maximum, the int32
    // minimum and one past the maximum; case 3 gives negative fractions, from -0.5 (byte 3) to
    // -31.5 (byte 251, where 251 >> 3 is 31).
    switch (b % 8) {
      case 0: return 2147483647.0;
      case 1: return -2147483648.0;
      case 2: return 2147483648.0;
      case 3: return -0.5 - (b >> 3);
      // The remainder by 8 is 4 to 7 here and 40 is a multiple of 8, so just 20 ids come out: 4-7,
      // 12-15, 20-23, 28-31 and 36-39. Bytes 44 and 84 both give 4.
      default: return static_cast<double>(b % 40);
    }
  }
  std::string text() {
    const uint8_t kind = byte();
    if (kind == 0xFF) return std::string(1u << (byte() % 23), 'x');  // up to 4 MiB
    std::string s;
    // At most 11 pieces; the loop stops with the input rather than padding the text with "a".
    for (uint8_t n = kind % 12; n > 0 && !empty(); --n) {
      // The pieces matter to the checks: "{" moves the style rule count, and "</style>", "<!--",
      // quotes and "&" can upset a serialisation that does not handle them.
      static const char* const kPieces[] = {"a", " ", "<", "&", "\"", "</style>", "<!--", "{",
                                            "}", ";", "\xe2\x82\xac", "\n", "on", "x:y"};
      s += kPieces[byte() % std::size(kPieces)];
    }
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

Json op_from(Input& in) {
  // "el" stands twice, so creating an element is twice as likely as any other operation.
  static const char* const kOps[] = {"el", "text", "comment", "attr", "rattr", "data", "prop",
                                     "call", "css", "style", "ins", "rm", "canvas", "el"};
  static const char* const kTags[] = {"div", "canvas", "style", "textarea", "img", "script",
                                      "p", "svg", "DIV", "1x", "select", "option"};
  static const char* const kNames[] = {"class", "width", "height", "src", "style", "onclick",
                                       "value", "data-zwid", "selectedIndex", "checked", "--v",
                                       "color", "scrollTop"};
  Json op = Json::object(6);
  const char* name = kOps[in.byte() % std::size(kOps)];
  op.set("op", name);
  op.set("id", in.id());
  const std::string_view n(name);
  if (n == "el") {
    op.set("tag", kTags[in.byte() % std::size(kTags)]);
    if (in.byte() % 4 == 0) op.set("ns", "svg");
    if (in.byte() % 8 == 0) op.set("adopt", "body");
    Json attrs = Json::array();
    for (uint8_t k = in.byte() % 4; k > 0; --k) {
      Json pair = Json::array(2);
      pair.push(kNames[in.byte() % std::size(kNames)]);
      pair.push(in.text());
      attrs.push(std::move(pair));
    }
    op.set("attrs", std::move(attrs));
  } else if (n == "ins") {
    op.set("parent", in.id());
    if (in.byte() % 2 == 0) op.set("before", in.id());
  } else if (n == "canvas") {
    // One command, drawImage, whose source names a node by id; that id may be unknown, out of
    // range or not an image.
    Json cmds = Json::array();
    Json draw = Json::array(3);
    draw.push(0);
    draw.push("drawImage");
    Json source = Json::object(1);
    source.set("n", in.id());
    draw.push(std::move(source));
    cmds.push(std::move(draw));
    op.set("cmds", std::move(cmds));
  } else {
    // The remaining operations share one set of fields, whether or not an operation has a use for
    // each of them.
    op.set("name", kNames[in.byte() % std::size(kNames)]);
    op.set("value", in.text());
    op.set("data", in.text());
    op.set("text", in.text());
    op.set("important", in.byte() % 2 == 0);
    op.set("method", in.byte() % 2 == 0 ? "show" : "close");
  }
  return op;
}

void check_invariants(const Document& d) {
  // The size is tested first, so the three lookups run only when those slots exist.
  ZW_ASSERT(d.nodes.size() >= 3 && d.get(0).tag == "html" && d.get(1).tag == "head" &&
                d.get(2).tag == "body",
            "the roots stay at slots 0-2");
  ZW_ASSERT(d.ids.size() <= zwidget_shadow::kMaxNodes, "at most 50,000 ids");
  ZW_ASSERT(d.canvases.size() <= zwidget_shadow::kMaxCanvases, "at most 64 canvases");
  uint64_t bytes = 0, runs = 0, rules = 0;
  for (uint32_t slot = 0; slot < d.nodes.size(); ++slot) {
    // A slot may be empty, so the slot number, not a running count, identifies a node.
    if (!d.nodes[slot]) continue;
    const auto& n = *d.nodes[slot];
    for (const uint32_t child : n.children) {
      ZW_ASSERT(d.get(child).parent == slot, "a child names its parent");
    }
    if (n.parent) {
      const auto& siblings = d.get(*n.parent).children;
      // Exactly one: 0 means a stale parent link, 2 means an insertion that did not detach the
      // node first.
      ZW_ASSERT(std::count(siblings.begin(), siblings.end(), slot) == 1, "a parent lists its child once");
    }
    // A textarea keeps its text in its own data, so it counts here beside the text nodes.
    if (n.kind == NodeKind::Text || (n.is_element() && n.tag == "textarea")) {
      bytes += n.data.size();
      runs += zwidget_shadow::text_runs(n.data);
    }
    if (n.is_element() && n.tag == "style") {
      // Rules are counted as opening braces, not parsed: "a{}b{" counts 2.
      rules += static_cast<uint64_t>(std::count(n.data.begin(), n.data.end(), '{'));
    }
  }
  ZW_ASSERT(bytes == d.text_bytes && runs == d.text_runs, "the text counters equal a recount");
  ZW_ASSERT(rules == d.style_rules, "the style counter equals a recount");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // One document lives through all batches, so later operations meet the nodes and ids that
  // earlier ones left.
  Document d(in.byte() % 2 == 1);
  zwidget_shadow::DocumentHost host;
  zwidget_shadow::Messages out;
  while (!in.empty()) {
    Json batch = Json::array();
    // Up to 31 operations; a count of 0 still sends an empty batch. Reading the count uses a byte,
    // so the outer loop ends.
    for (uint8_t n = in.byte() % 32; n > 0 && !in.empty(); --n) batch.push(op_from(in));
    d.receive_ops(batch, host, out);
    check_invariants(d);
    const std::string& html = d.serialize({});
    const auto parsed = vellum::html5::html5_parse_with_options({}, html);
    ZW_ASSERT(parsed.root.has_value(), "the serialisation parses");
  }
  return 0;
}
