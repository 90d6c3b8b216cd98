#pragma once
// Typed heap handles. A handle is a record's position in the vector of its kind plus one
// (1 .. 2^32 - 2); 0 names no record and stands for "none" in optional fields. Records name
// each other only through handles, never through pointers, because a collection compacts every
// vector and renumbers the records.
//
// A bare handle is valid until the next point that may collect. Functions that may collect take
// a `GcScope&`; read-only helpers that promise not to take a `NoGc`. Checked builds (see
// checked.h) stamp each handle made by the heap with the heap's collection count and check it on
// every read, so a handle kept across a collection is caught at its first use.

#include <cstdint>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/heap/checked.h"

namespace vemla {

template <typename Kind>
class Handle {
 public:
  constexpr Handle() = default;

  // From a 0-based position in the kind's vector.
  static constexpr Handle from_index(uint64_t index) {
    ZW_ASSERT(index < UINT32_MAX, "heap handle index beyond the 32-bit handle range");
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

#if VEMLA_CHECKED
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
struct HeapBigIntKind {};
struct ObjectShapeKind {};
struct OrdinaryObjectKind {};
struct WeakMapKind {};
struct WeakRefKind {};
struct RealmKind {};
struct PrimitiveObjectKind {};
struct ArrayKind {};
struct BuiltinFunctionKind {};
struct ScriptKind {};
struct SourceTextModuleKind {};
struct SourceCodeKind {};

using HeapString = Handle<HeapStringKind>;
using Symbol = Handle<SymbolKind>;
using HeapNumber = Handle<HeapNumberKind>;
using HeapBigInt = Handle<HeapBigIntKind>;
using ObjectShape = Handle<ObjectShapeKind>;
using OrdinaryObject = Handle<OrdinaryObjectKind>;
using WeakMap = Handle<WeakMapKind>;
using WeakRef = Handle<WeakRefKind>;
using Realm = Handle<RealmKind>;
using PrimitiveObject = Handle<PrimitiveObjectKind>;
using Array = Handle<ArrayKind>;
using BuiltinFunction = Handle<BuiltinFunctionKind>;
using Script = Handle<ScriptKind>;
using SourceTextModule = Handle<SourceTextModuleKind>;
using SourceCode = Handle<SourceCodeKind>;

class Heap;

// Capability tokens.
//
// `GcScope` marks a call that may collect and so invalidates every bare handle the caller holds.
// Only the heap makes one (Heap::gc_scope(), later the agent), and only one at a time per heap:
// it is made at the entry from the embedding and passed down by reference into every function
// that may collect, so a reader sees at each call site which bare values die there and no native
// helper can mint a token of its own.
//
// `NoGc` is what read-only helpers take: it can be made only from a GcScope (or by the heap), so
// holding one shows that the caller is on the heap's thread, and a function that holds only a
// NoGc cannot reach a collection.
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
  GcScope(const GcScope&) = delete;
  GcScope& operator=(const GcScope&) = delete;
  ~GcScope();
  NoGc nogc() const { return NoGc(); }
  // Whether this token was made by `heap`.
  bool belongs_to(const Heap& heap) const { return heap_ == &heap; }

 private:
  friend class Heap;
  explicit GcScope(Heap& heap) : heap_(&heap) {}
  Heap* heap_;
};

}  // namespace vemla
