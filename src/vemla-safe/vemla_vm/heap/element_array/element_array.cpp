#include "vemla-safe/vemla_vm/heap/element_array/element_array.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "base/fatal.h"

namespace vemla {

const char* element_array_key_name(ElementArrayKey k) {
  static const char* const names[] = {"Empty", "EmptyIntrinsic", "E1", "E2", "E3", "E4", "E6",
                                      "E8",    "E10",            "E12", "E16", "E24", "E32"};
  return names[static_cast<int>(k)];
}

namespace {

// Grows a vector's capacity to at least `want`, reporting allocation failure and its reason.
template <typename V>
zw::Result<void, AllocationFailure> try_reserve(V& v, uint64_t want) {
  if (want <= v.capacity()) return zw::Ok();
  if (want > v.max_size()) return zw::Err(AllocationFailure::capacity_overflow());
  try {
    v.reserve(static_cast<size_t>(want));
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure::allocator_error());
  } catch (const std::length_error&) {
    return zw::Err(AllocationFailure::capacity_overflow());
  }
  return zw::Ok();
}

bool is_empty_class(ElementArrayKey k) { return k == ElementArrayKey::Empty || k == ElementArrayKey::EmptyIntrinsic; }

}  // namespace

uint64_t ElementSizeClass::vector_count() const {
  return separate_ ? arrays_.size() : flat_.size() / capacity();
}

uint64_t ElementSizeClass::held_bytes() const {
  uint64_t slots = flat_.capacity();
  for (const SlotArray& a : arrays_) slots += a.capacity();
  return slots * sizeof(Value);
}

std::span<Value> ElementSizeClass::slots(uint32_t index, const char* missing) {
  if (index == 0) zw::fatal(missing);
  if (separate_) {
    if (index > arrays_.size()) zw::fatal(missing);
    return arrays_[index - 1].slots();
  }
  uint64_t n = capacity();
  if (uint64_t{index} * n > flat_.size()) zw::fatal(missing);
  return std::span<Value>(flat_.data() + (uint64_t{index} - 1) * n, n);
}

std::span<const Value> ElementSizeClass::slots(uint32_t index, const char* missing) const {
  return const_cast<ElementSizeClass*>(this)->slots(index, missing);
}

uint32_t ElementSizeClass::checked_index(uint64_t count) {
  ZW_ASSERT(count != 0, "element array index taken from an empty size class");
  ZW_ASSERT(count < UINT32_MAX, "element size class full: indexes have 32 bits");
  return static_cast<uint32_t>(count);
}

zw::Result<uint32_t, ElementAllocError> ElementSizeClass::allocate(std::span<const Value> source) {
  uint64_t n = capacity();
  ZW_ASSERT(source.size() <= n, "element array source longer than its size class");
  if (!separate_) {
    if (!released_.empty()) {
      uint32_t index = released_.back();
      released_.pop_back();
      Value* at = flat_.data() + (uint64_t{index} - 1) * n;
      std::copy(source.begin(), source.end(), at);
      std::fill(at + source.size(), at + n, Value());
      return index;
    }
    // The new vector is the next N slots. Without room, the room grows to max(2 x capacity,
    // slot count + N, 4), and a source within this class's own slots is found again after the
    // growth, which may move them. The N slots are written here, the source's and holes after
    // them, but only as far as slots may still hold old values: fresh room is holes already.
    const uint64_t at = flat_.size();
    if (n > flat_.capacity() - at) [[unlikely]] {
      const auto base = reinterpret_cast<uintptr_t>(flat_.data());
      const auto from = reinterpret_cast<uintptr_t>(source.data());
      const bool inside = !source.empty() && from >= base && from < base + at * sizeof(Value);
      if (auto r = flat_.reserve(at + n); !r) return zw::Err(r.error());
      if (inside) source = std::span<const Value>(flat_.data() + (from - base) / sizeof(Value), source.size());
    }
    const uint64_t holes = flat_.holes_from();
    flat_.extend_within_capacity(n);
    Value* block = flat_.data() + at;
    std::copy(source.begin(), source.end(), block);
    if (holes > at + source.size()) std::fill(block + source.size(), block + std::min(n, holes - at), Value());
    // Flat classes hold a power of two slots per vector: the index is a shift, not a division.
    return checked_index((at >> std::countr_zero(n)) + 1);
  }
  if (arrays_.size() == arrays_.capacity()) {
    if (auto r = try_reserve(arrays_, std::max<uint64_t>(2 * uint64_t{arrays_.capacity()}, 4)); !r) {
      return zw::Err(r.error());
    }
  }
  SlotArray array;
  if (!source.empty()) {
    if (auto r = array.assign(source); !r) return zw::Err(r.error());
  }
  arrays_.push_back(std::move(array));
  return checked_index(arrays_.size());
}

zw::Result<void, ElementAllocError> ElementSizeClass::reserve_in_place(uint32_t index, uint64_t new_len) {
  if (!separate_) return zw::Ok();
  if (key_ == ElementArrayKey::E24 && new_len > (uint64_t{1} << 24)) new_len = uint64_t{1} << 24;
  if (index == 0 || index > arrays_.size()) zw::fatal("Invalid storage index");
  SlotArray& a = arrays_[index - 1];
  if (a.size() >= new_len) return zw::Ok();
  return a.resize(new_len, capacity());
}

uint32_t ElementSizeClass::clone(uint32_t index) {
  if (!separate_) {
    uint64_t n = capacity();
    if (index == 0 || uint64_t{index} * n > flat_.size()) zw::fatal("Invalid storage index");
    // Geometric growth; exhaustion here ends the process.
    const uint64_t at = flat_.size();
    if (!flat_.resize_for_overwrite(at + n)) zw::fatal("Out of memory: a flat element vector could not be copied");
    const Value* from = flat_.data() + (uint64_t{index} - 1) * n;
    std::copy(from, from + n, flat_.data() + at);
    return checked_index(flat_.size() / n);
  }
  if (index == 0 || index > arrays_.size()) zw::fatal("Invalid storage index");
  auto copy = arrays_[index - 1].clone();
  if (!copy) zw::fatal("Out of memory: a separate element array could not be copied");
  arrays_.push_back(std::move(*copy));
  return checked_index(arrays_.size());
}

namespace {

// The collector's trimming rule: keep small or proportionate spare room; otherwise shrink to
// length + length / 4.
uint64_t trimmed_room(uint64_t cap, uint64_t len, uint64_t element_size) {
  const uint64_t spare = cap - len;
  if (2 * spare <= len) return cap;
  if (spare * element_size < 4096) return cap;
  return std::min(cap, len + len / 4);
}

template <typename V>
void trim_capacity(V& v) {
  const size_t target = trimmed_room(v.capacity(), v.size(), sizeof(typename V::value_type));
  if (target == v.capacity()) return;
  V fresh;
  if (target != 0) {
    fresh.reserve(target);
    for (auto& x : v) fresh.push_back(std::move(x));
  }
  v.swap(fresh);
}

}  // namespace

void ElementSizeClass::release(uint32_t index) {
  if (separate_) return;
  if (index == 0 || uint64_t{index} * capacity() > flat_.size()) zw::fatal("a released element vector is not in its class");
  // The list holds at most one entry per vector of the class, so it never outgrows the class.
  if (released_.size() == released_.capacity()) {
    try {
      released_.reserve(std::max<size_t>(16, released_.size() * 2));
    } catch (const std::bad_alloc&) {
      return;  // no room to remember it: it stays garbage until the next collection
    }
  }
  released_.push_back(index);
}

void ElementSizeClass::close_separate(size_t live) {
  arrays_.resize(live);
  trim_capacity(arrays_);
  released_.clear();
  trim_capacity(released_);
}

void ElementSizeClass::close_flat(uint64_t live) {
  // Closed up and trimmed in one step: the slots past the live ones are not cleared (a block
  // is written whole when it is handed out again).
  const uint64_t len = live * capacity();
  flat_.shrink(len, trimmed_room(flat_.capacity(), len, sizeof(Value)));
  trim_capacity(arrays_);
  released_.clear();
  trim_capacity(released_);
}

uint64_t ElementArrayStore::held_bytes() const {
  uint64_t bytes = 0;
  for (const ElementSizeClass& c : classes_) bytes += c.held_bytes();
  return bytes;
}

ElementArrayStore::ElementArrayStore() {
  for (int i = 0; i < kElementClassCount; ++i) {
    auto key = static_cast<ElementArrayKey>(i + 2);
    classes_[i] = ElementSizeClass(key, key == ElementArrayKey::E24 || key == ElementArrayKey::E32);
  }
}

bool ElementSizeClass::copy_from(const ElementSizeClass& other) {
  if (!other.arrays_.empty() || key_ != other.key_) return false;
  auto copy = other.flat_.clone();
  if (!copy) return false;
  flat_ = std::move(*copy);
  released_ = other.released_;
  arrays_.clear();
  return true;
}

bool ElementArrayStore::copy_from(const ElementArrayStore& other) {
  for (const ElementSizeClass& c : other.classes_) {
    if (c.vector_count() != 0 && c.separate()) return false;
  }
  for (int i = 0; i < kElementClassCount; ++i) {
    if (!classes_[i].copy_from(other.classes_[i])) return false;
  }
  return true;
}

ElementSizeClass& ElementArrayStore::size_class(ElementArrayKey k) {
  ZW_ASSERT(!is_empty_class(k), "empty size class has no storage");
  return classes_[static_cast<int>(k) - 2];
}

const ElementSizeClass& ElementArrayStore::size_class(ElementArrayKey k) const {
  return const_cast<ElementArrayStore*>(this)->size_class(k);
}

std::span<const Value> ElementArrayStore::get(const ElementsVector& v) const {
  if (is_empty_class(v.cap)) return {};
  std::span<const Value> s = size_class(v.cap).slots(v.index, "Invalid ElementsVector: No item at index");
  ZW_ASSERT(v.len <= s.size(), "element vector length beyond its array");
  return s.first(v.len);
}

std::span<Value> ElementArrayStore::get_mut(const ElementsVector& v) {
  if (is_empty_class(v.cap)) return {};
  std::span<Value> s = size_class(v.cap).slots(v.index, "Invalid ElementsVector: No item at index");
  ZW_ASSERT(v.len <= s.size(), "element vector length beyond its array");
  return s.first(v.len);
}

zw::Result<uint32_t, ElementAllocError> ElementArrayStore::allocate(ElementArrayKey k, std::span<const Value> source) {
  if (is_empty_class(k)) {
    ZW_ASSERT(source.empty(), "values given for an empty size class");
    return uint32_t{1};
  }
  return size_class(k).allocate(source);
}

zw::Result<ElementArrayStore::Allocated, ElementAllocError> ElementArrayStore::allocate_with_capacity(uint64_t n) {
  if (n == 0) return Allocated{ElementArrayKey::Empty, 1};
  ElementArrayKey k = element_array_key(n);
  auto index = allocate(k, {});
  if (!index) return zw::Err(index.error());
  auto reserved = reserve_in_place(k, *index, std::min<uint64_t>(n, element_class_capacity_u32(k)));
  if (!reserved) return zw::Err(reserved.error());
  return Allocated{k, *index};
}

zw::Result<void, ElementAllocError> ElementArrayStore::reserve_in_place(ElementArrayKey k, uint32_t index,
                                                                       uint64_t new_len) {
  if (is_empty_class(k)) return zw::Ok();
  return size_class(k).reserve_in_place(index, new_len);
}

zw::Result<void, ElementAllocError> ElementArrayStore::realloc(ElementsVector& v, uint32_t new_len) {
  if (new_len <= element_class_capacity(v.cap) || v.cap == ElementArrayKey::E32) {
    return reserve_in_place(v.cap, v.index, new_len);
  }
  ElementArrayKey target = element_array_key(new_len);
  // A vector that outgrows E12 goes on in a separately grown array (E24), where it grows
  // geometrically in place, rather than into a flat vector of 65536 slots it would leave again.
  if (target == ElementArrayKey::E16) target = ElementArrayKey::E24;
  ZW_ASSERT(target != v.cap, "realloc to the same size class");
  // The target class differs, so the source slots stay put while the target grows.
  auto index = allocate(target, get(v));
  if (!index) return zw::Err(index.error());
  // The room first: a failure leaves the vector where it was.
  if (auto room = reserve_in_place(target, *index, new_len); !room) {
    release(target, *index);
    return room;
  }
  v.index = *index;
  v.cap = target;
  return zw::Ok();
}

zw::Result<void, ElementAllocError> ElementArrayStore::push(ElementsVector& v, Value value) {
  ZW_ASSERT(v.len != UINT32_MAX, "element vector length overflowed");
  if (v.len == element_class_capacity_u32(v.cap)) {
    auto r = realloc(v, v.len + 1);
    if (!r) return r;
  } else {
    auto r = reserve_in_place(v.cap, v.index, uint64_t{v.len} + 1);
    if (!r) return r;
  }
  std::span<Value> s = size_class(v.cap).slots(v.index, "Invalid ElementsVector: No item at index");
  s[v.len] = value.tag_byte() == 0 ? Value() : value;
  ++v.len;
  return zw::Ok();
}

void ElementArrayStore::release(ElementArrayKey k, uint32_t index) {
  if (!is_empty_class(k)) size_class(k).release(index);
}

ElementsVector ElementArrayStore::clone_vector(const ElementsVector& v) {
  ElementsVector out = v;
  out.len_writable = true;
  if (is_empty_class(v.cap)) {
    out.index = 1;
    return out;
  }
  out.index = size_class(v.cap).clone(v.index);
  return out;
}

}  // namespace vemla
