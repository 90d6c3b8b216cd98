#pragma once
// Scoping: the scopes, symbols, bindings and references of one analysed program, and the main
// thing the bytecode compiler reads. Flat columns addressed by 32-bit ids (jyr_syntax ids; kNoId
// is an absent optional id), with no pointer into the syntax tree or the source: a scope, symbol
// or reference names a syntax node by its NodeId. Scoping owns everything it holds and outlives
// the tree.
//
// Names are interned once per analysis into the NameTable (one byte arena, keyed identifier hash),
// so a binding is keyed by a 32-bit name id: a scope keeps up to eight bindings inline and moves
// to the engine's open-addressed HandleTable beyond (no node per binding; a function holding a
// library's worth of names inserts and finds each with one group probe); resolution compares one
// u32 per binding. Nothing allocates per symbol or
// per reference: resolved references form one intrusive list per symbol.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/table/handle_table.h"
#include "vemla-safe/jyr/jyr_semantic/names.h"
#include "vemla-safe/jyr/jyr_semantic/nodes.h"
#include "vemla-safe/jyr/jyr_span/span.h"
#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"

namespace jyr_semantic {

using jyr_span::Span;
using jyr_syntax::kNoId;
using jyr_syntax::NodeId;
using jyr_syntax::ReferenceId;
using jyr_syntax::ScopeId;
using jyr_syntax::SymbolId;

// One identifier reference.
struct Reference {
  NodeId node_id = 0;
  ScopeId scope_id = 0;          // the innermost scope at the reference; resolution starts there
  SymbolId symbol_id = kNoId;    // kNoId while unresolved and for a global name
  uint8_t flags = 0;             // ReferenceFlags
  NameId name = kNoId;           // the referenced name (kNoId when the maker gave none)
};

// One declaration of a symbol that was declared more than once.
struct Redeclaration {
  Span span;
  uint32_t flags = 0;  // SymbolFlags given with that declaration
  NodeId declaration = 0;
};

class Scoping {
 public:
  Scoping();
  Scoping(Scoping&&) noexcept;
  Scoping& operator=(Scoping&&) noexcept;
  ~Scoping();

  // ---- Names ----
  NameTable& names() { return names_; }
  const NameTable& names() const { return names_; }

  // ---- Scopes ----
  uint32_t scopes_len() const { return scope_count_.n; }
  // Appends a scope (parent kNoId only for the program scope) with an empty bindings map: one room
  // check for the four columns (the growth out of line) and four stores.
  ScopeId add_scope(ScopeId parent, NodeId node, uint16_t flags) {
    if (__builtin_expect(scope_count_.n >= scope_parent_.room(), 0)) grow_scopes(uint64_t{scope_count_.n} + 1);
    const ScopeId id = scope_count_.n++;
    scope_parent_[id] = parent;
    scope_node_[id] = node;
    scope_flags_[id] = flags;
    binding_slot_[id] = kNoId;
    return id;
  }
  // `flags` plus StrictMode when `parent` is strict: strictness is inherited, no other flag is.
  uint16_t get_new_scope_flags(uint16_t flags, ScopeId parent) const {
    return (scope_flags(parent) & jyr_syntax::scope_flags::StrictMode) ? flags | jyr_syntax::scope_flags::StrictMode : flags;
  }
  uint16_t scope_flags(ScopeId id) const { return scope_flags_[check_scope(id)]; }
  ScopeId scope_parent_id(ScopeId id) const { return scope_parent_[check_scope(id)]; }
  NodeId scope_node_id(ScopeId id) const { return scope_node_[check_scope(id)]; }
  void add_scope_flags(ScopeId id, uint16_t flags) { scope_flags_[check_scope(id)] |= flags; }

  // ---- Symbols ----
  uint32_t symbols_len() const { return symbol_count_.n; }
  // Appends a symbol; the caller binds it.
  SymbolId create_symbol(Span span, NameId name, uint32_t flags, ScopeId scope, NodeId node);
  Span symbol_span(SymbolId id) const {
    const uint32_t i = check_symbol(id);
    return Span(symbol_start_[i], symbol_end_[i]);
  }
  uint32_t symbol_flags(SymbolId id) const { return symbol_flags_[check_symbol(id)]; }
  ScopeId symbol_scope_id(SymbolId id) const { return symbol_scope_[check_symbol(id)]; }
  NodeId symbol_declaration(SymbolId id) const { return symbol_decl_[check_symbol(id)]; }
  NameId symbol_name_id(SymbolId id) const { return symbol_name_[check_symbol(id)]; }
  std::string_view symbol_name(SymbolId id) const { return names_.text(symbol_name_id(id)); }
  void union_symbol_flag(SymbolId id, uint32_t flags) { symbol_flags_[check_symbol(id)] |= flags; }
  void set_symbol_scope_id(SymbolId id, ScopeId scope) { symbol_scope_[check_symbol(id)] = scope; }
  // Records a further declaration; the first call also records the symbol's own first one.
  void add_symbol_redeclaration(SymbolId id, uint32_t flags, NodeId node, Span span);
  // The symbol's declarations when it has more than one, else empty.
  const std::vector<Redeclaration>& symbol_redeclarations(SymbolId id) const;
  // Whether any symbol has been redeclared.
  bool has_redeclarations() const { return !redeclarations_.empty(); }

  // ---- Bindings (one scope at a time) ----
  void add_binding(ScopeId scope, NameId name, SymbolId symbol);
  SymbolId get_binding(ScopeId scope, NameId name) const;  // kNoId when unbound
  bool scope_has_binding(ScopeId scope, std::string_view name) const;
  bool scope_has_bindings(ScopeId scope) const { return binding_slot_[check_scope(scope)] != kNoId; }
  // Moves the name's binding (same symbol) from one scope to another; nothing when unbound.
  void move_binding(ScopeId from, ScopeId to, NameId name);
  void remove_binding(ScopeId scope, NameId name);
  // Moves every binding of `from` to `to` (which must bind nothing yet) and the symbols with them.
  void move_all_bindings(ScopeId from, ScopeId to);
  // (name, symbol) pairs of a scope, in the map's own order.
  std::vector<std::pair<NameId, SymbolId>> scope_bindings(ScopeId scope) const;
  std::vector<SymbolId> scope_symbol_ids(ScopeId scope) const;
  // Calls f(name, symbol) for each binding of the scope, without allocating.
  template <typename F>
  void for_each_binding(ScopeId scope, F&& f) const {
    const uint32_t slot = binding_slot_[check_scope(scope)];
    if (slot == kNoId) return;
    const ScopeBindings& b = bindings_[slot];
    if (b.table.group_count() != 0) {
      for (uint64_t i = 0, n = b.table.slot_count(); i < n; ++i) {
        const BindingSlot& e = b.table.slot(i);
        if (e.name_plus_one != 0) f(e.name_plus_one - 1, e.symbol);
      }
    } else {
      for (uint32_t i = 0; i < b.size; ++i) f(b.inline_[i].name, b.inline_[i].symbol);
    }
  }

  // ---- References ----
  uint32_t references_len() const { return reference_count_.n; }
  // Inline (one per identifier reference of the program). The id limit is checked where the room
  // grows: the room never reaches the limit.
  ReferenceId create_reference(const Reference& reference) {
    const ReferenceId id = reference_count_.n;
    if (__builtin_expect(id >= resolved_next_.room(), 0)) grow_resolved_next(uint64_t{id} + 1);
    references_.push_back(reference);
    reference_count_.n = id + 1;
    return id;
  }
  const Reference& get_reference(ReferenceId id) const {
    if (__builtin_expect(id >= reference_count_.n, 0)) out_of_bounds();
    return references_[id];
  }
  // Inline, as the next one (one per resolved reference).
  void set_reference_symbol(ReferenceId id, SymbolId symbol, uint8_t flags) {
    VEMLA_CHECK(id < reference_count_.n, "index out of bounds");
    references_[id].symbol_id = symbol;
    references_[id].flags = flags;
  }
  // Appends the reference to the symbol's resolved list.
  void add_resolved_reference(SymbolId symbol, ReferenceId reference) {
    check_symbol(symbol);
    resolved_next_[reference] = kNoId;
    if (resolved_tail_[symbol] == kNoId) {
      resolved_head_[symbol] = reference;
    } else {
      resolved_next_[resolved_tail_[symbol]] = reference;
    }
    resolved_tail_[symbol] = reference;
  }
  // Drops every reference resolved to `symbol` (they become unresolved) and returns them in order.
  std::vector<ReferenceId> take_resolved_references(SymbolId symbol);
  std::vector<ReferenceId> resolved_references(SymbolId symbol) const;
  template <typename F>
  void for_each_resolved_reference(SymbolId symbol, F&& f) const {
    for (uint32_t r = resolved_head_[check_symbol(symbol)]; r != kNoId; r = resolved_next_[r]) f(r);
  }
  // Whether `f` holds for one of the symbol's resolved references, asked in order up to the first
  // that it holds for.
  template <typename F>
  bool any_resolved_reference(SymbolId symbol, F&& f) const {
    for (uint32_t r = resolved_head_[check_symbol(symbol)]; r != kNoId; r = resolved_next_[r])
      if (f(r)) return true;
    return false;
  }
  // Inline (one per reference to a name no scope binds: most of a script's).
  void add_root_unresolved_reference(NameId name, ReferenceId reference) {
    if (root_index_.size() <= name) root_index_.resize(names_.size(), kNoId);
    add_reserved_root_unresolved_reference(name, reference);
  }
  // The same after reserve_root_references, which gave the name index room for every name so far.
  void add_reserved_root_unresolved_reference(NameId name, ReferenceId reference) {
    uint32_t& index = root_index_[name];
    if (index == kNoId) {
      index = static_cast<uint32_t>(root_names_.size());
      root_names_.push_back(name);
    }
    root_references_.push_back(RootReference{index, reference});
  }
  // Room for `count` more root references (the final resolution knows how many it may add).
  void reserve_root_references(size_t count);
  // Names that no scope declares, in first-use order, with their references in order (grouped
  // when first asked for: the analysis only appends).
  const std::vector<std::pair<NameId, std::vector<ReferenceId>>>& root_unresolved_references() const;
  bool is_root_unresolved(std::string_view name) const;

  // ---- Pure function symbols ----
  void add_pure_function_symbol(SymbolId id) { pure_functions_.insert(id); }
  bool is_pure_function_symbol(SymbolId id) const { return pure_functions_.count(id) != 0; }

  // Room for that many more symbols, references and scopes without moving a column.
  void reserve(uint32_t symbols, uint32_t references, uint32_t scopes);

  // Approximate bytes held by the tables.
  size_t memory_bytes() const;

 private:
  struct NameSymbol {
    NameId name;
    SymbolId symbol;
  };
  static constexpr uint32_t kInline = 8;
  // A binding of a scope past kInline: the name id plus one (0: an empty slot) and its symbol.
  struct BindingSlot {
    uint32_t name_plus_one;
    SymbolId symbol;
  };
  struct BindingSlotTraits {
    using Slot = BindingSlot;
    static constexpr Slot empty() { return BindingSlot{0, 0}; }
    static constexpr bool is_empty(const Slot& s) { return s.name_plus_one == 0; }
  };
  struct ScopeBindings {
    // The inline entries past `size` are left unset (a scope's first binding makes its entry).
    ScopeBindings() {}  // NOLINT: user-provided, so that making one does not zero the entries
    uint32_t size = 0;
    std::array<NameSymbol, kInline> inline_;
    vemla::HandleTable<BindingSlotTraits> table;  // all entries once past kInline (no groups before)
  };
  // The hash of a name id in the binding tables: the id mixed with the process's identifier-hash
  // key (kept here, read once), so that chosen declarations cannot pile names into one group.
  uint64_t binding_hash(NameId name) const {
    uint64_t x = name ^ hash_key_;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
  }
  // The table slot binding `name`, if any.
  std::optional<uint64_t> find_in_table(const ScopeBindings& b, NameId name) const {
    return b.table.find(binding_hash(name), [name](const BindingSlot& e) { return e.name_plus_one == name + 1; });
  }
  void insert_in_table(ScopeBindings& b, NameId name, SymbolId symbol);

  // Bounds checks inline (every accessor goes through them), the failure out of line.
  uint32_t check_scope(ScopeId id) const {
    if (__builtin_expect(id >= scope_count_.n, 0)) out_of_bounds();
    return id;
  }
  uint32_t check_symbol(SymbolId id) const {
    if (__builtin_expect(id >= symbol_count_.n, 0)) out_of_bounds();
    return id;
  }
  [[noreturn]] static void out_of_bounds();
  ScopeBindings& bindings_of(ScopeId scope);

  NameTable names_;
  uint64_t hash_key_;
  // The scope columns: the first scope_count_ entries of each are the scopes, the rest is room
  // (unset). The count is emptied when the tables are moved away, as the columns are.
  struct Count {
    uint32_t n = 0;
    Count() = default;
    Count(Count&& other) noexcept : n(std::exchange(other.n, 0)) {}
    Count& operator=(Count&& other) noexcept {
      n = std::exchange(other.n, 0);
      return *this;
    }
  };
  // Room for at least `total` scopes (at least doubling), keeping the scopes made.
  [[gnu::noinline]] void grow_scopes(uint64_t total);
  Count scope_count_;
  NodeColumn<ScopeId> scope_parent_;
  NodeColumn<NodeId> scope_node_;
  NodeColumn<uint16_t> scope_flags_;
  NodeColumn<uint32_t> binding_slot_;  // index into bindings_, kNoId while the scope binds nothing
  std::vector<ScopeBindings> bindings_;

  // The symbol columns, kept as the scope columns are (the span as its two ends).
  [[gnu::noinline]] void grow_symbols(uint64_t total);
  void set_symbol_room(uint64_t room);
  Count symbol_count_;
  NodeColumn<uint32_t> symbol_start_;
  NodeColumn<uint32_t> symbol_end_;
  NodeColumn<uint32_t> symbol_flags_;
  NodeColumn<ScopeId> symbol_scope_;
  NodeColumn<NodeId> symbol_decl_;
  NodeColumn<NameId> symbol_name_;
  NodeColumn<ReferenceId> resolved_head_;
  NodeColumn<ReferenceId> resolved_tail_;

  std::vector<Reference> references_;
  Count reference_count_;  // references_.size(), kept as a count (the entries are 20 bytes)
  // By reference: the next reference resolved to the same symbol. Only a resolved reference's
  // entry is ever read (it is written when the reference is resolved), so making a reference
  // writes nothing here: the column only keeps room for every reference.
  NodeColumn<ReferenceId> resolved_next_;
  [[gnu::noinline]] void grow_resolved_next(uint64_t total);

  std::unordered_map<SymbolId, std::vector<Redeclaration>> redeclarations_;
  // The unresolved references in the order they were added, each with its name's place in
  // first-use order: a global read once costs a pair, not a list of its own.
  struct RootReference {
    uint32_t name_index;
    ReferenceId reference;
  };
  std::vector<RootReference> root_references_;
  std::vector<NameId> root_names_;    // in first-use order
  std::vector<uint32_t> root_index_;  // by NameId: index into root_names_, or kNoId
  mutable std::vector<std::pair<NameId, std::vector<ReferenceId>>> root_unresolved_;  // grouped on demand
  mutable size_t root_grouped_ = 0;  // root_references_ entries in root_unresolved_
  std::unordered_set<SymbolId> pure_functions_;
};

}  // namespace jyr_semantic
