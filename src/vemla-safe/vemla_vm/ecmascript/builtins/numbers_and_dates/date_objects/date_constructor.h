#pragma once
// The Date constructor and its statics Date.now, Date.UTC and Date.parse. Called as a function
// Date gives the current time's ToDateString; with new it makes a Date object from nothing (now),
// one value (a Date's time value, a parsed string or a number) or calendar fields in local time.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::date_constructor {

VEMLA_FUNDAMENTAL_ENTRY(constructor)
VEMLA_FUNDAMENTAL_ENTRY(now)
VEMLA_FUNDAMENTAL_ENTRY(utc)
VEMLA_FUNDAMENTAL_ENTRY(parse)

}  // namespace vemla::date_constructor
