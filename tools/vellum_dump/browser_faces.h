#pragma once
// The faces the layout oracle's browser sets text in, as vellum-dump measures them: the box
// font by default, Liberation Mono for the monospace families and Liberation Sans (regular, or
// bold from weight 600) for Arial and its aliases (the family of the browser's form-control
// font), with advances scaled as the browser's font system scales them.

#include <cstdint>
#include <string_view>

#include "control_face.h"
#include "vellum/container/records.h"

namespace zw_dump {

enum class BrowserFace { box, mono, sans };

// The face of a font-family list: the first family the browser has (the box font on the root,
// the generic families, Liberation and DejaVu faces and their aliases) decides; an unknown
// family is skipped as the browser skips a family it lacks.
BrowserFace face_of(std::string_view family_list);

// The Liberation Sans face of a weight: bold from 600.
const control_face::Face& sans_face(uint32_t weight);

// An advance of `units` in an em of `em` units as the browser's font system scales it: the
// size on FreeType's 1/64 px grid, the em scaled by a 16.16 factor rounded to the nearest, so
// the box font's 16 px em advances 16.00003 px and its 8 px one 7.99989 px (text runs then
// round up to the layout's 1/64 px grid as the browser's do).
float scaled(double units, double em, float size);

// Sets the metrics of Liberation Mono at `size` into `m`: the ascent and descent each rounded
// to a whole pixel, the line that height, no line gap.
void set_mono_metrics(float size, vellum::FontMetrics& m);
// Sets the metrics of a Liberation Sans face at `size` into `m`: the ascent, descent and line
// gap each rounded to a whole pixel, the line that height, its average character width and the
// width of its glyphs' bounding box.
void set_sans_metrics(const control_face::Face& face, float size, vellum::FontMetrics& m);

// The advance of every code point in Liberation Mono at `size`.
float mono_advance(float size);

// The advance of one code point in a Liberation Sans face at `size`; the average width for a
// code point past U+00FF or one the face lacks.
float sans_advance(const control_face::Face& face, char32_t c, float size);

// The kerning between two code points in a Liberation Sans face at `size` (negative: closer);
// 0 for a pair the face does not kern.
float sans_kerning(const control_face::Face& face, char32_t left, char32_t right, float size);

}  // namespace zw_dump
