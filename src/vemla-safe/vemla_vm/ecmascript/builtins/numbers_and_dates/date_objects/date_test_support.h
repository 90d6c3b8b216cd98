#pragma once
// Test support for the Date objects: host hooks whose time-zone offset is scripted (a fixed offset,
// or a standard offset with a daylight-saving offset between two instants of each year) and that
// count their calls. Test-only.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/test_agent.h"

namespace vemla::testing_support {

struct ZoneHooks : StopHooks {
  int32_t standard = 0;  // seconds east of UTC
  // Daylight-saving time: `daylight` seconds east between the instants `from` and `to`
  // (epoch seconds; none: no daylight-saving time).
  std::optional<int32_t> daylight;
  int64_t from = 0, to = 0;
  int calls = 0;
  int32_t local_time_zone_offset(int64_t epoch_seconds) override {
    ++calls;
    if (daylight && epoch_seconds >= from && epoch_seconds < to) return *daylight;
    return standard;
  }
  // New York in 2024: EST (-5 h), EDT (-4 h) from 10 March 07:00Z to 3 November 06:00Z.
  void new_york_2024() {
    standard = -18000;
    daylight = -14400;
    from = 1710054000;
    to = 1730613600;
  }
};

}  // namespace vemla::testing_support
