// vellum-patch: replays a case of the update road. The page is built as an updatable document
// and laid out; each edit goes the renderer's way (update_holes, update_styles or
// update_from_string; a new document on false) and is compared with the same markup built
// afresh: element records, boxes and paint commands.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/args.h"
#include "common/input.h"
#include "vellum/patch/testing/hole_changes.h"
#include "vellum/patch/testing/patch_page.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"width", "W", "lay the page out W pixels wide (default 400)"},
    {"css", "FILE", "a style sheet added to the layout tests' master sheet"}};
constexpr zw_tools::ToolSpec kTool{
    "vellum-patch", "PAGE EDITS",
    "Replays edits of an updatable document and compares each with a fresh build.", kOptions, 2, 2,
    "EDITS holds one edit per line:\n"
    "  hole N VALUE     a new value for template hole N (update_holes)\n"
    "  style N VALUE    a new style text for the element of style hole N (update_styles)\n"
    "  markup FILE      the markup in FILE as a whole (update_from_string)\n"
    "In VALUE, \\n stands for a line feed and \\\\ for a backslash.\n"
    "Output: per edit one line: its number, the path taken (holes, styles, template, structure,\n"
    "refused), the answer, changed, paint-only, and \"same\" or the first line of the id-free\n"
    "dump (elements, computed records, boxes) that differs from a fresh build, fresh first.\n"
    "Exit status: 0 when every edit equals its fresh build, 1 when one differs, 2 on usage errors."};

// A backslash before n gives a line feed; before another character it gives that character, so \t
// gives t. A backslash at the very end has no partner and is kept.
std::string unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      out += s[i + 1] == 'n' ? '\n' : s[i + 1];
      ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

// The element records, boxes and paint commands of a laid-out page.
std::string dump(vellum::testing::PatchPage& page) {
  return vellum::patch::testing::dump_page(page.doc, page.cx, page.host);
}

std::string first_difference(const std::string& want, const std::string& got) {
  size_t line = 1, at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) {
    if (want[at] == '\n') ++line;
    ++at;
  }
  if (at == want.size() && at == got.size()) return "same";
  // Finds the start of the line by searching backwards from the byte before the stop, so a stop on
  // a line feed still shows the line it ends. At offset 0 there is no byte before, hence the
  // separate case.
  auto line_of = [](const std::string& s, size_t at) {
    const size_t b = s.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = b == std::string::npos || at == 0 ? 0 : b + 1;
    return s.substr(from, s.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ": fresh \"" + line_of(want, at) + "\" patched \"" +
         line_of(got, at) + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  float width = 400;
  if (auto w = args.value().value("width")) {
    const std::string text(*w);
    char* end = nullptr;
    width = std::strtof(text.c_str(), &end);
    // An empty text leaves end at the start, and trailing characters, such as the px of 400px,
    // leave it short of the terminator. !(width >= 0) also turns away NaN, for which width < 0
    // would be false.
    if (end == text.c_str() || *end != '\0' || !(width >= 0) || width > 1e6f)
      return zw_tools::usage_error(kTool, "--width needs a width from 0 to 1000000");
  }
  std::string css;
  if (auto c = args.value().value("css")) {
    auto text = zw_tools::read_input(kTool.tool, *c);
    if (!text) return 1;
    css = text.value();
  }
  auto page_text = zw_tools::read_input(kTool.tool, args.value().operands()[0]);
  if (!page_text) return 1;
  auto edits = zw_tools::read_input(kTool.tool, args.value().operands()[1]);
  if (!edits) return 1;

  vellum::testing::PatchPage page;
  // The source the page should now correspond to. An edit that is carried out replaces it, and it
  // feeds both the reload after a refusal and the fresh build.
  std::string markup = page_text.value();
  page.load(markup, css);
  page.layout(width);
  int status = 0;
  size_t number = 0;
  const std::string& list = edits.value();
  for (size_t b = 0, e; b < list.size(); b = e + 1) {
    // Without a last line feed find gives npos, which is cut to the size so that the loop ends
    // after this line. Blank lines are skipped before the count, so they take no number.
    e = std::min(list.find('\n', b), list.size());
    const std::string line = list.substr(b, e - b);
    if (line.empty()) continue;
    ++number;
    const size_t sp = line.find(' ');
    const std::string verb = line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    vellum::Document& doc = page.doc;
    const vellum::PatchState::PathCounts before = doc.patch_state.paths;
    bool changed = false, ok = false;
    std::string path;
    if (verb == "hole" || verb == "style") {
      const size_t sp2 = rest.find(' ');
      const std::string n = rest.substr(0, sp2);
      const std::string value = unescape(sp2 == std::string::npos ? "" : rest.substr(sp2 + 1));
      char* end = nullptr;
      const unsigned long index = std::strtoul(n.c_str(), &end, 10);
      // strtoul turns -1 and overflowing digits into huge values, so the range test catches them
      // along with indexes past the last hole.
      if (n.empty() || *end != '\0' || index >= doc.tmpl.holes.size()) {
        std::printf("%zu %s: no hole %s\n", number, verb.c_str(), n.c_str());
        status = 1;
        continue;
      }
      const vellum::Hole& h = doc.tmpl.holes[index];
      // The edit is applied to a copy of the template first, because the markup it leads to is
      // needed even when the document refuses the update and has to be rebuilt.
      vellum::Template edited = doc.tmpl;
      edited.holes[index].value = value;
      const std::string next = edited.html().value_or("");
      if (verb == "style") {
        path = "styles";
        ok = doc.update_styles(page.cx, {{h.element, value}}, changed);
      } else {
        path = "holes";
        std::optional<vellum::ElementId> at = h.element;
        if (h.text_hole && !h.elements.empty()) at = doc.parent(h.elements[0]);
        ok = doc.update_holes(page.cx, {{h.name, value, at, h.text_hole}}, changed);
      }
      markup = ok ? doc.tmpl.html().value_or(next) : next;
    } else if (verb == "markup") {
      auto text = zw_tools::read_input(kTool.tool, rest);
      if (!text) return 1;
      markup = text.value();
      ok = doc.update_from_string(page.cx, markup, changed);
      path = doc.patch_state.paths.template_path != before.template_path ? "template"
             : doc.patch_state.paths.structure_path != before.structure_path ? "structure"
                                                                              : "source";
    } else {
      std::printf("%zu %s: unknown edit\n", number, verb.c_str());
      status = 1;
      continue;
    }
    const bool paint_only = ok && doc.patch_state.last_patch_paint_only;
    // A refused edit means a new document from the new markup, so later edits and the comparison
    // start from the state the edit asked for. paint_only is false here, so the layout below runs
    // too.
    if (!ok) {
      path += " refused";
      page.load(markup, css);
    }
    // A paint-only patch keeps its boxes without a new layout, and the comparison with the fresh
    // layout then checks that claim.
    if (!paint_only) page.layout(width);
    vellum::testing::PatchPage fresh;
    fresh.load(markup, css);
    fresh.layout(width);
    const std::string verdict =
        first_difference(dump(fresh), dump(page));
    if (verdict != "same") status = 1;
    std::printf("%zu %s %s changed=%s paint-only=%s %s\n", number, path.c_str(),
                ok ? "true" : "false", changed ? "true" : "false", paint_only ? "true" : "false",
                verdict.c_str());
  }
  return status;
}
