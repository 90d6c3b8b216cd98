#pragma once
// The record kinds the collector knows, one per heap vector (and one per element size class for
// value arrays and for key arrays), in the fixed order in which their mark-bit ranges and
// compaction lists are laid out. The drain order of the mark queues is a separate table.

#include <array>
#include <cstdint>

#include "vemla-safe/vemla_vm/heap/element_array/element_array.h"

namespace vemla {

enum class GcKind : uint8_t {
  // Element-value arrays of the classes E1..E32, then property-key arrays of E1..E32.
  ValuesE1, ValuesE2, ValuesE3, ValuesE4, ValuesE6, ValuesE8, ValuesE10, ValuesE12, ValuesE16, ValuesE24, ValuesE32,
  KeysE1, KeysE2, KeysE3, KeysE4, KeysE6, KeysE8, KeysE10, KeysE12, KeysE16, KeysE24, KeysE32,
  ArrayBuffer, Array, ArrayIterator, AsyncGenerator, AwaitReaction, BigInt, BoundFunction, BuiltinConstructor,
  BuiltinFunction, PropertyLookupCache, DataView, Date, DeclarativeEnvironment, ECMAScriptFunction, EmbedderObject,
  Error, Executable, SourceCode, FinalizationRegistry, FunctionEnvironment, Generator, GlobalEnvironment, Map,
  MapIterator, ModuleEnvironment, Module, ModuleRequest, Number, ObjectEnvironment, ObjectShape, Object,
  PrimitiveObject, PrivateEnvironment, PromiseReaction, PromiseResolvingFunction, PromiseFinallyFunction, Promise,
  PromiseGroup, Proxy, Realm, RegExp, RegExpStringIterator, Script, Set, SetIterator, SourceTextModule,
  StringIterator, String, Symbol, TypedArray, WeakMap, WeakRef, WeakSet,
  Count,
  // The value-tag table's "no heap vector" (inline tags): not a kind.
  None = Count
};

inline constexpr int kGcKindCount = static_cast<int>(GcKind::Count);
static_assert(kGcKindCount == 75);

constexpr int idx(GcKind k) { return static_cast<int>(k); }

// A set of record kinds, a bit each.
struct KindMask {
  std::array<uint64_t, (kGcKindCount + 63) / 64> words{};
  [[gnu::always_inline]] void add(GcKind k) { words[static_cast<size_t>(idx(k)) >> 6] |= uint64_t{1} << (idx(k) & 63); }
  bool has(GcKind k) const { return (words[static_cast<size_t>(idx(k)) >> 6] >> (idx(k) & 63) & 1) != 0; }
  bool intersects(const KindMask& o) const {
    for (size_t i = 0; i < words.size(); ++i) {
      if ((words[i] & o.words[i]) != 0) return true;
    }
    return false;
  }
  void merge(const KindMask& o) {
    for (size_t i = 0; i < words.size(); ++i) words[i] |= o.words[i];
  }
};

// The value-array and key-array kinds of a size class (E1..E32).
constexpr GcKind values_kind(ElementArrayKey k) { return static_cast<GcKind>(static_cast<int>(k) - 2); }
constexpr GcKind keys_kind(ElementArrayKey k) { return static_cast<GcKind>(static_cast<int>(k) - 2 + 11); }
constexpr bool is_values_kind(GcKind k) { return idx(k) < 11; }
constexpr bool is_keys_kind(GcKind k) { return idx(k) >= 11 && idx(k) < 22; }
constexpr ElementArrayKey class_of(GcKind k) { return static_cast<ElementArrayKey>(idx(k) % 11 + 2); }
// Leaf kinds hold no handles: marking one sets its bit and traces nothing. A lookup cache's
// entries hold their shapes and holders weakly, so a cache handle is a leaf too.
constexpr bool is_leaf(GcKind k) {
  return k == GcKind::BigInt || k == GcKind::Number || k == GcKind::String || k == GcKind::PropertyLookupCache;
}

// The order in which the driver drains the queues.
inline constexpr std::array<GcKind, kGcKindCount> kDrainOrder = {
    GcKind::Module, GcKind::Script, GcKind::Realm, GcKind::DeclarativeEnvironment, GcKind::FunctionEnvironment,
    GcKind::GlobalEnvironment, GcKind::ModuleEnvironment, GcKind::ObjectEnvironment, GcKind::PrivateEnvironment,
    GcKind::Array, GcKind::ArrayBuffer, GcKind::ArrayIterator, GcKind::AsyncGenerator, GcKind::AwaitReaction,
    GcKind::BigInt, GcKind::BoundFunction, GcKind::ECMAScriptFunction, GcKind::Error, GcKind::Executable,
    GcKind::SourceCode, GcKind::BuiltinConstructor, GcKind::BuiltinFunction, GcKind::PropertyLookupCache,
    GcKind::DataView, GcKind::Date, GcKind::EmbedderObject, GcKind::FinalizationRegistry, GcKind::Generator,
    GcKind::ObjectShape, GcKind::Object, GcKind::Promise, GcKind::PromiseReaction, GcKind::PromiseGroup,
    GcKind::PromiseResolvingFunction, GcKind::PromiseFinallyFunction, GcKind::Proxy, GcKind::Map,
    GcKind::MapIterator, GcKind::ModuleRequest, GcKind::Number, GcKind::PrimitiveObject, GcKind::RegExp,
    GcKind::RegExpStringIterator, GcKind::Set, GcKind::SetIterator, GcKind::SourceTextModule,
    GcKind::StringIterator, GcKind::String, GcKind::Symbol, GcKind::TypedArray, GcKind::WeakMap, GcKind::WeakRef,
    GcKind::WeakSet,
    GcKind::ValuesE1, GcKind::ValuesE2, GcKind::ValuesE3, GcKind::ValuesE4, GcKind::ValuesE6, GcKind::ValuesE8,
    GcKind::ValuesE10, GcKind::ValuesE12, GcKind::ValuesE16, GcKind::ValuesE24, GcKind::ValuesE32,
    GcKind::KeysE4, GcKind::KeysE1, GcKind::KeysE2, GcKind::KeysE3, GcKind::KeysE6, GcKind::KeysE8,
    GcKind::KeysE10, GcKind::KeysE12, GcKind::KeysE16, GcKind::KeysE24, GcKind::KeysE32,
};

// The position of each kind in the drain order.
inline constexpr std::array<uint8_t, kGcKindCount> kDrainPosition = [] {
  std::array<uint8_t, kGcKindCount> p{};
  for (size_t i = 0; i < kDrainOrder.size(); ++i) p[static_cast<size_t>(idx(kDrainOrder[i]))] = static_cast<uint8_t>(i);
  return p;
}();

// The kind of the heap vector that a value tag (or a root-slot tag below 128) names, from the
// value-tag table's gc column; Count for inline and unused tags. The kind without records
// (the proxy revoker function) ends the process.
namespace gc_detail {
struct TagTable {
  GcKind kinds[256];
};
constexpr TagTable make_tag_table() {
  TagTable t{};
  for (GcKind& k : t.kinds) k = GcKind::Count;
#define VEMLA_TAG_GC_KIND(name, number, storage, type, gc) t.kinds[number] = GcKind::gc;
  VEMLA_VALUE_TAGS(VEMLA_TAG_GC_KIND)
#undef VEMLA_TAG_GC_KIND
  return t;
}
inline constexpr TagTable kTagKinds = make_tag_table();

// The marker's view of a value's tag byte in one load: the kind of a tag with records, kInline
// for a tag whose word is the whole value, kUnusual for the rest (the kind without records,
// bytes that name no tag, the zero word's 0), which the general path sorts out.
inline constexpr uint8_t kInlineTag = 254;
inline constexpr uint8_t kUnusualTag = 255;
struct MarkTable {
  uint8_t kinds[256];
};
constexpr MarkTable make_mark_table() {
  MarkTable t{};
  for (uint8_t& k : t.kinds) k = kUnusualTag;
#define VEMLA_TAG_MARK_KIND(name, number, storage, type, gc)                                    \
  t.kinds[number] = value_tags::Storage::storage == value_tags::Storage::Inline ? kInlineTag     \
                    : value_tags::Storage::storage == value_tags::Storage::Heap &&              \
                            GcKind::gc != GcKind::Count                                           \
                        ? static_cast<uint8_t>(GcKind::gc)                                        \
                        : kUnusualTag;
  VEMLA_VALUE_TAGS(VEMLA_TAG_MARK_KIND)
#undef VEMLA_TAG_MARK_KIND
  return t;
}
inline constexpr MarkTable kMarkKinds = make_mark_table();
}  // namespace gc_detail

[[noreturn]] void revoker_function_traced();
inline GcKind kind_of_tag(uint8_t tag) {
  if (value_tags::has_no_records(tag)) revoker_function_traced();
  return gc_detail::kTagKinds.kinds[tag];
}

}  // namespace vemla
