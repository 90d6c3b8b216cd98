#pragma once
// A separately grown array of value slots: the storage of one vector of the element classes whose
// vectors each own their memory (E24, E32), where arrays of millions of elements live, and the
// one slot array that holds all vectors of a flat-form class (E1 .. E16).
//
// It grows geometrically (at least doubling, up to a limit the caller gives) and in place where
// the allocator allows: small arrays through realloc, large ones in page mappings of their own
// that the kernel extends or moves by remapping their pages, so growth copies no slot and pages
// are touched only when a slot is written. Slots past the size are never read: those that may
// still hold old values (dropped ones, a freed tail, an allocator's new block) form a dirty tail
// that `resize` clears only as far as it grows the size into it, and `resize_for_overwrite`
// not at all. Failures are returned with nothing changed.

#include <cstdint>
#include <span>

#include "base/result.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/element_array/allocation_failure.h"

namespace vemla {

class SlotArray {
 public:
  SlotArray() = default;
  SlotArray(const SlotArray&) = delete;
  SlotArray& operator=(const SlotArray&) = delete;
  SlotArray(SlotArray&& other) noexcept;
  SlotArray& operator=(SlotArray&& other) noexcept;
  ~SlotArray();

  Value* data() { return data_; }
  const Value* data() const { return data_; }
  uint64_t size() const { return size_; }
  uint64_t capacity() const { return capacity_; }
  std::span<Value> slots() { return {data_, static_cast<size_t>(size_)}; }
  std::span<const Value> slots() const { return {data_, static_cast<size_t>(size_)}; }

  // Room for `n` slots. A growing array takes at least twice its capacity, but no more than
  // `limit` slots beyond what `n` needs.
  zw::Result<void, AllocationFailure> reserve(uint64_t n, uint64_t limit = UINT64_MAX);
  // `n` slots: new ones are holes.
  zw::Result<void, AllocationFailure> resize(uint64_t n, uint64_t limit = UINT64_MAX);
  // `n` slots whose new ones hold anything: the caller writes every one of them.
  zw::Result<void, AllocationFailure> resize_for_overwrite(uint64_t n, uint64_t limit = UINT64_MAX);
  // `n` slots (at most the size) in room for about `room` (at least `n`): the memory past the
  // room goes back to the allocator or the kernel (all of it for `room` 0). No slot is written.
  // Never fails: on a refusal the old room stays.
  void shrink(uint64_t n, uint64_t room);
  // The slots of `source`, replacing these.
  zw::Result<void, AllocationFailure> assign(std::span<const Value> source);
  // A copy of the slots (room for exactly them).
  zw::Result<SlotArray, AllocationFailure> clone() const;

  // The first slot known to be a hole: every slot from here to the capacity is one (those
  // between the size and here may still hold old values).
  uint64_t holes_from() const { return size_ > dirty_tail_ ? size_ : dirty_tail_; }
  // `n` more slots within the capacity (the caller checked the room), holding anything: the
  // caller writes every one of them. The allocation fast path of the element classes.
  void extend_within_capacity(uint64_t n) { set_size(size_ + n); }

 private:
  // reserve, for a caller that writes the first `overwritten` slots next: a reused mapping need
  // not clear them.
  zw::Result<void, AllocationFailure> reserve_for(uint64_t n, uint64_t limit, uint64_t overwritten);
  void release();
  // Dropped slots join the dirty tail; a tail the size has passed is gone.
  void set_size(uint64_t n) {
    if (size_ > dirty_tail_) dirty_tail_ = size_;
    size_ = n;
    if (dirty_tail_ <= size_) dirty_tail_ = 0;
  }

  Value* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t capacity_ = 0;
  // A mapping's own size, past the capacity when shrink left it a freed tail or it was a kept
  // mapping larger than asked for, and the end of the slots past the size that may still hold
  // old values (0 for none): every slot at or past max(size, dirty tail) is a hole.
  uint64_t mapped_slots_ = 0;
  uint64_t dirty_tail_ = 0;
  bool mapped_ = false;  // a page mapping of its own, else a block of the C allocator
};

}  // namespace vemla
