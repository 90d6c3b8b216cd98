#pragma once
// Helpers of the shadow document tests: a host that records what it hears, JSON from text, and
// the serialisation with the html element's variables left out.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "json/parse.h"
#include "shadow/document.h"

namespace zwidget_shadow::testing {

inline zwidget_json::Json json(std::string_view text) {
  auto parsed = zwidget_json::parse(text, 512, false);
  if (!parsed.ok()) return zwidget_json::Json();
  return std::move(parsed).value();
}

inline zwidget_json::Json json_object(
    std::initializer_list<std::pair<std::string_view, zwidget_json::Json>> members) {
  zwidget_json::Json o = zwidget_json::Json::object(members.size());
  for (const auto& [key, value] : members) o.set(key, value);
  return o;
}

// Records every call as one line.
class RecordingHost : public DocumentHost {
 public:
  void canvas_run(uint32_t id, uint32_t width, uint32_t height,
                  const std::vector<zwidget_wire::CanvasOp>& ops) override {
    calls.push_back("run " + std::to_string(id) + " " + std::to_string(width) + "x" +
                    std::to_string(height) + " " + std::to_string(ops.size()));
  }
  void canvas_released(uint32_t id) override { calls.push_back("released " + std::to_string(id)); }
  void trim_fonts() override { calls.push_back("trim_fonts"); }
  void canvas_painted(uint32_t id) override { calls.push_back("painted " + std::to_string(id)); }
  void node_forgotten(int64_t id) override { calls.push_back("forgotten " + std::to_string(id)); }
  void value_set(int64_t id, std::string_view text) override {
    calls.push_back("value " + std::to_string(id) + " " + std::string(text));
  }
  void call(Document&, int64_t id, std::string_view method, const zwidget_json::Json& args,
            Messages&) override {
    calls.push_back("call " + std::to_string(id) + " " + std::string(method) + " " + args.dump());
  }
  void on_frozen() override { calls.push_back("frozen"); }
  std::vector<std::string> take_pending() override {
    calls.push_back("take_pending");
    return {};
  }

  std::vector<std::string> calls;
};

// The serialisation without the style attribute of html, which carries the document's theme and
// surface variables.
inline std::string bare_html(Document& document, const StyleContext& context = {}) {
  std::string html = document.serialize(context);
  const size_t tag_end = html.find('>', html.find("<html"));
  const size_t style = html.find(" style=\"", html.find("<html"));
  if (style != std::string::npos && style < tag_end) {
    const size_t end = html.find('"', style + 8);
    html.erase(style, end + 1 - style);
  }
  return html;
}

}  // namespace zwidget_shadow::testing
