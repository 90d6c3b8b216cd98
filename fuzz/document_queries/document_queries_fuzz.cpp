// The element queries under random input. The first byte picks what runs:
// - even: the rest is markup up to the first NUL byte, then a script of queries. The page is
//   made, laid out, indexed and painted for its paint order; then every group of 9 bytes of the
//   script asks one query (byte 0 picks it, bytes 1-8 give a node id, of which the low byte
//   picks a known node id half the time) of the element queries and of the events host's
//   document side (text widths, fonts, images and stamps among them). Every
//   answer must be the empty answer on a miss and hold finite numbers where it promises them.
// - odd: the rest goes to strtoll and the node id reader, checked against a slow model.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "document/events_host.h"
#include "document/testing/bridge_page.h"
#include "document/testing/page_host.h"
#include "vellum/text/cxx.h"

namespace {

constexpr size_t kMaxInput = 8192;
using namespace zwidget_document;

void check(bool ok, const char* what) {
  if (!ok) ::zw::fatal(what);
}

// strtoll by a slow model: the digits as a decimal text compared with the i64 limits.
int64_t model_strtoll(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::string digits;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (!(digits.empty() && s[i] == '0')) digits += s[i];
  const std::string limit = neg ? "9223372036854775808" : "9223372036854775807";
  if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
    return neg ? INT64_MIN : INT64_MAX;
  if (digits.empty()) return 0;
  const uint64_t m = std::stoull(digits);
  return neg ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m);
}

void numbers(std::string_view text) {
  check(vellum::cxx::strtoll(text) == model_strtoll(text), "strtoll agrees with the model");
  check(boxes::zwid(text) == model_strtoll(text.substr(0, text.find('\0'))),
        "a node id is strtoll of the text before its first NUL");
}

void finite_rect(const Position& p) {
  check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.width) &&
            std::isfinite(p.height),
        "a box of a query is finite");
}

void queries(std::string_view markup, std::string_view script) {
  zwidget_document::testing::BridgePage p;
  p.open(markup, 300);
  p.record_paint_order();
  zwidget_document::testing::PageHost host(p);
  BridgeView v = p.view();
  const std::vector<std::pair<int64_t, vellum::ElementId>>& index = p.state.index;
  const std::vector<std::string> qualifying = {"animation", "transition", "filter"};
  for (size_t at = 0; at + 9 <= script.size(); at += 9) {
    const uint8_t op = static_cast<uint8_t>(script[at]);
    int64_t node = 0;
    std::memcpy(&node, script.data() + at + 1, 8);
    if ((node & 1) && !index.empty()) node = index[static_cast<uint64_t>(node >> 1) % index.size()].first;
    const bool known = engine::lookup(v, node).has_value();
    const float distance = static_cast<float>(node % 1000) / 7.0f;
    switch (op % 28) {
      case 0: (void)engine::has_svg_shape(v, node); break;
      case 1: (void)engine::svg_text_box(v, node); break;
      case 2: {
        const zwidget_json::Json j = engine::computed_style_of(v, node, {}, op & 32 ? "::before" : "");
        check(j.is_object() && (known || j.size() == 0), "a computed style is an object, empty on a miss");
        break;
      }
      case 3: check(known || engine::custom_property_of(v, node, "--x").empty(), "no custom property on a miss"); break;
      case 4:
        if (auto b = engine::visible_border_box(v, node, nullptr)) {
          finite_rect(*b);
          check(b->width * b->height < 2e6f, "a visible box is below the area limit");
        }
        break;
      case 5: (void)engine::svg_shape_box(v, node); break;
      case 6: (void)engine::svg_shape_length(v, node, op & 32 ? -1.f : distance); break;
      case 7: (void)engine::text_length(v, node); break;
      case 8: (void)engine::elements_declaring(v, {"animation", "opacity"}, qualifying, {node}); break;
      case 9: check(!engine::layerable(v, node) || known, "no layer on a miss"); break;
      case 10: (void)engine::transform_declarations(v, node); break;
      case 11: (void)engine::ancestor_clip_of_node(v, node); break;
      case 12:
        if (known) {
          std::vector<int64_t> ids;
          (void)engine::occluders(v, true, *engine::lookup(v, node), {0, 0, 300, 300}, ElementSet{},
                                  op & 32 ? &ids : nullptr, 4);
          check(ids.size() <= 4, "occluders stay within their limit");
        }
        break;
      case 13: finite_rect(host.node_box(node)); break;
      case 14: check(known || !host.touch_action(node), "no touch action on a miss"); break;
      case 15: (void)host.selectable(node); break;
      case 16: (void)host.pointer_to_document(op >> 5, op & 1, static_cast<double>(node % 400), distance); break;
      case 17: (void)host.editor_geometry(node, {0, 0, 10, 10}); break;
      case 18: (void)host.placement(node); break;
      case 19: {
        const std::vector<TextRun> runs = host.text_runs_of();
        for (const TextRun& r : runs) check(!r.text.empty(), "a text run is not empty");
        break;
      }
      case 20: (void)host.has_selectable_text(); break;
      case 21: (void)host.pointer_leave(); break;
      case 22: {
        vellum::layout::Layout lx = p.lx();
        if (known) {
          const vellum::ElementId e = *engine::lookup(v, node);
          finite_rect(boxes::visual_box_of(lx, e));
          (void)boxes::pointer_events(p.doc, p.names, e);
          (void)engine::box_traits(p.doc, e, op & 32);
          check(engine::widget_id(lx, e, nullptr) == node, "an indexed element answers its node id");
        }
        break;
      }
      case 23: {
        check(host.find_node(node) == known, "find_node answers the index");
        const ElementSet set = engine::elements_of_nodes(v, {node});
        check(!known || set.contains(*engine::lookup(v, node)), "an element set holds its nodes");
        break;
      }
      case 24: {
        const std::string text(script.substr(at + 1, 8));
        const double w = host.text_width(text, static_cast<uint64_t>(node) % 8);
        check(std::isfinite(w) && w >= 0, "a text width is finite");
        (void)host.font_info(static_cast<uint64_t>(node) % 8);
        break;
      }
      case 25:
        (void)host.text_stamp();
        (void)host.layout_stamp();
        (void)host.take_pending();
        (void)host.cursor();
        break;
      case 26:
        (void)host.image_size(op & 32 ? "data:image/png;base64,AA" : std::string_view(script.substr(at + 1, 8)));
        (void)host.set_image_size(static_cast<uint32_t>(node), distance, -distance);
        break;
      default: {
        vellum::layout::Layout lx = p.lx();
        if (known) {
          const vellum::ElementId e = *engine::lookup(v, node);
          if (auto item = lx.get_render_item(e)) {
            (void)boxes::offsets_of(lx, *item);
            float x = 0, y = 0;
            boxes::content_extent(lx, *item, x, y, op & 32);
            finite_rect(boxes::clipped_border_box(lx, *item));
          }
        }
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) != 0) {
    numbers(in);
    return 0;
  }
  const size_t nul = in.find('\0');
  queries(in.substr(0, nul), nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1));
  return 0;
}
