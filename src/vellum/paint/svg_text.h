#pragma once
// SVG text runs: each chunk of a `text` element (its own, one per displayed `tspan`, one for
// text that continues after a tspan) takes the first number of its x, y, dx and dy, is
// measured by the host, and the whole text is shifted once for text-anchor.

#include <optional>
#include <string>
#include <vector>

#include "vellum/paint/svg_paint.h"

namespace vellum::paint {

struct SvgTextRun {
  std::string text;
  Position box;  // user space; y is the top of the box
  ElementId element = 0;  // the text or tspan that gives font and fill
};
struct SvgTextRuns {
  std::vector<SvgTextRun> runs;
  Position bounds;
};

// The runs of a text element; none when no run was produced.
std::optional<SvgTextRuns> svg_text_runs(Document& doc, StyleCx& cx, ElementId text,
                                         SvgUseStack uses);
std::optional<Position> svg_text_box(Document& doc, StyleCx& cx, ElementId text);

}  // namespace vellum::paint
