#include "vemla-safe/vemla_vm/heap/element_array/slot_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

namespace vemla {

namespace {

// Arrays of at least this many bytes get page mappings of their own; smaller ones live in the C
// allocator's blocks, where realloc copies little.
constexpr uint64_t kMappedBytes = uint64_t{256} << 10;
constexpr uint64_t kHugePage = uint64_t{1} << 21;
// No array holds more slots than a size computation in bytes can express with room to spare.
constexpr uint64_t kMaxSlots = (uint64_t{1} << 60) / sizeof(Value);

uint64_t page_size() {
  static const uint64_t size = [] {
    long s = sysconf(_SC_PAGESIZE);
    return s > 0 ? static_cast<uint64_t>(s) : uint64_t{4096};
  }();
  return size;
}

uint64_t round_to_pages(uint64_t bytes) {
  uint64_t p = page_size();
  return (bytes + p - 1) / p * p;
}

// Mappings of at least this many bytes are whole huge pages: they start on a huge-page boundary
// and span a multiple of huge pages, so a kernel that backs memory with huge pages on its own can
// do so. They are not advised as huge pages (MADV_HUGEPAGE): the first touch of a huge page has
// the kernel clear 2 MiB at once, and where the machine backs memory lazily (a virtual machine
// whose host maps guest pages on first use) that costs 10-60 ms per huge page, far more than the
// small-page faults it saves; advised mappings may also stall in memory compaction.
constexpr uint64_t kHugeBytes = uint64_t{1} << 20;

// The largest tail a shrinking mapping keeps as freed pages rather than giving back (see shrink).
constexpr uint64_t kFreedTailBytes = uint64_t{32} << 20;

uint64_t round_mapping(uint64_t bytes) {
  bytes = round_to_pages(bytes);
  return bytes >= kHugeBytes ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
}


// A fresh mapping of `bytes` (as rounded by round_mapping); huge ones start on a huge-page
// boundary (the spare head and tail of a larger reservation are given back).
void* map_pages(uint64_t bytes) {
  if (bytes < kHugePage) return mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  uint64_t span = bytes + kHugePage;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return MAP_FAILED;
  auto start = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) (void)munmap(raw, aligned - start);
  uintptr_t end = aligned + bytes;
  if (start + span > end) (void)munmap(reinterpret_cast<void*>(end), start + span - end);
  return reinterpret_cast<void*>(aligned);
}



void zero(Value* from, uint64_t count) {
  if (count != 0) std::memset(static_cast<void*>(from), 0, count * sizeof(Value));
}

// Released mappings kept for the next large arrays (up to 16, 32 MiB in all, for the whole
// process: the heap limit does not count them, so they are capped): a program that builds and
// drops arrays of tens of thousands of slots or more again and again reuses pages the process
// has touched already, where a fresh mapping pays a page fault per page on first write (and the
// machine's clearing of it), and its release the unmapping. Only whole mappings are kept and
// handed out, so each stays one mapping that mremap can grow. A kept mapping is holes past its
// `dirty` bytes; the rest is cleared when it is taken, but for what the taker overwrites. A
// mapping larger than asked for gives its taker only the room asked for: the rest is a freed
// tail (as a shrink leaves one), so an array's room, which the heap's meter counts, is the same
// whatever the process released before (else one program's measured usage would depend on the
// arrays other agents of the process dropped).
class KeptMappings {
 public:
  struct Mapping {
    void* start = nullptr;
    uint64_t bytes = 0;
    uint64_t dirty = 0;
  };
  static KeptMappings& instance() {
    static KeptMappings* kept = new KeptMappings();  // never destroyed: arrays may outlive statics
    return *kept;
  }
  // Keeps the mapping; false when there is no room (the caller unmaps it).
  bool keep(void* start, uint64_t bytes, uint64_t dirty) {
    if (bytes < kMappedBytes) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == kMax || total_ + bytes > kMaxBytes) return false;
    kept_[count_++] = Mapping{start, bytes, std::min(dirty, bytes)};
    total_ += bytes;
    return true;
  }
  // The smallest kept mapping of at least `bytes`, at most `most` and at most 64 times `bytes`,
  // all holes past its first `overwritten` bytes (the taker writes those); none when no kept
  // mapping fits. (An array that outgrew 256 KiB and takes a larger mapping grows in it without
  // a move or a page fault.)
  std::optional<Mapping> take(uint64_t bytes, uint64_t most, uint64_t overwritten) {
    Mapping m;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      int best = -1;
      for (int i = 0; i < count_; ++i) {
        if (kept_[i].bytes < bytes || kept_[i].bytes > most || kept_[i].bytes / 64 > bytes) continue;
        if (best < 0 || kept_[i].bytes < kept_[best].bytes) best = i;
      }
      if (best < 0) return std::nullopt;
      m = kept_[best];
      kept_[best] = kept_[--count_];
      total_ -= m.bytes;
    }
    if (m.dirty > overwritten) std::memset(static_cast<char*>(m.start) + overwritten, 0, m.dirty - overwritten);
    if (m.bytes > bytes) {
      char* tail = static_cast<char*>(m.start) + bytes;
      if (madvise(tail, m.bytes - bytes, MADV_FREE) != 0) (void)madvise(tail, m.bytes - bytes, MADV_DONTNEED);
    }
    return m;
  }

 private:
  static constexpr int kMax = 16;
  static constexpr uint64_t kMaxBytes = uint64_t{32} << 20;
  std::mutex mutex_;
  Mapping kept_[kMax];
  int count_ = 0;
  uint64_t total_ = 0;
};

// A mapping of at least `bytes` (as rounded by round_mapping): a kept one of at most `most` bytes
// when one fits, else a fresh one; the caller overwrites its first `overwritten` bytes. Answers
// its start and its real size, or MAP_FAILED.
std::pair<void*, uint64_t> map_or_reuse(uint64_t bytes, uint64_t most, uint64_t overwritten) {
  if (auto m = KeptMappings::instance().take(bytes, most, overwritten)) return {m->start, m->bytes};
  return {map_pages(bytes), bytes};
}

// The mapping at `old` (of `old_bytes`) grown to at least `bytes` (a kept mapping: at most
// `most`); `bytes` is updated to its real size. In place when the address space after it is free; else into a kept mapping (its slots
// copied, into pages touched already) or moved by its page tables into a fresh (aligned) range,
// copying no slot. A mapping of small pages that becomes one of huge pages is copied too (under
// 1 MiB), as moved small pages would keep the first huge page from ever being one.
void* grow_mapping(void* old, uint64_t old_bytes, uint64_t& bytes, uint64_t most) {
  bool to_huge = old_bytes < kHugeBytes && bytes >= kHugeBytes;
  if (!to_huge) {
    void* p = mremap(old, old_bytes, bytes, 0);
    if (p != MAP_FAILED) return p;
  }
  if (auto m = KeptMappings::instance().take(bytes, most, old_bytes)) {
    std::memcpy(m->start, old, old_bytes);
    (void)munmap(old, old_bytes);
    bytes = m->bytes;
    return m->start;
  }
  void* target = map_pages(bytes);
  if (target == MAP_FAILED) return MAP_FAILED;
  if (to_huge) {
    std::memcpy(target, old, old_bytes);
    (void)munmap(old, old_bytes);
    return target;
  }
  void* p = mremap(old, old_bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
  if (p == MAP_FAILED) (void)munmap(target, bytes);
  return p;
}

}  // namespace

SlotArray::SlotArray(SlotArray&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_slots_(std::exchange(other.mapped_slots_, 0)),
      dirty_tail_(std::exchange(other.dirty_tail_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

SlotArray& SlotArray::operator=(SlotArray&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    mapped_slots_ = std::exchange(other.mapped_slots_, 0);
    dirty_tail_ = std::exchange(other.dirty_tail_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

SlotArray::~SlotArray() { release(); }

void SlotArray::release() {
  if (data_ == nullptr) return;
  if (mapped_) {
    // Slots past the size are holes but for a freed tail, so only those need clearing on reuse.
    const uint64_t dirty = std::max(size_, dirty_tail_) * sizeof(Value);
    if (!KeptMappings::instance().keep(data_, mapped_slots_ * sizeof(Value), dirty)) {
      (void)munmap(data_, mapped_slots_ * sizeof(Value));
    }
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  size_ = capacity_ = mapped_slots_ = dirty_tail_ = 0;
  mapped_ = false;
}

zw::Result<void, AllocationFailure> SlotArray::reserve(uint64_t n, uint64_t limit) { return reserve_for(n, limit, 0); }

zw::Result<void, AllocationFailure> SlotArray::reserve_for(uint64_t n, uint64_t limit, uint64_t overwritten) {
  if (n <= capacity_) return zw::Ok();
  if (n > kMaxSlots) return zw::Err(AllocationFailure::capacity_overflow());
  // Geometric growth, within the limit (but never below what is asked).
  uint64_t want = std::max<uint64_t>({n, std::min<uint64_t>(2 * capacity_, std::max(limit, n)), 4});
  want = std::min(want, kMaxSlots);
  if (mapped_ && capacity_ < mapped_slots_) {
    // A freed tail (see shrink, and a kept mapping larger than asked for) is room again at
    // once, as much as a growth of the mapping would give: its slots that held values stay
    // within the dirty tail, cleared only when the size reaches them.
    const uint64_t room = round_mapping(want * sizeof(Value)) / sizeof(Value);
    if (room <= mapped_slots_) {
      capacity_ = room;
      return zw::Ok();
    }
  }
  uint64_t bytes = want * sizeof(Value);
  if (bytes < kMappedBytes && !mapped_) {
    // A block of the C allocator (a mapping stays one, though shrunk below the size for it):
    // realloc keeps the slots; the new tail holds whatever the allocator left there, so it is
    // dirty until the size reaches it.
    void* p = std::realloc(data_, bytes);
    if (p == nullptr) return zw::Err(AllocationFailure::allocator_error());
    data_ = static_cast<Value*>(p);
    capacity_ = want;
    dirty_tail_ = want;
    return zw::Ok();
  }
  bytes = round_mapping(bytes);
  // A kept mapping may be larger than asked for (its rest a freed tail), but never larger than
  // the limit allows.
  uint64_t most = std::max(bytes, round_mapping(std::min(std::max(limit, n), kMaxSlots) * sizeof(Value)));
  void* p;
  if (mapped_) {
    // The mapping grows where it is or moves by its page tables: no slot is copied, and the new
    // pages come zeroed (holes).
    p = grow_mapping(data_, mapped_slots_ * sizeof(Value), bytes, most);
    if (p == MAP_FAILED) return zw::Err(AllocationFailure::allocator_error());
  } else {
    // The slots kept are copied over the start of the mapping, the caller writes on from there.
    std::tie(p, bytes) = map_or_reuse(bytes, most, std::max(size_, overwritten) * sizeof(Value));
    if (p == MAP_FAILED) return zw::Err(AllocationFailure::allocator_error());
    if (size_ != 0) std::memcpy(p, static_cast<const void*>(data_), size_ * sizeof(Value));
    std::free(data_);
    mapped_ = true;
    dirty_tail_ = 0;  // only the size was copied; the rest of the mapping is holes
  }
  data_ = static_cast<Value*>(p);
  capacity_ = round_mapping(want * sizeof(Value)) / sizeof(Value);
  mapped_slots_ = bytes / sizeof(Value);
  return zw::Ok();
}

zw::Result<void, AllocationFailure> SlotArray::resize(uint64_t n, uint64_t limit) {
  if (n > size_) {
    if (auto r = reserve(n, limit); !r) return r;
    if (dirty_tail_ > size_) zero(data_ + size_, std::min(n, dirty_tail_) - size_);
  }
  set_size(n);
  return zw::Ok();
}

zw::Result<void, AllocationFailure> SlotArray::resize_for_overwrite(uint64_t n, uint64_t limit) {
  if (n > size_) {
    if (auto r = reserve(n, limit); !r) return r;
  }
  set_size(n);
  return zw::Ok();
}

void SlotArray::shrink(uint64_t n, uint64_t room) {
  if (n > size_) return;
  room = std::max(room, n);
  if (room == 0) {
    release();
    return;
  }
  // The room actually kept: a block of the C allocator is cut to the room, a mapping to whole
  // pages (or huge pages) past it.
  uint64_t kept = capacity_;
  if (room < capacity_) {
    if (!mapped_) {
      kept = room;
    } else {
      const uint64_t bytes = round_mapping(room * sizeof(Value));
      if (bytes < capacity_ * sizeof(Value)) kept = bytes / sizeof(Value);
    }
  }
  // The dropped slots are written nowhere: they join the dirty tail.
  set_size(n);
  if (kept == capacity_) return;
  if (!mapped_) {
    // On a refusal the room stays as it was.
    if (void* p = std::realloc(data_, kept * sizeof(Value))) {
      data_ = static_cast<Value*>(p);
      capacity_ = kept;
      dirty_tail_ = std::min(dirty_tail_, kept);
    }
    return;
  }
  // A mapping's tail of at most kFreedTailBytes stays mapped as freed pages the kernel takes back
  // when it wants them (MADV_FREE): the collections of a program that allocates steadily shrink
  // the room and its next growth takes the same pages again, without a page fault each. Such a
  // tail is no room, and its slots that held values stay in the dirty tail (a page the kernel
  // took back reads as holes, one it left holds what it held). A larger tail goes back to the
  // kernel at once; shrinking a mapping never moves it.
  const uint64_t tail_bytes = (mapped_slots_ - kept) * sizeof(Value);
  if (tail_bytes <= kFreedTailBytes) {
    char* tail = reinterpret_cast<char*>(data_ + kept);
    if (madvise(tail, tail_bytes, MADV_FREE) != 0) (void)madvise(tail, tail_bytes, MADV_DONTNEED);
    capacity_ = kept;
    return;
  }
  if (mremap(data_, mapped_slots_ * sizeof(Value), kept * sizeof(Value), 0) != MAP_FAILED) {
    capacity_ = mapped_slots_ = kept;
    dirty_tail_ = std::min(dirty_tail_, kept);
  }
}

zw::Result<void, AllocationFailure> SlotArray::assign(std::span<const Value> source) {
  if (auto r = reserve_for(source.size(), UINT64_MAX, source.size()); !r) return r;
  if (!source.empty()) std::memcpy(static_cast<void*>(data_), source.data(), source.size() * sizeof(Value));
  set_size(source.size());
  return zw::Ok();
}

zw::Result<SlotArray, AllocationFailure> SlotArray::clone() const {
  SlotArray out;
  if (auto r = out.assign(slots()); !r) return zw::Err(r.error());
  return out;
}

}  // namespace vemla
