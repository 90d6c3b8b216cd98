#pragma once
// Date records' operations: the time value (milliseconds since the epoch, or invalid) and the
// backing object, set at most once.

#include <optional>

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::date {

// A Date of `time` milliseconds (none: an invalid date).
Date create(Heap& heap, std::optional<int64_t> time);
// The time value; none for an invalid date.
std::optional<int64_t> time_value(const Heap& heap, Date d);
void set_time_value(Heap& heap, Date d, std::optional<int64_t> time);
// The time value as a Number: NaN for an invalid date, else the integer of its milliseconds.
Value time_value_number(Heap& heap, Date d);
// Records the backing object; a Date that has one already is an engine fault.
void set_backing_object(Heap& heap, Date d, OrdinaryObject backing);

}  // namespace vemla::date
