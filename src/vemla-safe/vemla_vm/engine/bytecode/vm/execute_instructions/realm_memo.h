#pragma once
// The interpreter's memo of the running realm's prototypes (filled by element_access.h).

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/instance_of.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/kinds.h"

namespace vemla::bytecode::element_access {

// The running realm's prototypes the interpreter's named reads start at, remembered while the
// collection count and the running realm stay the same (a collection renumbers handles; a
// realm's intrinsics and %String.prototype%'s backing object never change otherwise). One memo
// per agent (VmRoots), shared by every run of the loop, so that a nested entry (a replacer
// function, a trap, a getter called natively) finds it filled. It starts with only its
// collection count set (no collection count matches it); the first use fills the rest.
struct RealmMemo {
  uint64_t gc_count = UINT64_MAX;
  uint32_t realm;
  uint32_t string_prototype_backing;  // 0: none
  // The backing objects of %Boolean.prototype% and %Number.prototype% (wrappers whose named
  // properties their backing objects hold; 0: none).
  uint32_t boolean_prototype_backing;
  uint32_t number_prototype_backing;
  uint32_t typed_array_prototypes[typed_array::kKindCount];
  // %Map.prototype%, %Set.prototype%, %Date.prototype% and %DataView.prototype% when they are
  // ordinary objects (0: not).
  uint32_t map_prototype;
  uint32_t set_prototype;
  uint32_t date_prototype;
  uint32_t data_view_prototype;
  // %RegExp.prototype% when it is an ordinary object (0: not), and the key "lastIndex", which a
  // RegExp without a backing object holds in its record.
  uint32_t reg_exp_prototype;
  uint64_t last_index_key;
  // The backing object of %Array.prototype%, which holds its named properties (0: none), and
  // %Array.prototype%'s record among the Arrays.
  uint32_t array_prototype_backing;
  uint32_t array_prototype_record;
  // Array.prototype.push's direct call (direct_builtins.cpp): the push built-in last found to be
  // the running realm's (0: none), and the prototype epoch in which the running realm's
  // %Array.prototype% (with the backing object above) and %Object.prototype% were last found to
  // hold no integer key and to be the plain chain (array::holes_read_as_undefined), kept only
  // while both have unique shapes: every change of their keys or prototypes raises that epoch.
  // Element writes do not, so %Array.prototype%'s element count is read at each call.
  uint32_t array_push_function;
  uint64_t plain_array_chain_epoch;
  // The backing object of %Function.prototype%, which holds its named properties (0: none).
  uint32_t function_prototype_backing;
  // Recent reads of a kind's prototype property through a key's cache (`m.get`, `d.getTime`;
  // bare_object_reads::collection_property), by cache: slot `offset` of ordinary object `holder`
  // (the prototype or an object above it), which the cache named for prototype `prototype` in
  // shape `shape` at object-model epoch `epoch`. Emptied with the rest of the memo after a
  // collection, when the ids may have moved. When the holder is the prototype itself,
  // `values_class` is the storage class of that shape's values (0: read through the shape): every
  // in-place change of a shape's length or values class bumps the epoch. A property the
  // prototype holds itself (`own`) stays in its slot while the prototype's shape word and the
  // heap's prototype epoch stay (`epoch` is then that epoch): a key added to another object
  // shadows nothing above it.
  struct PrototypeRead {
    uint64_t epoch;
    uint32_t cache;  // 0: empty
    uint32_t prototype;
    uint32_t shape;
    uint32_t holder;
    uint32_t offset;
    uint8_t values_class;
    uint8_t own;
  };
  static constexpr uint32_t kPrototypeReads = 16;
  PrototypeRead prototype_reads[kPrototypeReads];
  // Where the function of the last plain `instanceof` keeps its "prototype" (emptied with the
  // rest of the memo).
  operations_on_objects::InstanceofMemo instanceof_memo;
};

}  // namespace vemla::bytecode::element_access
