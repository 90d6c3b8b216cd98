#pragma once
// The switch that turns a renderer's layer tree on, for tests of the layer machinery. Product
// code never names it: a renderer opens with the tree off and keeps it off.
//
//   core.layers = layers::Layers(layers::testing::LayersOn{});

#include "renderer/layers.h"

namespace zwidget_renderer::layers::testing {

struct LayersOn {
  explicit LayersOn() = default;
};

}  // namespace zwidget_renderer::layers::testing
