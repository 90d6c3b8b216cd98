// Reference resolution. References are resolved in batches: at the end of each parameter list and
// catch parameter (against the scopes inside it, while its names are still where the batch needs
// them) and once at the end of the program (against the final bindings). Both are linear: a
// batch walks only the scopes inside the list, passing over closed scopes that never bound a name
// through path-compressed jump links; the final pass follows the list, which is in the walk's
// order, with the innermost binding of every name kept for the scopes open at each reference
// (and, for a list far out of that order, answers a name bound in one scope by that scope's id
// range and the names of several scopes by one pass over the scopes in id order), so no
// reference walks its scope chain.
#include <utility>
#include <vector>

#include "vemla-safe/jyr/jyr_semantic/builder.h"

namespace jyr_semantic {

namespace yf = jyr_syntax::symbol_flags;
namespace rf = jyr_syntax::reference_flags;

// The flag test of a reference against a symbol: -1 when the symbol is passed over, otherwise the
// reference's flags once resolved.
inline int SemanticBuilder::reference_match(uint8_t f, uint32_t r) {
  const uint32_t value_group = yf::Value | yf::Import;
  const uint32_t type_group = yf::Class | yf::Import | yf::TypeImport | yf::TypeAlias | yf::Interface |
                              yf::RegularEnum | yf::ConstEnum | yf::EnumMember | yf::TypeParameter |
                              yf::NamespaceModule | yf::ValueModule;
  const uint32_t namespace_group = yf::Namespace | yf::Import | yf::TypeImport;
  const uint8_t value_flags = static_cast<uint8_t>(f & ~rf::Type);
  const bool reads_or_writes = (f & (rf::Read | rf::Write)) != 0;
  if (reads_or_writes && (r & value_group)) return value_flags;
  if (!reads_or_writes && (f & rf::Namespace) && !(r & namespace_group) && !(f & rf::ValueAsType)) return -1;
  if (((f & rf::Type) && (r & type_group)) || ((f & rf::ValueAsType) && (r & (value_group | yf::TypeImport)))) {
    return (!reads_or_writes || !(r & value_group)) ? rf::Type : value_flags;
  }
  return -1;
}

inline void SemanticBuilder::apply_resolution(const UnresolvedReference& entry, SymbolId symbol, uint8_t flags) {
  scoping_.set_reference_symbol(entry.reference, symbol, flags);
  scoping_.add_resolved_reference(symbol, entry.reference);
}

ScopeId SemanticBuilder::next_candidate_scope(ScopeId scope) {
  auto skippable = [&](ScopeId s) { return s != kNoId && !scope_state_[s].open && !scope_state_[s].had_binding; };
  ScopeId up = scoping_.scope_parent_id(scope);
  ScopeId found = up;
  while (skippable(found)) found = scope_state_[found].jump;
  while (up != found) {  // path compression
    const ScopeId next = scope_state_[up].jump;
    scope_state_[up].jump = found;
    up = next;
  }
  return found;
}

bool SemanticBuilder::resolve_one(const UnresolvedReference& entry, ScopeId stop) {
  const uint8_t flags = scoping_.get_reference(entry.reference).flags;
  for (ScopeId scope = entry.start; scope != kNoId; scope = next_candidate_scope(scope)) {
    if (scoping_.scope_has_bindings(scope)) {
      const SymbolId symbol = scoping_.get_binding(scope, entry.name);
      if (symbol != kNoId) {
        const int result = reference_match(flags, scoping_.symbol_flags(symbol));
        if (result >= 0) {
          apply_resolution(entry, symbol, static_cast<uint8_t>(result));
          return true;
        }
      }
    }
    if (scope == stop) break;
  }
  return false;
}

// The batch of a parameter list or catch parameter: its references can see the scopes inside the
// list and the function's or catch clause's own scope; what they do not find there waits for the
// final pass.
void SemanticBuilder::resolve_references() {
  size_t kept = unresolved_start_;
  for (size_t i = unresolved_start_; i < unresolved_.size(); ++i) {
    if (!resolve_one(unresolved_[i], current_scope_)) unresolved_[kept++] = unresolved_[i];
  }
  unresolved_.resize(kept);
}

// The reference's resolution once its name's innermost binding on its chain is known: the symbol
// when the flag test takes it (a symbol that the test passes over, in type-only forms, falls back
// to the walk), else a reference to a global.
inline void SemanticBuilder::finish_reference(const UnresolvedReference& entry, SymbolId symbol) {
  if (symbol != kNoId) {
    const int result = reference_match(scoping_.get_reference(entry.reference).flags, scoping_.symbol_flags(symbol));
    if (result >= 0) {
      apply_resolution(entry, symbol, static_cast<uint8_t>(result));
      return;
    }
    if (resolve_one(entry, kNoId)) return;
  }
  scoping_.add_reserved_root_unresolved_reference(entry.name, entry.reference);
}

void SemanticBuilder::resolve_all_references() {
  // In list order, so each symbol's references stay in resolution order.
  const size_t count = unresolved_.size();
  scoping_.reserve_root_references(count);
  const size_t done = count == 0 ? 0 : resolve_in_list_order();
  if (done < count) {
    std::vector<SymbolId> answer(count);
    innermost_by_names(answer);
    for (size_t i = done; i < count; ++i) finish_reference(unresolved_[i], answer[i]);
  }
  unresolved_.clear();
}

namespace {

// The end of every scope's id range [scope, end): scope ids are handed out in pre-order, so the
// scopes inside a scope are the ones numbered after it up to its end.
std::vector<ScopeId> scope_ends(const Scoping& scoping) {
  const uint32_t scopes = scoping.scopes_len();
  std::vector<ScopeId> end(scopes);
  for (ScopeId s = 0; s < scopes; ++s) end[s] = s + 1;
  for (ScopeId s = scopes; s-- > 1;) {
    const ScopeId parent = scoping.scope_parent_id(s);
    if (end[parent] < end[s]) end[parent] = end[s];
  }
  return end;
}

}  // namespace

// One pass over the list in its order, which is the walk's order but for a few references (one
// in a parameter list that waits for the scopes around its function, one given back by a
// cancelled hoist): the bindings in force are those of the scopes on the chain of the last
// reference's start scope, kept as a stack of open scopes (each with the innermost binding of
// every name it shadowed, to give back when it is dropped) that drops the scopes the next start
// lies outside of and opens the ones down to it. A walk enters each scope once, so the pass opens
// each scope about once and most references find their scope open on top; a list far out of that
// order would open scopes again and again, so the pass stops once its work passes a bound linear
// in the tables, and answers how many references it resolved.
size_t SemanticBuilder::resolve_in_list_order() {
  const std::vector<ScopeId> end = scope_ends(scoping_);
  std::vector<SymbolId> innermost(scoping_.names().size(), kNoId);
  struct Shadowed {
    NameId name;
    SymbolId symbol;
  };
  std::vector<Shadowed> shadowed;
  struct Open {
    ScopeId scope;
    uint32_t shadowed_mark;
  };
  std::vector<Open> open;
  std::vector<ScopeId> path;
  uint64_t work_left = list_order_work_limit != 0
                           ? list_order_work_limit
                           : 4 * (uint64_t{scoping_.scopes_len()} + scoping_.symbols_len()) + 1024;
  const auto open_scope = [&](ScopeId s) {
    open.push_back(Open{s, static_cast<uint32_t>(shadowed.size())});
    scoping_.for_each_binding(s, [&](NameId name, SymbolId symbol) {
      shadowed.push_back(Shadowed{name, innermost[name]});
      innermost[name] = symbol;
    });
  };
  open_scope(0);
  ScopeId current = 0;
  const size_t count = unresolved_.size();
  for (size_t i = 0; i < count; ++i) {
    const UnresolvedReference& entry = unresolved_[i];
    const ScopeId start = entry.start;
    if (start != current) {
      // Drop the scopes the start lies outside of (never the program's, which holds every scope).
      while (!(open.back().scope <= start && start < end[open.back().scope])) {
        const uint32_t mark = open.back().shadowed_mark;
        while (shadowed.size() > mark) {
          innermost[shadowed.back().name] = shadowed.back().symbol;
          shadowed.pop_back();
        }
        open.pop_back();
      }
      // Open the scopes from below the innermost open one down to the start, outermost first.
      path.clear();
      for (ScopeId s = start; s != open.back().scope; s = scoping_.scope_parent_id(s)) path.push_back(s);
      const size_t bindings_before = shadowed.size();
      for (size_t k = path.size(); k-- > 0;) open_scope(path[k]);
      const uint64_t work = path.size() + (shadowed.size() - bindings_before) + 1;
      if (work > work_left) return i;
      work_left -= work;
      current = start;
    }
    finish_reference(entry, entry.name < innermost.size() ? innermost[entry.name] : kNoId);
  }
  return count;
}

// The same answers by names: where each name is bound decides, and only the references to names
// of several scopes take part in a depth-first walk of the scope tree (walk_scope_tree).
void SemanticBuilder::innermost_by_names(std::vector<SymbolId>& answer) {
  const uint32_t scopes = scoping_.scopes_len();
  const size_t count = unresolved_.size();
  // Where each name is bound: kNoId when no scope binds it (most of a script's globals: such a
  // reference finds nothing on any chain), the one scope when exactly one does, kManyScopes when
  // several do. A reference to a name of one scope needs no walk: the scope is on the reference's
  // chain exactly when the reference's start lies in the scope's id range [scope, scope_end).
  constexpr uint32_t kManyScopes = kNoId - 1;
  // By name, the scope beside the symbol of a name of one scope (one cache line for both).
  struct Bound {
    ScopeId scope;
    SymbolId symbol;
  };
  std::vector<Bound> bound(scoping_.names().size(), Bound{kNoId, kNoId});
  bool several = false;  // some name is bound in several scopes
  for (ScopeId s = 0; s < scopes; ++s) {
    scoping_.for_each_binding(s, [&](NameId name, SymbolId symbol) {
      ScopeId& where = bound[name].scope;
      if (where == kNoId) {
        where = s;
        bound[name].symbol = symbol;
      } else if (where != s) {
        where = kManyScopes;
        several = true;
      }
    });
  }
  const std::vector<ScopeId> scope_end = scope_ends(scoping_);
  // One pass over the list answers every reference to a name of at most one scope and threads the
  // references to names of several scopes onto one list per start scope (the last one first) for
  // walk_scope_tree, their answers holding their names until the walk puts the symbols there.
  std::vector<uint32_t> first_at_start;
  std::vector<uint32_t> next_at_start;
  if (several) {
    first_at_start.assign(scopes, kNoId);
    next_at_start.resize(count);
  }
  bool walked = false;
  ScopeId last = 0;  // the last scope a walked reference starts at: the walk stops there
  for (size_t i = 0; i < count; ++i) {
    const UnresolvedReference& entry = unresolved_[i];
    const Bound at = entry.name < bound.size() ? bound[entry.name] : Bound{kNoId, kNoId};
    const ScopeId where = at.scope;
    SymbolId symbol = kNoId;
    if (where == kManyScopes) {
      symbol = entry.name;
      next_at_start[i] = first_at_start[entry.start];
      first_at_start[entry.start] = static_cast<uint32_t>(i);
      if (last < entry.start) last = entry.start;
      walked = true;
    } else if (where != kNoId && (where == 0 || (where <= entry.start && entry.start < scope_end[where]))) {
      symbol = at.symbol;
    }
    answer[i] = symbol;
  }
  if (walked) walk_scope_tree(first_at_start, next_at_start, last, scope_end, answer);
}

// The innermost binding on each walked reference's chain, by one pass over the scopes in id order
// that keeps the innermost binding of every name, so no reference walks its chain. Scope ids are
// handed out in pre-order, so a scope's subtree is the id range [scope, end): the open scopes of
// the pass (the ones whose bindings are in force) are a stack that drops a scope once the pass
// reaches its end, and a scope that binds nothing needs no place on it. The references starting
// at a scope are found from first[scope] through next, and each one's answer holds its name.
void SemanticBuilder::walk_scope_tree(const std::vector<uint32_t>& first, const std::vector<uint32_t>& next,
                                      ScopeId last, const std::vector<ScopeId>& scope_end,
                                      std::vector<SymbolId>& answer) {
  std::vector<SymbolId> innermost(scoping_.names().size(), kNoId);
  std::vector<std::pair<NameId, SymbolId>> undo;
  struct Open {
    ScopeId end;
    size_t undo_mark;
  };
  std::vector<Open> open;
  for (ScopeId s = 0; s <= last; ++s) {
    while (!open.empty() && open.back().end <= s) {
      while (undo.size() > open.back().undo_mark) {
        innermost[undo.back().first] = undo.back().second;
        undo.pop_back();
      }
      open.pop_back();
    }
    if (scoping_.scope_has_bindings(s)) {
      open.push_back(Open{scope_end[s], undo.size()});
      scoping_.for_each_binding(s, [&](NameId name, SymbolId symbol) {
        undo.emplace_back(name, innermost[name]);
        innermost[name] = symbol;
      });
    }
    for (uint32_t i = first[s]; i != kNoId; i = next[i]) answer[i] = innermost[answer[i]];
  }
}

}  // namespace jyr_semantic
