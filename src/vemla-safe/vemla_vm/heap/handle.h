#pragma once
// Typed heap handles. A handle is a record's position in the vector of its kind plus one
// (1 .. u32::MAX - 1); 0 names no record and stands for "none" in optional fields. Records name
// each other only through handles, never through pointers, because a collection compacts every
// vector and renumbers the records.
//
// A bare handle is valid until the next point that may collect. Functions that may collect take
// a `GcScope&`; functions that promise not to take a `NoGc`. Debug builds stamp each handle
// made by the heap with the heap's collection count and check it on every read, so a handle
// kept across a collection is caught at its first use.

#include <cstdint>

#include "base/fatal.h"

namespace vemla {

template <typename Kind>
class Handle {
 public:
  constexpr Handle() = default;

  // From a 0-based position in the kind's vector.
  static constexpr Handle from_index(uint64_t index) {
    ZW_ASSERT(index < UINT32_MAX, "assertion failed: index != u32::MAX");
    Handle h;
    h.id_ = static_cast<uint32_t>(index + 1);
    return h;
  }
  // From the 1-based word stored in records and values (0 gives none).
  static constexpr Handle from_id(uint32_t id) {
    Handle h;
    h.id_ = id;
    return h;
  }

  constexpr uint32_t id() const { return id_; }
  constexpr uint32_t index() const { return id_ - 1; }
  constexpr explicit operator bool() const { return id_ != 0; }
  friend constexpr bool operator==(Handle a, Handle b) { return a.id_ == b.id_; }

#ifndef NDEBUG
  // The heap's collection count when the handle was made; kUnstamped when it came from a word.
  static constexpr uint32_t kUnstamped = UINT32_MAX;
  uint32_t epoch = kUnstamped;
#endif

 private:
  uint32_t id_ = 0;
};

struct HeapStringKind {};
struct SymbolKind {};
struct HeapNumberKind {};
struct ObjectShapeKind {};
struct OrdinaryObjectKind {};
struct WeakMapKind {};
struct WeakRefKind {};
struct RealmKind {};

using HeapString = Handle<HeapStringKind>;
using Symbol = Handle<SymbolKind>;
using HeapNumber = Handle<HeapNumberKind>;
using ObjectShape = Handle<ObjectShapeKind>;
using OrdinaryObject = Handle<OrdinaryObjectKind>;
using WeakMap = Handle<WeakMapKind>;
using WeakRef = Handle<WeakRefKind>;
using Realm = Handle<RealmKind>;

// Capability tokens. `NoGc` is handed to code that must not collect (it can be made only from a
// GcScope, so holding one shows that the caller is on the heap's thread); `GcScope` marks a call
// that may collect and so invalidates every bare handle the caller holds.
class GcScope;
class NoGc {
 public:
  NoGc(const NoGc&) = default;

 private:
  friend class GcScope;
  friend class Heap;
  constexpr NoGc() = default;
};
class GcScope {
 public:
  GcScope() = default;
  GcScope(const GcScope&) = delete;
  GcScope& operator=(const GcScope&) = delete;
  NoGc nogc() const { return NoGc(); }
};

}  // namespace vemla
