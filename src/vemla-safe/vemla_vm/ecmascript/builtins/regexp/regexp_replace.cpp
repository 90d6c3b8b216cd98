// RegExp.prototype[Symbol.replace] (ECMAScript 22.2.6.11).
#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/get_substitution.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_native_loops.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_protocols.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::regexp_prototype {

namespace ops = operations_on_objects;
using fundamental::arg;

// Replaces matches of a regular expression in a string with template text or with what a callback
// returns. The operands and the replacement are converted first, and a pristine receiver then goes
// to the native loops. Any other receiver takes two passes: the first runs exec and stores every
// result object in a rooted array, the second reads those objects and appends text to one output.
// Collecting first means a callback cannot influence which matches are found. Calls that take gc
// can run script or collect, so values needed afterwards sit in Scoped handles and are read again
// through get(heap).
JsResult<Value> symbol_replace(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                               GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // Rooted before the operands are converted, because ToString of the first argument can run
  // script and collect.
  Scoped<> replace_value(heap, arg(arguments, 1));
  // 1-3. rx must be an object; S = ToString(string).
  auto operands = regexp::receiver_and_string(agent, this_value, arg(arguments, 0), gc);
  if (!operands) return zw::Err(operands.error());
  Scoped<Object> rx(heap, operands->rx);
  Scoped<String> s(heap, operands->s);
  // Counted in UTF-16 code units, the unit of every position below. S never changes, so the length
  // holds for the whole call.
  const uint64_t length_s = operands->s.utf16_len(heap);
  // 5-6. A callable replacer, else the template text.
  const bool functional = replace_value.get(heap).is_function();
  std::string replacement_template;
  if (!functional) {
    auto t = type_conversion::to_string(agent, replace_value.get(heap), gc);
    if (!t) return zw::Err(t.error());
    // The template is copied out of the heap, so it needs no root during later calls. It is
    // converted once, even if nothing matches.
    replacement_template = regexp::bytes_of(heap, *t);
  }
  // A pristine RegExp: reading "flags", lastIndex and "exec" runs no script, so the exec loop runs
  // natively over match positions.
  if (auto pristine = regexp::is_pristine_regexp(agent, rx.get(heap).value())) {
    const uint8_t f = regexp::record(heap, *pristine).flags;
    const bool global = (f & regexp::kGlobal) != 0;
    if (global) regexp::record_mut(heap, *pristine).last_index = 0;
    const bool full_unicode = (f & (regexp::kUnicode | regexp::kUnicodeSets)) != 0;
    // A template can be written out while matching goes on. With a callable, all matches are
    // collected before the first callback gets a chance to change the RegExp.
    if (!functional) {
      return regexp::replace_streamed(agent, *pristine, s.get(heap), global, full_unicode, replacement_template, gc);
    }
    auto matches = regexp::collect_matches(agent, *pristine, s.get(heap), global, full_unicode);
    if (!matches) return zw::Err(matches.error());
    return regexp::replace_matches(agent, s.get(heap), *matches, replace_value.get(heap), gc);
  }
  // 7-10. flags; a global replace starts at lastIndex 0.
  auto flags = regexp::read_flags(agent, rx.get(heap), gc);
  if (!flags) return zw::Err(flags.error());
  // Flags come from the string the receiver reports, not from a record, so "gv" gives both a
  // global and a full-unicode replace.
  const bool global = flags->find('g') != std::string::npos;
  const bool full_unicode = flags->find('u') != std::string::npos || flags->find('v') != std::string::npos;
  if (global) {
    if (auto w = regexp::write_last_index(agent, rx.get(heap), Value::integer(0), gc); !w) return zw::Err(w.error());
  }
  // 11-12. The results, in a rooted array.
  auto list0 = ops::create_array_from_list(agent, {});
  if (!list0) return zw::Err(list0.error());
  Scoped<Object> results(heap, Object::make(ValueTag::Array, list0->id()));
  uint64_t count = 0;
  for (;;) {
    // A script's exec may never return null, so each pass goes through loop_step, whose error ends
    // the loop.
    if (auto step = regexp::loop_step(agent, count); !step) return zw::Err(step.error());
    auto result = regexp::reg_exp_exec(agent, rx.get(heap), s.get(heap), gc);
    if (!result) return zw::Err(result.error());
    if (result->is_null()) break;
    // Rooted because storing the result and reading its element 0 both take gc before the
    // empty-match step is over.
    Scoped<> kept_result(heap, *result);
    auto put = ops::create_data_property_or_throw(agent, results.get(heap), regexp::index_key(count++), *result, gc);
    if (!put) return zw::Err(put.error());
    if (!global) break;
    auto match_str = regexp::get_string(agent, Object::from_value(kept_result.get(heap)), regexp::index_key(0), gc);
    if (!match_str) return zw::Err(match_str.error());
    // An empty match leaves lastIndex where it was, and the next exec would find it again. With
    // the step, an empty pattern with "g" on "ab" matches at 0, 1 and 2 and then ends. Under
    // full_unicode a surrogate pair is stepped over as one.
    auto advanced = regexp::advance_after_empty_match(agent, rx.get(heap), s.get(heap), *match_str, full_unicode, gc);
    if (!advanced) return zw::Err(advanced.error());
  }
  // 13-15. Each result's replacement.
  regexp::ResultText out(agent);
  // The end of the last replaced match: all of S before this position is already accounted for in
  // out. It never moves back.
  uint64_t next_source_position = 0;
  for (uint64_t k = 0; k < count; ++k) {
    auto r0 = ops::get(agent, results.get(heap), regexp::index_key(k), gc);
    if (!r0) return zw::Err(r0.error());
    Scoped<Object> result(heap, Object::from_value(*r0));
    auto result_length = ops::length_of_array_like(agent, result.get(heap), gc);
    if (!result_length) return zw::Err(result_length.error());
    // The length counts the whole match as well, so 3 means two captures. A length of 0 is tested
    // first because subtracting 1 would wrap to a huge unsigned count.
    const uint64_t n_captures = *result_length > 0 ? static_cast<uint64_t>(*result_length) - 1 : 0;
    auto matched = regexp::get_string(agent, result.get(heap), regexp::index_key(0), gc);
    if (!matched) return zw::Err(matched.error());
    Scoped<String> kept_matched(heap, *matched);
    const uint64_t match_length = matched->utf16_len(heap);
    auto index = ops::get(agent, result.get(heap), PropertyKey::from_static_str(heap, "index"), gc);
    if (!index) return zw::Err(index.error());
    auto position0 = type_conversion::to_integer_or_infinity(agent, *index, gc);
    if (!position0) return zw::Err(position0.error());
    // The index may come from a script's result object, so it is forced into S: with a length of
    // 3, -5 becomes 0 and 100 becomes 3. This keeps the ranges passed to append_range within the
    // string.
    const uint64_t position = static_cast<uint64_t>(std::clamp<int64_t>(*position0, 0, static_cast<int64_t>(length_s)));
    // Captures: script values become texts (undefined stays none); a rooted array keeps them for
    // the replacer's arguments.
    std::vector<std::optional<std::string>> capture_texts;
    auto caps0 = ops::create_array_from_list(agent, {});
    if (!caps0) return zw::Err(caps0.error());
    Scoped<Object> captures(heap, Object::make(ValueTag::Array, caps0->id()));
    for (uint64_t n = 1; n <= n_captures; ++n) {
      if (auto step = regexp::loop_step(agent, n); !step) return zw::Err(step.error());
      auto cap = ops::get(agent, result.get(heap), regexp::index_key(n), gc);
      if (!cap) return zw::Err(cap.error());
      Value c = *cap;
      if (!c.is_undefined()) {
        auto text = type_conversion::to_string(agent, c, gc);
        if (!text) return zw::Err(text.error());
        // The converted string replaces the original value, so a callback receives text even where
        // exec supplied a number or an object.
        c = text->value();
        // The bytes are copied before the next call that can collect, since a collection may move
        // the string.
        capture_texts.emplace_back(std::string(heap.string_bytes(c)));
      } else {
        capture_texts.emplace_back(std::nullopt);
      }
      // Captures count from 1 in the result but from 0 in this array, so capture 1 lands in
      // element 0.
      auto put = ops::create_data_property_or_throw(agent, captures.get(heap), regexp::index_key(n - 1), c, gc);
      if (!put) return zw::Err(put.error());
    }
    auto named0 = ops::get(agent, result.get(heap), PropertyKey::from_static_str(heap, "groups"), gc);
    if (!named0) return zw::Err(named0.error());
    Scoped<> named(heap, *named0);
    String replacement;
    if (functional) {
      std::vector<Value> argv;
      // The four extra places are for the match, the position, S and the optional groups object:
      // two captures with groups make six arguments.
      argv.reserve(n_captures + 4);
      argv.push_back(kept_matched.get(heap).value());
      for (uint64_t n = 0; n < n_captures; ++n) {
        auto c = ops::get(agent, captures.get(heap), regexp::index_key(n), gc);
        if (!c) return zw::Err(c.error());
        argv.push_back(*c);
      }
      argv.push_back(regexp::index_value(heap, position));
      argv.push_back(s.get(heap).value());
      if (!named.get(heap).is_undefined()) argv.push_back(named.get(heap));
      auto repl = ops::call(agent, replace_value.get(heap), Value::undefined(), argv, gc);
      if (!repl) return zw::Err(repl.error());
      auto text = type_conversion::to_string(agent, *repl, gc);
      if (!text) return zw::Err(text.error());
      // The callback has run and its result has been converted by now, so their effects happen
      // even for an overlapping match. With next_source_position at 4 and a match at 2, only the
      // text is dropped.
      if (position >= next_source_position) {
        if (auto a = out.append_range(s.get(heap), next_source_position, position); !a) return zw::Err(a.error());
        if (auto a = out.append(*text); !a) return zw::Err(a.error());
      }
    } else {
      if (!named.get(heap).is_undefined()) {
        // Template group names are looked up on an object, so a primitive is wrapped and null
        // fails with an error. Undefined is left alone and means there are no named groups.
        auto o = type_conversion::to_object(agent, named.get(heap));
        if (!o) return zw::Err(o.error());
        named.replace(heap, o->value());
      }
      // The preceding text goes first, then the substitution straight into the result.
      if (position >= next_source_position) {
        if (auto a = out.append_range(s.get(heap), next_source_position, position); !a) return zw::Err(a.error());
        const std::string matched_text(regexp::bytes_of(heap, kept_matched.get(heap)));
        regexp::Substitution sub{matched_text, match_length, position, capture_texts, named.get(heap), replacement_template};
        // S is passed as a function that reads the handle, so the current string can be fetched
        // again after a group read has run script.
        auto g = regexp::get_substitution(agent, sub, [&] { return s.get(heap); }, out, gc);
        if (!g) return zw::Err(g.error());
      } else {
        // The substitution still runs (its group reads are observable) but its text is dropped.
        regexp::ResultText dropped(agent);
        const std::string matched_text(regexp::bytes_of(heap, kept_matched.get(heap)));
        regexp::Substitution sub{matched_text, match_length, position, capture_texts, named.get(heap), replacement_template};
        auto g = regexp::get_substitution(agent, sub, [&] { return s.get(heap); }, dropped, gc);
        if (!g) return zw::Err(g.error());
      }
    }
    (void)replacement;
    // In "abc" with "b" matched at 1, "a" and the replacement are written and this becomes 2,
    // leaving "c" for the tail. An overlapping match leaves it unchanged.
    if (position >= next_source_position) next_source_position = position + match_length;
  }
  // 16. The rest of S.
  if (next_source_position < length_s) {
    if (auto a = out.append_range(s.get(heap), next_source_position, length_s); !a) return zw::Err(a.error());
  }
  return out.finish().value();
}

}  // namespace vemla::regexp_prototype
