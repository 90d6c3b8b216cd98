#pragma once
// The helper's metered allocator. Every block handed out by `Metered` is charged to one of 1024
// byte accounts ("slots"); slot 0 is the process. A script context claims a slot with `Account`,
// enters it while its engine runs and reads the slot's byte count back as the memory it uses.
//
// Block layout: for `size` bytes at alignment `align`, with A = max(align, 16), one underlying
// block of size + A bytes aligned to A is taken and the address A bytes into it is handed out.
// The header word at (address - 16) holds the slot the block was charged to; the word at
// (address - 8) holds the requested size, so a release that does not know the size (an unsized
// operator delete) still uncharges exactly what was charged. The charge of a block is size + A.
//
// A block is always uncharged from, and resized against, the slot written at its allocation,
// whichever slot is current on the thread that frees or resizes it. No path takes a lock.
//
// Counting: charges to a thread's current slot collect in a per-thread tally that joins the
// slot's shared counter when it passes 64 KiB either way, when the thread enters or leaves an
// account, or never for slot 0's tally of a thread that ends (slot 0 is never read). A reader on
// the thread that has the account entered (the heap-limit check of a script context) sees the
// exact count; a reader on another thread may lag by at most 64 KiB per thread charging the
// slot. Charges to any slot other than the current one (a block freed away from its owner) go
// straight to the shared counter with one atomic add.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace zw::vemla_meter {

inline constexpr uint32_t kSlotCount = 1024;
inline constexpr size_t kMinAlign = 16;

// The slot this thread's allocations are charged to (0 on every new thread).
uint32_t current_slot();

// The raw counter of a slot, which may be negative after blocks outlive a re-claimed slot.
int64_t slot_counter(uint32_t slot);

// Restores the slot that was current before `Account::enter`. Enter and drop nest like a stack.
class Entered {
 public:
  explicit Entered(uint32_t previous) : previous_(previous) {}
  Entered(const Entered&) = delete;
  Entered& operator=(const Entered&) = delete;
  ~Entered();

 private:
  uint32_t previous_;
};

// One claimed slot. Not copied: holders share it by reference counting (std::shared_ptr).
class Account {
 public:
  // Claims a free slot; when none is free after 1024 probes the account gets slot 0.
  Account();
  Account(const Account&) = delete;
  Account& operator=(const Account&) = delete;
  // Frees the slot for a later claim; its counter keeps its value.
  ~Account();

  uint32_t slot() const { return slot_; }
  // Bytes charged to the slot: none for slot 0; a negative counter reads as 0.
  std::optional<uint64_t> bytes() const;
  // Makes this account the current slot of the calling thread until the result is dropped.
  [[nodiscard]] Entered enter() const;

 private:
  uint32_t slot_;
};

// Makes the process (slot 0) current on the calling thread until the result is dropped: host
// calls and interrupt checks made from inside a script context run there.
[[nodiscard]] Entered enter_process();

namespace detail {

// The calling thread's current slot and its charges not yet in the slot's shared counter.
struct ThreadMeter {
  uint32_t slot;
  int64_t pending;
};
extern constinit thread_local ThreadMeter t_meter;
inline constexpr int64_t kFlushBytes = 64 * 1024;
// Below this size a default-aligned request is always a valid layout.
inline constexpr uint64_t kMaxPlainSize = (uint64_t{1} << 63) - 2 * kMinAlign;

// Moves the thread's pending charges into its slot's shared counter.
void flush_pending();
// One atomic add to a slot's shared counter.
void charge_shared(uint32_t slot, int64_t delta);
void* alloc_slow(size_t size, size_t align, bool zeroed);
void dealloc_slow(void* address, size_t size, size_t align);

inline void charge(uint32_t slot, int64_t delta) {
  ThreadMeter& m = t_meter;
  if (__builtin_expect(slot == m.slot, 1)) {
    m.pending += delta;
    // One unsigned comparison for |pending| > kFlushBytes.
    if (static_cast<uint64_t>(m.pending + kFlushBytes) > static_cast<uint64_t>(2 * kFlushBytes)) {
      flush_pending();
    }
  } else {
    charge_shared(slot, delta);
  }
}

// The slot in a block's header; a stored value past the table counts as the process.
inline uint32_t header_slot(const void* address) {
  uint64_t slot;
  std::memcpy(&slot, static_cast<const char*>(address) - 16, sizeof slot);
  return slot < kSlotCount ? static_cast<uint32_t>(slot) : 0;
}

inline size_t header_size(const void* address) {
  uint64_t size;
  std::memcpy(&size, static_cast<const char*>(address) - 8, sizeof size);
  return static_cast<size_t>(size);
}

inline void write_header(void* address, uint32_t slot, size_t size) {
  const uint64_t s = slot;
  const uint64_t n = size;
  std::memcpy(static_cast<char*>(address) - 16, &s, sizeof s);
  std::memcpy(static_cast<char*>(address) - 8, &n, sizeof n);
}

}  // namespace detail

// The global allocator operations. Each answers null where the request cannot be met (an
// invalid layout or a failed platform allocation) and then charges nothing. The common case
// (default alignment) is inline; everything else is out of line.
namespace Metered {

inline void* alloc(size_t size, size_t align) {
  if (__builtin_expect(align <= kMinAlign && size <= detail::kMaxPlainSize, 1)) {
    void* base = std::malloc(size + kMinAlign);
    if (__builtin_expect(base == nullptr, 0)) return nullptr;
    const uint32_t slot = detail::t_meter.slot;
    detail::charge(slot, static_cast<int64_t>(size + kMinAlign));
    void* address = static_cast<char*>(base) + kMinAlign;
    detail::write_header(address, slot, size);
    return address;
  }
  return detail::alloc_slow(size, align, false);
}

inline void* alloc_zeroed(size_t size, size_t align) { return detail::alloc_slow(size, align, true); }

// Releases a block with the size and alignment it was allocated with.
inline void dealloc(void* address, size_t size, size_t align) {
  if (__builtin_expect(address != nullptr && align <= kMinAlign && size <= detail::kMaxPlainSize, 1)) {
    detail::charge(detail::header_slot(address), -static_cast<int64_t>(size + kMinAlign));
    std::free(static_cast<char*>(address) - kMinAlign);
    return;
  }
  detail::dealloc_slow(address, size, align);
}

// Releases a block whose size is read from its header (unsized operator delete).
inline void dealloc_unsized(void* address, size_t align) {
  if (address == nullptr) return;
  dealloc(address, detail::header_size(address), align);
}

void* realloc(void* address, size_t align, size_t old_size, size_t new_size);

}  // namespace Metered

// Plain allocation for code that must stay outside the meter (the process entry part; see also
// plain_allocator.h): these blocks carry no header and must be released with plain_free only.
void* plain_alloc(size_t size);
void plain_free(void* address);

}  // namespace zw::vemla_meter
