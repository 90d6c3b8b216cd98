#pragma once
// The entry point of every behaviour (behaviours.h): what a realm's function records point at.
// A behaviour whose built-in has landed runs its module's entry point; every other one shares the
// entry that throws TypeError "<behaviour name> is not available yet". The built-in modules hand
// their entry points in through the one list in behaviour_entries.cpp.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviours.h"

namespace vemla::realm {

// The record a function of this behaviour points at (one per behaviour, fixed for the process).
const BuiltinBehaviour& behaviour_entry(Behaviour b);
// Which behaviour a function record's entry is, or none for an entry made outside the tables (a
// test's function, a bound or host function).
std::optional<Behaviour> behaviour_of(const BuiltinBehaviour* entry);
// Whether the behaviour's built-in has landed (it does not throw "not available yet").
bool behaviour_available(Behaviour b);

}  // namespace vemla::realm
