// String iterators (ECMAScript 22.1.5): creation, the step core and
// %StringIteratorPrototype%.next.
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_iterator.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::string_iterator {

namespace {

// Steps through a string by keeping a record, stored in the heap's table of string iterators, with
// the string and a byte position. The iterator value only identifies its record, so each step
// looks the record up, decodes at the position and advances it in place. The script-visible next
// wraps that same step in a result object.
StringIteratorRecord& record(Heap& heap, StringIterator it) {
  auto& v = heap.kinds().string_iterators;
  return v[heap.record_index(it, v.size(), "StringIterator")];
}

}  // namespace

StringIterator create(Heap& heap, String s) {
  StringIteratorRecord r;
  r.string = s.value();
  return records::create_string_iterator(heap, r);
}

std::optional<String> next_direct(Heap& heap, StringIterator it) {
  StringIteratorRecord& r = record(heap, it);
  const String s = *String::try_from(r.string);
  const std::string_view bytes = string_common::peek(heap, s);
  // An exhausted iterator stays exhausted: the position never moves past the end.
  if (r.position >= bytes.size()) return std::nullopt;
  size_t len = 0;
  const CodePoint c = wtf8::decode(reinterpret_cast<const uint8_t*>(bytes.data()) + r.position, &len);
  // Checked before the position moves, so a sequence cut short by the end of the bytes stops here.
  if (r.position + len > bytes.size()) engine_fault("Unexpected end of StringIterator data");
  // Advances by encoded bytes, not by units: over "a" followed by U+1F600 the position goes 0, 1,
  // 5.
  r.position += len;
  return String::from_code_point(c);
}

}  // namespace vemla::string_iterator

namespace vemla::string_iterator_prototype {

// %StringIteratorPrototype%.next ( ).
JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // The record lookup relies on this tag, so any other receiver is refused first.
  if (this_value.tag() != ValueTag::StringIterator) {
    return zw::Err(string_common::type_error(agent, "not a string iterator"));
  }
  // The returned string is inline, so it needs no rooting while the result object is allocated.
  std::optional<String> r = string_iterator::next_direct(agent.heap(), StringIterator::from_id(this_value.heap_id()));
  auto result = r ? operations_on_iterator_objects::create_iter_result_object(agent, r->value(), false)
                  : operations_on_iterator_objects::create_iter_result_object(agent, Value::undefined(), true);
  if (!result) return zw::Err(result.error());
  return result->value();
}

}  // namespace vemla::string_iterator_prototype
