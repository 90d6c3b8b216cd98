#pragma once
// How the shadow document reaches whoever applies operations to it: the platform for canvas
// output and fonts, the events code for forgotten nodes and element calls, and the freeze
// handling. The document takes a host for the length of each call and keeps no reference to
// it. Every operation has a default, so a host overrides only what it needs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/host.h"
#include "json/json.h"
#include "wire/values.h"

namespace zwidget_shadow {

class Document;

// Renderer messages produced while applying operations ({"type":"violation",...} and the like).
using Messages = std::vector<zwidget_json::Json>;

// The platform image behind a data: address, with its size in pixels.
struct ImageSize {
  uint32_t image = 0;
  float width = 0;
  float height = 0;
};

class DocumentHost {
 public:
  virtual ~DocumentHost() = default;

  // Canvas operations for the canvas `id` at its size after the change.
  virtual void canvas_run(uint32_t /*id*/, uint32_t /*width*/, uint32_t /*height*/,
                          const std::vector<zwidget_wire::CanvasOp>& /*ops*/) {}
  // A canvas element with a state left the document (before its node_forgotten).
  virtual void canvas_released(uint32_t /*id*/) {}
  // Before every command run of a canvas: the host may release platform fonts.
  virtual void trim_fonts() {}
  // Right after the canvas_run of a command run.
  virtual void canvas_painted(uint32_t /*id*/) {}
  // A platform font for a CSS font text, 0 for none.
  virtual uint32_t canvas_font(std::string_view /*font*/, zwidget_canvas::FontMetrics& /*metrics*/) {
    return 0;
  }
  virtual float text_width(uint32_t /*font*/, std::string_view /*text*/) { return 0; }
  // The image of an img element's data: address.
  virtual std::optional<ImageSize> image_size(std::string_view /*source*/) { return std::nullopt; }
  // A node of a removed subtree, parents before children.
  virtual void node_forgotten(int64_t /*id*/) {}
  // A "value" property was set.
  virtual void value_set(int64_t /*id*/, std::string_view /*text*/) {}
  // An element method the document does not handle itself.
  virtual void call(Document& /*document*/, int64_t /*id*/, std::string_view /*method*/,
                    const zwidget_json::Json& /*args*/, Messages& /*out*/) {}
  // Once, when the document becomes frozen.
  virtual void on_frozen() {}
  // After every command run of a canvas: texts to report as violations.
  virtual std::vector<std::string> take_pending() { return {}; }
};

}  // namespace zwidget_shadow
