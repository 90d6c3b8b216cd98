#pragma once
// A host's memo of its local time zone's offsets, for a script engine's local-time hook.
//
// It rests on the rule the engine's UTC(t) already relies on: a zone changes its offset at most
// once within any two days. Time is cut into cells of exactly two days, [k * 2d, (k + 1) * 2d],
// ends included. When both ends of a cell have the same offset, no change lies inside it (two
// would be two changes within two days); when they differ, exactly one does, and bisection over
// the host's answers finds its first second. A cell, once known, answers every instant inside it
// without asking again: a date's getters and setters, and a loop over dates scattered across
// centuries, revisit the same cells. A known cell's end is the next cell's start, so a walk along
// time asks about once per two days.
//
// The cells sit in a direct-mapped table of fixed size (made on the first question), so memory is
// bounded whatever the questions; a cell that loses its slot is worked out again. A first question
// in a cell with no known neighbour asks only its own instant (a lone date costs one answer); the
// cell is worked out when a second instant in it is asked. Instants past the table's cell numbers
// (beyond ±10^7 years) are asked each time. The answers are the host's own: the memo only skips
// asking again where the rule says the answer cannot differ.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zw {

class ZoneOffsetCache {
 public:
  static constexpr int64_t kCellSeconds = 2 * 86400;
  // The table's default size (16 bytes a slot): enough for dates scattered over a few centuries.
  static constexpr uint32_t kDefaultSlots = 16384;

  // A memo of `slots` cells (rounded up to a power of two, at least 2), made on the first question.
  explicit ZoneOffsetCache(uint32_t slots) : mask_(std::bit_ceil(std::max<uint32_t>(slots, 2)) - 1) {}
  ZoneOffsetCache() : ZoneOffsetCache(kDefaultSlots) {}

  // The offset at `seconds`: from its cell when known, else worked out through `ask(seconds)`
  // (the host's conversion, any instant).
  template <typename Ask>
  int32_t offset_at(int64_t seconds, Ask&& ask) {
    if (seconds < kFirstCellSecond || seconds >= kEndCellSecond) return ask(seconds);
    const int32_t cell = static_cast<int32_t>(floor_div(seconds));
    const int64_t start = int64_t{cell} * kCellSeconds;
    const auto second = static_cast<int32_t>(seconds - start);
    if (!slots_) slots_ = std::make_unique<Cell[]>(size_t{mask_} + 1);
    Cell& slot = slots_[slot_of(cell)];
    const bool seen = slot.number == cell;
    if (seen && slot.change >= 0) return second < slot.change ? slot.before : slot.after;
    if (seen && slot.change == kOnlyAt - second) return slot.before;
    // A first question in a cell with no known neighbour asks only its own instant, remembered
    // alone: a single question costs one answer, as without the memo. A second question there
    // (or a known neighbour's shared end) works the whole cell out.
    if (!seen && !boundary_known(cell) && !boundary_known(cell + 1)) {
      const int32_t offset = ask(seconds);
      slot = Cell{cell, offset, offset, kOnlyAt - second};
      return offset;
    }
    const Cell c = work_out(cell, start, ask);
    if (c.number != cell) return ask(seconds);
    slot = c;
    return second < c.change ? c.before : c.after;
  }

 private:
  // A cell: the offsets at its start and end, and the first second (counted from its start) that
  // has the end's offset; 0 when both ends agree. A cell known at one instant only holds that
  // instant's offset in `before` and kOnlyAt - (the instant's second) in `change`.
  struct Cell {
    int32_t number = kNoCell;
    int32_t before = 0;
    int32_t after = 0;
    int32_t change = 0;
  };
  static constexpr int32_t kNoCell = INT32_MIN;
  static constexpr int32_t kOnlyAt = -1;
  // Cell numbers within ±(2^31 - 1), kept in 32 bits: far beyond every time value (±8.64e12
  // seconds) and its neighbours.
  static constexpr int64_t kFirstCellSecond = -((int64_t{1} << 31) - 2) * kCellSeconds;
  static constexpr int64_t kEndCellSecond = ((int64_t{1} << 31) - 2) * kCellSeconds;

  static int64_t floor_div(int64_t seconds) {
    const int64_t q = seconds / kCellSeconds;
    return q * kCellSeconds > seconds ? q - 1 : q;
  }
  uint32_t slot_of(int32_t cell) const { return static_cast<uint32_t>(cell) & mask_; }

  bool worked_out(int32_t cell) const {
    const Cell& c = slots_[slot_of(cell)];
    return c.number == cell && c.change >= 0;
  }
  // Whether the boundary at the start of `cell_after` is the end of a worked-out cell or the start
  // of one.
  bool boundary_known(int32_t cell_after) const { return worked_out(cell_after - 1) || worked_out(cell_after); }
  // The offset at a cell boundary: a worked-out neighbour's end or start, else the host's answer.
  template <typename Ask>
  int32_t boundary(int32_t cell_after, Ask& ask) {
    if (worked_out(cell_after - 1)) return slots_[slot_of(cell_after - 1)].after;
    if (worked_out(cell_after)) return slots_[slot_of(cell_after)].before;
    return ask(int64_t{cell_after} * kCellSeconds);
  }

  template <typename Ask>
  Cell work_out(int32_t cell, int64_t start, Ask& ask) {
    Cell c;
    c.number = cell;
    c.before = boundary(cell, ask);
    c.after = boundary(cell + 1, ask);
    if (c.before == c.after) {
      c.change = 0;
      return c;
    }
    // One change inside: bisection finds the last second with the start's offset and the first
    // with the end's. Changes nearly always fall on a quarter hour (the cell starts on one), so
    // the quarter hours are bisected first and the second before the found one asked: when it
    // still has the start's offset, the change is that quarter hour; otherwise the seconds
    // between are bisected.
    int64_t low = 0, high = kCellSeconds;
    if (!narrow(low, high, kQuarterHour, c, start, ask)) return c;
    if (high - low > 1) {
      const int32_t offset = ask(start + high - 1);
      if (offset == c.before) {
        low = high - 1;
      } else if (offset == c.after) {
        high -= 1;
      } else {
        c.number = kNoCell;
        return c;
      }
    }
    if (!narrow(low, high, 1, c, start, ask)) return c;
    c.change = static_cast<int32_t>(high);
    return c;
  }

  static constexpr int64_t kQuarterHour = 900;
  static_assert(kCellSeconds % kQuarterHour == 0, "a cell starts on a quarter hour");

  // Bisects [low, high] (the start's offset at low, the end's at high, both multiples of `step`
  // from the cell's start) down to `step`. False when a third offset turns up: the zone breaks
  // the rule, so the cell is not memoized (its number unknown) and every instant in it is asked.
  template <typename Ask>
  static bool narrow(int64_t& low, int64_t& high, int64_t step, Cell& c, int64_t start, Ask& ask) {
    while (high - low > step) {
      const int64_t mid = low + (high - low) / step / 2 * step;
      const int32_t offset = ask(start + mid);
      if (offset == c.before) {
        low = mid;
      } else if (offset == c.after) {
        high = mid;
      } else {
        c.number = kNoCell;
        return false;
      }
    }
    return true;
  }

  uint32_t mask_;
  std::unique_ptr<Cell[]> slots_;
};

}  // namespace zw
