/*
 * Keeps a Date's time value in its heap record, where an invalid date is stored as kInvalidTime
 * and handed to callers as an empty optional. The record also caches one local offset, which holds
 * only for the time stored beside it, and can be linked once to a backing object.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/date/date.h"

#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::date {

namespace {

DateRecord& record(Heap& heap, Date d) {
  auto& v = heap.kinds().dates;
  return v[heap.record_index(d, v.size(), "Date")];
}

int64_t stored(std::optional<int64_t> time) {
  // INT64_MAX is the invalid mark; no valid time value comes near it (|t| <= 8.64e15).
  if (time && *time == kInvalidTime) vemla::engine_fault("Date time value collides with the invalid mark");
  return time.value_or(kInvalidTime);
}

}  // namespace

Date create(Heap& heap, std::optional<int64_t> time) { return records::create_date(heap, DateRecord{stored(time), 0}); }

std::optional<int64_t> time_value(const Heap& heap, Date d) {
  const int64_t t = record_of(heap, d).time;
  if (t == kInvalidTime) return std::nullopt;
  return t;
}

void set_time_value(Heap& heap, Date d, std::optional<int64_t> time) {
  DateRecord& r = record(heap, d);
  r.time = stored(time);
  // The cached offset belonged to the old time; left in place, a lookup with the new time would
  // return it.
  r.local_offset_minutes = kNoLocalOffset;
}

std::optional<int32_t> remembered_local_offset(const Heap& heap, Date d, int64_t time) {
  const DateRecord& r = record_of(heap, d);
  if (r.time != time || r.local_offset_minutes == kNoLocalOffset) return std::nullopt;
  return r.local_offset_minutes;
}

void remember_local_offset(Heap& heap, Date d, int64_t time, int32_t minutes) {
  DateRecord& r = record(heap, d);
  // An offset for a time the date no longer holds is dropped: after a change from 1000 to 2000,
  // remembering minutes for 1000 does nothing.
  if (r.time == time) r.local_offset_minutes = minutes;
}

Value time_value_number(Heap& heap, Date d) {
  std::optional<int64_t> t = time_value(heap, d);
  if (!t) return Number::from_f64(heap, NAN).value();
  return Number::from_i64(heap, *t).value();
}

void set_backing_object(Heap& heap, Date d, OrdinaryObject backing) {
  DateRecord& r = record(heap, d);
  // Id 0 means no backing object yet; a second call faults even with the same object.
  if (r.backing != 0) vemla::engine_fault("Date: a backing object set twice");
  r.backing = backing.id();
}

}  // namespace vemla::date
