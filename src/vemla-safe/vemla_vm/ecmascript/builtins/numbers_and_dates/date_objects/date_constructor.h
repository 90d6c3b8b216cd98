#pragma once
// The Date constructor and its statics Date.now, Date.UTC and Date.parse. Called as a function
// Date gives the current time's ToDateString; with new it makes a Date object from nothing (now),
// one value (a Date's time value, a parsed string or a number) or calendar fields in local time.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::date_constructor {

// The interpreter's direct forms, for arguments whose conversions run no script and cannot throw
// (Numbers, Strings, Booleans, undefined and null); none for any other, which the full entries
// take. They never collect.
// new Date(...) of the running realm's own %Date% (so of its %Date.prototype%) with at least one
// argument.
std::optional<Value> construct_direct(Agent& agent, std::span<const Value> arguments);
// Date.UTC(...).
std::optional<Value> utc_direct(Agent& agent, std::span<const Value> arguments);
// Date.parse(string) of a String.
std::optional<Value> parse_direct(Agent& agent, Value string);

VEMLA_FUNDAMENTAL_ENTRY(constructor)
VEMLA_FUNDAMENTAL_ENTRY(now)
VEMLA_FUNDAMENTAL_ENTRY(utc)
VEMLA_FUNDAMENTAL_ENTRY(parse)

}  // namespace vemla::date_constructor
