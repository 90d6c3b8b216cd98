#pragma once
// Test fixture: a renderer core with its layer tree switched on (or off), opened on a body
// without margins (id 1) holding a style element (id 5) with the page's CSS and the elements
// of `ops`, rendered once at `ms` on the fake clock.

#include <string>
#include <string_view>

#include "renderer/testing/layers_on.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer::testing {

// The ops of an element `id` with `tag` inserted into `parent`, with a class when given.
inline std::string element_ops(int64_t id, int64_t parent, std::string_view cls = "",
                               std::string_view tag = "div") {
  std::string s = R"(,{"op":"el","id":)" + std::to_string(id) + R"(,"tag":")" + std::string(tag) + R"("})";
  if (!cls.empty())
    s += R"(,{"op":"attr","id":)" + std::to_string(id) + R"(,"name":"class","value":")" +
         std::string(cls) + R"("})";
  s += R"(,{"op":"ins","id":)" + std::to_string(id) + R"(,"parent":)" + std::to_string(parent) + "}";
  return s;
}

struct LayeredPage : CoreFixture {
  zwidget_shadow::testing::RecordingHost doc_host;
  zwidget_shadow::Messages out;
  LayeredPage(std::string_view css, std::string_view ops, bool on = true, double ms = 1000) {
    if (on) core.layers = layers::Layers(layers::testing::LayersOn{});
    clock->ms = ms;
    Core::open(host);
    std::string all = R"([{"op":"el","id":1,"adopt":"body"},{"op":"style","id":1,"name":"margin","value":"0"},
        {"op":"el","id":5,"tag":"style"},{"op":"css","id":5,"text":)" +
                      zwidget_json::Json(std::string(css)).dump() + R"(},{"op":"ins","id":5,"parent":1})";
    all += ops;
    all += "]";
    apply(all);
  }
  void receive(std::string_view ops) {
    shadow.receive_ops(zwidget_shadow::testing::json(ops), doc_host, out);
  }
  void apply(std::string_view ops) {
    receive(ops);
    core.render(host, true);
  }
  // The layer update at `ms`, in full (the digest forgotten) when `full`.
  void update(double ms, bool full = false) {
    clock->ms = ms;
    if (full) core.layers.motion_digest = 0;
    core.update_layers(shadow, ms / 1000);
  }
  const layers::Layer* layer(int64_t id) const {
    const auto it = core.layers.map.find(id);
    return it == core.layers.map.end() ? nullptr : &it->second;
  }
};

}  // namespace zwidget_renderer::testing
