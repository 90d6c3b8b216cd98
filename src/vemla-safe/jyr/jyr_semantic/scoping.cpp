/*
 * Keeps symbols, scopes, name bindings and references in tables indexed by id. A scope reaches its
 * names through binding_slot_, which holds an index into bindings_, or kNoId until the scope first
 * needs an entry. A few names sit in an inline array, more of them in a hash table, and each
 * function that touches bindings handles both forms. References resolved to a symbol form a linked
 * list per symbol, while those left to the root scope are logged and grouped by name on request.
 * The columns of one group grow together, so the room of one stands for the others.
 */
#include "vemla-safe/jyr/jyr_semantic/scoping.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace jyr_semantic {

Scoping::Scoping() : hash_key_(jyr_span::ident_hasher::process_state().k0) {}
Scoping::Scoping(Scoping&&) noexcept = default;
Scoping& Scoping::operator=(Scoping&&) noexcept = default;
Scoping::~Scoping() = default;

void Scoping::out_of_bounds() { vemla::engine_fault("index out of bounds"); }

// ---- Scopes ----

// ---- Symbols ----

SymbolId Scoping::create_symbol(Span span, NameId name, uint32_t flags, ScopeId scope, NodeId node) {
  if (__builtin_expect(symbol_count_.n >= symbol_flags_.room(), 0)) grow_symbols(uint64_t{symbol_count_.n} + 1);
  const SymbolId id = symbol_count_.n++;
  symbol_start_[id] = span.start;
  symbol_end_[id] = span.end;
  symbol_flags_[id] = flags;
  symbol_scope_[id] = scope;
  symbol_decl_[id] = node;
  symbol_name_[id] = name;
  // Both ends of the list at kNoId mean that no reference resolves to the symbol yet.
  resolved_head_[id] = kNoId;
  resolved_tail_[id] = kNoId;
  return id;
}

// A symbol declared once has no entry in redeclarations_. The first redeclaration creates a list
// of two, the original declaration and then the new one; later ones are appended, so the order is
// that of the calls.
void Scoping::add_symbol_redeclaration(SymbolId id, uint32_t flags, NodeId node, Span span) {
  check_symbol(id);
  auto it = redeclarations_.find(id);
  if (it != redeclarations_.end()) {
    it->second.push_back(Redeclaration{span, flags, node});
    return;
  }
  std::vector<Redeclaration> list;
  list.reserve(2);
  // The original's entry takes the symbol's flags as they stand now: if the caller had merged the
  // new flags in before this call, the merged ones would be recorded as the original's.
  list.push_back(Redeclaration{Span(symbol_start_[id], symbol_end_[id]), symbol_flags_[id], symbol_decl_[id]});
  list.push_back(Redeclaration{span, flags, node});
  redeclarations_.emplace(id, std::move(list));
}

const std::vector<Redeclaration>& Scoping::symbol_redeclarations(SymbolId id) const {
  // Static, so the reference returned for a symbol without redeclarations stays valid after the
  // call.
  static const std::vector<Redeclaration> kEmpty;
  check_symbol(id);
  if (redeclarations_.empty()) return kEmpty;
  auto it = redeclarations_.find(id);
  return it == redeclarations_.end() ? kEmpty : it->second;
}

// ---- Bindings ----

Scoping::ScopeBindings& Scoping::bindings_of(ScopeId scope) {
  uint32_t& slot = binding_slot_[check_scope(scope)];
  if (slot == kNoId) {
    // The index is read before the append, when the size is still the position of the new entry.
    // The append may move the other entries, so a ScopeBindings reference must not be held across
    // a call that can add one.
    slot = static_cast<uint32_t>(bindings_.size());
    bindings_.emplace_back();
  }
  return bindings_[slot];
}

// The name must not be in the table yet: insert_unique is given no chance to replace an entry, so
// callers look it up first or know that it is new.
void Scoping::insert_in_table(ScopeBindings& b, NameId name, SymbolId symbol) {
  const uint64_t h = binding_hash(name);
  if (b.table.growth_left() == 0) {
    b.table.reserve([this](const BindingSlot& e) { return binding_hash(e.name_plus_one - 1); });
  }
  // Names are stored plus one (name 0 as 1), which leaves 0 to mark an empty slot for
  // scope_bindings to pass over.
  b.table.insert_unique(h, BindingSlot{name + 1, symbol});
  b.size = b.table.len();
}

// Binding a name that the scope already binds replaces its symbol, in either form.
void Scoping::add_binding(ScopeId scope, NameId name, SymbolId symbol) {
  ScopeBindings& b = bindings_of(scope);
  // Once the table has groups it alone is read; what the inline array still holds is out of date.
  if (b.table.group_count() != 0) {
    if (const std::optional<uint64_t> at = find_in_table(b, name)) {
      b.table.slot(*at).symbol = symbol;
      return;
    }
    insert_in_table(b, name, symbol);
    return;
  }
  for (uint32_t i = 0; i < b.size; ++i) {
    if (b.inline_[i].name == name) {
      b.inline_[i].symbol = symbol;
      return;
    }
  }
  if (b.size < kInline) {
    b.inline_[b.size++] = NameSymbol{name, symbol};
    return;
  }
  b.table = vemla::HandleTable<BindingSlotTraits>::with_capacity(kInline * 2);
  // insert_in_table sets b.size to the table's length, so the old count is kept aside. A loop
  // testing b.size would see 1 after the first insert and stop with one name copied.
  const uint32_t held = b.size;
  for (uint32_t i = 0; i < held; ++i) insert_in_table(b, b.inline_[i].name, b.inline_[i].symbol);
  insert_in_table(b, name, symbol);
}

// Looks in this one scope and not in its parents. kNoId covers both a scope without an entry and a
// name that it does not bind.
SymbolId Scoping::get_binding(ScopeId scope, NameId name) const {
  const uint32_t slot = binding_slot_[check_scope(scope)];
  if (slot == kNoId) return kNoId;
  const ScopeBindings& b = bindings_[slot];
  if (b.table.group_count() != 0) {
    const std::optional<uint64_t> at = find_in_table(b, name);
    return at ? b.table.slot(*at).symbol : kNoId;
  }
  for (uint32_t i = 0; i < b.size; ++i) {
    if (b.inline_[i].name == name) return b.inline_[i].symbol;
  }
  return kNoId;
}

// A name missing from the names table cannot be bound anywhere, so the text is looked up once and
// the rest goes by id.
bool Scoping::scope_has_binding(ScopeId scope, std::string_view name) const {
  if (binding_slot_[check_scope(scope)] == kNoId) return false;
  const uint32_t id = names_.find(name);
  return id != kNoId && get_binding(scope, id) != kNoId;
}

// Does nothing when the name is not bound. The scope keeps its slot even when its last name goes,
// so having a slot does not prove that a scope binds something.
void Scoping::remove_binding(ScopeId scope, NameId name) {
  const uint32_t slot = binding_slot_[check_scope(scope)];
  if (slot == kNoId) return;
  ScopeBindings& b = bindings_[slot];
  if (b.table.group_count() != 0) {
    if (const std::optional<uint64_t> at = find_in_table(b, name)) b.table.erase(*at);
    b.size = b.table.len();
    return;
  }
  for (uint32_t i = 0; i < b.size; ++i) {
    if (b.inline_[i].name == name) {
      // Keep insertion order: shift the later entries down.
      for (uint32_t j = i + 1; j < b.size; ++j) b.inline_[j - 1] = b.inline_[j];
      --b.size;
      return;
    }
  }
}

// The symbol is read before the removal loses it. A binding of the same name in the target is
// replaced, and symbol_scope_ is not changed here, unlike in move_all_bindings.
void Scoping::move_binding(ScopeId from, ScopeId to, NameId name) {
  const SymbolId symbol = get_binding(from, name);
  if (symbol == kNoId) return;
  remove_binding(from, name);
  add_binding(to, name, symbol);
}

// Hands over the slot index instead of copying names: with `from` at slot 3 and `to` at kNoId,
// `to` ends at 3 and `from` at kNoId.
void Scoping::move_all_bindings(ScopeId from, ScopeId to) {
  uint32_t& from_slot = binding_slot_[check_scope(from)];
  uint32_t& to_slot = binding_slot_[check_scope(to)];
  // An emptied target may still have a slot, which is simply replaced; a target with names would
  // lose them.
  VEMLA_CHECK(to_slot == kNoId || bindings_[to_slot].size == 0, "moving bindings into a scope that binds names");
  if (from_slot == kNoId) return;
  to_slot = from_slot;
  from_slot = kNoId;
  // Runs after the handover, because it reads the names through the new scope's slot.
  for (const auto& [name, symbol] : scope_bindings(to)) symbol_scope_[symbol] = to;
}

// The result is a copy, so bindings may change while a caller goes through it. Inline names come
// in insertion order, names from a table in slot order.
std::vector<std::pair<NameId, SymbolId>> Scoping::scope_bindings(ScopeId scope) const {
  std::vector<std::pair<NameId, SymbolId>> out;
  const uint32_t slot = binding_slot_[check_scope(scope)];
  if (slot == kNoId) return out;
  const ScopeBindings& b = bindings_[slot];
  if (b.table.group_count() != 0) {
    out.reserve(b.size);
    for (uint64_t i = 0, n = b.table.slot_count(); i < n; ++i) {
      const BindingSlot& e = b.table.slot(i);
      if (e.name_plus_one != 0) out.emplace_back(e.name_plus_one - 1, e.symbol);
    }
  } else {
    for (uint32_t i = 0; i < b.size; ++i) out.emplace_back(b.inline_[i].name, b.inline_[i].symbol);
  }
  return out;
}

std::vector<SymbolId> Scoping::scope_symbol_ids(ScopeId scope) const {
  std::vector<SymbolId> out;
  for (const auto& [name, symbol] : scope_bindings(scope)) out.push_back(symbol);
  return out;
}

// ---- References ----

std::vector<ReferenceId> Scoping::take_resolved_references(SymbolId symbol) {
  // The list is copied out first, since the walk needs the links that are cut below.
  std::vector<ReferenceId> out = resolved_references(symbol);
  resolved_head_[symbol] = resolved_tail_[symbol] = kNoId;
  for (ReferenceId r : out) {
    references_[r].symbol_id = kNoId;
    resolved_next_[r] = kNoId;
  }
  return out;
}

std::vector<ReferenceId> Scoping::resolved_references(SymbolId symbol) const {
  std::vector<ReferenceId> out;
  for_each_resolved_reference(symbol, [&](ReferenceId r) { out.push_back(r); });
  return out;
}

void Scoping::reserve_root_references(size_t count) {
  root_references_.reserve(root_references_.size() + count);
  if (root_index_.size() < names_.size()) root_index_.resize(names_.size(), kNoId);
}

// Groups only what was logged since the last call: with 5 references logged and root_grouped_ at
// 3, entries 3 and 4 are added. Groups have the same index as root_names_, so name_index finds
// them directly. Although const, the call writes to members.
const std::vector<std::pair<NameId, std::vector<ReferenceId>>>& Scoping::root_unresolved_references() const {
  if (root_grouped_ == root_references_.size()) return root_unresolved_;
  for (size_t i = root_unresolved_.size(); i < root_names_.size(); ++i)
    root_unresolved_.emplace_back(root_names_[i], std::vector<ReferenceId>());
  for (; root_grouped_ < root_references_.size(); ++root_grouped_) {
    const RootReference& r = root_references_[root_grouped_];
    root_unresolved_[r.name_index].second.push_back(r.reference);
  }
  return root_unresolved_;
}

bool Scoping::is_root_unresolved(std::string_view name) const {
  if (root_names_.empty()) return false;
  const uint32_t id = names_.find(name);
  // root_index_ may be shorter than the names table, when names were added after it was sized,
  // hence the range test before the read.
  return id != kNoId && id < root_index_.size() && root_index_[id] != kNoId;
}

// ---- Capacity ----

void Scoping::set_symbol_room(uint64_t room) {
  // Only the symbols in use are carried over, so the room must not be less than their count.
  const size_t keep = symbol_count_.n;
  symbol_start_.set_room(room, keep);
  symbol_end_.set_room(room, keep);
  symbol_flags_.set_room(room, keep);
  symbol_scope_.set_room(room, keep);
  symbol_decl_.set_room(room, keep);
  symbol_name_.set_room(room, keep);
  resolved_head_.set_room(room, keep);
  resolved_tail_.set_room(room, keep);
}

void Scoping::grow_symbols(uint64_t total) {
  if (total >= kNoId) vemla::engine_fault("capacity exceeds index type range");
  // Doubling plus 16 gives room 0, 16, 48 and so on for single additions. The cap cannot fall
  // below the total, which the check above keeps under kNoId.
  set_symbol_room(std::min<uint64_t>(std::max<uint64_t>(total, uint64_t{symbol_flags_.room()} * 2 + 16), kNoId - 1));
}

void Scoping::grow_resolved_next(uint64_t total) {
  // Reference ids stop below kNoId (it means "none"): the room stays at most kNoId.
  if (total >= kNoId + uint64_t{1}) vemla::engine_fault("scoping: more resolved references than a reference id can name");
  // Follows the capacity of references_ where that is larger, so the links need not grow again
  // until the references do.
  const uint64_t room = std::min<uint64_t>(
      std::max<uint64_t>({total, references_.capacity(), uint64_t{resolved_next_.room()} * 2 + 16}), kNoId);
  // The last of `total` entries is taken as not written yet, so only those before it are kept.
  resolved_next_.set_room(room, total - 1);
}

void Scoping::grow_scopes(uint64_t total) {
  if (total >= kNoId) vemla::engine_fault("capacity exceeds index type range");
  const uint64_t room = std::min<uint64_t>(std::max<uint64_t>(total, uint64_t{scope_parent_.room()} * 2 + 16), kNoId - 1);
  const size_t keep = scope_count_.n;
  scope_parent_.set_room(room, keep);
  scope_node_.set_room(room, keep);
  scope_flags_.set_room(room, keep);
  binding_slot_.set_room(room, keep);
}

void Scoping::reserve(uint32_t symbols, uint32_t references, uint32_t scopes) {
  // The counts are additions to what is there, summed in 64 bits: 4294967295 + 1 would wrap to 0
  // in 32 bits and pass the check.
  const uint64_t sym_total = static_cast<uint64_t>(symbol_count_.n) + symbols;
  VEMLA_CHECK(sym_total <= 0xFFFFFFFFull, "capacity exceeds index type range");
  if (symbols && sym_total > symbol_flags_.room()) set_symbol_room(sym_total);
  if (references) {
    references_.reserve(references_.size() + references);
    if (references_.capacity() > resolved_next_.room()) resolved_next_.set_room(references_.capacity(), references_.size());
  }
  const uint64_t scope_total = static_cast<uint64_t>(scope_count_.n) + scopes;
  VEMLA_CHECK(scope_total <= 0xFFFFFFFFull, "capacity exceeds index type range");
  // The scopes binding a name (in library code about half of them, or fewer), whose bindings are
  // then made in place without moving the ones made.
  if (scopes) bindings_.reserve(bindings_.size() + scopes / 2);
  if (scopes && scope_total > scope_parent_.room()) {
    const size_t keep = scope_count_.n;
    scope_parent_.set_room(scope_total, keep);
    scope_node_.set_room(scope_total, keep);
    scope_flags_.set_room(scope_total, keep);
    binding_slot_.set_room(scope_total, keep);
  }
}

size_t Scoping::memory_bytes() const {
  size_t n = names_.memory_bytes();
  // Counts the room allocated, not the entries used: 14 bytes for each scope across its four
  // columns.
  n += scope_parent_.room() * (4 + 4 + 2 + 4) + bindings_.capacity() * sizeof(ScopeBindings);
  for (const ScopeBindings& b : bindings_) {
    n += b.table.allocation_bytes();
  }
  // Eight symbol columns of 4 bytes each, all with the same room.
  n += symbol_flags_.room() * 4 * 8;
  n += references_.capacity() * sizeof(Reference) + resolved_next_.room() * 4;
  for (const auto& [id, list] : redeclarations_) n += 48 + list.capacity() * sizeof(Redeclaration);
  n += root_references_.capacity() * sizeof(RootReference) + root_names_.capacity() * sizeof(NameId);
  for (const auto& [name, list] : root_unresolved_) n += sizeof(name) + 24 + list.capacity() * 4;
  n += root_index_.capacity() * 4 + pure_functions_.size() * 24;
  return n;
}

}  // namespace jyr_semantic
