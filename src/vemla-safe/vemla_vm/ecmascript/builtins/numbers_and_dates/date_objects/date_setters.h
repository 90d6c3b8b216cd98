#pragma once
// The Date.prototype setters: setTime, the seven local-time field setters, their seven UTC
// counterparts and the legacy setYear. Each converts its arguments with ToNumber in order (the
// Date object and the arguments still to convert rooted across the conversions), replaces fields
// of the time value it read before converting, clips the result and stores it as its last step.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::date_prototype {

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
