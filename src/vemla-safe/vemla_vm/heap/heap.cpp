#include "vemla-safe/vemla_vm/heap/heap.h"

#include <string>

namespace vemla {

Heap::Heap() : text_budget_(std::make_unique<TextBudget>()), text_hasher_(hashing::TextHasher::create()) {
  // Built-in strings: static text, hashed now, entered in the string table without charges.
  strings_.reserve(kBuiltinStringCount);
  string_table_ = HandleTable<U32HandleSlot>::with_capacity(kBuiltinStringCount);
  for (std::string_view text : kBuiltinStrings) {
    intern_string_record(StringRecord::static_text(text, text_hash(text)));
  }
  // Well-known symbols, described by built-in strings 208..220.
  symbols_.reserve(kWellKnownSymbolCount);
  for (uint32_t k = 1; k <= kWellKnownSymbolCount; ++k) {
    symbols_.push_back(SymbolHeapData{Value::heap(ValueTag::String, builtin_string::kSymbolEmpty + k)});
  }
  // The root shape: no prototype, no keys.
  shapes_.push_back(ObjectShapeRecord{});
  shape_transitions_.emplace_back();
  shape_attributes_.emplace_back();
}

Heap::~Heap() {
  if (gc_scope_open_) zw::fatal("heap destroyed while its GcScope is still open");
}

GcScope Heap::gc_scope() {
  if (gc_scope_open_) zw::fatal("a second GcScope opened on one heap: pass the open one down by reference");
  gc_scope_open_ = true;
  return GcScope(*this);
}

GcScope::~GcScope() { heap_->gc_scope_open_ = false; }

// The heap's own books (handles against their vectors, record counts, root stores, the
// collector's marks) and those of its hash tables are checked with zw::fatal, not as engine
// faults: they are the engine's allocator state, and once one is wrong no destructor that an
// unwinding would run can be trusted to walk it. Script does not reach these checks: every limit a
// widget can push (lengths, counts, memory) is refused with an error before a book is written.
void Heap::out_of_memory() const {
  if (oom_handler_) oom_handler_(oom_context_);
  zw::fatal("Script terminated: out of memory");
}

void Heap::invalid_handle(const char* kind, uint32_t id) {
  std::string m = std::string("Invalid handle ") + kind + "(" + std::to_string(id == 0 ? 0 : id - 1) + ")";
  zw::fatal(m.c_str());
}

void Heap::stale_handle(const char* kind, uint32_t id) {
  std::string m = std::string("stale handle used after a collection: ") + kind + "(" + std::to_string(id - 1) + ")";
  zw::fatal(m.c_str());
}

HeapNumber Heap::push_number_grow(double x) {
  ZW_ASSERT(numbers_.size() < UINT32_MAX - 1, "heap vector full: a record kind holds fewer than 2^32 - 1 records");
  grow([&] { numbers_.push_back(x); });
  heap_bytes_add(16);
  return stamp(HeapNumber::from_index(numbers_.size() - 1));
}

Symbol Heap::create_symbol(SymbolHeapData data) {
  ZW_ASSERT(symbols_.size() < UINT32_MAX - 1, "heap vector full: a record kind holds fewer than 2^32 - 1 records");
  grow([&] { symbols_.push_back(data); });
  heap_bytes_add(8);
  return stamp(Symbol::from_index(symbols_.size() - 1));
}

HeapBigInt Heap::create_bigint(brontal::BigInt value) {
  ZW_ASSERT(!value.is_zero(), "a heap BigInt record holds zero");
  ZW_ASSERT(bigints_.size() < UINT32_MAX - 1, "heap vector full: a record kind holds fewer than 2^32 - 1 records");
  const uint64_t digit_bytes = value.magnitude().bits() / 8;
  ZW_ASSERT(out_of_line_bytes_ + digit_bytes >= out_of_line_bytes_, "out-of-line byte count overflowed");
  out_of_line_bytes_ += digit_bytes;
  heap_bytes_add(32);
  heap_bytes_add(digit_bytes);
  grow([&] { bigints_.push_back(BigIntHeapData{std::move(value)}); });
  return stamp(HeapBigInt::from_index(bigints_.size() - 1));
}

}  // namespace vemla
