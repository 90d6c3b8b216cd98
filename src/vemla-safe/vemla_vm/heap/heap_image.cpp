// Copies of a whole heap: a heap filled once (a realm's intrinsics) copied into new heaps
// instead of being built again in each.
#include "vemla-safe/vemla_vm/heap/heap.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "vemla-safe/vemla_vm/heap/gc_kinds.h"
#include "vemla-safe/vemla_vm/heap/kind_records_gc.h"

namespace vemla {

namespace {

bool element_store_empty(const ElementArrayStore& store) {
  for (int k = static_cast<int>(ElementArrayKey::E1); k < static_cast<int>(ElementArrayKey::E1) + kElementClassCount; ++k) {
    if (store.size_class(static_cast<ElementArrayKey>(k)).vector_count() != 0) return false;
  }
  return true;
}

bool kind_records_empty(const KindRecords& r) {
  for (int k = 0; k < kGcKindCount; ++k) {
    if (kind_gc::is_kind_record(static_cast<GcKind>(k)) && kind_gc::length(r, static_cast<GcKind>(k)) != 0) return false;
  }
  return r.array_buffer_block_bytes == 0 && r.realm_bases.empty();
}

// The built-in kinds an image may hold records of, those a realm's intrinsics are made of; the
// image's other kinds must be empty.
constexpr GcKind kCopiedKinds[] = {GcKind::Array, GcKind::PrimitiveObject, GcKind::BuiltinFunction,
                                   GcKind::BuiltinConstructor, GcKind::Realm};

bool copied_kind(GcKind k) {
  for (GcKind c : kCopiedKinds) {
    if (c == k) return true;
  }
  return false;
}

bool kinds_copyable(const KindRecords& r) {
  for (int k = 0; k < kGcKindCount; ++k) {
    const GcKind kind = static_cast<GcKind>(k);
    if (kind_gc::is_kind_record(kind) && !copied_kind(kind) && kind_gc::length(r, kind) != 0) return false;
  }
  for (const RealmBlockBases& b : r.realm_bases) {
    if (b.host_defined) return false;
  }
  return r.array_buffer_block_bytes == 0;
}

void copy_kinds(KindRecords& to, const KindRecords& from) {
  to.arrays.elements = from.arrays.elements;
  to.arrays.backing = from.arrays.backing;
  to.arrays.descriptors.clear();
  to.arrays.descriptors.reserve(from.arrays.descriptors.size());
  for (const std::unique_ptr<ElementDescriptorMap>& d : from.arrays.descriptors) {
    to.arrays.descriptors.push_back(d ? std::make_unique<ElementDescriptorMap>(*d) : nullptr);
  }
  to.primitive_objects = from.primitive_objects;
  to.builtin_functions = from.builtin_functions;
  to.builtin_constructors = from.builtin_constructors;
  to.realm_bases = from.realm_bases;
}

}  // namespace

bool Heap::holds_only_initial_records() const {
  if (strings_.size() != kBuiltinStringCount || string_table_.len() != kBuiltinStringCount ||
      symbols_.size() != kWellKnownSymbolCount || shapes_.size() != 1) {
    return false;
  }
  if (!numbers_.empty() || !bigints_.empty() || !objects_.empty() || !weak_maps_.empty() || !weak_refs_.empty()) return false;
  if (heap_bytes_ != 0 || string_bytes_ != 0 || out_of_line_bytes_ != 0 || gc_count_ != 0 || epoch_ != 0) return false;
  if (!shape_transitions_[0].empty() || !shape_attributes_[0].empty() || !prototype_roots_.empty() || !accessors_.empty() ||
      !listed_accessors_.empty()) {
    return false;
  }
  if (!caches_.records.empty() || !caches_.by_key.empty()) return false;
  if (global_binding_cache_.realm_mode != RealmMode::NoRealm) return false;
  return element_store_empty(elements_) && element_store_empty(keys_) && kind_records_empty(kinds_);
}

bool Heap::copy_records_from(const Heap& image) {
  if (!holds_only_initial_records() || image.gc_count_ != 0 || !image.weak_maps_.empty() || !image.weak_refs_.empty() ||
      !kinds_copyable(image.kinds_)) {
    return false;
  }
  for (const ElementArrayStore* store : {&image.elements_, &image.keys_}) {
    for (int k = static_cast<int>(ElementArrayKey::E1); k < static_cast<int>(ElementArrayKey::E1) + kElementClassCount; ++k) {
      const ElementSizeClass& c = store->size_class(static_cast<ElementArrayKey>(k));
      if (c.separate() && c.vector_count() != 0) return false;
    }
  }
  for (size_t i = kBuiltinStringCount; i < image.strings_.size(); ++i) {
    const StringRecord::Form form = image.strings_[i].form();
    if (form != StringRecord::Form::Owned && form != StringRecord::Form::Static) return false;
  }
  grow([&] {
    // (The image holds no separate arrays, checked above: false is a refused allocation.)
    if (!elements_.copy_from(image.elements_)) throw std::bad_alloc();
    (void)keys_.copy_from(image.keys_);
    // The key-offset index stays empty: it is extended lazily under this heap's own random keys.
    numbers_ = image.numbers_;
    bigints_ = image.bigints_;
    shapes_ = image.shapes_;
    shape_transitions_ = image.shape_transitions_;
    shape_attributes_ = image.shape_attributes_;
    prototype_roots_ = image.prototype_roots_;
    accessors_ = image.accessors_;
    listed_accessors_ = image.listed_accessors_;
    caches_ = image.caches_;
    symbols_ = image.symbols_;
    objects_ = image.objects_;
    copy_kinds(kinds_, image.kinds_);
    strings_.reserve(image.strings_.size());
  });
  // The strings past the built-in ones (which every heap makes alike): the same texts under the
  // same handles, hashed with this heap's hasher, in the string table when they are in the image's.
  for (size_t i = kBuiltinStringCount; i < image.strings_.size(); ++i) {
    const StringRecord& from = image.strings_[i];
    const std::string_view bytes = from.as_bytes();
    const uint64_t hash = from.cached_hash() == StringRecord::kNoHash ? StringRecord::kNoHash : text_hash(bytes);
    StringRecord copy = from.form() == StringRecord::Form::Static ? StringRecord::static_text(bytes, hash)
                                                                  : StringRecord::owned(std::string(bytes), hash);
    const HeapString h = push_string(std::move(copy));
    if (image.find_equal_string(bytes).string.id() == h.id()) enter_in_table(h, hash == StringRecord::kNoHash ? text_hash(bytes) : hash);
  }
  shape_memos_ = image.shape_memos_;
  substring_memo_.fill(0);
  piece_joins_ = {};
  short_joins_.reset();
  short_join_bits_ = kShortJoinMinBits;
  epoch_ = image.epoch_;
  prototype_epoch_ = image.prototype_epoch_;
  // Memos of the global binding cache filled against this heap must not hold for the copy.
  const uint64_t generation = std::max(global_binding_cache_.generation, image.global_binding_cache_.generation);
  global_binding_cache_ = image.global_binding_cache_;
  global_binding_cache_.generation = generation;
  global_binding_cache_.advance_generation();
  heap_bytes_ = image.heap_bytes_;
  string_bytes_ = image.string_bytes_;
  out_of_line_bytes_ = image.out_of_line_bytes_;
  gc_threshold_ = image.gc_threshold_;
  return true;
}

}  // namespace vemla
