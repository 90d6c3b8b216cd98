#pragma once
// The string forms of Date.prototype (toString, toDateString, toTimeString, toUTCString,
// toISOString and the three locale forms, which without an internationalisation library give the
// plain forms), toJSON and [Symbol.toPrimitive], and the text routines behind them: ToDateString,
// DateString, TimeString and TimeZoneString. Each text is written into one fixed buffer on the
// stack and becomes a string in one step.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::date_prototype {

// A date text in a fixed buffer. Years lie within -271821 to 275760, so the longest form,
// ToDateString's "Sat Sep 13 275760 00:00:00 GMT+0000", takes 35 bytes; the buffer holds 48.
class DateText {
 public:
  std::string_view view() const { return {bytes_, len_}; }
  std::string str() const { return std::string(view()); }

  // Room for n more bytes, written by the caller: a fixed-width form in one pass. Null when the
  // buffer has no such room (no form of a valid time value gets there).
  char* extend(size_t n) {
    if (n > kCapacity - len_) return nullptr;
    char* const at = bytes_ + len_;
    len_ += n;
    return at;
  }
  // Bytes past the buffer's end are dropped (no field of a valid time value gets there).
  void put(char c) {
    if (len_ < kCapacity) bytes_[len_++] = c;
  }
  void put(std::string_view s) {
    for (char c : s) put(c);
  }
  void put(const DateText& other) { put(other.view()); }
  // The decimal digits of |n|, padded on the left with "0" to `width`.
  void put_padded(int64_t n, unsigned width) {
    const uint64_t v = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    unsigned count = 1;
    for (uint64_t rest = v / 10; rest != 0; rest /= 10) ++count;
    put_digits(v, count < width ? width : count);
  }
  // Exactly `count` decimal digits of v (its value below 10^count), from the last back two at a
  // time: the fields of a clock, whose widths are fixed.
  void put_digits(uint64_t v, unsigned count) {
    if (count > kCapacity - len_) return;
    char* const start = bytes_ + len_;
    unsigned i = count;
    for (; i >= 2; i -= 2, v /= 100) {
      const auto pair = static_cast<unsigned>(v % 100);
      start[i - 2] = static_cast<char>('0' + pair / 10);
      start[i - 1] = static_cast<char>('0' + pair % 10);
    }
    if (i == 1) start[0] = static_cast<char>('0' + v % 10);
    len_ += count;
  }

 private:
  static constexpr size_t kCapacity = 48;
  char bytes_[kCapacity];
  size_t len_ = 0;
};

// ToDateString(tv): "Invalid Date" for NaN, else DateString, TimeString and TimeZoneString of the
// local time ("Thu Jan 01 1970 01:00:00 GMT+0100").
DateText date_time_string(Agent& agent, double tv);
// DateString(t) of a local time value: "Thu Jan 01 1970".
DateText date_string(double t);
// TimeString(t): "01:00:00 GMT".
DateText time_string(double t);
// TimeZoneString(tv) of a UTC time value: "+0100".
DateText time_zone_string(Agent& agent, double tv);
// toUTCString's text of a valid time value: "Thu, 01 Jan 1970 00:00:00 GMT".
DateText utc_string(double tv);
// toISOString's text of a valid time value: "1970-01-01T00:00:00.000Z".
DateText iso_string(double tv);

// The interpreter's direct forms of toISOString and toUTCString: a Date receiver (a valid one for
// toISOString), else none for the full entries. They never collect.
std::optional<Value> to_iso_string_direct(Agent& agent, Value receiver);
std::optional<Value> to_utc_string_direct(Agent& agent, Value receiver);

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
