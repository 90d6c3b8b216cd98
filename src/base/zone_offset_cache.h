#pragma once
// A host's memo of its local time zone's offsets, for a script engine's local-time hook: one span
// of instants (whole seconds) over which the offset is known to be one value.
//
// It rests on the rule the engine's UTC(t) already relies on: a zone changes its offset at most
// once within any two days. Two instants at most two days apart with the same offset then have no
// change between them, so a span grows by each answer that agrees with it and lies within two
// days of its ends; any other answer starts a new span at its instant. The answers are the host's
// own ones: the memo only skips asking again inside a span it has seen hold.

#include <cstdint>

namespace zw {

class ZoneOffsetCache {
 public:
  static constexpr int64_t kSpanSeconds = 2 * 86400;

  // The offset at `seconds`: the span's value inside it, else `ask(seconds)` (the host's
  // conversion), which then grows or replaces the span.
  template <typename Ask>
  int32_t offset_at(int64_t seconds, Ask&& ask) {
    if (valid_ && first_ <= seconds && seconds <= last_) return offset_;
    const int32_t offset = ask(seconds);
    // The distances in unsigned arithmetic: exact for ordered instants, where the signed
    // difference of the range's ends would overflow.
    if (valid_ && offset == offset_ && seconds > last_ && distance(last_, seconds) <= kSpanSeconds) {
      last_ = seconds;
    } else if (valid_ && offset == offset_ && seconds < first_ && distance(seconds, first_) <= kSpanSeconds) {
      first_ = seconds;
    } else {
      first_ = last_ = seconds;
      offset_ = offset;
      valid_ = true;
    }
    return offset;
  }

 private:
  static uint64_t distance(int64_t from, int64_t to) { return static_cast<uint64_t>(to) - static_cast<uint64_t>(from); }

  int64_t first_ = 0;
  int64_t last_ = 0;
  int32_t offset_ = 0;
  bool valid_ = false;
};

}  // namespace zw
