// vellum-dump: builds the layout document of a page and prints its element records, the limits
// the build reported and the number of template holes.
#include <cstdio>
#include <string>
#include <vector>

#include "common/args.h"
#include "common/input.h"
#include "vellum/container/testing/recording_container.h"
#include "vellum/css/media_query.h"
#include "vellum/document/document.h"
#include "vellum/document/style_link.h"
#include "vellum/document/style_walk.h"
#include "vellum/style/declaration_cache.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"styles", "", "style the page with its <style> sheets and print, under each element, every "
                   "computed field that differs from the default record"}};
constexpr zw_tools::ToolSpec kTool{
    "vellum-dump", "PAGE", "Prints the element records of a page's layout document.", kOptions, 1, 1,
    "Output: one line per element: id, kind, tag, attributes, class ids and leaf text, then\n"
    "\"limits:\" with the words reported and \"holes:\" with the template's hole count.\n"
    "With --styles each element line is followed by \"  field: value\" lines.\n"
    "Exit status: 0 on success, 1 when PAGE cannot be read, 2 for a usage error."};

// A host with fixed answers that keeps the limit words.
class DumpHost : public vellum::testing::RecordingContainer {
 public:
  std::vector<std::string> limits;
  void limit_exceeded(std::string_view what) override { limits.emplace_back(what); }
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
  vellum::Document d = styles ? vellum::Document::build(page.value(), env)
                              : vellum::Document::create_updatable_from_string(page.value(), env);
  if (styles && d.built_root) {
    d.finalize_dom(env, d.built_root);
    vellum::DeclarationCache cache;
    vellum::StyleCx cx{names, host, cache, {}};
    d.media = host.get_media_features();
    for (const vellum::PendingSheet& sheet : d.pending_sheets) {
      std::shared_ptr<vellum::MediaQueryListList> media;
      if (!sheet.media.empty()) {
        vellum::SheetHost sheet_host(d, env);
        media = std::make_shared<vellum::MediaQueryListList>();
        media->add(vellum::media_query::parse_media_query_list_text(sheet.media,
                                                                     sheet_host.media_document()));
      }
      d.parse_sheet(env, vellum::SheetOrigin::author, sheet.text, sheet.base_url, media);
    }
    d.update_media_lists(env, d.media);
    d.flush_declarations(cx);
    vellum::style_subtree(d, cx, *d.root);
  }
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
    if (styles && e.parts && e.is_tag()) {
      vellum::CssProperties css = e.parts->css;
      css.style_number = 0;  // numbering depends on the walk, not on the page
      std::string fields = vellum::css_properties::describe_changes(css);
      for (size_t at = 0; at < fields.size();) {
        const size_t end = fields.find('\n', at);
        out += "  " + fields.substr(at, end - at) + "\n";
        at = end + 1;
      }
    }
  }
  out += "limits:";
  for (const std::string& w : host.limits) out += " " + w;
  out += "\nholes: " + (d.tmpl.is_template ? std::to_string(d.tmpl.holes.size()) : "none");
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
