#pragma once
// RegExp object records (kind_records.h): the template object that a regular-expression literal
// gets at compile time, and the fresh object each evaluation of the literal makes from it. The
// pattern's syntax was checked by the script parser; the matcher is built on first use, so
// neither operation compiles anything.

#include <cstdint>
#include <optional>

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::regexp {

// The object word of a RegExp record.
inline Value to_value(RegExp r) { return Value::heap(ValueTag::RegExp, r.id()); }
inline std::optional<RegExp> try_from(Value v) {
  if (v.tag() != ValueTag::RegExp) return std::nullopt;
  return RegExp::from_id(v.heap_id());
}
const RegExpRecord& record(const Heap& heap, RegExp r);

// A compiled program is charged to the heap once, by its size as the compiler reports it, to the
// record that compiled it; `charge` holds that size in every record that shares the program, so
// the recount after a collection can count each program once.

// regexp_create_literal: the template object of a literal with pattern `source` (a string value)
// and flag byte `flags`; lastIndex 0, no backing object, not compiled. Charges the record.
RegExp regexp_create_literal(Heap& heap, Value source, uint8_t flags);

// regexp_clone_literal: a fresh RegExp for one evaluation of a literal: the template's source,
// flags and charge (not charged again: the program is shared), lastIndex 0, no backing object.
// The template is compiled first when it never was, and the clone shares its program (or its
// failure text).
RegExp regexp_clone_literal(Heap& heap, RegExp template_object);

// The record's program, compiled on first use: the compiled pattern, or the compile error's text
// (a literal that only the compiler refuses). The pointer stays valid while the record lives and
// is not initialised again; callers keep the record's own shared handle for longer uses.
struct Matcher {
  std::shared_ptr<const kallix::Regex> regex;  // null: failed
  std::string failure;
};
Matcher matcher(Heap& heap, RegExp r);
// The same program without taking a share of it, for a run during which no script can change the
// record: null when the compile failed (the record's `failure` holds the text).
const kallix::Regex* program(Heap& heap, RegExp r);
// Stores a freshly compiled program in the record (RegExpInitialize's store step).
void store_matcher(Heap& heap, RegExp r, std::shared_ptr<const kallix::Regex> regex);
RegExpRecord& record_mut(Heap& heap, RegExp r);

}  // namespace vemla::regexp
