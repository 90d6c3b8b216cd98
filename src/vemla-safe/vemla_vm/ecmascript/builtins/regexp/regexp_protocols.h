#pragma once
// What the symbol-keyed RegExp methods share: the receiver check, the "flags" read and the list
// that holds match results across script calls.

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_exec.h"

namespace vemla::regexp {

// ToString(Get(rx, "flags")) as bytes.
JsResult<std::string> read_flags(Agent& agent, Object rx, GcScope& gc);
// ToString(Get(o, key)).
JsResult<String> get_string(Agent& agent, Object o, PropertyKey key, GcScope& gc);
// An index key.
PropertyKey index_key(uint64_t i);
// The receiver of a protocol method: an object, else TypeError "<value> is not an object".
JsResult<Object> this_object(Agent& agent, Value v, GcScope& gc);
// Steps 1-3 of the protocol methods: the receiver must be an object, then S = ToString(string).
// Nothing is rooted on return: the caller roots both before its next step.
struct ReceiverAndString {
  Object rx;
  String s;
};
JsResult<ReceiverAndString> receiver_and_string(Agent& agent, Value this_value, Value string, GcScope& gc);
// After a global match whose text is empty: lastIndex := AdvanceStringIndex(S, ToLength(lastIndex)).
JsResult<void> advance_after_empty_match(Agent& agent, Object rx, String s, String match_str, bool full_unicode,
                                         GcScope& gc);
// Counts one step of a long loop: polls every 4,096 and checks the heap limit for a growing list.
JsResult<void> loop_step(Agent& agent, uint64_t count);
// The same for a list held in native memory, `held_bytes` long so far: the heap's headroom must
// hold the whole list (its entries become heap values or a result of that order), so a list that
// no heap charge sees stays bounded by the heap limit.
JsResult<void> loop_step(Agent& agent, uint64_t count, uint64_t held_bytes);

}  // namespace vemla::regexp
