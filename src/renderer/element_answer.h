#pragma once
// The element answers of the DOM queries: computed style, element metrics, the bounding and line
// rectangles, SVG geometry and the animation list, read from the laid-out document through the
// document bridge. Used by Core::answer only.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "shadow/document.h"

namespace zwidget_renderer {

class Core;

// The query of one element: its node id (0 without "id") and its shadow slot (none without "id").
struct ElementQuery {
  std::string_view kind;
  int64_t id = 0;
  std::optional<uint32_t> slot;
  const zwidget_json::Json& query;
};

// The answer of the kinds "cs", "box", "rect", "rects", "svg" and "anims"; none for any other kind.
std::optional<zwidget_json::Json> answer_element(Core& core, const zwidget_shadow::Document& shadow,
                                                 const ElementQuery& q);

// The node ids of the node at `slot` and, with `subtree`, of its descendants in document order,
// appended to `ids` while it holds fewer than 100,000. An explicit stack: no depth costs native stack.
void visit(const zwidget_shadow::Document& shadow, uint32_t slot, bool subtree,
           std::vector<int64_t>& ids);

}  // namespace zwidget_renderer
