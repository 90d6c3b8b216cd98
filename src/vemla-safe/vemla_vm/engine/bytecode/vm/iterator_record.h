#pragma once
// The entries of the Vm's iterator stack: one tagged record per active iteration (for-of,
// spreads, array patterns, yield*, a call's argument list, for-in). A record is a tag and up
// to three words; only the for-in state owns more (its key lists), behind one pointer.
//
// The records are roots of the running Vm: the collector marks and rewrites the iterator, the
// next method, the array and every key of a for-in state in place, so a handler that may
// collect reads the fields again from the record after the call.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"

namespace vemla::bytecode {

// The record kinds in tag order.
//   InvalidIterator               an iterator whose next is no function: a step throws
//   ObjectProperties              the for-in state
//   ArrayValues                   an Array with intact iteration, stepped by index
//   StackValues                   the elements of an array literal an array pattern iterates,
//                                 left on the value stack instead of made into an Array
//   AsyncFromSyncGenericIterator  a synchronous iterator under for-await-of
//   GenericIterator               the iterator protocol (iterator and next method)
//   SliceIterator                 the running call's arguments (the Vm's argument list)
//   EmptySliceIterator            exhausted: every step is done, nothing to close
#define VEMLA_ITERATOR_RECORD_KINDS(X)                                                          \
  X(InvalidIterator) X(ObjectProperties) X(ArrayValues) X(AsyncFromSyncGenericIterator) \
  X(GenericIterator) X(SliceIterator) X(EmptySliceIterator) X(StackValues)
enum class IteratorRecordKind : uint8_t {
#define VEMLA_ITERATOR_RECORD_KIND_ENUM(name) name,
  VEMLA_ITERATOR_RECORD_KINDS(VEMLA_ITERATOR_RECORD_KIND_ENUM)
#undef VEMLA_ITERATOR_RECORD_KIND_ENUM
};
const char* iterator_record_kind_name(IteratorRecordKind k);

// The for-in state: the object whose own keys are examined (the subject, then each prototype),
// the keys met so far (property-key words: two keys are equal exactly when their words are), and
// the own keys of `object` still to examine, reversed so that the next one is the last.
struct ObjectPropertiesIteratorRecord {
  Value object;
  std::unordered_set<uint64_t> visited_keys;
  std::vector<uint64_t> remaining_keys;
  bool loaded = false;     // remaining_keys holds the keys of `object`
  bool inherited = false;  // `object` is a prototype of the subject
};

struct VmIteratorRecord {
  IteratorRecordKind kind = IteratorRecordKind::EmptySliceIterator;
  // InvalidIterator, GenericIterator, AsyncFromSync: the iterator; ArrayValues: the Array.
  Value iterator;
  // GenericIterator, AsyncFromSync: the next method.
  Value next_method;
  // ArrayValues, StackValues: the next index; SliceIterator: the position of the next argument.
  uint32_t index = 0;
  // StackValues: the running frame's stack slot of the first element (the values lie in the
  // owner's frame, so a generator's records stay right wherever its frame is resumed) and the
  // element count.
  uint32_t stack_base = 0;
  uint32_t stack_count = 0;
  // ObjectProperties only.
  std::unique_ptr<ObjectPropertiesIteratorRecord> properties;

  static VmIteratorRecord empty() { return VmIteratorRecord{}; }
  bool is(IteratorRecordKind k) const { return kind == k; }
  // Replaces the record by an exhausted one, releasing what it owns.
  void exhaust() {
    kind = IteratorRecordKind::EmptySliceIterator;
    iterator = Value();
    next_method = Value();
    index = 0;
    stack_base = 0;
    stack_count = 0;
    properties.reset();
  }
};

void mark_iterator_records(const std::vector<VmIteratorRecord>& records, WorkQueues& q);
void sweep_iterator_records(std::vector<VmIteratorRecord>& records, const CompactionLists& lists);

}  // namespace vemla::bytecode
