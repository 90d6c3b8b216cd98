#pragma once
// The generated case-fold tables (unicode_tables.cpp, from tools/gen/unicode). Each mode has the
// code points whose fold differs from themselves (sorted `_from`, their folds in `_to`) and the
// fold classes: every code point whose class has two or more members (sorted `_class_cp`), with a
// reference (offset * 4 + size - 1) into the mode's pool of class members.

#include <cstddef>
#include <cstdint>

namespace kallix::tables {

extern const uint32_t kSimpleFold_from[];
extern const uint32_t kSimpleFold_to[];
extern const size_t kSimpleFold_count;
extern const uint32_t kSimpleFold_class_cp[];
extern const uint32_t kSimpleFold_class_ref[];
extern const size_t kSimpleFold_class_count;
extern const uint32_t kSimpleFold_class_pool[];

extern const uint32_t kUpperFold_from[];
extern const uint32_t kUpperFold_to[];
extern const size_t kUpperFold_count;
extern const uint32_t kUpperFold_class_cp[];
extern const uint32_t kUpperFold_class_ref[];
extern const size_t kUpperFold_class_count;
extern const uint32_t kUpperFold_class_pool[];

}  // namespace kallix::tables
