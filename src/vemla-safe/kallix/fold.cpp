/*
 * Answers case-folding questions from two sets of sorted tables, one for unicode patterns and one
 * for the rest. Single folds go through lookup, while expand_code_point and add_icase_code_points
 * read the reverse index, which lists the characters sharing a fold. The searches are binary, so
 * the key arrays must stay in ascending order. A character absent from a table stands for itself.
 */
#include "vemla-safe/kallix/fold.h"

#include <algorithm>

#include "vemla-safe/kallix/compile_budget.h"
#include "vemla-safe/kallix/unicode_tables.h"

namespace kallix {
namespace {

// Two maps in parallel arrays: from[i] folds to to[i], and class_cp[i] finds its class through
// class_ref[i]. A ref packs the class size minus one in its low two bits and the pool offset above
// them: 22 means 3 entries starting at pool[5].
struct FoldTable {
  const uint32_t* from;
  const uint32_t* to;
  size_t count;
  const uint32_t* class_cp;
  const uint32_t* class_ref;
  size_t class_count;
  const uint32_t* pool;
};

const FoldTable kSimple{tables::kSimpleFold_from,     tables::kSimpleFold_to,        tables::kSimpleFold_count,
                        tables::kSimpleFold_class_cp, tables::kSimpleFold_class_ref, tables::kSimpleFold_class_count,
                        tables::kSimpleFold_class_pool};
const FoldTable kUpper{tables::kUpperFold_from,     tables::kUpperFold_to,        tables::kUpperFold_count,
                       tables::kUpperFold_class_cp, tables::kUpperFold_class_ref, tables::kUpperFold_class_count,
                       tables::kUpperFold_class_pool};

// Index of the last entry <= c, or count when none: a fixed number of halving steps whose
// choice compiles to a conditional move.
size_t floor_index(const uint32_t* keys, size_t count, uint32_t c) {
  if (count == 0 || keys[0] > c) return count;
  const uint32_t* base = keys;
  size_t n = count;
  // base[0] <= c holds throughout and n counts the candidates left: 5 shrinks to 3, 2, 1.
  while (n > 1) {
    size_t half = n / 2;
    base = (base[half] <= c) ? base + half : base;
    n -= half;
  }
  return static_cast<size_t>(base - keys);
}

uint32_t lookup(const FoldTable& t, uint32_t c) {
  size_t i = floor_index(t.from, t.count, c);
  return (i < t.count && t.from[i] == c) ? t.to[i] : c;
}

}  // namespace

uint32_t simple_fold(uint32_t c) { return lookup(kSimple, c); }
uint32_t uppercase_fold(uint32_t c) { return lookup(kUpper, c); }

FoldClass expand_code_point(uint32_t c, bool icase, bool unicode) {
  FoldClass r{{c, 0, 0, 0}, 1};
  if (!icase) return r;
  const FoldTable& t = unicode ? kSimple : kUpper;
  size_t i = floor_index(t.class_cp, t.class_count, c);
  if (i == t.class_count || t.class_cp[i] != c) return r;
  uint32_t ref = t.class_ref[i];
  r.size = (ref & 3) + 1;
  for (uint32_t k = 0; k < r.size; ++k) r.cps[k] = t.pool[(ref >> 2) + k];
  return r;
}

bool add_icase_code_points(CodePointSet& set, bool unicode, CompileBudget* budget) {
  const FoldTable& t = unicode ? kSimple : kUpper;
  // Collected apart, since growing the set inside the loop would disturb the intervals being
  // walked.
  CodePointSet add;
  for (const Interval& iv : set.intervals()) {
    if (budget && !budget->charge(1)) return false;
    const uint32_t* first = std::lower_bound(t.class_cp, t.class_cp + t.class_count, iv.lo);
    for (const uint32_t* p = first; p != t.class_cp + t.class_count && *p <= iv.hi; ++p) {
      uint32_t ref = t.class_ref[p - t.class_cp];
      uint32_t n = (ref & 3) + 1;
      for (uint32_t k = 0; k < n; ++k) add.add(t.pool[(ref >> 2) + k]);
      if (budget && !budget->charge(1)) return false;
    }
  }
  if (!add.empty()) set.add_set(add);
  return true;
}

}  // namespace kallix
