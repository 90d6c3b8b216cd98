#pragma once
// The string forms of Date.prototype (toString, toDateString, toTimeString, toUTCString,
// toISOString and the three locale forms, which without an internationalisation library give the
// plain forms), toJSON and [Symbol.toPrimitive], and the text routines behind them: ToDateString,
// DateString, TimeString and TimeZoneString. Each text is built in one owned buffer.

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::date_prototype {

// ToDateString(tv): "Invalid Date" for NaN, else DateString, TimeString and TimeZoneString of the
// local time ("Thu Jan 01 1970 01:00:00 GMT+0100").
std::string date_time_string(Agent& agent, double tv);
// DateString(t) of a local time value: "Thu Jan 01 1970".
std::string date_string(double t);
// TimeString(t): "01:00:00 GMT".
std::string time_string(double t);
// TimeZoneString(tv) of a UTC time value: "+0100".
std::string time_zone_string(Agent& agent, double tv);
// toUTCString's text of a valid time value: "Thu, 01 Jan 1970 00:00:00 GMT".
std::string utc_string(double tv);
// toISOString's text of a valid time value: "1970-01-01T00:00:00.000Z".
std::string iso_string(double tv);

VEMLA_FUNDAMENTAL_ENTRY(to_string)
VEMLA_FUNDAMENTAL_ENTRY(to_date_string)
VEMLA_FUNDAMENTAL_ENTRY(to_time_string)
VEMLA_FUNDAMENTAL_ENTRY(to_utc_string)
VEMLA_FUNDAMENTAL_ENTRY(to_iso_string)
VEMLA_FUNDAMENTAL_ENTRY(to_json)
VEMLA_FUNDAMENTAL_ENTRY(to_locale_string)
VEMLA_FUNDAMENTAL_ENTRY(to_locale_date_string)
VEMLA_FUNDAMENTAL_ENTRY(to_locale_time_string)
VEMLA_FUNDAMENTAL_ENTRY(to_primitive)

}  // namespace vemla::date_prototype
