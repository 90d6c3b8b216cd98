#pragma once
// Date records' operations: the time value (milliseconds since the epoch, or invalid) and the
// backing object, set at most once.

#include <optional>

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::date {

// A Date of `time` milliseconds (none: an invalid date).
Date create(Heap& heap, std::optional<int64_t> time);
// The Date's record, for a reader of several of its fields; valid until the next record is made.
// In line: every getter reads it.
inline const DateRecord& record_of(const Heap& heap, Date d) {
  const auto& v = heap.kinds().dates;
  return v[heap.record_index(d, v.size(), "Date")];
}
// The time value; none for an invalid date.
std::optional<int64_t> time_value(const Heap& heap, Date d);
void set_time_value(Heap& heap, Date d, std::optional<int64_t> time);
// The local zone offset in whole minutes remembered for the Date's time value when that is still
// `time`, if any. The host's zone is fixed for an agent's life, so an answer stays true until the
// time value changes, and set_time_value forgets it.
std::optional<int32_t> remembered_local_offset(const Heap& heap, Date d, int64_t time);
// Remembers `minutes` (not kNoLocalOffset) as the offset of the Date's present time value `time`.
void remember_local_offset(Heap& heap, Date d, int64_t time, int32_t minutes);
// The time value as a Number: NaN for an invalid date, else the integer of its milliseconds.
Value time_value_number(Heap& heap, Date d);
// Records the backing object; a Date that has one already is an engine fault.
void set_backing_object(Heap& heap, Date d, OrdinaryObject backing);

}  // namespace vemla::date
