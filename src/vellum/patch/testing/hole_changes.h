#pragma once
// For tests and fuzzing: the patch driver's handling of a list of changes to style and text
// holes, built from the patch operations (screening with the style-change classifiers, then in
// place, background-only, shallow or deep restyles; text retexted in place or replaced by new
// text elements, the render tree then rebuilt), and an id-free text snapshot of a laid-out
// document to compare a patched document with one built afresh. Class, src and SVG holes and the
// render tree relink are not handled here: a list with such a change is refused.

#include <string>
#include <vector>

#include "vellum/document/document.h"
#include "vellum/paint/testing/paint_log_host.h"

namespace vellum::patch::testing {

// Applies the changes (each to a style or a text hole) as the driver would, appending a word
// per path taken to `log`; false, nothing changed, when the driver would refuse the list.
bool apply_hole_changes(Document& doc, StyleCx& cx, const std::vector<HoleChange>& changes,
                        std::string& log);

// The elements in document order with their box fields, every element's computed record
// (without the fields that count computations or name fonts) and every box (a skipped box
// without its place, which layout leaves as it was), with no element ids.
std::string snapshot(Document& doc, StyleCx& cx);

// The paint commands of one full paint of the laid-out document into `host` (the document's
// container), one line each, fonts named by their size instead of their id; faults of the
// container's promises end the text.
std::string paint_log(Document& doc, StyleCx& cx, vellum::testing::PaintLogHost& host);
// snapshot() and then paint_log(): what a patched page is compared with a fresh build by.
std::string dump_page(Document& doc, StyleCx& cx, vellum::testing::PaintLogHost& host);

}  // namespace vellum::patch::testing
