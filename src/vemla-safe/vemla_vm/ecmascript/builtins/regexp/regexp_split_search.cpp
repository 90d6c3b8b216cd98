// RegExp.prototype[Symbol.search] and [Symbol.split] (ECMAScript 22.2.6.12, 22.2.6.14).
#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_native_loops.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_protocols.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::regexp_prototype {

namespace ops = operations_on_objects;
using fundamental::arg;

// Finds the index of the first match, and splits a string around matches. Both steer exec through
// the lastIndex property of the object they match with. Search sets it to 0 on the receiver, runs
// exec once and then puts the earlier value back. Split builds a second, sticky matcher through
// the receiver's species constructor, tries it at one position after another and gathers pieces
// and captures in a rooted array until the limit or the end of the string. A pristine splitter
// made by the intrinsic constructor has its position loop run natively.
JsResult<Value> symbol_search(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                              GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-3. rx must be an object; S = ToString(string).
  auto operands = regexp::receiver_and_string(agent, this_value, arg(arguments, 0), gc);
  if (!operands) return zw::Err(operands.error());
  NativeScope scope(heap);
  Scoped<Object> rx(heap, operands->rx);
  Scoped<String> kept_s(heap, operands->s);
  const PropertyKey last_index = PropertyKey::from_static_str(heap, "lastIndex");
  // 4-5. previousLastIndex; lastIndex := 0 unless it is 0 already.
  auto previous = ops::get(agent, rx.get(heap), last_index, gc);
  if (!previous) return zw::Err(previous.error());
  // Kept as read, with no conversion to a number, since script can store any value in lastIndex
  // and that same value has to be put back.
  Scoped<> kept_previous(heap, *previous);
  // Skipping the write when the value is already 0 lets a RegExp with a read-only lastIndex of 0
  // be searched. SameValue tells -0 from 0, so -0 is still overwritten.
  if (!testing_and_comparison::same_value(heap, *previous, Value::integer(0))) {
    auto w = ops::set(agent, rx.get(heap), last_index, Value::integer(0), true, gc);
    if (!w) return zw::Err(w.error());
  }
  // 6. result = RegExpExec(rx, S).
  auto result = regexp::reg_exp_exec(agent, rx.get(heap), kept_s.get(heap), gc);
  if (!result) return zw::Err(result.error());
  Scoped<> kept_result(heap, *result);
  // 7-8. lastIndex back to previousLastIndex when it changed.
  auto current = ops::get(agent, rx.get(heap), last_index, gc);
  if (!current) return zw::Err(current.error());
  // A global or sticky exec moves lastIndex: if it was 5 before the call and the match ends at 3,
  // 5 is written back. An error from exec returns earlier, without this step.
  if (!testing_and_comparison::same_value(heap, *current, kept_previous.get(heap))) {
    auto w = ops::set(agent, rx.get(heap), last_index, kept_previous.get(heap), true, gc);
    if (!w) return zw::Err(w.error());
  }
  // 9-10. -1 or the match's "index".
  if (kept_result.get(heap).is_null()) return Value::integer(-1);
  // The property is returned as it stands, so a script's exec can make search yield something
  // other than a number.
  return ops::get(agent, Object::from_value(kept_result.get(heap)), PropertyKey::from_static_str(heap, "index"), gc);
}

JsResult<Value> symbol_split(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                             GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // Only rooted here. Its conversion can run script and has to come after the splitter is
  // constructed.
  Scoped<> limit(heap, arg(arguments, 1));
  // 1-3. rx must be an object; S = ToString(string).
  auto operands = regexp::receiver_and_string(agent, this_value, arg(arguments, 0), gc);
  if (!operands) return zw::Err(operands.error());
  Scoped<Object> rx(heap, operands->rx);
  Scoped<String> s(heap, operands->s);
  // 4. C = SpeciesConstructor(rx, %RegExp%).
  auto c = ops::species_constructor(agent, rx.get(heap), ProtoIntrinsics::RegExp, gc);
  if (!c) return zw::Err(c.error());
  Scoped<Object> kept_c(heap, *c);
  // 5-9. flags; the splitter is sticky.
  auto flags = regexp::read_flags(agent, rx.get(heap), gc);
  if (!flags) return zw::Err(flags.error());
  const bool unicode = flags->find('u') != std::string::npos || flags->find('v') != std::string::npos;
  std::string new_flags = *flags;
  // Sticky makes exec match only at lastIndex itself, which lets the loop below test a single
  // position at a time. Flags "gi" become "giy".
  if (new_flags.find('y') == std::string::npos) new_flags += 'y';
  // 10. splitter = Construct(C, « rx, newFlags »).
  const Value argv[2] = {rx.get(heap).value(), String::from_string(heap, new_flags).value()};
  auto splitter0 = ops::construct(agent, kept_c.get(heap), argv, std::nullopt, gc);
  if (!splitter0) return zw::Err(splitter0.error());
  Scoped<Object> splitter(heap, *splitter0);
  // 11-12. A = [].
  auto a0 = ops::create_array_from_list(agent, {});
  if (!a0) return zw::Err(a0.error());
  Scoped<Object> a(heap, Object::make(ValueTag::Array, a0->id()));
  uint64_t length_a = 0;
  // 13. lim.
  uint64_t lim = 0xFFFFFFFFull;
  if (!limit.get(heap).is_undefined()) {
    auto l = type_conversion::to_uint32(agent, limit.get(heap), gc);
    if (!l) return zw::Err(l.error());
    lim = *l;
  }
  // 14. lim = 0: [].
  if (lim == 0) return a.get(heap).value();
  // Appends at the end and counts in length_a, which callers compare with lim after a push.
  auto push = [&](Value v) -> JsResult<void> {
    if (auto step = regexp::loop_step(agent, length_a); !step) return step;
    return ops::create_data_property_or_throw(agent, a.get(heap), regexp::index_key(length_a++), v, gc);
  };
  // 15-16. The empty string: [S] unless the splitter matches it.
  const uint64_t size = s.get(heap).utf16_len(heap);
  // The position loop would not run at all for an empty string. Splitting "" by a comma gives one
  // empty string, while an empty pattern matches and gives an empty array.
  if (size == 0) {
    auto z = regexp::reg_exp_exec(agent, splitter.get(heap), s.get(heap), gc);
    if (!z) return zw::Err(z.error());
    if (!z->is_null()) return a.get(heap).value();
    if (auto w = push(s.get(heap).value()); !w) return zw::Err(w.error());
    return a.get(heap).value();
  }
  // A splitter that the intrinsic %RegExp% made is one that script never saw: when it is pristine
  // the position loop runs natively.
  const Value intrinsic_regexp =
      Object::make(ValueTag::BuiltinFunction, current_intrinsics(agent).reg_exp_constructor().id()).value();
  if (kept_c.get(heap).value() == intrinsic_regexp) {
    if (auto pristine = regexp::is_pristine_regexp(agent, splitter.get(heap).value())) {
      return regexp::split_matches(agent, *pristine, s.get(heap), lim, unicode);
    }
  }
  // 17-19. The position loop.
  uint64_t p = 0, q = 0;
  for (uint64_t steps = 0; q < size; ++steps) {
    if (auto step = regexp::loop_step(agent, steps); !step) return zw::Err(step.error());
    if (auto w = regexp::write_last_index(agent, splitter.get(heap), regexp::index_value(heap, q), gc); !w) {
      return zw::Err(w.error());
    }
    auto z = regexp::reg_exp_exec(agent, splitter.get(heap), s.get(heap), gc);
    if (!z) return zw::Err(z.error());
    if (z->is_null()) {
      q = regexp::advance_string_index(heap, s.get(heap), q, unicode);
      continue;
    }
    Scoped<Object> kept_z(heap, Object::from_value(*z));
    auto e0 = regexp::read_last_index(agent, splitter.get(heap), gc);
    if (!e0) return zw::Err(e0.error());
    // Script can leave lastIndex past the end, and the cap keeps p within S for the later
    // substrings.
    const uint64_t e = std::min(*e0, size);
    // An empty match at the start of the pending piece would add an empty piece without progress.
    // For "ab" and an empty pattern, q=0 gives e=0 and is skipped, q=1 gives e=1 and pushes "a",
    // and the tail is "b".
    if (e == p) {
      q = regexp::advance_string_index(heap, s.get(heap), q, unicode);
      continue;
    }
    if (auto w = push(s.get(heap).substring_utf16(heap, p, q).value()); !w) return zw::Err(w.error());
    // Equality is enough: lim is at least 1 here, and the count grows by one between checks.
    if (length_a == lim) return a.get(heap).value();
    p = e;
    auto n = ops::length_of_array_like(agent, kept_z.get(heap), gc);
    if (!n) return zw::Err(n.error());
    const uint64_t captures = *n > 0 ? static_cast<uint64_t>(*n) - 1 : 0;
    // Captures go between the pieces and count towards the limit: "a1b" split by a captured digit
    // gives "a", "1", "b". A capture that did not take part is pushed as undefined.
    for (uint64_t i = 1; i <= captures; ++i) {
      auto cap = ops::get(agent, kept_z.get(heap), regexp::index_key(i), gc);
      if (!cap) return zw::Err(cap.error());
      if (auto w = push(*cap); !w) return zw::Err(w.error());
      if (length_a == lim) return a.get(heap).value();
    }
    q = p;
  }
  // 20-22. The tail.
  if (auto w = push(s.get(heap).substring_utf16(heap, p, size).value()); !w) return zw::Err(w.error());
  return a.get(heap).value();
}

}  // namespace vemla::regexp_prototype
