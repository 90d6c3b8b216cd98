// Tracing of the built-in kinds' records. Most records hold a few handles and values that are
// queued and rewritten one by one; the keyed collections set their rehash flag when an object or
// symbol key moved, and the weak collections drop (or hand over) entries whose key died.

#include "vemla-safe/vemla_vm/heap/kind_records_gc.h"

#include <initializer_list>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"
#include "vemla-safe/vemla_vm/heap/keyed_compaction.h"

namespace vemla::kind_gc {

namespace {

// A record's backing is a handle of the Object kind, so the object it names lives at least as long
// as the record. It is renumbered through the Object list, not through the list of the record's
// own kind.
void mark_backing(uint32_t backing, WorkQueues& q) { mark_handle(GcKind::Object, backing, q); }
void sweep_backing(uint32_t& backing, const CompactionLists& c) { sweep_handle(GcKind::Object, backing, c); }

// A realm handle held by a record (the records mark it); none while there are no realms.
void sweep_realm(uint32_t& realm, const CompactionLists& c) {
  // Zero means the record has no realm and stays zero. A realm list without words offers nothing
  // to shift by, so the handle is then kept as it stands.
  if (realm != 0 && c[GcKind::Realm].word_count() != 0) realm = c[GcKind::Realm].shift_index(realm);
}

// The collector's kind of an environment handle's kind byte (a closure's [[Environment]]).
GcKind environment_gc_kind(uint8_t kind) {
  // The byte is cast without a check, so a value outside the enumeration leaves the switch just as
  // None does and ends in the fatal call. A caller whose record may lack an environment has to
  // test the handle first, as the BuiltinConstructor cases do. Tracing and sweeping share this
  // mapping, so an environment is renumbered with the list of the kind it was queued under.
  switch (static_cast<EnvironmentKind>(kind)) {
    case EnvironmentKind::Declarative: return GcKind::DeclarativeEnvironment;
    case EnvironmentKind::Function: return GcKind::FunctionEnvironment;
    case EnvironmentKind::Global: return GcKind::GlobalEnvironment;
    case EnvironmentKind::Module: return GcKind::ModuleEnvironment;
    case EnvironmentKind::Object: return GcKind::ObjectEnvironment;
    case EnvironmentKind::None: break;
  }
  zw::fatal("a function record without an environment");
}

// Whether a key hashes by its handle (and so needs a rehash when it moves).
bool hashes_by_handle(Value v) { return v.is_object() || v.tag() == ValueTag::Symbol; }

// Closes up `n` records of kind k: for every survivor at position i, `keep(i, w)` rewrites it
// and moves it to position w; then `truncate(w)` cuts every column.
template <typename Keep, typename Truncate>
void compact(size_t n, const CompactionList& list, Keep&& keep, Truncate&& truncate) {
  // w counts the survivors seen so far. The positions must come in rising order: then w never
  // passes i, and a slot is written only after its old record was dealt with. With n = 5 and
  // records 0, 2 and 3 live, the calls are keep(0, 0), keep(2, 1), keep(3, 2) and truncate(3).
  size_t w = 0;
  list.for_each_live(n, [&](uint64_t i) {
    keep(static_cast<size_t>(i), w);
    ++w;
  });
  // This call is made even if nothing died (w equals n) or nothing survived (w is 0), so truncate
  // must cope with both ends of the range.
  truncate(w);
}

// Used for single vectors and for the parallel columns of one kind. A column that is skipped here
// would pair the survivor at w with another record's data.
template <typename V>
void move_down(V& vec, size_t i, size_t w) {
  // While no record has died yet, i equals w and the element stays put. The test also avoids a
  // self-move, which may leave a standard container in an unspecified state.
  if (i != w) vec[w] = std::move(vec[i]);
}

// A plain record vector whose records are rewritten by `rewrite`.
template <typename R, typename Rewrite>
void compact_records(std::vector<R>& vec, GcKind k, const CompactionLists& lists, Rewrite&& rewrite) {
  // Dead records are not rewritten: their slots are overwritten by a later survivor or cut off by
  // the resize. Whatever must happen for a dead record has to happen before this call, as the
  // ArrayBuffer case does with its blocks.
  compact(
      vec.size(), lists[k],
      [&](size_t i, size_t w) {
        // The rewrite comes before the move, since after the move position i may hold a moved-from
        // record. A rewrite therefore sees the record at its old position and has to use old
        // handles with the lists.
        rewrite(vec[i]);
        move_down(vec, i, w);
      },
      [&](size_t w) { vec.resize(w); });
}

// The slot of a weak key is chosen by a hash of its raw word, and that word changes when the key
// moves. Editing the slots in place would leave keys where a lookup does not search, so the
// survivors are gathered and put into a new table.
void rebuild_weak_keys(HandleTable<WeakKeySlot>& table, const CompactionLists& c) {
  std::vector<uint64_t> keys;
  keys.reserve(table.len());
  for (uint64_t i = 0; i < table.slot_count(); ++i) {
    uint64_t k = table.slot(i);
    // A zero word marks a slot without a key, so it must not reach the weak lookup.
    if (k == 0) continue;
    Value moved = sweep_weak_reference(Value::from_raw(k), c);
    // A key that died comes back as none and is simply not carried over, which is how a weak set
    // loses its entry.
    if (moved.is_some()) keys.push_back(moved.raw());
  }
  HandleTable<WeakKeySlot> fresh = HandleTable<WeakKeySlot>::with_capacity(keys.size());
  // Inserting without a search for duplicates is enough here: the old table held each key once,
  // and renumbering gives different survivors different handles.
  for (uint64_t k : keys) fresh.insert_unique(weak_key_hash(k), k);
  table = std::move(fresh);
}

// A module held by position (0-based), as root slots hold source text modules.
void mark_module_position(uint32_t position, WorkQueues& q) { q.push(GcKind::SourceTextModule, position); }
void sweep_module_position(uint32_t& position, const CompactionLists& c) {
  // shift_index works on handles counted from 1, while this field counts from 0, hence the step up
  // and back down. With one dead module below it, position 4 becomes handle 5, is shifted to 4 and
  // is stored as position 3. The field has no value for "no module", so it may be swept only for
  // handler kinds that really hold one.
  position = c[GcKind::SourceTextModule].shift_index(position + 1) - 1;
}

// A reaction's handlers and derived promise (in a reaction record or in place in its promise).
// Which payload fields hold what follows the handler kind (promise_records.h).
[[gnu::always_inline]] inline void mark_handler(PromiseReactionHandlerKind kind, const PromiseReactionPayload& h, WorkQueues& q) {
  // The kind byte decides which payload field is meaningful, so a field is read only under a kind
  // that fills it. The grouping has to match sweep_handler: a handle marked here but not rewritten
  // there would name the wrong record after the compaction.
  switch (kind) {
    case PromiseReactionHandlerKind::PassThrough:
    case PromiseReactionHandlerKind::IterResultWrap: return;
    case PromiseReactionHandlerKind::Callback:
    case PromiseReactionHandlerKind::AsyncGenerator:
    case PromiseReactionHandlerKind::SyncIteratorClose: mark_values(h.value, q); return;
    case PromiseReactionHandlerKind::AwaitReaction: mark_handle(GcKind::AwaitReaction, h.record, q); return;
    case PromiseReactionHandlerKind::GroupElement: mark_handle(GcKind::PromiseGroup, h.record, q); return;
    case PromiseReactionHandlerKind::ModuleAsyncEvaluation:
    case PromiseReactionHandlerKind::ImportLink:
    case PromiseReactionHandlerKind::ImportNamespace:
      // These kinds use both fields at once: a value, and a module given by position instead of by
      // handle. The record field must therefore not go through mark_handle here, as it does for
      // the two kinds above.
      mark_values(h.value, q);
      mark_module_position(h.record, q);
      return;
  }
}
[[gnu::always_inline]] inline void sweep_handler(PromiseReactionHandlerKind kind, PromiseReactionPayload& h, const CompactionLists& c) {
  // The same grouping of kinds as in mark_handler, with the payload rewritten in place. A new
  // handler kind that holds a reference needs a case in both switches.
  switch (kind) {
    case PromiseReactionHandlerKind::PassThrough:
    case PromiseReactionHandlerKind::IterResultWrap: return;
    case PromiseReactionHandlerKind::Callback:
    case PromiseReactionHandlerKind::AsyncGenerator:
    case PromiseReactionHandlerKind::SyncIteratorClose: sweep_values(h.value, c); return;
    case PromiseReactionHandlerKind::AwaitReaction: sweep_handle(GcKind::AwaitReaction, h.record, c); return;
    case PromiseReactionHandlerKind::GroupElement: sweep_handle(GcKind::PromiseGroup, h.record, c); return;
    case PromiseReactionHandlerKind::ModuleAsyncEvaluation:
    case PromiseReactionHandlerKind::ImportLink:
    case PromiseReactionHandlerKind::ImportNamespace:
      sweep_values(h.value, c);
      sweep_module_position(h.record, c);
      return;
  }
}
[[gnu::always_inline]] inline void mark_reaction(const PromiseReactionRecord& x, WorkQueues& q) {
  // The derived promise is strong, so a pending reaction keeps it alive even if no script holds it
  // any more. Both handlers are marked because it is still open which of the two will run.
  mark_handle(GcKind::Promise, x.capability_promise, q);
  mark_handler(x.fulfill_kind, x.fulfill, q);
  mark_handler(x.reject_kind, x.reject, q);
}
[[gnu::always_inline]] inline void sweep_reaction(PromiseReactionRecord& x, const CompactionLists& c) {
  sweep_handle(GcKind::Promise, x.capability_promise, c);
  sweep_handler(x.fulfill_kind, x.fulfill, c);
  sweep_handler(x.reject_kind, x.reject, c);
}

// Promises, reactions, resolving and finally functions and groups: every handle they hold is
// strong (a reaction keeps its derived promise and its handler; a group its values and result).
[[gnu::always_inline]] inline void trace_promise_record(const PromiseRecords& r, GcKind k, uint32_t i, WorkQueues& q) {
  // The index i is the record's position, counted from 0, while the handles inside the records go
  // through mark_handle. Asking for a kind outside these five is fatal, so the caller has to pick
  // them out first, as trace does.
  switch (k) {
    case GcKind::Promise: {
      const PromiseHeapData& p = r.promises[i];
      mark_backing(p.backing, q);
      mark_values(p.result, q);
      // The reaction stored in place has contents only while its state is not None. Under None its
      // kind bytes and payload are not looked at, and the sweep skips them by the same test.
      if (p.first_reaction_state != PromiseFirstReactionState::None) mark_reaction(p.first_reaction, q);
      // The spilled reactions: the first here, each of the others from the one before it.
      mark_handle(GcKind::PromiseReaction, p.more_first, q);
      return;
    }
    case GcKind::PromiseReaction: {
      mark_reaction(r.reactions[i].reaction, q);
      mark_handle(GcKind::PromiseReaction, r.reactions[i].next, q);
      return;
    }
    case GcKind::PromiseResolvingFunction: {
      const PromiseResolvingFunctionHeapData& f = r.resolving_functions[i];
      mark_backing(f.backing, q);
      mark_handle(GcKind::Promise, f.promise, q);
      // The pair handle names another resolving function, so marking one of them also keeps the
      // one it refers to.
      mark_handle(GcKind::PromiseResolvingFunction, f.pair, q);
      return;
    }
    case GcKind::PromiseFinallyFunction: {
      const PromiseFinallyFunctionHeapData& f = r.finally_functions[i];
      mark_backing(f.backing, q);
      mark_values(f.value, q);
      mark_values(f.constructor, q);
      return;
    }
    case GcKind::PromiseGroup: {
      const PromiseGroupRecord& g = r.groups[i];
      mark_handle(GcKind::Array, g.values, q);
      mark_handle(GcKind::Promise, g.promise, q);
      return;
    }
    default: zw::fatal("promise record trace asked for another kind");
  }
}

// Each case rewrites the handles that trace_promise_record marks, then closes up the vector of
// that one kind. The kinds are compacted independently, since every handle is shifted through the
// list of the kind it points to.
void sweep_promise_records(PromiseRecords& r, GcKind k, const CompactionLists& c) {
  switch (k) {
    case GcKind::Promise:
      compact_records(r.promises, k, c, [&](PromiseHeapData& p) {
        sweep_backing(p.backing, c);
        sweep_values(p.result, c);
        if (p.first_reaction_state != PromiseFirstReactionState::None) sweep_reaction(p.first_reaction, c);
        sweep_handle(GcKind::PromiseReaction, p.more_first, c);
        // more_last is not marked on its own, as tracing walks the spilled reactions from
        // more_first by their next handles. Rewriting it as a plain strong handle relies on that
        // chain reaching it.
        sweep_handle(GcKind::PromiseReaction, p.more_last, c);
      });
      return;
    case GcKind::PromiseReaction:
      compact_records(r.reactions, k, c, [&](SpilledPromiseReaction& x) {
        sweep_reaction(x.reaction, c);
        sweep_handle(GcKind::PromiseReaction, x.next, c);
      });
      return;
    case GcKind::PromiseResolvingFunction:
      compact_records(r.resolving_functions, k, c, [&](PromiseResolvingFunctionHeapData& f) {
        sweep_backing(f.backing, c);
        sweep_handle(GcKind::Promise, f.promise, c);
        sweep_handle(GcKind::PromiseResolvingFunction, f.pair, c);
      });
      return;
    case GcKind::PromiseFinallyFunction:
      compact_records(r.finally_functions, k, c, [&](PromiseFinallyFunctionHeapData& f) {
        sweep_backing(f.backing, c);
        sweep_values(f.value, c);
        sweep_values(f.constructor, c);
      });
      return;
    case GcKind::PromiseGroup:
      compact_records(r.groups, k, c, [&](PromiseGroupRecord& g) {
        sweep_handle(GcKind::Array, g.values, c);
        sweep_handle(GcKind::Promise, g.promise, c);
      });
      return;
    default: zw::fatal("promise record sweep asked for another kind");
  }
}

// The side tables of a view kind are keyed by the view's handle: dead views go, the others are
// renumbered (renumbering keeps their order, so the lists stay sorted).
void sweep_side_tables(const CompactionList& list, std::initializer_list<HandleKeyedTable*> tables) {
  // The entries are filtered in place, which works because kept never passes the entry being read.
  // If views 2 and 5 died, entries for the handles 2, 4 and 7 become entries for 3 and 5: the
  // first is dropped, 4 has one dead view below it and 7 has two.
  for (HandleKeyedTable* t : tables) {
    size_t kept = 0;
    for (auto& e : t->entries) {
      uint32_t moved = list.shift_weak_index(e.first);
      // A shifted handle of zero says that the view died. Its entry has to go, or it would later
      // be taken for that of a view which moved into the same handle.
      if (moved == 0) continue;
      t->entries[kept++] = {moved, e.second};
    }
    t->entries.resize(kept);
  }
}

}  // namespace

bool is_kind_record(GcKind k) {
  // The kinds listed here are the ones for which length, trace and sweep have a case. Those three
  // end in a fatal error for any other kind, so a new kind must be added to all four switches
  // together.
  switch (k) {
    case GcKind::Array: case GcKind::Map: case GcKind::Set: case GcKind::Date: case GcKind::Error:
    case GcKind::PrimitiveObject: case GcKind::Proxy: case GcKind::Module: case GcKind::WeakSet:
    case GcKind::FinalizationRegistry: case GcKind::DataView: case GcKind::TypedArray: case GcKind::ArrayBuffer:
    case GcKind::BuiltinFunction:
    case GcKind::BoundFunction: case GcKind::ECMAScriptFunction: case GcKind::RegExp: case GcKind::Generator: case GcKind::AwaitReaction:
    case GcKind::AsyncGenerator:
    case GcKind::BuiltinConstructor: case GcKind::ArrayIterator: case GcKind::StringIterator: case GcKind::RegExpStringIterator: case GcKind::Promise: case GcKind::PromiseReaction:
    case GcKind::PromiseResolvingFunction: case GcKind::PromiseFinallyFunction: case GcKind::PromiseGroup:
    case GcKind::MapIterator: case GcKind::SetIterator:
      return true;
    default:
      return false;
  }
}

uint64_t length(const KindRecords& r, GcKind k) {
  // This is the size of the vector or columns as they stand, so before the sweep of that kind it
  // still includes the records that died.
  switch (k) {
    case GcKind::Array: return r.arrays.size();
    case GcKind::Map: return r.maps.size();
    case GcKind::Set: return r.sets.size();
    case GcKind::Date: return r.dates.size();
    case GcKind::Error: return r.errors.size();
    case GcKind::PrimitiveObject: return r.primitive_objects.size();
    case GcKind::Proxy: return r.proxies.size();
    case GcKind::Module: return r.modules.size();
    case GcKind::WeakSet: return r.weak_sets.size();
    case GcKind::FinalizationRegistry: return r.finalization_registries.size();
    case GcKind::DataView: return r.data_views.size();
    case GcKind::TypedArray: return r.typed_arrays.size();
    case GcKind::ArrayBuffer: return r.array_buffers.size();
    case GcKind::BuiltinFunction: return r.builtin_functions.size();
    case GcKind::BoundFunction: return r.bound_functions.size();
    case GcKind::ECMAScriptFunction: return r.ecmascript_functions.size();
    case GcKind::RegExp: return r.reg_exps.size();
    case GcKind::Generator: return r.generators.size();
    case GcKind::AwaitReaction: return r.await_reactions.size();
    case GcKind::AsyncGenerator: return r.async_generators.size();
    case GcKind::BuiltinConstructor: return r.builtin_constructors.size();
    case GcKind::ArrayIterator: return r.array_iterators.size();
    case GcKind::MapIterator: return r.map_iterators.size();
    case GcKind::SetIterator: return r.set_iterators.size();
    case GcKind::StringIterator: return r.string_iterators.size();
    case GcKind::RegExpStringIterator: return r.reg_exp_string_iterators.size();
    case GcKind::Promise: return r.promises.promises.size();
    case GcKind::PromiseReaction: return r.promises.reactions.size();
    case GcKind::PromiseResolvingFunction: return r.promises.resolving_functions.size();
    case GcKind::PromiseFinallyFunction: return r.promises.finally_functions.size();
    case GcKind::PromiseGroup: return r.promises.groups.size();
    default: zw::fatal("kind record length asked for a kind without these records");
  }
}

void trace(const KindRecords& r, GcKind k, uint32_t i, WorkQueues& q) {
  // Nothing is rewritten while tracing; the records are read through a const reference and only
  // the queues change. A reference left out here is either weak, and then the sweep must look it
  // up as such, or kept alive by some other route.
  switch (k) {
    case GcKind::Promise:
    case GcKind::PromiseReaction:
    case GcKind::PromiseResolvingFunction:
    case GcKind::PromiseFinallyFunction:
    case GcKind::PromiseGroup: trace_promise_record(r.promises, k, i, q); return;
    case GcKind::Array: mark_array(r.arrays, i, q); return;
    case GcKind::Map:
      mark_backing(r.maps.backing[i], q);
      // Keys and values are both strong in a Map: an entry keeps its two words alive for as long
      // as the Map itself lives.
      for (Value v : r.maps.keys[i]) mark_values(v, q);
      for (Value v : r.maps.values[i]) mark_values(v, q);
      return;
    case GcKind::Set:
      mark_backing(r.sets.backing[i], q);
      for (Value v : r.sets.keys[i]) mark_values(v, q);
      return;
    case GcKind::Date: mark_backing(r.dates[i].backing, q); return;
    case GcKind::ArrayIterator:
      mark_backing(r.array_iterators[i].backing, q);
      mark_values(r.array_iterators[i].array, q);
      return;
    case GcKind::MapIterator:
      mark_backing(r.map_iterators[i].backing, q);
      // An iterator keeps its collection alive. The sweep relies on this when it rewrites the
      // collection handle as a strong one and then renumbers the iterator's place in it.
      mark_handle(GcKind::Map, r.map_iterators[i].collection, q);
      return;
    case GcKind::SetIterator:
      mark_backing(r.set_iterators[i].backing, q);
      mark_handle(GcKind::Set, r.set_iterators[i].collection, q);
      return;
    case GcKind::StringIterator:
      mark_backing(r.string_iterators[i].backing, q);
      mark_values(r.string_iterators[i].string, q);
      return;
    case GcKind::RegExpStringIterator:
      mark_backing(r.reg_exp_string_iterators[i].backing, q);
      mark_values(r.reg_exp_string_iterators[i].string, q);
      mark_values(r.reg_exp_string_iterators[i].regexp, q);
      return;
    case GcKind::Generator:
      mark_backing(r.generators[i].backing, q);
      // suspended is tested because a generator may have no saved execution. If there is one, it
      // marks the references it holds by itself, and the sweep calls it under the same test.
      if (r.generators[i].suspended) r.generators[i].suspended->mark(q);
      return;
    case GcKind::AsyncGenerator: {
      const AsyncGeneratorRecord& g = r.async_generators[i];
      mark_backing(g.backing, q);
      // Requests still in the queue hold the value passed in and the promise to settle, and both
      // must survive until the request is served.
      for (const AsyncGeneratorRequest& x : g.queue) {
        mark_values(x.value, q);
        mark_handle(GcKind::Promise, x.promise, q);
      }
      if (g.suspended) g.suspended->mark(q);
      return;
    }
    case GcKind::AwaitReaction:
      mark_handle(GcKind::Promise, r.await_reactions[i].promise, q);
      if (r.await_reactions[i].suspended) r.await_reactions[i].suspended->mark(q);
      return;
    case GcKind::BuiltinConstructor: {
      const BuiltinConstructorRecord& b = r.builtin_constructors[i];
      mark_backing(b.backing, q);
      mark_values(b.class_name, q);
      mark_handle(GcKind::Realm, b.realm, q);
      // A zero handle is skipped before the kind byte is decoded, since environment_gc_kind is
      // fatal for a kind of None.
      if (b.environment != 0) mark_handle(environment_gc_kind(b.environment_kind), b.environment, q);
      mark_handle(GcKind::PrivateEnvironment, b.private_environment, q);
      // The class's field initialisers run at every construction: they live with the class.
      mark_handle(GcKind::Executable, b.field_initializer, q);
      return;
    }
    case GcKind::RegExp:
      mark_backing(r.reg_exps[i].backing, q);
      // The string in utf16_source is left unmarked here, because it must not keep its subject
      // alive. The sweep looks it up as a weak reference.
      mark_values(r.reg_exps[i].source, q);
      return;
    case GcKind::Error:
      mark_backing(r.errors[i].backing, q);
      mark_values(r.errors[i].message, q);
      mark_values(r.errors[i].cause, q);
      return;
    case GcKind::PrimitiveObject:
      mark_backing(r.primitive_objects[i].backing, q);
      mark_values(r.primitive_objects[i].primitive, q);
      return;
    case GcKind::Proxy:
      // A revoked proxy holds neither word.
      mark_values(r.proxies[i].target, q);
      mark_values(r.proxies[i].handler, q);
      return;
    case GcKind::Module:
      for (Value v : r.modules[i].exports) mark_values(v, q);
      // The module record is a source text module stored by position.
      if (r.modules[i].module != 0) q.push(GcKind::SourceTextModule, r.modules[i].module - 1);
      return;
    // Only the backing object is marked. Marking the keys would turn them into strong references,
    // and they would never leave the set.
    case GcKind::WeakSet: mark_backing(r.weak_sets[i].backing, q); return;
    case GcKind::FinalizationRegistry: {
      const auto& regs = r.finalization_registries.registrations[i];
      // Only the held value of a registration is marked; its target and its token stay weak. Since
      // the held value is strong, it is still live in the very collection that finds the target
      // dead, so the sweep can hand it over for cleanup.
      for (const Registration& reg : regs) mark_values(reg.held, q);
      const CleanupRecord& c = r.finalization_registries.cleanup[i];
      mark_values(c.callback, q);
      mark_handle(GcKind::Realm, c.realm, q);
      // Values already waiting have lost their registration, so this list is what still keeps them
      // alive.
      for (Value v : c.waiting) mark_values(v, q);
      mark_backing(r.finalization_registries.backing[i], q);
      return;
    }
    case GcKind::DataView:
      mark_backing(r.data_views[i].backing, q);
      // kNoBuffer is the view's own sign for "no buffer" and not a handle, so it is tested before
      // the word is used as one. The sweep makes the same test.
      if (r.data_views[i].buffer != kNoBuffer) mark_handle(GcKind::ArrayBuffer, r.data_views[i].buffer, q);
      return;
    case GcKind::TypedArray:
      mark_backing(r.typed_arrays[i].backing, q);
      if (r.typed_arrays[i].buffer != kNoBuffer) mark_handle(GcKind::ArrayBuffer, r.typed_arrays[i].buffer, q);
      return;
    case GcKind::ArrayBuffer:
      // The data block holds no references.
      mark_backing(r.array_buffers[i].backing, q);
      return;
    case GcKind::BuiltinFunction:
      mark_backing(r.builtin_functions[i].backing, q);
      mark_values(r.builtin_functions[i].name, q);
      mark_handle(GcKind::Realm, r.builtin_functions[i].realm, q);
      return;
    case GcKind::BoundFunction: {
      const BoundFunctionRecord& b = r.bound_functions[i];
      mark_backing(b.backing, q);
      mark_values(b.target, q);
      mark_values(b.bound_this, q);
      mark_values(b.name, q);
      mark_values(b.call_target, q);
      mark_values(b.call_this, q);
      mark_values(b.bound_arguments, q);
      return;
    }
    case GcKind::ECMAScriptFunction: {
      const ECMAScriptFunctionRecord& f = r.ecmascript_functions[i];
      mark_backing(f.backing, q);
      mark_values(f.name, q);
      mark_values(f.home_object, q);
      mark_handle(GcKind::Realm, f.realm, q);
      // No test for a zero handle here, unlike the class constructor case: a function record must
      // have an environment, and a kind of None is fatal.
      mark_handle(environment_gc_kind(f.environment_kind), f.environment, q);
      mark_handle(GcKind::PrivateEnvironment, f.private_environment, q);
      // The compiled body lives while a function object runs it.
      mark_handle(GcKind::Executable, f.executable, q);
      return;
    }
    default: zw::fatal("kind record traced for a kind without these records");
  }
}

void sweep(KindRecords& r, GcKind k, const HeapBits&, const CompactionLists& c) {
  // Each case closes up one kind and rewrites what its survivors refer to. The references are
  // shifted through lists made from old handles, so it does not matter for them whether the target
  // kind was swept already. The Map and Set iterators are different: they also use the renumbering
  // left by the sweep of their collections.
  switch (k) {
    case GcKind::Promise:
    case GcKind::PromiseReaction:
    case GcKind::PromiseResolvingFunction:
    case GcKind::PromiseFinallyFunction:
    case GcKind::PromiseGroup: sweep_promise_records(r.promises, k, c); return;
    case GcKind::Array: {
      ArrayColumns& a = r.arrays;
      // An array's data is spread over three parallel columns, so elements, backing and
      // descriptors are moved and cut together.
      compact(
          a.size(), c[k],
          [&](size_t i, size_t w) {
            sweep_values(a.elements[i], c);
            sweep_backing(a.backing[i], c);
            // The descriptor map is optional, and a null pointer means that the array has none.
            // Functions in the descriptors are references too, and left unswept they would keep
            // their old handles.
            if (ElementDescriptorMap* d = a.descriptors[i].get()) {
              d->for_each([&](uint32_t, ElementDescriptor& e) { e.for_each_function([&](Value& f) { sweep_values(f, c); }); });
            }
            move_down(a.elements, i, w);
            move_down(a.backing, i, w);
            move_down(a.descriptors, i, w);
          },
          [&](size_t w) {
            a.elements.resize(w);
            a.backing.resize(w);
            a.descriptors.resize(w);
          });
      return;
    }
    case GcKind::Map: {
      MapColumns& m = r.maps;
      compact(
          m.size(), c[k],
          [&](size_t i, size_t w) {
            // These steps still address the Map by its old position i. The five columns move down
            // only once the entries were rewritten and closed up, otherwise position i could be
            // empty.
            sweep_backing(m.backing[i], c);
            for (Value& v : m.values[i]) sweep_values(v, c);
            for (Value& key : m.keys[i]) {
              // The old word is kept so that a move can be noticed. An object key whose handle
              // goes from 9 to 7 sets the flag, because its hash came from 9; an object key that
              // stays at 9 leaves it alone, and so does a changed key that does not hash by its
              // handle.
              Value before = key;
              sweep_values(key, c);
              if (key != before && hashes_by_handle(before)) m.rehash[i] = 1;
            }
            // close_up gets w + 1, the handle this Map will have after the compaction, since
            // handles count from 1 and positions from 0. Map iterators are matched against the
            // renumbering after their collection handles were rewritten, so the new handle is the
            // one they look for.
            keyed_compaction::close_up(m.keys[i], &m.values[i], m.tables[i].len(), m.rehash[i], uint32_t(w + 1),
                                       r.map_renumbering);
            move_down(m.tables, i, w);
            move_down(m.keys, i, w);
            move_down(m.values, i, w);
            move_down(m.backing, i, w);
            move_down(m.rehash, i, w);
          },
          [&](size_t w) {
            m.tables.resize(w);
            m.keys.resize(w);
            m.values.resize(w);
            m.backing.resize(w);
            m.rehash.resize(w);
          });
      return;
    }
    case GcKind::Set: {
      SetColumns& s = r.sets;
      compact(
          s.size(), c[k],
          [&](size_t i, size_t w) {
            sweep_backing(s.backing[i], c);
            for (Value& key : s.keys[i]) {
              // As for a Map's keys, the word is compared before and after the sweep, so the flag
              // is set only if a key that hashes by its handle has moved.
              Value before = key;
              sweep_values(key, c);
              if (key != before && hashes_by_handle(before)) s.rehash[i] = 1;
            }
            // A Set has no values to close up alongside its keys, hence the null pointer. Its
            // renumbering goes into a list of its own, because a Map and a Set can have the same
            // handle number.
            keyed_compaction::close_up(s.keys[i], nullptr, s.tables[i].len(), s.rehash[i], uint32_t(w + 1),
                                       r.set_renumbering);
            move_down(s.tables, i, w);
            move_down(s.keys, i, w);
            move_down(s.backing, i, w);
            move_down(s.rehash, i, w);
          },
          [&](size_t w) {
            s.tables.resize(w);
            s.keys.resize(w);
            s.backing.resize(w);
            s.rehash.resize(w);
          });
      return;
    }
    case GcKind::Date:
      compact_records(r.dates, k, c, [&](DateRecord& d) { sweep_backing(d.backing, c); });
      return;
    case GcKind::ArrayIterator:
      compact_records(r.array_iterators, k, c, [&](ArrayIteratorRecord& a) {
        sweep_backing(a.backing, c);
        sweep_values(a.array, c);
      });
      return;
    case GcKind::MapIterator:
    case GcKind::SetIterator: {
      // The two iterator kinds share one record type, so this flag has to pick the vector, the
      // kind of the collection and the renumbering consistently.
      const bool maps = k == GcKind::MapIterator;
      std::vector<KeyedIteratorRecord>& its = maps ? r.map_iterators : r.set_iterators;
      compact_records(its, k, c, [&](KeyedIteratorRecord& a) {
        sweep_backing(a.backing, c);
        sweep_handle(maps ? GcKind::Map : GcKind::Set, a.collection, c);
      });
      // This runs after the collection handles were rewritten, as the renumbering is recorded
      // under new handles. The Map or Set kind therefore has to be swept before its iterators
      // within the same collection, or their positions would not follow the entries that were
      // closed up.
      keyed_compaction::renumber(its, maps ? r.map_renumbering : r.set_renumbering);
      return;
    }
    case GcKind::StringIterator:
      compact_records(r.string_iterators, k, c, [&](StringIteratorRecord& a) {
        sweep_backing(a.backing, c);
        sweep_values(a.string, c);
      });
      return;
    case GcKind::RegExpStringIterator:
      compact_records(r.reg_exp_string_iterators, k, c, [&](RegExpStringIteratorRecord& a) {
        sweep_backing(a.backing, c);
        sweep_values(a.string, c);
        sweep_values(a.regexp, c);
      });
      return;
    case GcKind::Generator:
      compact_records(r.generators, k, c, [&](GeneratorRecord& g) {
        sweep_backing(g.backing, c);
        if (g.suspended) g.suspended->sweep(c);
      });
      return;
    case GcKind::AsyncGenerator:
      compact_records(r.async_generators, k, c, [&](AsyncGeneratorRecord& g) {
        sweep_backing(g.backing, c);
        for (AsyncGeneratorRequest& x : g.queue) {
          sweep_values(x.value, c);
          sweep_handle(GcKind::Promise, x.promise, c);
        }
        if (g.suspended) g.suspended->sweep(c);
      });
      return;
    case GcKind::AwaitReaction:
      compact_records(r.await_reactions, k, c, [&](AwaitReactionRecord& a) {
        sweep_handle(GcKind::Promise, a.promise, c);
        if (a.suspended) a.suspended->sweep(c);
      });
      return;
    case GcKind::BuiltinConstructor:
      compact_records(r.builtin_constructors, k, c, [&](BuiltinConstructorRecord& b) {
        sweep_backing(b.backing, c);
        sweep_values(b.class_name, c);
        sweep_realm(b.realm, c);
        // The test for zero mirrors the one in trace and keeps environment_gc_kind from being
        // asked about a record without an environment.
        if (b.environment != 0) sweep_handle(environment_gc_kind(b.environment_kind), b.environment, c);
        sweep_handle(GcKind::PrivateEnvironment, b.private_environment, c);
        // Executables never move: the initialiser's handle stays as it is.
      });
      return;
    case GcKind::RegExp:
      compact_records(r.reg_exps, k, c, [&](RegExpRecord& x) {
        sweep_backing(x.backing, c);
        sweep_values(x.source, c);
        // The UTF-16 cache holds its subject weakly: it follows a surviving heap string and is
        // emptied when the string died, so a RegExp never keeps a subject alive and a global loop
        // over a large text converts it once, not once per collection.
        if (x.utf16_source.is_some() && x.utf16_source.is_heap()) {
          // A source that is not a heap value has no handle to follow, so it is left with its
          // units as it is.
          x.utf16_source = sweep_weak_reference(x.utf16_source, c);
          // Swapping with an empty vector gives the storage back, whereas clear() would keep the
          // capacity allocated. The units must go along with the source, since without it nothing
          // tells which string they belong to.
          if (!x.utf16_source.is_some()) std::vector<uint16_t>().swap(x.utf16_units);
        }
      });
      return;
    case GcKind::Error:
      compact_records(r.errors, k, c, [&](ErrorRecord& e) {
        sweep_backing(e.backing, c);
        sweep_values(e.message, c);
        sweep_values(e.cause, c);
      });
      return;
    case GcKind::PrimitiveObject:
      compact_records(r.primitive_objects, k, c, [&](PrimitiveObjectRecord& p) {
        sweep_backing(p.backing, c);
        sweep_values(p.primitive, c);
      });
      return;
    case GcKind::Proxy:
      compact_records(r.proxies, k, c, [&](ProxyRecord& p) {
        sweep_values(p.target, c);
        sweep_values(p.handler, c);
      });
      return;
    case GcKind::Module:
      compact_records(r.modules, k, c, [&](ModuleRecord& m) {
        for (Value& v : m.exports) sweep_values(v, c);
        // The field holds the module's position plus one, with zero for none, so it can be shifted
        // directly. Tracing has to subtract one because the queue takes positions.
        if (m.module != 0) m.module = c[GcKind::SourceTextModule].shift_index(m.module);
      });
      return;
    case GcKind::WeakSet:
      compact_records(r.weak_sets, k, c, [&](WeakSetRecord& s) {
        sweep_backing(s.backing, c);
        // The table is replaced before the record moves down, so the survivor carries its rebuilt
        // table to the new position.
        rebuild_weak_keys(s.keys, c);
      });
      return;
    case GcKind::FinalizationRegistry: {
      FinalizationRegistryColumns& f = r.finalization_registries;
      // The setting belongs to all registries together and decides whether the values of dead
      // targets are collected or dropped.
      bool keep_waiting = r.finalization_cleanup_runs;
      compact(
          f.size(), c[k],
          [&](size_t i, size_t w) {
            CleanupRecord& cleanup = f.cleanup[i];
            sweep_values(cleanup.callback, c);
            sweep_realm(cleanup.realm, c);
            // The values already waiting are rewritten before the registrations are walked. Values
            // added below were swept as part of their registration, and running this loop later
            // would shift them a second time.
            for (Value& v : cleanup.waiting) sweep_values(v, c);
            sweep_backing(f.backing[i], c);
            std::vector<Registration>& regs = f.registrations[i];
            size_t kept = 0;
            for (Registration& reg : regs) {
              // The held value is rewritten first, because it may be moved to the waiting list a
              // few lines down and must then carry its new handle.
              sweep_values(reg.held, c);
              Value target = sweep_weak_reference(Value::from_raw(reg.target), c);
              if (!target.is_some()) {
                // The target died: its held value waits for a cleanup job, or, when no cleanup
                // job can ever run, is released here so the waiting list cannot grow without end.
                // An entry that only names its target for a token holds no value to clean up.
                if (keep_waiting && reg.held.is_some()) cleanup.waiting.push_back(reg.held);
                continue;
              }
              reg.target = target.raw();
              // A token of zero means that none was given. If a token died but the entry has a
              // held value, only the token is cleared: the entry stays, as its target can still
              // die and call for a cleanup.
              if (reg.token != 0) {
                Value token = sweep_weak_reference(Value::from_raw(reg.token), c);
                reg.token = token.is_some() ? token.raw() : 0;
                // A token-only entry whose token died names nothing any more.
                if (!token.is_some() && !reg.held.is_some()) continue;
              }
              regs[kept++] = reg;
            }
            regs.resize(kept);
            // Without cleanup jobs, values left waiting from before are let go as well, so they
            // stop being marked from the next collection on.
            if (!keep_waiting) cleanup.waiting.clear();
            move_down(f.registrations, i, w);
            move_down(f.cleanup, i, w);
            move_down(f.backing, i, w);
          },
          [&](size_t w) {
            f.registrations.resize(w);
            f.cleanup.resize(w);
            f.backing.resize(w);
          });
      return;
    }
    case GcKind::DataView: {
      compact_records(r.data_views, k, c, [&](DataViewRecord& v) {
        sweep_backing(v.backing, c);
        if (v.buffer != kNoBuffer) sweep_handle(GcKind::ArrayBuffer, v.buffer, c);
      });
      // The side tables use old view handles as keys, and the list still maps old handles to new
      // ones after the records were closed up, so this may follow the compaction.
      sweep_side_tables(c[GcKind::DataView], {&r.data_view_byte_lengths, &r.data_view_byte_offsets});
      return;
    }
    case GcKind::TypedArray: {
      compact_records(r.typed_arrays, k, c, [&](TypedArrayRecord& v) {
        sweep_backing(v.backing, c);
        if (v.buffer != kNoBuffer) sweep_handle(GcKind::ArrayBuffer, v.buffer, c);
      });
      sweep_side_tables(c[GcKind::TypedArray], {&r.typed_array_byte_lengths, &r.typed_array_byte_offsets,
                                                &r.typed_array_array_lengths});
      return;
    }
    case GcKind::ArrayBuffer: {
      // A dead buffer's block is released with it (its bytes leave the exact count).
      const CompactionList& list = c[k];
      // This pass must come before the compaction, which would overwrite or cut off the dead
      // records. The positions i fit the list only while the vector is in its old order.
      for (size_t i = 0; i < r.array_buffers.size(); ++i) {
        if (list.is_live(i)) continue;
        ArrayBufferHeapData& dead = r.array_buffers[i];
        // The length is read before release(), so that the amount taken off the count is what the
        // block held. If buffers of 16 and 64 bytes die, the count falls by 80.
        r.array_buffer_block_bytes -= dead.block.byte_length();
        dead.block.release();
      }
      compact_records(r.array_buffers, k, c, [&](ArrayBufferHeapData& b) { sweep_backing(b.backing, c); });
      size_t kept = 0;
      // The list holds buffer handles and is filtered in place. With the handles 2 and 5 in it and
      // buffer 2 as the only dead one, 2 is dropped and 5 becomes 4.
      for (uint32_t h : r.array_buffer_detach_keys) {
        uint32_t moved = c[GcKind::ArrayBuffer].shift_weak_index(h);
        if (moved != 0) r.array_buffer_detach_keys[kept++] = moved;
      }
      r.array_buffer_detach_keys.resize(kept);
      return;
    }
    case GcKind::BuiltinFunction:
      compact_records(r.builtin_functions, k, c, [&](BuiltinFunctionRecord& f) {
        sweep_backing(f.backing, c);
        sweep_values(f.name, c);
        sweep_realm(f.realm, c);
      });
      return;
    case GcKind::BoundFunction:
      compact_records(r.bound_functions, k, c, [&](BoundFunctionRecord& b) {
        sweep_backing(b.backing, c);
        sweep_values(b.target, c);
        sweep_values(b.bound_this, c);
        sweep_values(b.name, c);
        sweep_values(b.call_target, c);
        sweep_values(b.call_this, c);
        sweep_values(b.bound_arguments, c);
      });
      return;
    case GcKind::ECMAScriptFunction:
      // The executable handle, which trace marks, is not rewritten here, for the reason given at
      // the class constructor: executables do not move.
      compact_records(r.ecmascript_functions, k, c, [&](ECMAScriptFunctionRecord& f) {
        sweep_backing(f.backing, c);
        sweep_values(f.name, c);
        sweep_values(f.home_object, c);
        sweep_realm(f.realm, c);
        sweep_handle(environment_gc_kind(f.environment_kind), f.environment, c);
        sweep_handle(GcKind::PrivateEnvironment, f.private_environment, c);
      });
      return;
    default: zw::fatal("kind record swept for a kind without these records");
  }
}

void mark_realm(const KindRecords& r, uint32_t index, WorkQueues& q) {
  // The row of the realm is addressed by position, and a block whose base is zero adds nothing to
  // the queue. The global object and the global environment lie outside the blocks and are marked
  // as single handles.
  const RealmBlockBases& b = r.realm_bases[index];
  auto block = [&](GcKind k, uint32_t base, uint32_t count) {
    if (base == 0) return;
    for (uint32_t i = 0; i < count; ++i) q.push(k, base + i);
  };
  block(GcKind::Object, b.object_base, kRealmObjectBlock);
  block(GcKind::ObjectShape, b.object_shape_base, kRealmShapeBlock);
  block(GcKind::PrimitiveObject, b.primitive_object_base, kRealmPrimitiveObjectBlock);
  block(GcKind::BuiltinFunction, b.builtin_function_base, kRealmBuiltinFunctionBlock);
  block(GcKind::Array, b.array_prototype_id, 1);
  mark_handle(GcKind::Object, b.global_object, q);
  mark_handle(GcKind::GlobalEnvironment, b.global_environment, q);
}

// The answer depends on the realm's blocks alone. The global object and the global environment,
// which mark_realm also marks, are not looked at, and a block with a base of zero counts as
// unmarked.
bool realm_run_marked(const KindRecords& r, uint32_t index, const HeapBits& bits) {
  const RealmBlockBases& b = r.realm_bases[index];
  auto any = [&](GcKind k, uint32_t base, uint32_t count) {
    if (base == 0) return false;
    for (uint32_t i = 0; i < count; ++i) {
      if (bits.is_marked(k, base + i)) return true;
    }
    return false;
  };
  return any(GcKind::Object, b.object_base, kRealmObjectBlock) ||
         any(GcKind::ObjectShape, b.object_shape_base, kRealmShapeBlock) ||
         any(GcKind::PrimitiveObject, b.primitive_object_base, kRealmPrimitiveObjectBlock) ||
         any(GcKind::BuiltinFunction, b.builtin_function_base, kRealmBuiltinFunctionBlock) ||
         any(GcKind::Array, b.array_prototype_id, 1);
}

void sweep_realms(KindRecords& r, const CompactionLists& c) {
  std::vector<RealmBlockBases>& rows = r.realm_bases;
  // Without realms there are no rows to rewrite, and the Realm list is not consulted at all.
  if (rows.empty()) return;
  compact_records(rows, GcKind::Realm, c, [&](RealmBlockBases& b) {
    // The row holds its own realm handle too. It is shifted through the same list that decides
    // which rows survive, so the handle and the row's new position stay in step.
    b.realm = c[GcKind::Realm].shift_index(b.realm);
    // Just the first handle of a block is stored and shifted. Base plus offset goes on naming the
    // same member only if no record inside the block was dropped, because a gap would bring the
    // later members closer to the base.
    sweep_handle(GcKind::Object, b.object_base, c);
    sweep_handle(GcKind::ObjectShape, b.object_shape_base, c);
    sweep_handle(GcKind::PrimitiveObject, b.primitive_object_base, c);
    sweep_handle(GcKind::BuiltinFunction, b.builtin_function_base, c);
    sweep_handle(GcKind::Array, b.array_prototype_id, c);
    sweep_handle(GcKind::Object, b.global_object, c);
    sweep_handle(GcKind::GlobalEnvironment, b.global_environment, c);
  });
}

}  // namespace vemla::kind_gc
