#pragma once
// Case folding for case-insensitive patterns. Two characters match case-insensitively exactly
// when their folds are equal:
//   unicode mode (u or v): `simple_fold`, the simple case folding (CaseFolding C and S);
//   otherwise: `uppercase_fold`, the standard's Canonicalize over code units: the full uppercase
//   mapping when it is a single code unit, else the character itself, and never from U+0080 and
//   above down to ASCII.
// Literals and sets are expanded while compiling; only back-references fold at match time.

#include <cstdint>

#include "vemla-safe/kallix/code_point_set.h"

namespace kallix {

class CompileBudget;

uint32_t simple_fold(uint32_t c);
uint32_t uppercase_fold(uint32_t c);
inline uint32_t fold(uint32_t c, bool unicode) { return unicode ? simple_fold(c) : uppercase_fold(c); }

// Every code point with the same fold as c, ascending: 1 to 4 of them.
struct FoldClass {
  uint32_t cps[4];
  uint32_t size;
};
FoldClass expand_code_point(uint32_t c, bool icase, bool unicode);

// Closes the set under the mode's fold: adds every code point whose fold equals the fold of a
// member. Walks the sorted index of fold-class members once per interval; charges the members it
// visits. False when the budget stopped (the set is then incomplete and must be dropped).
bool add_icase_code_points(CodePointSet& set, bool unicode, CompileBudget* budget);

}  // namespace kallix
