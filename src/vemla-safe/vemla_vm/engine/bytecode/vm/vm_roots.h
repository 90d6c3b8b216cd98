#pragma once
// The interpreter's roots on the agent: every live Vm (innermost last; each one's stacks and
// registers), the executable stores registered for tracing, the value-stack pool, the tier
// switches and the poll-count hook of tests. Kept in the agent's environment store, which hands
// it to the collector with the execution contexts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/function_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/global_sites.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/environment_parameters.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/realm_memo.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_frames.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"

namespace vemla::bytecode {

// An environment handle of the interpreter's records (null for none), traced by its kind.
inline void mark_environment(Environment e, WorkQueues& q) {
  if (e) mark_handle(gc_kind_of(e.kind()), e.id(), q);
}
inline void sweep_environment(Environment& e, const CompactionLists& lists) {
  if (e) sweep_handle(gc_kind_of(e.kind()), e.id_mut(), lists);
}

// A few memo entries that hold between two collections only (a collection renumbers what they
// name): `fresh` answers the entries, emptied first when a collection ran since they were filled;
// `forget` empties them at the next `fresh`.
template <typename Entry, size_t N>
struct CollectionMemo {
  Entry entries[N] = {};
  uint64_t gc_count = UINT64_MAX;
  Entry* fresh(uint64_t collections) {
    if (gc_count != collections) {
      std::fill(std::begin(entries), std::end(entries), Entry{});
      gc_count = collections;
    }
    return entries;
  }
  void forget() { gc_count = UINT64_MAX; }
  static constexpr size_t size() { return N; }
};

class VmRoots final : public InterpreterRoots {
 public:
  static constexpr size_t kMaxPooled = 32;
  static constexpr size_t kMaxPooledCapacity = 1024;

  std::vector<Vm*> vms;
  std::vector<ExecutableStore*> stores;
  std::vector<std::vector<Value>> stack_pool;
  // Spare Vms for entries from native code (script function bodies called by built-ins, getters,
  // traps): emptied, so nothing in them is marked, with their vectors' capacity kept, so a
  // steady rate of entries allocates nothing.
  static constexpr size_t kMaxSpareVms = 8;
  // A spare keeps its other lists (references, handlers, iterators, arguments) up to this many
  // entries, so idle spares stay small.
  static constexpr size_t kMaxSpareListCapacity = 64;
  std::vector<std::unique_ptr<Vm>> spare_vms;
  // The inline frames of every live Vm (each Vm's own are the top `depth` of the active ones).
  VmFrames frames;
  VmTiers tiers;
  uint64_t* poll_counter = nullptr;
  // The global-object offsets whose writes need no descriptor lookup (global_sites.h).
  global_sites::WriteMemo global_writes;
  // The running realm's prototypes for the named reads of strings, collections and functions,
  // kept across runs of the loop (a nested entry per replacer or trap call would refill it).
  element_access::RealmMemo realm_memo;
  // The getter and setter the property instructions last found through a lookup cache (an
  // accessor call skips the descriptor probe while the memo holds).
  cache_fast_paths::AccessorMemo getter_memo;
  cache_fast_paths::AccessorMemo setter_memo;
  // The last handler read for a proxy's "get" and "set" trap, and the last operand read for
  // OrdinaryToPrimitive's %Symbol.toPrimitive%, "valueOf" and "toString" (own_data_reads.h).
  own_data_reads::PlainReadMemo get_trap_memo;
  own_data_reads::PlainReadMemo set_trap_memo;
  own_data_reads::PlainReadMemo to_primitive_memo;
  own_data_reads::PlainReadMemo value_of_memo;
  own_data_reads::PlainReadMemo to_string_memo;
  // The bound name Function.prototype.bind made last (its direct row answers through it).
  function_prototype::BoundNameMemo bound_names;
  // A suspended state its resumption emptied, kept for the next suspension: a generator yielding
  // in a loop, or an async function awaiting in one, saves into the record its last resumption
  // left instead of a new one. Holds nothing the collector traces.
  std::shared_ptr<SuspendedVm> spare_suspension;
  // The site of "eval" as a direct eval call at a global environment resolves it (a global
  // binding site: its word names no heap record, and a site that no longer holds is a miss).
  BindingSite eval_callee;
  // The tree shapes of arguments objects with 0..7 indexes (0 = not made yet) under the
  // %Object.prototype% word `arguments_prototype`, between these collections (tree shapes and
  // their transitions only go in a collection).
  uint32_t arguments_shapes[8] = {};
  uint64_t arguments_prototype = 0;
  uint64_t arguments_shapes_gc_count = UINT64_MAX;
  // The realm whose intrinsics the words below are, between the same collections: its
  // %ThrowTypeError% and %Array.prototype.values% (0: not taken yet).
  uint32_t arguments_realm = 0;
  uint64_t arguments_throw_type_error = 0;
  uint64_t arguments_values = 0;
  // The shape word a fresh instance on shape word `from` ends on after the private elements of
  // the class whose private environment has id `environment` (0: none), for a few classes at
  // once (slot: id % 4), between these collections. Defining an element empties its class's entry.
  // With it, where the initialiser that took the elements last went on after the constant
  // first values of the fields that follow ClassInitializePrivateElements (its store, executable
  // and the instruction's position; resume 0: none taken) and the `count` first values it
  // stored: the elements' values with those constants in their fields' slots.
  struct PrivateInstanceShape {
    static constexpr size_t kFirstValues = 16;
    uint32_t environment = 0;
    uint32_t from = 0;
    uint32_t to = 0;
    const void* store = nullptr;
    uint32_t executable = 0;
    uint32_t at = 0;
    uint32_t resume = 0;
    uint32_t count = 0;
    Value first_values[kFirstValues] = {};
  };
  CollectionMemo<PrivateInstanceShape, 4> private_instance_shapes;
  // The offsets of private names in tree shapes (which never change between collections) found
  // by private field reads and writes, by (shape id, name) hashed into 16 slots, with the
  // name's attribute kind there and the shape's values class, between these collections.
  struct PrivateSlotOffset {
    uint64_t key = 0;  // the private name's key word (0: empty)
    uint32_t shape = 0;
    uint32_t offset = 0;
    uint8_t kind = 0;
    uint8_t values_class = 0;
  };
  CollectionMemo<PrivateSlotOffset, 16> private_slot_offsets;
  // hasOwnProperty's answers for ordinary objects (direct_builtins.cpp): whether a string key
  // (its value word, 0: empty) is among the keys of shape `shape`, by (shape, key) hashed into 8
  // slots, at object-model epoch `epoch`, between these collections. A shape's keys change only
  // with the epoch.
  struct OwnKeyAnswer {
    uint64_t key = 0;
    uint64_t epoch = 0;
    uint32_t shape = 0;
    bool found = false;
  };
  CollectionMemo<OwnKeyAnswer, 8> own_key_answers;
  // Private identifiers resolved from a running private environment (its id) and a description
  // word to a private name id, hashed into 16 slots, between these collections; forgotten
  // whenever a class adds a name.
  struct ResolvedPrivateName {
    uint64_t description = 0;
    uint32_t environment = 0;  // 0: empty
    uint32_t id = 0;
  };
  using ResolvedPrivateNames = CollectionMemo<ResolvedPrivateName, 16>;
  ResolvedPrivateNames resolved_private_names;
  // Private member accesses (`o.#x`) found at once: a description word resolved from a running
  // private environment (its id) on an object of a tree shape, to the private name's key word,
  // its offset and attribute kind there and the shape's values class, hashed into 32 slots,
  // between these collections; forgotten with resolved_private_names.
  struct PrivateAccess {
    uint64_t description = 0;
    uint64_t name = 0;
    uint32_t environment = 0;  // 0: empty
    uint32_t shape = 0;
    uint32_t offset = 0;
    uint8_t values_class = 0;
    uint8_t kind = 0;
  };
  CollectionMemo<PrivateAccess, 32> private_accesses;
  // The shape an object rest (`{a, ...rest} = o`) of a plain source on tree shape `source` ends
  // on under the %Object.prototype% word `prototype`, with up to 4 excluded key words: the
  // source keys kept (bit i: key i) and the result's tree shape, by source shape hashed into 8
  // slots, between these collections (tree shapes and their transitions only go in a collection).
  struct RestShape {
    uint32_t source = 0;  // 0: empty
    uint32_t to = 0;
    uint64_t prototype = 0;
    uint64_t kept = 0;
    uint64_t excluded[4] = {};
    uint8_t excluded_count = 0;
  };
  CollectionMemo<RestShape, 8> rest_shapes;
  // The "prototype" of default class constructors (a data property neither writable nor
  // configurable, so fixed once defined) by constructor id, and the root shape of objects made
  // on a prototype (the prototype is unique from then on; fresh_instances.h) by its id, each in
  // 8 slots, between these collections.
  struct ClassPrototype {
    uint32_t constructor = 0;  // 0: empty
    uint64_t prototype = 0;
  };
  CollectionMemo<ClassPrototype, 8> class_prototypes;
  // The same for script class constructors (by their ECMAScriptFunction id): their "prototype"
  // is neither writable nor configurable either.
  CollectionMemo<ClassPrototype, 8> script_class_prototypes;
  struct InstanceRoot {
    uint64_t prototype = 0;  // 0: empty
    uint32_t root = 0;
  };
  CollectionMemo<InstanceRoot, 8> instance_roots;
  // The constant fields a class's field initialiser (by its executable id) defined on a fresh
  // instance of tree shape word `from`, which they took to tree shape word `to`, with their
  // values (constants of the initialiser's code, which its class keeps alive), between these
  // collections: the next instance of `from` takes them in one step
  // (ordinary::append_along_transition).
  struct FieldTransition {
    uint32_t initializer = 0;  // 0: empty
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t count = 0;
    Value values[4];
  };
  CollectionMemo<FieldTransition, 8> field_transitions;
  // The last new object a this-store constructor body (ExecutableHeapData::this_store_body, by
  // its executable id) made for new target `constructor` on `prototype`, between these
  // collections: each store added its key (at tree shape word `shapes[i]`, where its lookup
  // cache answered that nothing on the chain has it), then for a forwarded super call
  // (`forwarded`) the new target's constant fields took their remembered transition, to tree
  // shape word `shape` with `values` past the stores' own. The next object whose stores' caches
  // still answer so is made on that shape at once (inline_calls.cpp); for a forwarded super call
  // whose new target's [[Prototype]] is still `parent`, before anything else of the call.
  // `epoch` is the heap's epoch once the last such object of a plain `new` was made (none:
  // UINT64_MAX): while it stays, no key, attribute or prototype changed since, so the stores'
  // caches answer as they did and the constructor's own "prototype" is still the data property
  // at slot `prototype_slot` - 1 (class `prototype_class`) of its backing object of shape word
  // `backing_shape`, whose value word alone then tells whether it is still `prototype`.
  static constexpr size_t kLayoutValues = 8;
  struct InstanceLayout {
    uint32_t constructor = 0;  // 0: empty
    uint32_t body = 0;
    uint64_t prototype = 0;
    uint64_t parent = 0;  // a forwarded super call's base constructor (its value word)
    uint32_t parameters = 0;  // the body's parameter count
    uint32_t shape = 0;
    bool forwarded = false;
    uint8_t stores = 0;
    uint8_t count = 0;
    uint32_t caches[kLayoutValues] = {};
    uint32_t shapes[kLayoutValues] = {};
    Value values[kLayoutValues];
    uint64_t epoch = UINT64_MAX;
    uint32_t backing_shape = 0;
    uint32_t prototype_slot = 0;  // 0: not known
    uint8_t prototype_class = 0;
  };
  CollectionMemo<InstanceLayout, 8> instance_layouts;
  // The same for a chain of default class constructors from `start` (a BuiltinConstructor id)
  // down to a base one whose field initialisers (`initializers`, the base-most last) only define
  // constant fields: the last new object on `prototype` took them to tree shape word `shape` with
  // `values`, which the next one on the same chain and prototype gets at once.
  static constexpr size_t kChainInitializers = 4;
  struct ChainLayout {
    uint32_t start = 0;  // 0: empty
    uint32_t initializers[kChainInitializers] = {};
    uint8_t initializer_count = 0;
    uint8_t count = 0;
    uint64_t prototype = 0;
    uint32_t shape = 0;
    Value values[kLayoutValues];
  };
  CollectionMemo<ChainLayout, 8> chain_layouts;
  // Where the running realm's %Array.prototype% (its backing object) keeps Symbol.iterator and
  // its %ArrayIteratorPrototype% keeps "next", as found at object-model epoch `epoch` between
  // these collections: any change of keys or attributes bumps the epoch, so the offsets hold
  // while it stays; the values there are read and compared on every use. The two holders'
  // shape words say their slots are still in the element class found (a holder that changes
  // shape misses), and the realm's two intrinsic functions are kept as words, which hold
  // between collections.
  struct ArrayIterationOffsets {
    uint64_t gc_count = UINT64_MAX;
    uint64_t epoch = UINT64_MAX;
    uint32_t realm = 0;
    uint32_t prototype_backing = 0;
    uint32_t iterator_offset = 0;
    uint32_t next_offset = 0;
    uint32_t next_holder = 0;
    uint32_t prototype_shape = 0;
    uint32_t next_shape = 0;
    uint8_t prototype_class = 0;
    uint8_t next_class = 0;
    uint64_t values_function = 0;
    uint64_t next_function = 0;
  };
  ArrayIterationOffsets array_iteration;
  // The key "prototype" and its lookup cache, which every inline `new` of a constructor function
  // reads the callee's prototype through, between these collections (cache 0: not found yet).
  struct PrototypeKey {
    uint64_t key = 0;
    uint32_t cache = 0;
  };
  CollectionMemo<PrototypeKey, 1> prototype_key;
  // Whether recent bodies begin with the steps that bind captured parameters, and where they
  // lie (environment_parameters.h), by executable id and code (a store's own ids), between these
  // collections (no code: empty).
  struct ParameterSteps {
    const ExecutableCode* code = nullptr;
    uint32_t executable = 0;
    bool found = false;
    environment_parameters::Prologue steps;
  };
  CollectionMemo<ParameterSteps, 8> parameter_steps;
  // The lookup caches of "done" and "value", which iterator result reads go through, between
  // these collections (0: not found yet).
  struct ResultKeyCaches {
    uint32_t done = 0;
    uint32_t value = 0;
  };
  CollectionMemo<ResultKeyCaches, 1> result_key_caches;
  // Where the newest thrown value first left bytecode: the value, the store and executable of
  // the code it left (kept alive while it is here), the instruction position past the throw and
  // the id of the source code record the code runs from (0: none known). A throw of the same
  // value again (a finally block's, the throw passing out of a native caller) keeps the first
  // place; only an uncaught throw's report reads it (uncaught_throw_location).
  struct ThrowSite {
    Value value;
    const ExecutableStore* store = nullptr;
    Executable executable;
    const ExecutableCode* code = nullptr;  // the record's code then (a record made later at
                                           // the same position after a release has other code)
    uint32_t pc = 0;
    uint32_t source_code = 0;
  };
  ThrowSite throw_site;
  // The source code records of the host's own code (a trusted bundle's functions): an error
  // thrown there is placed as a native function's is, at the call into it from other code.
  std::vector<uint32_t> host_sources;
  // Whether the last throw noted was in host code, its place waiting for a caller's frame.
  bool site_pending = false;
  // Where the listing and trace lines go with the agent's bytecode-printing option on.
  std::FILE* trace = stderr;

  // The heap the stores charge (set when the roots are made).
  Heap* heap = nullptr;
  // The agent whose deferred contexts the collector traces (set when the roots are made).
  Agent* agent = nullptr;

  // A Vm for one entry: a spare one, or a new one whose value stack comes from the pool (or is a
  // new one of 32 values). Every register and stack is empty.
  std::unique_ptr<Vm> take_vm(Heap& heap);
  // Empties `vm` and keeps it as a spare; a value stack grown past kMaxPooledCapacity and lists
  // past kMaxSpareListCapacity are freed, and a
  // Vm beyond kMaxSpareVms spares is freed whole.
  void give_back(std::unique_ptr<Vm> vm);

  void mark(WorkQueues& q) const override;
  void sweep(const CompactionLists& lists) override;
  // Executables: the longest registered store's positions; a position is traced in every
  // collectable store that holds a record there.
  uint64_t record_count(GcKind k) const override;
  void trace_record(GcKind k, uint32_t index, WorkQueues& q) const override;
};

// The agent's interpreter roots, made on first use (read inline: every entry into bytecode asks).
VmRoots& make_vm_roots(Agent& agent);
inline VmRoots& vm_roots(Agent& agent) {
  const auto& slot = agent.environments().interpreter_roots;
  if (__builtin_expect(!slot, 0)) return make_vm_roots(agent);
  return static_cast<VmRoots&>(*slot);
}

// Empties a Vm whose run left only its value stack and exit registers (a return, or a throw out of
// its frame that no handler took with no iteration record, reference or inline frame pending) and
// answers true; answers false, touching nothing, for any other state (Vm::reset empties that). The
// store and executable stay.
inline bool clear_after_clean_exit(Vm& vm) {
  if (__builtin_expect(!vm.reference_stack.empty() || !vm.exception_handler_stack.empty() ||
                           !vm.iterator_stack.empty() || !vm.arguments.empty() || vm.reference || vm.depth != 0,
                       0)) {
    return false;
  }
  vm.stack.clear();
  vm.ip = 0;
  vm.frame_base = 0;
  vm.handler_base = 0;
  vm.limit = 0;
  vm.result = Value();
  vm.this_memo = Value();
  vm.this_memo_environment = Environment();
  return true;
}

}  // namespace vemla::bytecode
