#pragma once
// The Date.prototype setters: setTime, the seven local-time field setters, their seven UTC
// counterparts and the legacy setYear. Each converts its arguments with ToNumber in order (the
// Date object and the arguments still to convert rooted across the conversions), replaces fields
// of the time value it read before converting, clips the result and stores it as its last step.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::date_prototype {

// The field setters by the first field they replace, in MakeDay and MakeTime's argument order
// (the interpreter's direct rows follow it). A setter replaces fields up to the end of its group:
// setMonth the month and date, setHours the hours, minutes, seconds and milliseconds.
enum class SetterField : uint8_t { FullYear, Month, Date, Hours, Minutes, Seconds, Milliseconds };

// setTime and the field setters (local or UTC) on a Date object when each argument they convert
// is a Number or undefined, so that ToNumber runs no script: the time value stored and returned.
// None, with nothing stored, for any other argument. The interpreter's direct calls and the
// entries' own first step.
std::optional<Value> set_time_direct(Agent& agent, Date date, std::span<const Value> arguments);
std::optional<Value> set_field_direct(Agent& agent, Date date, SetterField first, bool local,
                                      std::span<const Value> arguments);

VEMLA_FUNDAMENTAL_ENTRY(set_time)
VEMLA_FUNDAMENTAL_ENTRY(set_milliseconds)
VEMLA_FUNDAMENTAL_ENTRY(set_seconds)
VEMLA_FUNDAMENTAL_ENTRY(set_minutes)
VEMLA_FUNDAMENTAL_ENTRY(set_hours)
VEMLA_FUNDAMENTAL_ENTRY(set_date)
VEMLA_FUNDAMENTAL_ENTRY(set_month)
VEMLA_FUNDAMENTAL_ENTRY(set_full_year)
VEMLA_FUNDAMENTAL_ENTRY(set_utc_milliseconds)
VEMLA_FUNDAMENTAL_ENTRY(set_utc_seconds)
VEMLA_FUNDAMENTAL_ENTRY(set_utc_minutes)
VEMLA_FUNDAMENTAL_ENTRY(set_utc_hours)
VEMLA_FUNDAMENTAL_ENTRY(set_utc_date)
VEMLA_FUNDAMENTAL_ENTRY(set_utc_month)
VEMLA_FUNDAMENTAL_ENTRY(set_utc_full_year)
// Annex B setYear: a year of 0 to 99 means 1900 to 1999.
VEMLA_FUNDAMENTAL_ENTRY(set_year)

}  // namespace vemla::date_prototype
