// RegExp.prototype[Symbol.match] (ECMAScript 22.2.6.8) and the helpers of the protocol methods.
#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_native_loops.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_protocols.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::regexp {

namespace ops = operations_on_objects;

// The property is read with an ordinary Get, so a getter on rx can run script here. The letters
// come back as a native copy, which callers can go on searching after later calls without rooting
// a heap string.
JsResult<std::string> read_flags(Agent& agent, Object rx, GcScope& gc) {
  auto s = get_string(agent, rx, PropertyKey::from_static_str(agent.heap(), "flags"), gc);
  if (!s) return zw::Err(s.error());
  return s->to_string_lossy(agent.heap());
}

// Both steps can run script: a getter in the Get, then toString or valueOf in ToString. A caller
// must therefore root the objects it still needs afterwards, and the String it gets back is not
// rooted either.
JsResult<String> get_string(Agent& agent, Object o, PropertyKey key, GcScope& gc) {
  auto v = ops::get(agent, o, key, gc);
  if (!v) return zw::Err(v.error());
  return type_conversion::to_string(agent, *v, gc);
}

// The conversion is dereferenced without a test, so i must be a number that try_from_u64 accepts;
// the calls below pass 0 or a running match count.
PropertyKey index_key(uint64_t i) { return *PropertyKey::try_from_u64(i); }

// A primitive receiver is refused, not wrapped in an object; the error text names the value
// through string_repr.
JsResult<Object> this_object(Agent& agent, Value v, GcScope& gc) {
  if (v.is_object()) return Object::from_value(v);
  String text = type_conversion::string_repr(agent, v, gc);
  return zw::Err(agent.throw_exception(ErrorKind::TypeError, text.to_string_lossy(agent.heap()) + " is not an object"));
}

// The receiver is tested before the argument is converted, so a bad receiver throws before the
// argument's toString can run. The pair returned is not rooted: both callers below put it into
// Scoped handles at once.
JsResult<ReceiverAndString> receiver_and_string(Agent& agent, Value this_value, Value string, GcScope& gc) {
  auto rx = this_object(agent, this_value, gc);
  if (!rx) return zw::Err(rx.error());
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // ToString below may run script and collect, so the receiver is rooted across it and read back
  // from the handle.
  Scoped<Object> kept(heap, *rx);
  auto s = type_conversion::to_string(agent, string, gc);
  if (!s) return zw::Err(s.error());
  return ReceiverAndString{kept.get(heap), *s};
}

// Without this step a global loop would find the same empty match at the same place for ever. A
// non-empty match returns at once, since its exec has already moved on. For an empty match at
// lastIndex 2 the next index is 3, or 4 when full_unicode is set and a surrogate pair starts at 2.
JsResult<void> advance_after_empty_match(Agent& agent, Object rx, String s, String match_str, bool full_unicode,
                                         GcScope& gc) {
  if (!match_str.is_empty_string()) return zw::Ok();
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> kept_rx(heap, rx);
  Scoped<String> kept_s(heap, s);
  // lastIndex is read again from rx rather than taken from the match, because a script exec may
  // have set it to something else. The read can run valueOf, which is why rx and s are rooted
  // above.
  auto this_index = read_last_index(agent, rx, gc);
  if (!this_index) return zw::Err(this_index.error());
  const uint64_t next = advance_string_index(heap, kept_s.get(heap), *this_index, full_unicode);
  return write_last_index(agent, kept_rx.get(heap), index_value(heap, next), gc);
}

// Does its work at counts 4095, 8191 and so on and returns at once for the rest, count 0 included.
// An error from the heap check or the poll must end the caller's loop.
JsResult<void> loop_step(Agent& agent, uint64_t count) {
  if (count % 4096 != 4095) return zw::Ok();
  auto room = agent.check_heap_limit(4096 * sizeof(Value));
  if (!room) return room;
  return agent.poll_interrupt_now();
}

JsResult<void> loop_step(Agent& agent, uint64_t count, uint64_t held_bytes) {
  if (count % 4096 != 4095) return zw::Ok();
  // A native list that has outgrown 4,096 Values asks for room of its own size; a smaller one, or
  // an empty one with held_bytes 0, still asks for the fixed amount.
  auto room = agent.check_heap_limit(std::max<uint64_t>(held_bytes, 4096 * sizeof(Value)));
  if (!room) return room;
  return agent.poll_interrupt_now();
}

}  // namespace vemla::regexp

namespace vemla::regexp_prototype {

namespace ops = operations_on_objects;
using fundamental::arg;

// Takes one of three routes: the native loop for a pristine global RegExp, a single RegExpExec
// without "g", or the general loop, where exec and the property reads may run script. The pristine
// test comes after ToString of the argument, since that script could have changed the RegExp.
JsResult<Value> symbol_match(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                             GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-3. rx must be an object; S = ToString(string).
  auto operands = regexp::receiver_and_string(agent, this_value, arg(arguments, 0), gc);
  if (!operands) return zw::Err(operands.error());
  NativeScope scope(heap);
  Scoped<Object> rx(heap, operands->rx);
  Scoped<String> s(heap, operands->s);
  // A global pristine RegExp: reading "flags", lastIndex and "exec" runs no script, so the exec
  // loop runs natively over match positions.
  if (auto pristine = regexp::is_pristine_regexp(agent, rx.get(heap).value())) {
    const uint8_t f = regexp::record(heap, *pristine).flags;
    // A pristine RegExp without "g" falls through to the general steps and their single exec.
    if ((f & regexp::kGlobal) != 0) {
      const bool full_unicode = (f & (regexp::kUnicode | regexp::kUnicodeSets)) != 0;
      // lastIndex is not reset here because global_match_texts sets it to 0 itself before it
      // collects matches.
      return regexp::global_match_texts(agent, *pristine, s.get(heap), full_unicode);
    }
  }
  // 4-5. flags = ToString(Get(rx, "flags")); without "g" one RegExpExec.
  auto flags = regexp::read_flags(agent, rx.get(heap), gc);
  if (!flags) return zw::Err(flags.error());
  // This route returns the whole result object of one exec, captures included, and does not reset
  // lastIndex first.
  if (flags->find('g') == std::string::npos) return regexp::reg_exp_exec(agent, rx.get(heap), s.get(heap), gc);
  const bool full_unicode = flags->find('u') != std::string::npos || flags->find('v') != std::string::npos;
  // 6. Set(rx, "lastIndex", 0, true).
  if (auto w = regexp::write_last_index(agent, rx.get(heap), Value::integer(0), gc); !w) return zw::Err(w.error());
  auto a0 = ops::create_array_from_list(agent, {});
  if (!a0) return zw::Err(a0.error());
  // Later steps can run script and collect, so the growing array is reached through this handle
  // each time.
  Scoped<Object> a(heap, Object::make(ValueTag::Array, a0->id()));
  // 7. Each match's text, advancing past empty matches.
  for (uint64_t n = 0;; ++n) {
    if (auto step = regexp::loop_step(agent, n); !step) return zw::Err(step.error());
    auto result = regexp::reg_exp_exec(agent, rx.get(heap), s.get(heap), gc);
    if (!result) return zw::Err(result.error());
    // Only a null result ends the loop without an error. With n still 0 nothing matched, and the
    // answer is null rather than an empty array.
    if (result->is_null()) return n == 0 ? Value::null() : a.get(heap).value();
    auto match_str = regexp::get_string(agent, Object::from_value(*result), regexp::index_key(0), gc);
    if (!match_str) return zw::Err(match_str.error());
    // This defines an own property instead of assigning one, so a setter on Array.prototype is not
    // called.
    auto put = ops::create_data_property_or_throw(agent, a.get(heap), regexp::index_key(n), match_str->value(), gc);
    if (!put) return zw::Err(put.error());
    auto advanced = regexp::advance_after_empty_match(agent, rx.get(heap), s.get(heap), *match_str, full_unicode, gc);
    if (!advanced) return zw::Err(advanced.error());
  }
}

}  // namespace vemla::regexp_prototype

namespace vemla::regexp_prototype {

// RegExp.prototype[Symbol.matchAll] (ECMAScript 22.2.6.9).
JsResult<Value> symbol_match_all(Agent& agent, Value this_value, std::span<const Value> arguments,
                                 std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-3. R must be an object; S = ToString(string).
  auto operands = regexp::receiver_and_string(agent, this_value, arg(arguments, 0), gc);
  if (!operands) return zw::Err(operands.error());
  NativeScope scope(heap);
  Scoped<Object> r(heap, operands->rx);
  Scoped<String> s(heap, operands->s);
  // 4. C = SpeciesConstructor(R, %RegExp%).
  auto c = ops::species_constructor(agent, r.get(heap), ProtoIntrinsics::RegExp, gc);
  if (!c) return zw::Err(c.error());
  // Reading "flags" next can run a getter, so the constructor is rooted before it is used.
  Scoped<Object> kept_c(heap, *c);
  // 5. flags = ToString(Get(R, "flags")).
  auto flags = regexp::get_string(agent, r.get(heap), PropertyKey::from_static_str(heap, "flags"), gc);
  if (!flags) return zw::Err(flags.error());
  // The letters are copied before Construct runs script. The iterator's global and unicode
  // settings come from this string, not from the flags the new matcher reports.
  const std::string letters = flags->to_string_lossy(heap);
  // 6. matcher = Construct(C, « R, flags »).
  const Value argv[2] = {r.get(heap).value(), flags->value()};
  // The iterator works on this newly constructed matcher, so its steps write the matcher's
  // lastIndex. With %RegExp% as the constructor, R's own lastIndex stays as it was.
  auto matcher0 = ops::construct(agent, kept_c.get(heap), argv, std::nullopt, gc);
  if (!matcher0) return zw::Err(matcher0.error());
  Scoped<Object> matcher(heap, *matcher0);
  // 7-8. lastIndex = ToLength(Get(R, "lastIndex")); Set(matcher, "lastIndex", lastIndex, true).
  auto last_index = regexp::read_last_index(agent, r.get(heap), gc);
  if (!last_index) return zw::Err(last_index.error());
  // Iteration starts where R stands: with R.lastIndex at 3, a global matcher begins its search at
  // 3.
  auto w = regexp::write_last_index(agent, matcher.get(heap), regexp::index_value(heap, *last_index), gc);
  if (!w) return zw::Err(w.error());
  // 9-13. CreateRegExpStringIterator(matcher, S, global, fullUnicode).
  RegExpStringIteratorRecord rec;
  // The record is filled from the handles only now, after the last step that can run script,
  // because rec itself roots nothing.
  rec.string = s.get(heap).value();
  rec.regexp = matcher.get(heap).value();
  rec.global = letters.find('g') != std::string::npos;
  rec.unicode = letters.find('u') != std::string::npos || letters.find('v') != std::string::npos;
  const RegExpStringIterator it = records::create_reg_exp_string_iterator(heap, rec);
  return Value::heap(ValueTag::RegExpStringIterator, it.id());
}

}  // namespace vemla::regexp_prototype

namespace vemla::regexp_string_iterator_prototype {

namespace ops = operations_on_objects;

namespace {

// The reference points into the heap's list of records, so it is looked up again after a step that
// may run script or add iterators, not held across it.
RegExpStringIteratorRecord& iterator_record(Heap& heap, Value v) {
  auto& list = heap.kinds().reg_exp_string_iterators;
  return list[heap.record_index(RegExpStringIterator::from_id(v.heap_id()), list.size(), "RegExpStringIterator")];
}

JsResult<Value> result(Agent& agent, Value value, bool done) {
  auto o = operations_on_iterator_objects::create_iter_result_object(agent, value, done);
  if (!o) return zw::Err(o.error());
  return o->value();
}

// next for an iterator whose RegExp has the built-in exec and keeps lastIndex in its record:
// the steps of next_direct run no script and collect nothing (nothing needs rooting), and the
// match's text is empty exactly when its positions are equal. None for any other RegExp.
std::optional<JsResult<std::optional<Value>>> next_builtin(Agent& agent, RegExpStringIterator it, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value this_value = Value::heap(ValueTag::RegExpStringIterator, it.id());
  const RegExpStringIteratorRecord& rec = iterator_record(heap, this_value);
  // The settings are copied out of the record, so nothing below depends on the reference once the
  // exec has run.
  const bool global = rec.global, unicode = rec.unicode;
  const String s = *String::try_from(rec.string);
  const std::optional<RegExp> r = regexp::has_builtin_exec(agent, rec.regexp);
  // The outer nullopt means "not handled here", and next_direct goes on with the general steps. An
  // inner empty optional, as returned for a null match, means the iterator has finished.
  if (!r || regexp::record(heap, *r).backing != 0) return std::nullopt;
  // The iterator's id ties the matches found ahead to this iterator; a non-global one makes a
  // single run and has no use for them.
  auto match = global ? regexp::reg_exp_builtin_exec_for_iterator(agent, *r, s, it.id(), unicode, gc)
                      : regexp::reg_exp_builtin_exec(agent, *r, s, gc);
  if (!match) return zw::Err(match.error());
  // A non-global iterator is marked done together with its one match, so the following call ends
  // without another exec. An error above leaves done unset.
  if (match->is_null() || !global) iterator_record(heap, this_value).done = true;
  if (match->is_null()) return std::optional<Value>();
  // These positions last only until the next RegExp run, so they are read before anything else can
  // match.
  const std::span<const uint32_t> at = regexp::last_builtin_match();
  if (global && at[0] == at[1]) {
    // An empty match moves lastIndex on (AdvanceStringIndex), still in the record: a string's
    // length keeps it below the record's limit.
    RegExpRecord& kept = regexp::record_mut(heap, *r);
    const uint64_t this_index = kept.last_index == kLastIndexElsewhere ? 0 : kept.last_index;
    const uint64_t next = regexp::advance_string_index(heap, s, this_index, unicode);
    // The test comes before the narrowing to 32 bits, and it refuses the marker value too, which
    // stored as an index would be read back as 0.
    if (next >= kLastIndexElsewhere) vemla::engine_fault("RegExp String Iterator: lastIndex past the string length limit");
    kept.last_index = static_cast<uint32_t>(next);
  }
  return std::optional<Value>(*match);
}

}  // namespace

// Gives the match without building a {value, done} object; an empty optional means done. Once done
// is set, later calls return at the test below and leave the RegExp alone.
JsResult<std::optional<Value>> next_direct(Agent& agent, RegExpStringIterator it, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value this_value = Value::heap(ValueTag::RegExpStringIterator, it.id());
  // 4. Done: {undefined, true}.
  if (iterator_record(heap, this_value).done) return std::optional<Value>();
  // A RegExp with the built-in exec and lastIndex in its record: the steps below run no script
  // and collect nothing (nothing needs rooting), and the match's text is empty exactly when its
  // positions are equal.
  if (auto fast = next_builtin(agent, it, gc)) return *fast;
  NativeScope scope(heap);
  Scoped<> o(heap, this_value);
  const RegExpStringIteratorRecord& rec = iterator_record(heap, this_value);
  Scoped<Object> r(heap, Object::from_value(rec.regexp));
  Scoped<String> s(heap, *String::try_from(rec.string));
  // Regexp, string and settings are all taken out of the record before RegExpExec, which may run
  // script and leave rec stale.
  const bool global = rec.global, unicode = rec.unicode;
  // 5-8. match = RegExpExec(R, S).
  auto match = regexp::reg_exp_exec(agent, r.get(heap), s.get(heap), gc);
  if (!match) return zw::Err(match.error());
  if (match->is_null()) {
    iterator_record(heap, o.get(heap)).done = true;
    return std::optional<Value>();
  }
  // Reading property "0" and moving lastIndex can both run script, so the match to be returned is
  // rooted until the end.
  Scoped<> kept_match(heap, *match);
  // 9. Not global: this match, then done.
  if (!global) {
    iterator_record(heap, o.get(heap)).done = true;
    return std::optional<Value>(kept_match.get(heap));
  }
  // 10. Global: an empty match advances lastIndex.
  auto match_str = regexp::get_string(agent, Object::from_value(*match), regexp::index_key(0), gc);
  if (!match_str) return zw::Err(match_str.error());
  auto advanced = regexp::advance_after_empty_match(agent, r.get(heap), s.get(heap), *match_str, unicode, gc);
  if (!advanced) return zw::Err(advanced.error());
  return std::optional<Value>(kept_match.get(heap));
}

// %RegExpStringIteratorPrototype%.next (ECMAScript 22.2.9.2.1).
JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  // 1-3. O must be a RegExp String Iterator.
  if (!this_value.is_object()) return zw::Err(regexp::type_error(agent, "O is not an object"));
  if (this_value.tag() != ValueTag::RegExpStringIterator) {
    return zw::Err(regexp::type_error(agent, "O is not an RegExp String Iterator object"));
  }
  auto step = next_direct(agent, RegExpStringIterator::from_id(this_value.heap_id()), gc);
  if (!step) return zw::Err(step.error());
  // A non-global iterator with one match thus gives {match, false} first and {undefined, true} on
  // the next call.
  return result(agent, step->value_or(Value::undefined()), !step->has_value());
}

}  // namespace vemla::regexp_string_iterator_prototype
