#include "json/json.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <vector>

#include "base/fatal.h"
#include "json/tree_arena.h"

namespace zwidget_json {

namespace {

// Every heap block of a value comes from here. Blocks of up to kCachedMax bytes, in classes of
// 16 bytes up to 512 bytes and four classes per doubling above (so a block is at most a quarter
// larger than asked), go back to a free list of the thread that drops them and are handed out again by
// that thread's next allocation of the class: a message handler that parses, reads and drops
// trees spends no time in the general allocator once it has warmed up. A thread keeps at most
// kCacheBytes of such blocks; what does not fit goes back to the allocator. 4 MiB holds the
// tree of a 1 MiB batch of DOM operations (about 2.5 MiB of blocks), so a thread that parses
// one batch after another builds each from the blocks of the one before it. Blocks may move
// between threads with their values: each is plain memory from operator new, so any thread may
// keep it or free it.
//
// The lists are plain thread-local data without a destructor, so values dropped late in a
// thread's (or the process's) teardown can still reach them; a separate closer, registered when
// a thread first keeps a block, empties them at thread end and closes them, after which blocks go
// straight back to the allocator.
constexpr size_t kGranule = 16;
constexpr size_t kFineMax = 512;
constexpr size_t kCachedMax = size_t{1} << 16;
constexpr size_t kCacheBytes = size_t{1} << 22;
constexpr size_t kClasses = kFineMax / kGranule + 1 + 7 * 4;

struct FreeBlock {
  FreeBlock* next;
};

struct BlockCache {
  FreeBlock* heads[kClasses];
  size_t held;
  bool registered;
  bool closed;
};

thread_local BlockCache t_blocks = {};

struct BlockCacheCloser {
  ~BlockCacheCloser() {
    t_blocks.closed = true;
    for (FreeBlock*& head : t_blocks.heads) {
      while (head != nullptr) {
        FreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
    t_blocks.held = 0;
  }
};

// The class of a block of `bytes` (at most kCachedMax) and the size that class hands out.
struct SizeClass {
  size_t index;
  size_t bytes;
};
SizeClass size_class(size_t bytes) {
  if (bytes <= kFineMax) {
    size_t k = (bytes + kGranule - 1) / kGranule;
    return {k, k * kGranule};
  }
  // 2^p < bytes <= 2^(p+1), 9 <= p <= 15: steps of 2^(p-2), so five to eight steps.
  const size_t p = static_cast<size_t>(63 - __builtin_clzll(static_cast<unsigned long long>(bytes - 1)));
  const size_t step = size_t{1} << (p - 2);
  const size_t k = (bytes + step - 1) / step;
  return {kFineMax / kGranule + 1 + (p - 9) * 4 + (k - 5), k * step};
}

void* allocate_block(size_t bytes) {
  if (bytes >= kMappedBlock) {
    void* block = map_block(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  if (bytes > kCachedMax) return ::operator new(bytes);
  BlockCache& cache = t_blocks;
  const SizeClass c = size_class(bytes);
  if (FreeBlock* f = cache.heads[c.index]) {
    cache.heads[c.index] = f->next;
    cache.held -= c.bytes;
    return f;
  }
  return ::operator new(c.bytes);
}

void release_block(void* block, size_t bytes) noexcept {
  if (bytes >= kMappedBlock) {
    unmap_block(block, bytes);
    return;
  }
  BlockCache& cache = t_blocks;
  if (bytes > kCachedMax || cache.closed) {
    ::operator delete(block);
    return;
  }
  const SizeClass c = size_class(bytes);
  if (cache.held + c.bytes > kCacheBytes) {
    ::operator delete(block);
    return;
  }
  if (!cache.registered) {
    thread_local BlockCacheCloser closer;
    (void)closer;
    cache.registered = true;
  }
  auto* f = static_cast<FreeBlock*>(block);
  f->next = cache.heads[c.index];
  cache.heads[c.index] = f;
  cache.held += c.bytes;
}

// Moves the bytes of `count` cells (at least one) to `to`. Parsed containers are mostly short,
// so they are moved in 32-byte steps, the last one overlapping when the count is odd, rather
// than through a call to the library's copy.
void relocate_cells(void* to, const void* from, size_t count) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  const size_t bytes = count * 16;
  if (count > 16) {
    std::memcpy(d, s, bytes);
    return;
  }
  if (count == 1) {
    std::memcpy(d, s, 16);
    return;
  }
  for (size_t k = 0; k + 32 < bytes; k += 32) std::memcpy(d + k, s + k, 32);
  std::memcpy(d + bytes - 32, s + bytes - 32, 32);
}

// The head of an arena chunk: how many of its blocks are alive, plus kLiveBias while the arena
// still hands blocks out from it (so blocks dropped during the parse never bring it to zero).
struct alignas(16) ArenaChunk {
  std::atomic<uint64_t> live;
};
constexpr uint64_t kLiveBias = uint64_t{1} << 62;

// The chunks a thread keeps for its next arenas once their blocks are all gone, so a thread that
// parses one large text after another reuses the same memory; what does not fit is unmapped.
// Plain thread-local data with a separate closer, as the block cache above.
constexpr int kSpareChunks = 2;

struct SpareChunks {
  void* chunks[kSpareChunks];
  int count;
  bool registered;
  bool closed;
};

thread_local SpareChunks t_spare = {};

struct SpareChunksCloser {
  ~SpareChunksCloser() {
    t_spare.closed = true;
    while (t_spare.count > 0) unmap_block(t_spare.chunks[--t_spare.count], TreeArena::kChunk);
  }
};

void* take_chunk() {
  if (t_spare.count > 0) return t_spare.chunks[--t_spare.count];
  void* chunk = map_block(TreeArena::kChunk);
  if (chunk == nullptr) throw std::bad_alloc();
  return chunk;
}

void drop_from_chunk(ArenaChunk* chunk, uint64_t count) noexcept {
  if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) != count) return;
  chunk->~ArenaChunk();
  SpareChunks& spare = t_spare;
  if (spare.closed || spare.count == kSpareChunks) {
    unmap_block(chunk, TreeArena::kChunk);
    return;
  }
  if (!spare.registered) {
    thread_local SpareChunksCloser closer;
    (void)closer;
    spare.registered = true;
  }
  spare.chunks[spare.count++] = chunk;
}

constexpr size_t kHugePage = size_t{2} << 20;

size_t mapped_size(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* map_block(size_t bytes) noexcept {
  // A reservation one huge page longer than the block, whose head and tail around the first
  // 2 MiB boundary are given back.
  const size_t size = mapped_size(bytes);
  const size_t span = size + kHugePage;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) (void)munmap(raw, aligned - start);
  const uintptr_t end = aligned + size;
  if (start + span > end) (void)munmap(reinterpret_cast<void*>(end), start + span - end);
  (void)madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void unmap_block(void* block, size_t bytes) noexcept { (void)munmap(block, mapped_size(bytes)); }

TreeArena::~TreeArena() { retire(); }

void* TreeArena::allocate(size_t bytes, uint32_t& offset) {
  if (size_ - used_ < bytes) next_chunk(bytes);
  void* block = chunk_ + used_;
  offset = static_cast<uint32_t>(used_ / 8);
  used_ += bytes;
  ++handed_;
  return block;
}

void TreeArena::release(void* block, uint32_t offset) noexcept {
  drop_from_chunk(reinterpret_cast<ArenaChunk*>(static_cast<char*>(block) - size_t{offset} * 8), 1);
}

void TreeArena::next_chunk(size_t bytes) {
  if (bytes > kMaxBlock) zw::fatal("json: arena block too large");
  retire();
  chunk_ = static_cast<char*>(take_chunk());
  new (chunk_) ArenaChunk{kLiveBias};
  used_ = sizeof(ArenaChunk);
  size_ = kChunk;
  handed_ = 0;
}

void TreeArena::retire() noexcept {
  if (chunk_ == nullptr) return;
  drop_from_chunk(reinterpret_cast<ArenaChunk*>(chunk_), kLiveBias - handed_);
  chunk_ = nullptr;
  used_ = size_ = handed_ = 0;
}

// The arena blocks a tree walk drops, counted off their chunks a run at a time: a tree laid out
// in document order drops thousands of blocks of one chunk in a row, and one atomic step per
// block would cost a drop of the tree of a 1 MiB text a third of its parse. The chunks counted
// so far stay alive until flush(), so nothing is freed early.
class ArenaDrops {
 public:
  ArenaDrops() = default;
  ArenaDrops(const ArenaDrops&) = delete;
  ArenaDrops& operator=(const ArenaDrops&) = delete;
  ~ArenaDrops() { flush(); }

  void add(void* block, uint32_t offset) noexcept {
    void* chunk = static_cast<char*>(block) - size_t{offset} * 8;
    if (chunk != chunk_) {
      flush();
      chunk_ = chunk;
    }
    ++count_;
  }
  void flush() noexcept {
    if (chunk_ != nullptr) drop_from_chunk(static_cast<ArenaChunk*>(chunk_), count_);
    chunk_ = nullptr;
    count_ = 0;
  }

 private:
  void* chunk_ = nullptr;  // an ArenaChunk
  uint64_t count_ = 0;
};

// The heap block of an Array or Object: a count and a capacity, then the cells (Json for an
// Array, Member for an Object). An empty container may have no block at all. A block from a
// TreeArena is full (its capacity is its count) and says so by kFromArena in `capacity`, whose
// other bits are its offset in its chunk.
struct BlockHeader {
  static constexpr uint32_t kFromArena = uint32_t{1} << 31;
  // The most cells of any block, so that no capacity reads as kFromArena.
  static constexpr uint32_t kMaxCells = kFromArena - 1;

  uint32_t size;
  uint32_t capacity;

  bool from_arena() const { return (capacity & kFromArena) != 0; }
  uint32_t room() const { return from_arena() ? size : capacity; }
};
static_assert(sizeof(BlockHeader) == 8 && alignof(Json) <= 8);

// The heap block of a long string: its length, then the bytes. A string from a TreeArena has
// kFromArena set in `word`, its offset in its chunk in the bits from 32 and its length below.
struct StringHeader {
  static constexpr uint64_t kFromArena = uint64_t{1} << 63;

  uint64_t word;

  bool from_arena() const { return (word & kFromArena) != 0; }
  size_t size() const { return from_arena() ? static_cast<uint32_t>(word) : word; }
  uint32_t arena_offset() const { return static_cast<uint32_t>((word & ~kFromArena) >> 32); }
};

// Internal access to the cells of containers, shared by the tree walks below.
struct Tree {
  static BlockHeader* block(const Json& j) { return static_cast<BlockHeader*>(j.heap()); }
  static Json* values(BlockHeader* b) { return reinterpret_cast<Json*>(b + 1); }
  static Member* pairs(BlockHeader* b) { return reinterpret_cast<Member*>(b + 1); }

  static BlockHeader* allocate(uint8_t tag, uint32_t capacity) {
    auto* b = static_cast<BlockHeader*>(allocate_block(bytes(tag, capacity)));
    b->size = 0;
    b->capacity = capacity;
    return b;
  }

  // The size of a container block of `capacity` cells.
  static size_t bytes(uint8_t tag, size_t capacity) {
    return sizeof(BlockHeader) + (tag == Json::kObject ? sizeof(Member) : sizeof(Json)) * capacity;
  }
  // Blocks from an arena are counted off their chunk in `drops` when one is given, else at once.
  static void free_container(uint8_t tag, BlockHeader* b, ArenaDrops* drops = nullptr) noexcept {
    if (!b->from_arena())
      release_block(b, bytes(tag, b->capacity));
    else if (drops != nullptr)
      drops->add(b, b->capacity & ~BlockHeader::kFromArena);
    else
      TreeArena::release(b, b->capacity & ~BlockHeader::kFromArena);
  }
  static void free_string(void* block, ArenaDrops* drops = nullptr) noexcept {
    const auto* h = static_cast<StringHeader*>(block);
    if (!h->from_arena())
      release_block(block, sizeof(StringHeader) + h->word);
    else if (drops != nullptr)
      drops->add(block, h->arena_offset());
    else
      TreeArena::release(block, h->arena_offset());
  }

  // A full block for `count` cells (at most kMaxCells), from `arena` when there is one and the
  // block is not too large for it.
  static BlockHeader* allocate_full(uint8_t tag, size_t count, TreeArena* arena) {
    const size_t n = bytes(tag, count);
    if (arena != nullptr && n <= TreeArena::kMaxBlock) {
      uint32_t offset;
      auto* b = static_cast<BlockHeader*>(arena->allocate(n, offset));
      b->size = 0;
      b->capacity = BlockHeader::kFromArena | offset;
      return b;
    }
    return allocate(tag, checked_capacity(count));
  }

  static uint32_t checked_capacity(size_t n) {
    if (n > BlockHeader::kMaxCells) zw::fatal("json: container too large");
    return static_cast<uint32_t>(n);
  }

  // Calls fn(Json&) for every cell of a container block: the elements of an Array, the key and
  // the value of every pair of an Object.
  template <typename Fn>
  static void for_each_cell(uint8_t tag, BlockHeader* b, Fn&& fn) {
    if (tag == Json::kArray) {
      Json* v = values(b);
      for (uint32_t i = 0; i < b->size; ++i) fn(v[i]);
    } else {
      Member* m = pairs(b);
      for (uint32_t i = 0; i < b->size; ++i) {
        fn(m[i].key_);
        fn(m[i].value);
      }
    }
  }

  // Frees the long string of a cell, or passes the cell's container block, if it owns one, to
  // fn(tag, block).
  template <typename Fn>
  __attribute__((always_inline)) static void free_owned(Json& cell, Fn& fn, ArenaDrops& drops) {
    if (cell.tag_ <= Json::kSmallString) return;
    if (cell.tag_ == Json::kLongString)
      free_string(cell.heap(), &drops);
    else if (BlockHeader* inner = block(cell))
      fn(cell.tag_, inner);
  }

  // free_owned for every cell of block b, from the last. Free lists hand out the block freed last
  // first, so a tree freed back to front gives the next tree built in document order its blocks
  // front to back, in the order they were laid out; freeing front to back instead reverses the
  // next tree's layout every time and costs a 32 MiB parse and drop about a quarter more.
  template <typename Fn>
  static void for_each_owned(uint8_t tag, BlockHeader* b, Fn& fn, ArenaDrops& drops) {
    const uint32_t n = b->size;
    if (tag == Json::kArray) {
      Json* v = values(b);
      for (uint32_t i = n; i-- > 0;) free_owned(v[i], fn, drops);
    } else {
      Member* m = pairs(b);
      for (uint32_t i = n; i-- > 0;) {
        free_owned(m[i].value, fn, drops);
        free_owned(m[i].key_, fn, drops);
      }
    }
  }

  // Frees a container block and everything below it, never by recursion: the containers directly
  // inside a block are freed as they are met and only those a level further down wait on a work
  // list, so a tree of the usual shallow shape is freed without the list ever allocating.
  static void free_tree(uint8_t tag, BlockHeader* root) noexcept {
    std::vector<std::pair<uint8_t, BlockHeader*>> pending;
    ArenaDrops drops;
    auto defer = [&](uint8_t t, BlockHeader* b) { pending.emplace_back(t, b); };
    auto free_child = [&](uint8_t child_tag, BlockHeader* child) {
      for_each_owned(child_tag, child, defer, drops);
      free_container(child_tag, child, &drops);
    };
    auto free_two_levels = [&](uint8_t t, BlockHeader* b) {
      for_each_owned(t, b, free_child, drops);
      free_container(t, b, &drops);
    };
    free_two_levels(tag, root);
    while (!pending.empty()) {
      auto [t, b] = pending.back();
      pending.pop_back();
      free_two_levels(t, b);
    }
  }

  // Makes room for one more cell, doubling the block.
  static BlockHeader* grow(Json& j) {
    BlockHeader* b = block(j);
    if (b != nullptr && b->size < b->room()) return b;
    size_t old_size = b == nullptr ? 0 : b->size;
    size_t want = old_size < 4 ? 4 : old_size * 2;
    if (want > BlockHeader::kMaxCells) want = BlockHeader::kMaxCells;
    if (want <= old_size) zw::fatal("json: container too large");
    BlockHeader* nb = allocate(j.tag_, static_cast<uint32_t>(want));
    if (b != nullptr) {
      if (j.tag_ == Json::kArray) {
        Json* from = values(b);
        Json* to = values(nb);
        for (uint32_t i = 0; i < b->size; ++i) new (to + i) Json(std::move(from[i]));
      } else {
        Member* from = pairs(b);
        Member* to = pairs(nb);
        for (uint32_t i = 0; i < b->size; ++i)
          new (to + i) Member(Member::Adopt{}, std::move(from[i].key_), std::move(from[i].value));
      }
      nb->size = b->size;
      free_container(j.tag_, b);  // the moved-from cells hold nothing
    }
    j.set_heap(j.tag_, nb);
    return nb;
  }

  // Copies the payload of `src` into `dst` (which holds nothing). A non-empty container gets a
  // block of cells; scalars and strings are copied at once, nested containers are left in `work`
  // as (source, destination) pairs.
  static void copy_shallow(const Json& src, Json& dst,
                           std::vector<std::pair<const Json*, Json*>>& work) {
    if (src.tag_ == Json::kLongString) {
      dst = Json(src.as_string());
      return;
    }
    if (src.tag_ != Json::kArray && src.tag_ != Json::kObject) {
      dst.copy_raw(src);
      return;
    }
    BlockHeader* from = block(src);
    if (from == nullptr || from->size == 0) {
      dst.set_heap(src.tag_, nullptr);
      return;
    }
    BlockHeader* to = allocate(src.tag_, from->size);
    dst.set_heap(src.tag_, to);
    auto copy_cell = [&](const Json& s, Json* d) {
      if (s.tag_ == Json::kArray || s.tag_ == Json::kObject)
        work.emplace_back(&s, d);
      else if (s.tag_ == Json::kLongString)
        *d = Json(s.as_string());
      else
        d->copy_raw(s);
    };
    if (src.tag_ == Json::kArray) {
      Json* s = values(from);
      Json* d = values(to);
      for (uint32_t i = 0; i < from->size; ++i) {
        new (d + i) Json();
        ++to->size;
        copy_cell(s[i], d + i);
      }
    } else {
      Member* s = pairs(from);
      Member* d = pairs(to);
      for (uint32_t i = 0; i < from->size; ++i) {
        new (d + i) Member(Member::Adopt{}, Json(s[i].key()), Json());
        ++to->size;
        copy_cell(s[i].value, &d[i].value);
      }
    }
  }
};

// ---- construction -------------------------------------------------------------------------

Json::Json(std::string_view text) {
  if (text.size() <= kSmallCapacity) {
    tag_ = kSmallString;
    if (!text.empty()) std::memcpy(raw_, text.data(), text.size());
    raw_[kSmallCapacity] = static_cast<unsigned char>(text.size());
    return;
  }
  auto* h = static_cast<StringHeader*>(allocate_block(sizeof(StringHeader) + text.size()));
  h->word = text.size();
  std::memcpy(h + 1, text.data(), text.size());
  set_heap(kLongString, h);
}

Json Json::adopt_string(std::string_view text, TreeArena* arena) {
  if (arena == nullptr || text.size() > TreeArena::kMaxBlock - sizeof(StringHeader) ||
      text.size() <= kSmallCapacity)
    return Json(text);
  uint32_t offset;
  auto* h = static_cast<StringHeader*>(
      arena->allocate((sizeof(StringHeader) + text.size() + 7) & ~size_t{7}, offset));
  h->word = StringHeader::kFromArena | (uint64_t{offset} << 32) | text.size();
  std::memcpy(h + 1, text.data(), text.size());
  Json j;
  j.set_heap(kLongString, h);
  return j;
}

Json Json::from(std::span<const uint8_t> bytes) {
  return Json(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Json Json::array(size_t reserve) {
  Json j;
  j.set_heap(kArray,
             reserve == 0 ? nullptr : Tree::allocate(kArray, Tree::checked_capacity(reserve)));
  return j;
}

Json Json::object(size_t reserve) {
  Json j;
  j.set_heap(kObject,
             reserve == 0 ? nullptr : Tree::allocate(kObject, Tree::checked_capacity(reserve)));
  return j;
}

Json Json::adopt_array(Json* values, size_t count, TreeArena* arena) {
  Json j;
  if (count == 0) {
    j.set_heap(kArray, nullptr);
    return j;
  }
  BlockHeader* b = Tree::allocate_full(kArray, count, arena);
  // Relocated: the bytes move, and the caller forgets the cells without dropping them.
  relocate_cells(Tree::values(b), values, count);
  b->size = static_cast<uint32_t>(count);
  j.set_heap(kArray, b);
  return j;
}

Json Json::adopt_object(Json* keys_and_values, size_t pairs, TreeArena* arena) {
  Json j;
  if (pairs == 0) {
    j.set_heap(kObject, nullptr);
    return j;
  }
  BlockHeader* b = Tree::allocate_full(kObject, pairs, arena);
  // A pair is a key cell and a value cell side by side, as on the caller's stack: the pairs are
  // relocated in one copy, and the caller forgets the cells without dropping them.
  static_assert(sizeof(Member) == 2 * sizeof(Json), "a pair is its key cell, then its value cell");
  relocate_cells(Tree::pairs(b), keys_and_values, 2 * pairs);
  b->size = static_cast<uint32_t>(pairs);
  j.set_heap(kObject, b);
  return j;
}

void* Json::heap() const {
  void* p;
  std::memcpy(&p, raw_, sizeof p);
  return p;
}

void Json::set_heap(uint8_t tag, void* block) noexcept {
  std::memcpy(raw_, &block, sizeof block);
  tag_ = tag;
}

// ---- copy, assignment, release ------------------------------------------------------------

Json::Json(const Json& other) {
  tag_ = kNull;
  if (other.tag_ <= kSmallString) {
    copy_raw(other);
    return;
  }
  std::vector<std::pair<const Json*, Json*>> work;
  work.emplace_back(&other, this);
  while (!work.empty()) {
    auto [src, dst] = work.back();
    work.pop_back();
    Tree::copy_shallow(*src, *dst, work);
  }
}

Json& Json::operator=(const Json& other) {
  if (this != &other) {
    Json copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void Json::release() noexcept {
  uint8_t tag = tag_;
  void* block = heap();
  tag_ = kNull;
  if (tag == kLongString) {
    Tree::free_string(block);
    return;
  }
  if (block != nullptr) Tree::free_tree(tag, static_cast<BlockHeader*>(block));
}

// ---- readers ------------------------------------------------------------------------------

std::string_view Json::as_string() const {
  if (tag_ == kSmallString)
    return std::string_view(reinterpret_cast<const char*>(raw_), raw_[kSmallCapacity]);
  if (tag_ == kLongString) {
    auto* h = static_cast<const StringHeader*>(heap());
    return std::string_view(reinterpret_cast<const char*>(h + 1), h->size());
  }
  return {};
}

std::span<const Json> Json::items() const {
  if (tag_ != kArray) return {};
  BlockHeader* b = Tree::block(*this);
  if (b == nullptr) return {};
  return {Tree::values(b), b->size};
}

std::span<Json> Json::items() {
  if (tag_ != kArray) return {};
  BlockHeader* b = Tree::block(*this);
  if (b == nullptr) return {};
  return {Tree::values(b), b->size};
}

std::span<const Member> Json::members() const {
  if (tag_ != kObject) return {};
  BlockHeader* b = Tree::block(*this);
  if (b == nullptr) return {};
  return {Tree::pairs(b), b->size};
}

std::span<Member> Json::members() {
  if (tag_ != kObject) return {};
  BlockHeader* b = Tree::block(*this);
  if (b == nullptr) return {};
  return {Tree::pairs(b), b->size};
}

size_t Json::size() const {
  if (tag_ != kArray && tag_ != kObject) return 0;
  BlockHeader* b = Tree::block(*this);
  return b == nullptr ? 0 : b->size;
}

const Json& Json::null_value() {
  static const Json null;
  return null;
}

const Json* Json::get(std::string_view key) const {
  for (const Member& m : members())
    if (m.key() == key) return &m.value;
  return nullptr;
}

Json* Json::get(std::string_view key) {
  for (Member& m : members())
    if (m.key() == key) return &m.value;
  return nullptr;
}

const Json& Json::index(std::string_view key) const {
  const Json* v = get(key);
  return v != nullptr ? *v : null_value();
}

const Json& Json::at(size_t i) const {
  std::span<const Json> v = items();
  return i < v.size() ? v[i] : null_value();
}

// ---- mutators -----------------------------------------------------------------------------

Json& Json::set(std::string_view key, Json value) {
  if (tag_ == kObject) {
    if (Json* existing = get(key)) {
      *existing = std::move(value);
      return *this;
    }
  }
  // The key is copied before the receiver changes: it may point into the receiver's own bytes.
  Json key_cell(key);
  if (tag_ != kObject) *this = object();
  BlockHeader* b = Tree::grow(*this);
  new (Tree::pairs(b) + b->size) Member(Member::Adopt{}, std::move(key_cell), std::move(value));
  ++b->size;
  return *this;
}

Json& Json::push(Json value) {
  if (tag_ != kArray) *this = array();
  BlockHeader* b = Tree::grow(*this);
  new (Tree::values(b) + b->size) Json(std::move(value));
  ++b->size;
  return *this;
}

// ---- equality -----------------------------------------------------------------------------

bool operator==(const Json& a, const Json& b) {
  std::vector<std::pair<const Json*, const Json*>> work;
  work.emplace_back(&a, &b);
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x->kind() != y->kind()) return false;
    switch (x->kind()) {
      case Json::Kind::Null:
        break;
      case Json::Kind::Bool:
        if (x->as_bool() != y->as_bool()) return false;
        break;
      case Json::Kind::Number:
        if (x->as_number() != y->as_number()) return false;
        break;
      case Json::Kind::String:
        if (x->as_string() != y->as_string()) return false;
        break;
      case Json::Kind::Array: {
        std::span<const Json> xs = x->items(), ys = y->items();
        if (xs.size() != ys.size()) return false;
        for (size_t i = 0; i < xs.size(); ++i) work.emplace_back(&xs[i], &ys[i]);
        break;
      }
      case Json::Kind::Object: {
        std::span<const Member> xs = x->members(), ys = y->members();
        if (xs.size() != ys.size()) return false;
        for (size_t i = 0; i < xs.size(); ++i) {
          if (xs[i].key() != ys[i].key()) return false;
          work.emplace_back(&xs[i].value, &ys[i].value);
        }
        break;
      }
    }
  }
  return true;
}

}  // namespace zwidget_json
