// vellum-dump: builds the layout document of a page and prints its element records, the limits
// the build reported and the number of template holes.
#include <cstdio>
#include <string>
#include <vector>

#include "common/args.h"
#include "common/input.h"
#include "vellum/container/testing/recording_container.h"
#include "vellum/document/document.h"
#include "vellum/style/font_description.h"
#include "vellum/style/declaration_cache.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"styles", "", "make the page as an updatable document styled by its own sheets and print, "
                   "under each element, its box fields; generated children are elements too"},
    {"master", "FILE", "with --styles, the master style sheet (default: none)"}};
constexpr zw_tools::ToolSpec kTool{
    "vellum-dump", "PAGE", "Prints the element records of a page's layout document.", kOptions, 1, 1,
    "Output: one line per element: id, kind, tag, attributes, class ids and leaf text, then\n"
    "\"limits:\" with the words reported and \"holes:\" with the template's hole count.\n"
    "With --styles each tag element line is followed by one line of its computed display,\n"
    "position, float, colour, font size, margins and paddings, on a 1024 x 768 screen.\n"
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

// Text with quotes, backslashes and control bytes escaped, on one line.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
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
  std::string master;
  if (std::optional<std::string_view> file = args.value().value("master")) {
    auto text = zw_tools::read_input(kTool.tool, *file);
    if (!text) return 1;
    master = text.value();
  }
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  vellum::Document d = styles ? vellum::Document::create_updatable(page.value(), master, cx)
                              : vellum::Document::create_updatable_from_string(page.value(), env);
  std::string out;
  for (vellum::ElementId i = 0; i < d.size(); ++i) {
    const vellum::ElementData& e = d.el(i);
    out += std::to_string(i);
    out += ' ';
    out += vellum::element_kind_name(e.kind);
    if (e.parts) {
      out += " <" + d.get_tag_name(names, i) + ">";
      for (const auto& [n, v] : e.parts->attributes) out += " " + n + "=" + quoted(v);
      if (!e.parts->class_ids.empty()) {
        out += " classes";
        for (vellum::StringId c : e.parts->class_ids) out += " " + std::to_string(c);
      }
      if (e.kind == vellum::ElementKind::script) out += " text=" + quoted(e.text);
    } else {
      out += " " + quoted(e.text);
    }
    if (auto p = e.parent_id()) out += " parent=" + std::to_string(*p);
    out += '\n';
    if (styles && e.is_tag()) out += "  " + vellum::css_properties::describe_box(e.parts->css) + "\n";
  }
  out += "limits:";
  for (const std::string& w : host.limits) out += " " + w;
  out += "\nholes: " + (d.tmpl.is_template ? std::to_string(d.tmpl.holes.size()) : "none");
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
