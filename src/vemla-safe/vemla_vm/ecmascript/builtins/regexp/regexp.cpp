#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::regexp {

const RegExpRecord& record(const Heap& heap, RegExp r) {
  const auto& v = heap.kinds().reg_exps;
  return v[heap.record_index(r, v.size(), "RegExp")];
}

uint64_t pattern_charge(uint64_t length) {
  constexpr uint64_t kLargest = (uint64_t{1} << 58) - 1;
  return length > kLargest ? UINT64_MAX : length * 64;
}

RegExp regexp_create_literal(Heap& heap, Value source, uint8_t flags) {
  if (!source.is_string()) zw::fatal("a RegExp literal's pattern is a string");
  RegExpRecord r;
  r.source = source;
  r.flags = flags;
  r.last_index = 0;
  r.charge = pattern_charge(heap.string_bytes(source).size());
  heap.charge(r.charge);
  return records::create_reg_exp(heap, r);
}

RegExp regexp_clone_literal(Heap& heap, RegExp template_object) {
  const RegExpRecord& t = record(heap, template_object);
  RegExpRecord r;
  r.source = t.source;
  r.flags = t.flags;
  r.charge = t.charge;
  r.last_index = 0;
  heap.charge(r.charge);
  return records::create_reg_exp(heap, r);
}

}  // namespace vemla::regexp
