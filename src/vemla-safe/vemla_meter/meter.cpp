#include "vemla-safe/vemla_meter/meter.h"

#include <atomic>

namespace zw::vemla_meter {
namespace {

// Each counter sits on a cache line of its own: script threads charge different slots, and
// neighbouring slots must not contend.
struct alignas(64) SlotCounter {
  std::atomic<int64_t> bytes{0};
};

SlotCounter g_slot_bytes[kSlotCount];
std::atomic<uint8_t> g_slot_in_use[kSlotCount];
std::atomic<uint64_t> g_next_slot_hint{0};

constexpr uint64_t kMaxBlock = uint64_t{1} << 63;
constexpr size_t kMaxPosixAlign = size_t{1} << 31;

}  // namespace

namespace detail {

// Charges to the current slot collect in `pending` and reach the shared counter when they pass
// kFlushBytes either way or when the thread changes slots; charges to any other slot (a block
// freed away from its owner) go straight to the counter. So the common path touches no shared
// cache line, and a reader on the owning thread still sees the exact count.
constinit thread_local ThreadMeter t_meter{0, 0};

void flush_pending() {
  ThreadMeter& m = t_meter;
  if (m.pending != 0) {
    g_slot_bytes[m.slot].bytes.fetch_add(m.pending, std::memory_order_relaxed);
    m.pending = 0;
  }
}

void charge_shared(uint32_t slot, int64_t delta) {
  g_slot_bytes[slot].bytes.fetch_add(delta, std::memory_order_relaxed);
}

}  // namespace detail

namespace {

using detail::charge;
using detail::header_slot;
using detail::t_meter;
using detail::write_header;

// The header offset A of a request, or 0 when the layout is invalid: A is not a power of two,
// size + A overflows, or size + A exceeds 2^63 - A.
size_t header_of(size_t size, size_t align) {
  const size_t a = align > kMinAlign ? align : kMinAlign;
  if ((a & (a - 1)) != 0) return 0;
  if (size > SIZE_MAX - a) return 0;
  if (uint64_t{size} + a > kMaxBlock - a) return 0;
  return a;
}

// Makes `slot` the thread's current slot, handing on what the previous one collected.
void switch_slot(uint32_t slot) {
  detail::flush_pending();
  t_meter.slot = slot;
}

// The thread's view of a slot: the shared counter plus what this thread has not handed on.
int64_t counter(uint32_t slot) {
  int64_t n = g_slot_bytes[slot].bytes.load(std::memory_order_relaxed);
  if (t_meter.slot == slot) n += t_meter.pending;
  return n;
}

}  // namespace

namespace detail {

void* alloc_slow(size_t size, size_t align, bool zeroed) {
  const size_t a = header_of(size, align);
  if (a == 0) return nullptr;
  void* base;
  // Small alignments: the C allocator's own alignment covers them.
  if (align <= kMinAlign) {
    base = zeroed ? std::calloc(size + a, 1) : std::malloc(size + a);
    // An allocation failure is reported to the caller, nothing is charged.
    if (base == nullptr) return nullptr;
  } else {
    if (a > kMaxPosixAlign) return nullptr;
    if (posix_memalign(&base, a, size + a) != 0) return nullptr;
    if (zeroed) std::memset(base, 0, size + a);
  }
  // Charge the current slot for the block and its header, and record the slot in the header.
  const uint32_t slot = t_meter.slot;
  charge(slot, static_cast<int64_t>(size + a));
  void* address = static_cast<char*>(base) + a;
  write_header(address, slot, size);
  return address;
}

void dealloc_slow(void* address, size_t size, size_t align) {
  if (address == nullptr) return;
  const size_t a = header_of(size, align);
  if (a == 0) return;
  charge(header_slot(address), -static_cast<int64_t>(size + a));
  std::free(static_cast<char*>(address) - a);
}

}  // namespace detail

uint32_t current_slot() { return t_meter.slot; }

int64_t slot_counter(uint32_t slot) { return slot < kSlotCount ? counter(slot) : 0; }

Entered::~Entered() { switch_slot(previous_); }

Account::Account() : slot_(0) {
  for (uint32_t attempt = 0; attempt < kSlotCount; ++attempt) {
    const uint64_t index = g_next_slot_hint.fetch_add(1, std::memory_order_relaxed) & (kSlotCount - 1);
    if (index == 0) continue;
    uint8_t expected = 0;
    if (g_slot_in_use[index].compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
      slot_ = static_cast<uint32_t>(index);
      return;
    }
  }
}

Account::~Account() {
  if (slot_ != 0) g_slot_in_use[slot_].store(0, std::memory_order_release);
}

std::optional<uint64_t> Account::bytes() const {
  if (slot_ == 0) return std::nullopt;
  const int64_t n = counter(slot_);
  return n < 0 ? 0 : static_cast<uint64_t>(n);
}

Entered Account::enter() const {
  const uint32_t previous = t_meter.slot;
  switch_slot(slot_);
  return Entered(previous);
}

Entered enter_process() {
  const uint32_t previous = t_meter.slot;
  switch_slot(0);
  return Entered(previous);
}

namespace Metered {

void* realloc(void* address, size_t align, size_t old_size, size_t new_size) {
  if (address == nullptr) return alloc(new_size, align);
  // Both layouts must be valid (they share A, which depends on the alignment only).
  const size_t a = header_of(old_size, align);
  if (a == 0 || header_of(new_size, align) == 0) return nullptr;
  // The block keeps the slot it was charged to.
  const uint32_t slot = header_slot(address);
  void* old_base = static_cast<char*>(address) - a;
  void* new_base;
  // The header travels with the data.
  if (align <= kMinAlign) {
    new_base = std::realloc(old_base, new_size + a);
    if (new_base == nullptr) return nullptr;
  } else {
    if (a > kMaxPosixAlign) return nullptr;
    if (posix_memalign(&new_base, a, new_size + a) != 0) return nullptr;
    std::memcpy(new_base, old_base, (old_size < new_size ? old_size : new_size) + a);
    std::free(old_base);
  }
  // Adjust the slot by the difference.
  if (new_size > old_size) {
    charge(slot, static_cast<int64_t>(new_size - old_size));
  } else if (new_size < old_size) {
    charge(slot, -static_cast<int64_t>(old_size - new_size));
  }
  void* result = static_cast<char*>(new_base) + a;
  write_header(result, slot, new_size);
  return result;
}

}  // namespace Metered

void* plain_alloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }
void plain_free(void* address) { std::free(address); }

}  // namespace zw::vemla_meter
