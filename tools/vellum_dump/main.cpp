// vellum-dump: builds the layout document of a page and prints its element records, the limits
// the build reported and the number of template holes.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser_faces.h"
#include "common/args.h"
#include "common/default_master.h"
#include "common/input.h"
#include "image_size/image_size.h"
#include "vellum/container/testing/recording_container.h"
#include "vellum/document/document.h"
#include "vellum/layout/el_form_styles.h"
#include "vellum/layout/hit.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/testing/box_font_host.h"
#include "vellum/page_dump/page_dump.h"
#include "vellum/style/font_description.h"
#include "vellum/style/declaration_cache.h"

namespace {

// A rectangle coordinate to 1/10,000 px, so that lengths in 1/64 px keep their value.
std::string rect_number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

using vellum::page_dump::number;

constexpr zw_tools::OptionSpec kOptions[] = {
    {"styles", "", "make the page as an updatable document styled by its own sheets and print, "
                   "under each element, its box fields; generated children are elements too"},
    {"master", "FILE", "with --styles, --boxes, --rects or --points: the master style sheet (default: the browser's element defaults, testdata/pages/master.css; widget: the hosted renderer's, light theme; none: no sheet)"},
    {"boxes", "W", "make the page as --styles does, lay it out at width W with box fonts (every "
                   "character 1 em wide, ascent 0.8 em, descent 0.2 em, in whole pixels) and print its boxes"},
    {"rects", "W", "lay the page out as --boxes does and print the border box of every tag "
                   "element (the union of its boxes)"},
    {"points", "W", "lay the page out as --rects does and print the element under each point "
                    "of a 20 px grid over the 600 px tall viewport (x, y = 10.25, 30.25, ...)"},
    {"no-ids", "", "with --styles or --boxes: print no element ids (elements indented by depth), "
                   "so documents built by different histories dump alike"}};
constexpr zw_tools::ToolSpec kTool{
    "vellum-dump", "PAGE", "Prints the element records of a page's layout document.", kOptions, 1, 1,
    "Output: one line per element: id, kind, tag, attributes, class ids and leaf text, then\n"
    "\"limits:\" with the words reported and \"holes:\" with the template's hole count.\n"
    "With --styles each tag element line is followed by one line of its computed display,\n"
    "position, float, colour, font size, margins and paddings, on a 1024 x 768 screen.\n"
    "With --boxes, --rects and --points form controls get a browser's own borders under the\n"
    "master sheet (a drop-down's options no boxes), and the viewport is W wide and 768\n"
    "(--boxes) or 600 tall, and\n"
    "vw, vh, vmin and vmax follow it; a data: URL image has the size its PNG, GIF, JPEG or WebP\n"
    "header gives.\n"
    "With --boxes the output is one line per box of the render tree, depth first and indented\n"
    "by depth: kind, element id and tag (or quoted text), the content box in document\n"
    "coordinates (x, y, width, height) and the margins (left, right, top, bottom), then\n"
    "\"size:\" with the document size.\n"
    "With --rects the output is one line per tag element in document order: its index among\n"
    "the tag elements, tag, and x, y, width, height in document coordinates, or \"none\".\n"
    "With --points the output is one line per point, row by row: x, y and the index (as\n"
    "--rects counts) of the tag element the hit test finds there, or \"none\".\n"
    "Exit status: 0 on success, 1 when PAGE cannot be read, 2 for a usage error."};

// A host with fixed answers that keeps the limit words. Its fonts have the size they are asked
// for, as a real host's do, so lengths in em resolve against the element's own font size.
// The screen is 1024 × 768, the viewport the browser oracle of the styled pages used.
class DumpHost : public vellum::testing::RecordingContainer {
 public:
  DumpHost() {
    media.width = media.device_width = 1024;
    media.height = media.device_height = 768;
  }
  std::vector<std::string> limits;
  void limit_exceeded(std::string_view what) override { limits.emplace_back(what); }
  vellum::FontMetrics create_font(const vellum::FontDescription& description) override {
    vellum::FontMetrics m = RecordingContainer::create_font(description);
    if (description.size > 0) {
      const float scale = description.size / default_font_size;
      m.font_size = description.size;
      m.height *= scale;
      m.ascent *= scale;
      m.descent *= scale;
      m.x_height *= scale;
      m.ch_width *= scale;
      m.sub_shift *= scale;
      m.super_shift *= scale;
    }
    return m;
  }
};

// The box-font host on the 1024 × 768 screen, with the viewport as wide as the layout (the
// viewport units follow it); the layout oracle pages (--rects) were recorded in an 800 × 600
// viewport, so their viewport is 600 tall.
class BoxDumpHost : public vellum::testing::BoxFontHost {
 public:
  BoxDumpHost(float width, float height) {
    media.device_width = 1024;
    media.device_height = 768;
    media.width = width;
    media.height = height;
    viewport = {0, 0, width, height};
  }
  void limit_exceeded(std::string_view) override {}
  // The box font's advance as the browser's font system scales it (see `zw_dump::scaled`).
  float advance(float size) const override { return zw_dump::scaled(1000, 1000, size); }
  // Text in the monospace families is set in Liberation Mono, whose every code point has one
  // advance; text in Liberation Sans (regular or bold) is measured glyph by glyph in text_width.
  float advance_for(const vellum::FontDescription& d, float size) const override {
    return zw_dump::face_of(d.family) == zw_dump::BrowserFace::mono
               ? zw_dump::mono_advance(size)
               : advance(size);
  }
  vellum::FontMetrics create_font(const vellum::FontDescription& d) override {
    vellum::FontMetrics m = BoxFontHost::create_font(d);
    const zw_dump::BrowserFace face = zw_dump::face_of(d.family);
    if (sans_.size() < m.font_id) sans_.resize(m.font_id, nullptr);
    if (face == zw_dump::BrowserFace::mono) zw_dump::set_mono_metrics(m.font_size, m);
    if (face == zw_dump::BrowserFace::sans) {
      sans_[m.font_id - 1] = &zw_dump::sans_face(d.weight);
      zw_dump::set_sans_metrics(*sans_[m.font_id - 1], m.font_size, m);
    }
    return m;
  }
  // A Liberation Sans text: the sum of its code points' advances and the kerning between
  // them, with the letter spacing after every code point and the word spacing after every space.
  float text_width(std::string_view text, uint64_t font) override {
    if (font < 1 || font > sans_.size() || !sans_[font - 1]) return BoxFontHost::text_width(text, font);
    const control_face::Face& face = *sans_[font - 1];
    ++text_widths;
    const auto [letter, word] = spacing_of(font);
    const float size = size_of(font);
    float w = 0;
    char32_t previous = 0;  // none before the first code point
    for (size_t i = 0; i < text.size();) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      char32_t cp = c;
      size_t n = 1;
      if (c >= 0xC0 && c < 0xE0 && i + 1 < text.size()) {
        cp = static_cast<char32_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        n = 2;
      } else if (c >= 0x80) {
        cp = 0x100;  // past the table: the average width
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      }
      w += zw_dump::sans_advance(face, cp, size) + zw_dump::sans_kerning(face, previous, cp, size) +
           letter + (is_space_at(text, i) ? word : 0);
      previous = cp;
      i += n;
    }
    return w;
  }
  // A data: URL image has the size its header gives, as the platform end answers it.
  std::pair<float, float> get_image_size(std::string_view src) override {
    if (auto size = zwidget_image_size::data_url_image_size(src)) {
      return {static_cast<float>(size->width), static_cast<float>(size->height)};
    }
    return BoxFontHost::get_image_size(src);
  }

 private:
  // The Liberation Sans face of each font, by its id; null for the other faces.
  std::vector<const control_face::Face*> sans_;
};

// The element under each point of the grid, as the index of its tag element in `order`: a
// text or anonymous box counts as its nearest listed ancestor, as a browser's
// elementFromPoint answers with the element that holds the text.
int dump_points(vellum::Document& d, vellum::layout::Layout& lx,
                const std::vector<vellum::ElementId>& order, float width) {
  std::vector<int64_t> index(d.size(), -1);
  for (size_t k = 0; k < order.size(); ++k) index[order[k]] = static_cast<int64_t>(k);
  vellum::layout::Hit hit(lx);
  std::string out;
  for (float y = 10.25f; y < 600; y += 20) {
    for (float x = 10.25f; x < width; x += 20) {
      std::optional<vellum::ElementId> e = hit.element_at_point(x, y, x, y);
      while (e && index[*e] < 0) e = d.el(*e).parent_id();
      out += number(x) + " " + number(y) + " " + (e ? std::to_string(index[*e]) : "none") + "\n";
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

enum class DumpMode { Boxes, Rects, Points };

// What a browser's own sheet gives form controls and a master sheet written as the browser's
// element defaults leaves out: the control font (Arial at 13.333 px with a normal line, the
// text area's monospace) and no inherited spacing or indent, their borders, the box sizing of
// buttons, drop-downs, check boxes and radio buttons, the colour well's size, the wrapping of
// text areas, list box options as rows, no boxes for the options of a drop-down, and the
// default sizes of meters, progress bars, inline frames and videos. It
// comes before the master sheet, every selector without weight, so that the master sheet and
// the page override it.
constexpr std::string_view kControlDefaults =
    ":where(input,select,textarea,button){font:13.333333px Arial;letter-spacing:normal;"
    "word-spacing:normal;text-transform:none;text-indent:0;text-shadow:none}\n"
    ":where(textarea){font-family:monospace}\n"
    ":where(input){border:2px inset}\n"
    ":where(input[type=checkbox],input[type=radio],input[type=range],input[type=image],"
    "input[type=file]){border:none}\n"
    ":where(input[type=checkbox],input[type=radio]){box-sizing:border-box}\n"
    ":where(input[type=color]){width:50px;height:27px;border:1px solid;box-sizing:border-box}\n"
    ":where(input[type=hidden]){display:none}\n"
    ":where(button,input[type=submit],input[type=reset],input[type=button]){border:2px outset;"
    "text-align:center;box-sizing:border-box}\n"
    ":where(select){border:1px solid;box-sizing:border-box}\n"
    ":where(select:not([multiple]) option,select:not([multiple]) optgroup){display:none}\n"
    ":where(select[multiple] option,select[size]:not([size='0']):not([size='1']):not([size=''])"
    " option){display:block;padding:0 2px 1px;min-height:1.2em;white-space:nowrap}\n"
    ":where(textarea){border:1px solid;white-space:pre-wrap;overflow-wrap:break-word}\n"
    ":where(meter,progress){display:inline-block;height:1em;vertical-align:-0.2em}\n"
    ":where(meter){width:5em}\n:where(progress){width:10em}\n"
    ":where(iframe,video){display:inline-block;width:300px;height:150px}\n"
    ":where(iframe){border:2px inset}\n";

int dump_boxes(std::string_view page, std::string_view master, std::string_view width_text,
               DumpMode mode, bool ids) {
  const bool rects = mode != DumpMode::Boxes;
  char* end = nullptr;
  const std::string w(width_text);
  const float width = std::strtof(w.c_str(), &end);
  if (end == w.c_str() || *end != '\0' || !(width >= 0) || width > 1e6f) {
    std::fprintf(stderr, "vellum-dump: --boxes needs a width from 0 to 1000000\n");
    return 2;
  }
  namespace vl = vellum::layout;
  vl::install_layout_hooks();
  vellum::Names names;
  BoxDumpHost host(width, rects ? 600.0f : 768.0f);
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  const std::string sheet = master.empty() ? std::string() : std::string(kControlDefaults) + std::string(master);
  vellum::Document d = vellum::Document::create_updatable(page, sheet, cx);
  vl::Layout lx(d, cx);
  lx.layout_document(width);
  std::string out;
  if (rects) {
    // Document order from the root, as a browser lists its elements.
    std::vector<vellum::ElementId> order;
    std::vector<vellum::ElementId> walk;
    if (d.root) walk.push_back(*d.root);
    while (!walk.empty()) {
      const vellum::ElementId e = walk.back();
      walk.pop_back();
      const vellum::ElementData& el = d.el(e);
      // Generated ::before and ::after boxes are no elements of the document.
      if (!el.parts || el.parts->anonymous || el.kind == vellum::ElementKind::generated_before ||
          el.kind == vellum::ElementKind::generated_after)
        continue;
      order.push_back(e);
      for (size_t k = el.parts->children.size(); k-- > 0;) walk.push_back(el.parts->children[k]);
    }
    if (mode == DumpMode::Points) return dump_points(d, lx, order, width);
    size_t index = 0;
    for (vellum::ElementId e : order) {
      out += std::to_string(index++) + " " + d.get_tag_name(names, e);
      if (const std::optional<vellum::Position> r = lx.element_rect(e))
        out += " " + rect_number(r->x) + " " + rect_number(r->y) + " " + rect_number(r->width) +
               " " + rect_number(r->height) + "\n";
      else out += " none\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  }
  out = vellum::page_dump::boxes(d, lx, names, ids);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  std::string_view path = args.value().operands()[0];
  auto page = zw_tools::read_input(kTool.tool, path);
  if (!page) return 1;
  vellum::Names names;
  DumpHost host;
  vellum::Env env{names, host};
  const bool styles = args.value().has("styles");
  const bool ids = !args.value().has("no-ids");
  const std::optional<std::string> read_master = zw_tools::read_master_option(kTool.tool, args.value().value("master"));
  if (!read_master) return 1;
  const std::string& master = *read_master;
  if (std::optional<std::string_view> w = args.value().value("boxes"))
    return dump_boxes(page.value(), master, *w, DumpMode::Boxes, ids);
  if (std::optional<std::string_view> w = args.value().value("rects"))
    return dump_boxes(page.value(), master, *w, DumpMode::Rects, ids);
  if (std::optional<std::string_view> w = args.value().value("points"))
    return dump_boxes(page.value(), master, *w, DumpMode::Points, ids);
  // Styles as a laid-out document has them (a fieldset's legend placed on its top border).
  if (styles) vellum::layout::install_fieldset_hook();
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  vellum::Document d = styles ? vellum::Document::create_updatable(page.value(), master, cx)
                              : vellum::Document::create_updatable_from_string(page.value(), env);
  std::string out = vellum::page_dump::elements(d, names, styles, ids);
  out += "limits:";
  for (const std::string& w : host.limits) out += " " + w;
  out += "\nholes: " + (d.tmpl.is_template ? std::to_string(d.tmpl.holes.size()) : "none");
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
