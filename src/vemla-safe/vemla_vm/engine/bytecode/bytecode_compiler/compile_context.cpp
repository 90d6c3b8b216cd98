#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace sf = jyr_syntax::scope_flags;
namespace yf = jyr_syntax::symbol_flags;
using jyr_syntax::kNoId;

[[noreturn]] static void compile_context_state_broken() { engine_fault("compile context: the flow, binding or output bookkeeping broke"); }

CompileContext::CompileContext(Heap& heap, const jyr_semantic::Scoping& scoping_, const jyr_semantic::AstNodes& nodes_,
                               zw::StackBudget budget_, bool global_code_)
    : exe(heap), scoping(scoping_), nodes(nodes_), budget(budget_), global_code(global_code_) {}

CompileContext::~CompileContext() {
  // The index forgets this context's bindings, newest first.
  while (bindings_indexed && !stack_bindings.empty()) {
    unindex_stack_binding(stack_bindings.back());
    stack_bindings.pop_back();
  }
  // Only into room reserved up front: a destructor allocates nothing.
  if (!flow_pool || flow_pool->size() == flow_pool->capacity()) return;
  flow.clear();
  stack_bindings.clear();
  flow_pool->push_back(BodyStacks{std::move(flow), std::move(stack_bindings)});
}

CompileContext& CompileContext::nested_body_context() {
  std::vector<std::unique_ptr<CompileContext>>& contexts = *body_contexts;
  if (contexts.size() <= depth) heap().grow([&] { contexts.resize(size_t{depth} + 1); });
  std::unique_ptr<CompileContext>& inner = contexts[depth];
  if (!inner) {
    heap().grow([&] { inner = std::make_unique<CompileContext>(heap(), scoping, nodes, budget, global_code); });
    inner->exe.keep_storage_between_bodies();
  }
  return *inner;
}

void CompileContext::begin_body(const CompileContext& outer) {
  budget = outer.budget;
  global_code = outer.global_code;
  script_top_level = false;
  strict = false;
  ignore_completion_values = false;
  new_target_undefined = false;
  binding_initialization = false;
  with_depth = 0;
  name_source = 2;
  prototypes.reset();
  unsupported_feature.reset();
  unbuilt_construct.reset();
  optional_chain_exits.reset();
  callee_is_chain = false;
  flow.clear();
  stack_bindings.clear();
  binding_filter = 0;
  // (Emptying an empty map still zeroes its buckets: most bodies record no spans.)
  if (!write_spans.empty()) write_spans.clear();
  arguments_slot = 0;
  arguments_scope = 0;
  arguments_kept_below_frame = false;
  generator_kind = 2;
  function_prototype.reset();
  bindings_indexed = false;
  binding_index = nullptr;
  binding_serial = 0;
  in_body = true;
}

void CompileContext::end_body() {
  while (bindings_indexed && !stack_bindings.empty()) {
    unindex_stack_binding(stack_bindings.back());
    stack_bindings.pop_back();
  }
  bindings_indexed = false;
  in_body = false;
}

void CompileContext::reserve_flow() {
  if (flow_pool && !flow_pool->empty() && flow.capacity() == 0) {
    flow = std::move(flow_pool->back().flow);
    stack_bindings = std::move(flow_pool->back().stack_bindings);
    flow_pool->pop_back();
  }
  // Every value on the stack has an entry; a few dozen cover almost every function.
  if (flow.capacity() < 32) heap().grow([&] { flow.reserve(32); });
  if (stack_bindings.capacity() < 16) heap().grow([&] { stack_bindings.reserve(16); });
}

Value CompileContext::string(std::string_view text) {
  // An empty text may come with no bytes behind it at all.
  if (text.empty()) return String::empty().value();
  // A text of up to 7 bytes is an inline String, made without the heap's table.
  if (text.size() < 8) return short_string(text);
  if (!property_names) return String::from_str(heap(), text).value();
  return kept_string(text);
}

Value CompileContext::kept_string(std::string_view text) {
  return property_names->name(heap(), text, [&] { return String::from_str(heap(), text).value(); }).string;
}

CompileContext::PropertyName CompileContext::kept_property_name(std::string_view text) {
  PropertyNames::Name& n = property_names->name(heap(), text, [&] { return String::from_str(heap(), text).value(); });
  if (n.key == 0) n.key = property_key_word(text, n.string);
  return {n.string, n.key};
}

uint64_t CompileContext::property_key_word(std::string_view text, Value name) {
  // A digit-only text is an Integer key.
  return (integer_key_of_text(text) ? PropertyKey::from_str(heap(), text) : PropertyKey::from(heap(), *String::try_from(name)))
      .raw();
}

Value CompileContext::symbol_name_string(uint32_t symbol) { return name_string(scoping.symbol_name_id(symbol)); }

Value CompileContext::make_name_string(uint32_t name) {
  if (!name_strings) return string(scoping.names().text(name));
  if (name >= name_strings->size()) heap().grow([&] { name_strings->resize(name + 1, Value::undefined()); });
  Value& v = (*name_strings)[name];
  if (v.is_undefined()) v = string(scoping.names().text(name));
  return v;
}

uint32_t CompileContext::cache_of_name(std::string_view text) { return cache_of_key(property_key(text).raw()); }

namespace {

// cache_of_key for this file's reads and writes of properties, one per property access: the
// memo's answer inline, where a call of its own cost about as much as the memo.
[[gnu::always_inline]] inline uint32_t memo_cache_of_key(CompileContext& c, uint64_t key_word) {
  if (c.property_names) [[likely]]
    return c.property_names->cache_of_key(c.heap(), key_word);
  return c.cache_of_key(key_word);
}

}  // namespace

uint32_t CompileContext::cache_of_key(uint64_t key_word) {
  if (property_names) return property_names->cache_of_key(heap(), key_word);
  return PropertyLookupCache::get_or_create(heap(), PropertyKey::from_raw(key_word)).id();
}

bool CompileContext::record_too_deep() {
  exe.limit_error(kNestingTooDeep);
  return true;
}

// --- Stack values -----------------------------------------------------------------------------

FlowEntry CompileContext::pop_flow(FlowKind expected) {
  if (flow.empty() || flow.back().kind != expected) compile_context_state_broken();
  FlowEntry e = std::move(flow.back());
  flow.pop_back();
  return e;
}

void CompileContext::pop_stack_value() {
  forget_stack_value();
  if (!unreachable()) add(Instruction::PopStack);
}

void CompileContext::store_stack_value() {
  forget_stack_value();
  if (!unreachable()) add(Instruction::Store);
}

// --- Environments and stack bindings ---------------------------------------------------------------

void CompileContext::enter_declarative_environment() {
  add(Instruction::EnterDeclarativeEnvironment);
  push_flow(FlowKind::DeclarativeEnvironment);
}

void CompileContext::exit_declarative_environment() {
  if (flow.empty()) compile_context_state_broken();
  flow.pop_back();
  if (!unreachable()) add(Instruction::ExitDeclarativeEnvironment);
}

void CompileContext::allocate_stack_binding(uint32_t symbol, bool value_in_result) {
  uint32_t slot = exe.stack_depth;
  if (value_in_result)
    add(Instruction::Load);
  else
    exe.add_instruction_with_constant(Instruction::LoadConstant, Value::undefined());
  note_stack_value();
  push_stack_binding(StackBindingKind::Symbol, symbol, slot);
}

void CompileContext::release_stack_binding() {
  if (stack_bindings.empty()) compile_context_state_broken();
  if (stack_bindings.back().kind == StackBindingKind::Arguments) arguments_scope = 0;
  unindex_stack_binding(stack_bindings.back());
  stack_bindings.pop_back();
  pop_stack_value();
}

namespace {
// The index entry of a binding: none for the arguments object's (never asked for by symbol) and
// for a symbol past the index.
uint64_t* index_entry(StackBindingIndex* index, StackBindingKind kind, uint32_t symbol) {
  if (!index || kind == StackBindingKind::Arguments) return nullptr;
  const size_t at = size_t{symbol} * 2 + (kind == StackBindingKind::KeptCapture ? 1 : 0);
  return at < index->entries.size() ? &index->entries[at] : nullptr;
}
}  // namespace

void CompileContext::join_binding_index(StackBindingIndex* index) {
  if (!index || index->serials == UINT32_MAX) return;  // past 2^32 contexts: plain list searches
  binding_index = index;
  binding_serial = ++index->serials;
}

void CompileContext::push_stack_binding(StackBindingKind kind, uint32_t symbol, uint32_t slot) {
  stack_bindings.push_back(StackBinding{kind, symbol, slot, 0});
  binding_filter |= binding_filter_bit(symbol, kind);
  if (bindings_indexed) {
    index_stack_binding(stack_bindings.size() - 1);
  } else if (stack_bindings.size() > kSearchedBindings && binding_index) {
    // The list outgrew a search: from now on every binding of this context is in the index.
    bindings_indexed = true;
    for (size_t i = 0; i < stack_bindings.size(); ++i) index_stack_binding(i);
  }
}

void CompileContext::index_stack_binding(size_t position) {
  StackBinding& b = stack_bindings[position];
  if (uint64_t* entry = index_entry(binding_index, b.kind, b.symbol)) {
    b.hidden = *entry;
    *entry = (uint64_t{binding_serial} << 32) | (position + 1);
  }
}

void CompileContext::unindex_stack_binding(const StackBinding& b) {
  if (!bindings_indexed) return;
  if (uint64_t* entry = index_entry(binding_index, b.kind, b.symbol)) *entry = b.hidden;
}

const StackBinding* CompileContext::find_stack_binding(uint32_t symbol, StackBindingKind kind) const {
  if (const uint64_t* entry = bindings_indexed ? index_entry(binding_index, kind, symbol) : nullptr) {
    // No live binding of the symbol anywhere: none here either.
    if (*entry == 0) return nullptr;
    // This context's newest binding of the symbol.
    const uint32_t position = static_cast<uint32_t>(*entry) - 1;
    if ((*entry >> 32) == binding_serial && position < stack_bindings.size()) {
      const StackBinding& b = stack_bindings[position];
      if (b.kind == kind && b.symbol == symbol) return &b;
    }
  }
  for (auto it = stack_bindings.rbegin(); it != stack_bindings.rend(); ++it)
    if (it->kind == kind && it->symbol == symbol) return &*it;
  return nullptr;
}

void CompileContext::make_symbol_facts(SymbolFacts& f, uint32_t symbol) const {
  const uint32_t flags = scoping.symbol_flags(symbol);
  const uint32_t declaration = scoping.symbol_declaration(symbol);
  f.name = scoping.symbol_name_id(symbol);
  f.scope = scoping.symbol_scope_id(symbol);
  f.after_declaration =
      declaration < nodes.size() ? std::max(declaration + 1, nodes.subtree_end(declaration)) : UINT32_MAX;
  uint8_t bits = 0;
  if (flags & yf::ConstVariable) bits |= SymbolFacts::Const;
  if (flags & (yf::FunctionScopedVariable | yf::Function)) bits |= SymbolFacts::VarLike;
  if (scoping.scope_flags(f.scope) & sf::Top) bits |= SymbolFacts::Top;
  if ((flags & yf::Function) && declaration < nodes.size()) {
    const auto& decl = nodes.get_node(declaration);
    if (decl.kind == jyr_ast::AstKind::Function &&
        decl.as<jyr_ast::Function>().type == jyr_ast::FunctionType::FunctionExpression) {
      bits |= SymbolFacts::Fixed;
    }
  }
  f.bits = bits;
}

void CompileContext::make_all_symbol_facts(std::vector<SymbolFacts>& facts) {
  const uint32_t n = scoping.symbols_len();
  heap().grow([&] { facts.resize(n); });
  for (uint32_t s = 0; s < n; ++s) make_symbol_facts(facts[s], s);
  // Inline for a reference in its binding's own scope, or once the scope ranges are made (the
  // first reference from a scope below its binding's makes them), outside a class body.
  const uint32_t references = scoping.references_len();
  for (uint32_t r = 0; r < references; ++r) {
    const jyr_semantic::Reference& ref = scoping.get_reference(r);
    if (ref.symbol_id >= n) continue;  // unresolved
    SymbolFacts& f = facts[ref.symbol_id];
    if (f.bits & SymbolFacts::FarReference) continue;
    bool far = false;
    if (ref.scope_id != f.scope) {
      const std::optional<bool> closure =
          scope_ranges ? scope_ranges->closure_between_if_made(f.scope, ref.scope_id) : std::nullopt;
      if (!closure) {
        if (reference_needs_environment(ref, ref.symbol_id, f.scope)) f.bits |= SymbolFacts::FarReference;
        continue;
      }
      far = *closure;
    }
    if (!far && (nodes.flags(ref.node_id) & jyr_syntax::node_flags::Class))
      far = reference_needs_environment(ref, ref.symbol_id, f.scope);
    if (far) f.bits |= SymbolFacts::FarReference;
  }
}

bool CompileContext::arguments_object_slot(uint32_t symbol) const {
  if (arguments_scope == 0) return false;
  if (symbol == kNoId) return true;
  for (uint32_t x = scoping.symbol_scope_id(symbol); x != kNoId; x = scoping.scope_parent_id(x))
    if (x == arguments_scope) return false;
  return true;
}

bool CompileContext::binding_needs_environment(uint32_t s) const {
  if (environment_needs && s < environment_needs->size()) {
    uint8_t& known = (*environment_needs)[s];
    if (known == 0) known = binding_needs_environment_now(s) ? 2 : 1;
    return known == 2;
  }
  return binding_needs_environment_now(s);
}

bool CompileContext::binding_needs_environment_now(uint32_t s) const {
  // 1. Declared more than once.
  if (!scoping.symbol_redeclarations(s).empty()) return true;
  const uint32_t declaring = scoping.symbol_scope_id(s);
  // 2. The declaring scope holds a direct eval.
  if (scoping.scope_flags(declaring) & sf::DirectEval) return true;
  // 3. A var declared inside a with body: its initialiser assigns through the object
  // environment, and only a binding in the environment is found when the object lacks the name.
  if (scopes_may_gain_bindings) {
    for (uint32_t scope = nodes.get_node(scoping.symbol_declaration(s)).scope_id; scope != declaring && scope != kNoId;
         scope = scoping.scope_parent_id(scope)) {
      if (scoping.scope_flags(scope) & sf::With) return true;
    }
  }
  // 4. Some reference needs it: told by the facts where they were made.
  if (symbol_facts && s < symbol_facts->size()) return ((*symbol_facts)[s].bits & SymbolFacts::FarReference) != 0;
  return scoping.any_resolved_reference(
      s, [&](uint32_t r) { return reference_needs_environment(scoping.get_reference(r), s, declaring); });
}

bool CompileContext::reference_needs_environment(const jyr_semantic::Reference& ref, uint32_t s,
                                                 uint32_t declaring) const {
  // a. A closure, static block, with body or eval-extended scope between the reference and the
  // binding: the scope ranges tell by one compare where the scopes are in walk order, else the
  // chain is walked. The reference records the scope its node was entered in: no fetch of the
  // node's entry.
  if (ref.scope_id != declaring) {
    const std::optional<bool> closure =
        scope_ranges ? scope_ranges->closure_between(declaring, ref.scope_id) : std::nullopt;
    if (closure) {
      if (*closure) return true;
    } else {
      for (uint32_t scope = ref.scope_id; scope != declaring; scope = scoping.scope_parent_id(scope)) {
        if (scope == kNoId) engine_fault("compile context: a reference resolved outside its own scope chain");
        if (scoping.scope_flags(scope) & ScopeRanges::kClosureFlags) return true;
      }
    }
  }
  // b. A class field initialiser between them; c. a class named from inside its own body.
  // Both lie inside a class body, whose nodes all carry the Class node flag.
  if (!(nodes.flags(ref.node_id) & jyr_syntax::node_flags::Class)) return false;
  const bool is_class = (scoping.symbol_flags(s) & yf::Class) != 0;
  const uint32_t declaration = scoping.symbol_declaration(s);
  for (uint32_t n = ref.node_id;;) {
    jyr_ast::AstKind k = nodes.kind(n);
    if (nodes.get_node(n).scope_id != declaring &&
        (k == jyr_ast::AstKind::PropertyDefinition || k == jyr_ast::AstKind::AccessorProperty)) {
      return true;
    }
    if (is_class && n == declaration) return true;
    if (n == 0 || n < declaration) break;
    n = nodes.parent_id(n);
  }
  return false;
}

bool CompileContext::scope_may_gain_bindings(uint32_t scope) const {
  const uint16_t flags = scoping.scope_flags(scope);
  if (flags & sf::With) return true;
  if (!(flags & sf::DirectEval)) return false;
  if (!script_top_level) return true;
  // In a script, a direct eval declares its vars in the nearest function's scope, or on the
  // global object when no function encloses it; blocks and the top scope never gain any (the
  // global object's own changes are what global sites watch).
  return (flags & sf::Var) && !(flags & sf::Top);
}

bool ScopeRanges::ready() {
  if (state_ == State::NotMade) state_ = make() ? State::Ready : State::NotWalkOrder;
  return state_ == State::Ready;
}

std::optional<bool> ScopeRanges::contains(uint32_t outer, uint32_t inner) {
  if (!ready() || outer >= ends_.size()) return std::nullopt;
  return outer <= inner && inner < ends_[outer];
}

std::optional<bool> ScopeRanges::closure_between(uint32_t outer, uint32_t inner) {
  if (!ready() || outer >= ends_.size() || !(outer <= inner && inner < ends_[outer])) return std::nullopt;
  // The nearest closure scope at or above `inner` is below `outer` exactly when its id is: both
  // lie on the chain of `inner`, where ids grow downwards.
  return closure_[inner] > outer;
}

bool ScopeRanges::make() {
  const uint32_t n = scoping_.scopes_len();
  std::vector<uint32_t> open;
  heap_.grow([&] {
    ends_.resize(n);
    closure_.resize(n);
    open.reserve(64);
  });
  if (n == 0) return true;
  // One pass in id order. In walk order each scope's parent is open when the scope begins (on the
  // chain of the scope before it): the scopes closed on the way up to it end there. Parents come
  // first, so each scope finds its parent's nearest closure made.
  closure_[0] = 0;
  heap_.grow([&] { open.push_back(0); });
  for (uint32_t s = 1; s < n; ++s) {
    const uint32_t p = scoping_.scope_parent_id(s);
    while (open.back() != p) {
      ends_[open.back()] = s;
      open.pop_back();
      if (open.empty()) return false;
    }
    closure_[s] = (scoping_.scope_flags(s) & kClosureFlags) ? s : closure_[p];
    heap_.grow([&] { open.push_back(s); });
  }
  for (const uint32_t s : open) ends_[s] = n;
  return true;
}

bool CompileContext::scope_chain_is_static_walk(uint32_t reference_node, uint32_t target) const {
  return scope_chain_is_static_from(nodes.get_node(reference_node).scope_id, target);
}

bool CompileContext::scope_chain_is_static_from(uint32_t scope, uint32_t target) const {
  if (!scopes_may_gain_bindings) {
    // Only the target's place on the chain matters; every chain ends at the program scope 0.
    if (target == 0) return true;
    // A short chain is walked; past a few scopes the scope ranges answer for the rest.
    unsigned steps = 0;
    for (uint32_t x = scope; x != kNoId; x = scoping.scope_parent_id(x), ++steps) {
      if (x == target) return true;
      if (steps == ScopeRanges::kShortChain && scope_ranges) {
        if (const std::optional<bool> inside = scope_ranges->contains(target, x)) return *inside;
      }
    }
    return false;
  }
  for (uint32_t x = scope; x != kNoId; x = scoping.scope_parent_id(x)) {
    if (scope_may_gain_bindings(x)) return false;
    if (x == target) return true;
  }
  return false;
}

// --- Jumps out of constructs -------------------------------------------------------------------------

void CompileContext::emit_entry_exit(FlowKind kind, bool settled) {
  switch (kind) {
    case FlowKind::DeclarativeEnvironment: add(Instruction::ExitDeclarativeEnvironment); break;
    case FlowKind::VariableEnvironment: add(Instruction::ExitVariableEnvironment); break;
    case FlowKind::PrivateEnvironment: add(Instruction::ExitPrivateEnvironment); break;
    case FlowKind::StackValue: add(Instruction::PopStack); break;
    case FlowKind::ExceptionTarget: add(Instruction::PopExceptionJumpTarget); break;
    case FlowKind::UpdateEmpty:
      if (!settled) {
        exe.add_instruction_with_constant(Instruction::LoadConstant, Value::undefined());
        add(Instruction::UpdateEmpty);
      }
      break;
    case FlowKind::SavedCompletion:
      if (!settled) {
        exe.add_instruction_with_constant(Instruction::LoadConstant, Value::undefined());
        add(Instruction::UpdateEmpty);
      }
      add(Instruction::UpdateEmpty);
      break;
    case FlowKind::Loop:
      add(Instruction::PopExceptionJumpTarget);
      add(Instruction::UpdateEmpty);
      break;
    case FlowKind::Switch: add(Instruction::UpdateEmpty); break;
    case FlowKind::Iterator:
      add(Instruction::PopExceptionJumpTarget);
      add(Instruction::IteratorPop);
      break;
    case FlowKind::ClosingIterator:
      add(Instruction::PopExceptionJumpTarget);
      add(Instruction::IteratorClose);
      break;
    case FlowKind::IteratorLoop:
      add(Instruction::PopExceptionJumpTarget);
      add(Instruction::UpdateEmpty);
      add(Instruction::IteratorClose);
      break;
    case FlowKind::AsyncIteratorLoop:
      add(Instruction::PopExceptionJumpTarget);
      add(Instruction::UpdateEmpty);
      add(Instruction::AsyncIteratorClose);
      exe.add_instruction_with_identifier(Instruction::VerifyIsObject,
                                          string("iterator.return() returned a non-object value"));
      add(Instruction::Store);
      break;
    case FlowKind::Label:
    case FlowKind::LoopValue:
    case FlowKind::Finally: break;
  }
}

static bool settles(FlowKind k) {
  return k == FlowKind::UpdateEmpty || k == FlowKind::Loop || k == FlowKind::IteratorLoop ||
         k == FlowKind::AsyncIteratorLoop;
}
static bool is_loop_kind(FlowKind k) {
  return k == FlowKind::Loop || k == FlowKind::IteratorLoop || k == FlowKind::AsyncIteratorLoop;
}

void CompileContext::compile_break(std::optional<std::string_view> label) {
  bool settled = ignore_completion_values;
  for (size_t i = flow.size(); i-- > 0;) {
    FlowEntry& e = flow[i];
    bool target = false;
    if (!label) {
      target = e.kind == FlowKind::Finally || e.kind == FlowKind::Switch || is_loop_kind(e.kind);
    } else if (e.kind == FlowKind::Label) {
      target = e.label == *label;
    } else if (e.kind == FlowKind::Switch || is_loop_kind(e.kind)) {
      target = std::find(e.labels.begin(), e.labels.end(), *label) != e.labels.end();
    } else {
      target = e.kind == FlowKind::Finally;
    }
    if (target) {
      JumpSlot j = exe.add_instruction_with_jump_slot(Instruction::Jump);
      e.breaks.push_back(j);
      if (e.kind == FlowKind::Finally) e.break_labels.push_back(label);
      e.has_record = true;
      return;
    }
    if (!e.bare) emit_entry_exit(e.kind, settled);
    if (settles(e.kind)) settled = true;
  }
}

void CompileContext::compile_continue(std::optional<std::string_view> label) {
  bool settled = ignore_completion_values;
  for (size_t i = flow.size(); i-- > 0;) {
    FlowEntry& e = flow[i];
    bool target = false;
    if (e.kind == FlowKind::Finally) {
      target = true;
    } else if (is_loop_kind(e.kind)) {
      target = !label || std::find(e.labels.begin(), e.labels.end(), *label) != e.labels.end();
    }
    if (target) {
      JumpSlot j = exe.add_instruction_with_jump_slot(Instruction::Jump);
      e.continues.push_back(j);
      if (e.kind == FlowKind::Finally) e.continue_labels.push_back(label);
      e.has_record = true;
      return;
    }
    if (!e.bare) emit_entry_exit(e.kind, settled);
    if (settles(e.kind)) settled = true;
  }
}

void CompileContext::compile_return(bool has_value) {
  // 1. An async generator awaits the value it returns.
  if (has_value && generator_kind == 1) add(Instruction::Await);
  // 2. Exits are needed when a value, a completion slot, a finally or an open iterator loop is
  // on the stack; a finally stops the walk.
  constexpr uint16_t kNeedsExits = 0xE3B0;
  constexpr uint16_t kEmitsOnReturn = 0xF3F0;
  bool needs = false;
  for (const FlowEntry& e : flow) needs |= (flow_bit(e.kind) & kNeedsExits) != 0;
  if (needs) {
    for (size_t i = flow.size(); i-- > 0;) {
      FlowEntry& e = flow[i];
      if (e.kind == FlowKind::Finally) {
        // 4. The finally block returns after its own code.
        e.returns.push_back(exe.add_instruction_with_jump_slot(Instruction::Jump));
        e.has_record = true;
        return;
      }
      if (flow_bit(e.kind) & kEmitsOnReturn) emit_entry_exit(e.kind, true);
    }
  }
  add(Instruction::Return);
}

void CompileContext::pop_exception_jump_target() {
  drop_flow(FlowKind::ExceptionTarget);
  if (!unreachable()) add(Instruction::PopExceptionJumpTarget);
}

void CompileContext::truncate_stack() {
  exe.add_instruction_with_immediate(Instruction::TruncateStack, exe.stack_depth);
}

void CompileContext::save_completion_value(bool settled) {
  if (!settled) {
    exe.add_instruction_with_constant(Instruction::LoadConstant, Value::undefined());
    add(Instruction::UpdateEmpty);
  }
  add(Instruction::Load);
  VEMLA_CHECK(exe.stack_depth != UINT32_MAX, "value-stack count overflowed");
  ++exe.stack_depth;
  push_flow(FlowKind::SavedCompletion);
}

void CompileContext::restore_completion_value() {
  drop_flow(FlowKind::SavedCompletion);
  VEMLA_CHECK(exe.stack_depth > 0, "value-stack count underflowed");
  --exe.stack_depth;
  if (!unreachable()) add(Instruction::Store);
}

void CompileContext::pop_iterator() {
  drop_flow(FlowKind::Iterator);
  if (unreachable()) return;
  add(Instruction::PopExceptionJumpTarget);
  add(Instruction::IteratorPop);
}

JumpSlot CompileContext::push_iterator(Instruction get_iterator) {
  add(get_iterator);
  push_flow(FlowKind::Iterator);
  return exe.add_instruction_with_jump_slot(Instruction::PushExceptionJumpTarget);
}

void CompileContext::set_jumps_here(const JumpList& jumps) {
  if (jumps.empty()) return;
  exe.set_jump_target_here(jumps.back());
  for (size_t i = jumps.size() - 1; i-- > 0;) exe.set_jump_target(jumps[i], exe.size());
  exe.forget_recent_instructions();
}

void CompileContext::exit_loop(uint32_t continue_position) {
  // Read in place: what follows emits code only, and the entry is dropped at the end.
  const FlowEntry& e = top_flow(FlowKind::Loop);
  const bool bare = e.bare;
  auto emit_loop_exit = [&] {
    if (bare) return;
    add(Instruction::PopExceptionJumpTarget);
    add(Instruction::UpdateEmpty);
  };
  if (!e.has_record) {
    drop_flow(FlowKind::Loop);
    if (!unreachable()) emit_loop_exit();
    return;
  }
  for (JumpSlot j : e.continues) exe.set_jump_target(j, continue_position);
  if (e.breaks.empty() && unreachable()) {
    drop_flow(FlowKind::Loop);
    return;
  }
  set_jumps_here(e.breaks);
  drop_flow(FlowKind::Loop);
  emit_loop_exit();
}

void CompileContext::exit_update_empty_scope(bool settled) {
  drop_flow(FlowKind::UpdateEmpty);
  if (settled || unreachable()) return;
  exe.add_instruction_with_constant(Instruction::LoadConstant, Value::undefined());
  add(Instruction::UpdateEmpty);
}

// --- Value and reference operations -------------------------------------------------------------------

void emit_throw_error(CompileContext& c, std::string text, ThrowErrorKind kind) {
  c.exe.add_instruction_with_constant(Instruction::StoreConstant, c.string(text));
  c.exe.add_instruction_with_immediate(Instruction::ThrowError, static_cast<uint16_t>(kind));
}

static std::string name_text(CompileContext& c, Value name) { return std::string(c.heap().string_bytes(name)); }

static void throw_uninitialized(CompileContext& c, Value name) {
  emit_throw_error(c, "can't access lexical declaration '" + name_text(c, name) + "' before initialization",
                   ThrowErrorKind::ReferenceError);
}

static void get_binding_at_site(CompileContext& c, const Output& p) {
  if (!p.kept) {
    c.exe.add_instruction_with_identifier_and_site(Instruction::GetBindingAtSite, p.name, p.site);
    return;
  }
  bool found = false;
  for (const auto& k : c.exe.kept_loads()) found |= k.key == *p.kept;
  if (found) {
    c.exe.set_repeat_once_marker(c.exe.size());
  } else {
    c.exe.add_kept_load(*p.kept, c.exe.size());
  }
  c.exe.add_binding_at_site_once(Instruction::GetBindingAtSiteOnce, p.name, p.site, *p.kept);
}

void get_global_at_site(CompileContext& c, std::string_view text, Value name, uint32_t site) {
  if (text == "NaN") {
    c.exe.add_instruction_with_constant(Instruction::StoreConstant, Value::nan());
  } else if (text == "Infinity") {
    c.exe.add_instruction_with_constant(Instruction::StoreConstant, Value::pos_inf());
  } else if (text == "undefined") {
    c.exe.add_instruction_with_constant(Instruction::StoreConstant, Value::undefined());
  } else {
    c.exe.add_instruction_with_identifier_and_site(Instruction::GetGlobalAtSite, name, site);
  }
}

namespace {

// The reads of get_value_of_place, one call each: the dispatch then keeps no frame.
[[gnu::noinline]] bool read_stack_slot(CompileContext& c, const Output& p) {
  c.exe.add_instruction_with_immediate(Instruction::GetValueFromIndex, p.slot);
  return false;
}
[[gnu::noinline]] bool read_reference(CompileContext& c) {
  c.add(Instruction::GetValue);
  return false;
}
[[gnu::noinline]] bool read_binding_at_site(CompileContext& c, const Output& p) {
  get_binding_at_site(c, p);
  return false;
}
[[gnu::noinline]] bool read_global_at_site(CompileContext& c, const Output& p) {
  // Of the names get_global_at_site reads as constants only `NaN` is an inline string: any other
  // inline name is read at its site without its text.
  static const uint64_t kNaNName = Value::small_string(SmallString::from_bytes("NaN")).raw();
  if (p.name.tag() == ValueTag::SmallString && p.name.raw() != kNaNName) {
    c.exe.add_instruction_with_identifier_and_site(Instruction::GetGlobalAtSite, p.name, p.site);
    return false;
  }
  get_global_at_site(c, c.heap().string_bytes(p.name), p.name, p.site);
  return false;
}
[[gnu::noinline]] bool read_cached_reference(CompileContext& c, const Output& p) {
  c.exe.add_instruction_with_cache(Instruction::GetValueWithCache, c.cache_of_name(c.heap().string_bytes(p.name)));
  return false;
}
[[gnu::noinline]] bool read_property(CompileContext& c, const Output& p) {
  if (p.key)
    c.exe.add_instruction_with_cache(Instruction::GetValueWithCache, memo_cache_of_key(c, p.key));
  else
    c.add(Instruction::GetValue);
  return false;
}
[[gnu::noinline]] bool read_before_initialization(CompileContext& c, const Output& p) {
  throw_uninitialized(c, p.name);
  return true;
}

}  // namespace

namespace {

// The read of a place, its position left as it is.
bool read_place(CompileContext& c, const Output& p) {
  switch (p.tag) {
    case OutputTag::StackSlot: return read_stack_slot(c, p);
    case OutputTag::Reference:
    case OutputTag::ReferenceAtSite: return read_reference(c);
    case OutputTag::BindingAtSite: return read_binding_at_site(c, p);
    case OutputTag::GlobalAtSite: return read_global_at_site(c, p);
    case OutputTag::CachedReference: return read_cached_reference(c, p);
    case OutputTag::PropertyReference: return read_property(c, p);
    case OutputTag::ReadBeforeInitialization: return read_before_initialization(c, p);
    case OutputTag::Value: return false;
    case OutputTag::Throws: return true;
  }
  return false;
}

// The code from here on points at the place's source offset, when it has one: a failing read
// or write of it reports where the place is.
void note_read_position(CompileContext& c, const Output& p) {
  if (p.at != Output::kNoSourceOffset) c.exe.note_expression_position(p.at);
}

// `access` (a read or write of the place) pointing at the place, the code after it the
// statement's again.
template <typename Access>
bool at_place_position(CompileContext& c, const Output& p, Access&& access) {
  note_read_position(c, p);
  const bool throws = access(c, p);
  if (p.at != Output::kNoSourceOffset) c.exe.end_expression_position();
  return throws;
}

}  // namespace

bool get_value_of_place(CompileContext& c, const Output& p) { return at_place_position(c, p, read_place); }

bool get_value_leaving_position(CompileContext& c, const Output& p) {
  note_read_position(c, p);
  return read_place(c, p);
}

bool get_value_keep_reference(CompileContext& c, const Output& p) {
  // What follows the read is the call or the store of the same place, which points there too.
  note_read_position(c, p);
  switch (p.tag) {
    case OutputTag::GlobalAtSite:
      c.exe.add_instruction_with_identifier_and_site(Instruction::GetGlobalAtSite, p.name, p.site);
      return false;
    case OutputTag::CachedReference:
      c.exe.add_instruction_with_cache(Instruction::GetValueWithCacheKeepReference,
                                       c.cache_of_name(c.heap().string_bytes(p.name)));
      return false;
    case OutputTag::PropertyReference:
      if (p.key)
        c.exe.add_instruction_with_cache(Instruction::GetValueWithCacheKeepReference, memo_cache_of_key(c, p.key));
      else
        c.add(Instruction::GetValueKeepReference);
      return false;
    case OutputTag::Reference:
    case OutputTag::ReferenceAtSite: c.add(Instruction::GetValueKeepReference); return false;
    default: return read_place(c, p);
  }
}

namespace {

// The writes of put_value, one call each: the dispatch then keeps no frame.
[[gnu::noinline]] bool write_stack_slot(CompileContext& c, const Output& p) {
  if (!p.assignable) {
    emit_throw_error(c, "invalid assignment to const '" + name_text(c, p.name) + "'", ThrowErrorKind::TypeError);
    return true;
  }
  c.exe.add_instruction_with_immediate(Instruction::PutValueToIndex, p.slot);
  return false;
}
[[gnu::noinline]] bool write_reference(CompileContext& c) {
  c.add(Instruction::PutValue);
  return false;
}
[[gnu::noinline]] bool write_at_site(CompileContext& c, Instruction op, const Output& p) {
  c.exe.add_instruction_with_identifier_and_site(op, p.name, p.site);
  return false;
}
[[gnu::noinline]] bool write_global_var_at_site(CompileContext& c, const Output& p) {
  c.exe.add_resolve_and_put_global_at_site(p.name, p.site);
  return false;
}
[[gnu::noinline]] bool write_cached_reference(CompileContext& c, const Output& p) {
  c.exe.add_instruction_with_cache(Instruction::PutValueWithCache, c.cache_of_name(c.heap().string_bytes(p.name)));
  return false;
}
[[gnu::noinline]] bool write_property(CompileContext& c, const Output& p) {
  if (p.key)
    c.exe.add_instruction_with_cache(Instruction::PutValueWithCache, memo_cache_of_key(c, p.key));
  else
    c.add(Instruction::PutValue);
  return false;
}

}  // namespace

namespace {

bool write_place(CompileContext& c, const Output& p) {
  switch (p.tag) {
    case OutputTag::StackSlot: return write_stack_slot(c, p);
    case OutputTag::Reference: return write_reference(c);
    case OutputTag::BindingAtSite: return write_at_site(c, Instruction::PutBindingAtSite, p);
    case OutputTag::GlobalAtSite:
      return p.lexical ? write_at_site(c, Instruction::PutGlobalAtSite, p) : write_global_var_at_site(c, p);
    case OutputTag::ReferenceAtSite: return write_at_site(c, Instruction::PutValueAtSite, p);
    case OutputTag::CachedReference: return write_cached_reference(c, p);
    case OutputTag::PropertyReference: return write_property(c, p);
    case OutputTag::ReadBeforeInitialization: return read_before_initialization(c, p);
    case OutputTag::Value: compile_context_state_broken();
    case OutputTag::Throws: return true;
  }
  return false;
}

}  // namespace

bool put_value(CompileContext& c, const Output& p) { return at_place_position(c, p, write_place); }

void initialize_binding(CompileContext& c, const Output& p, bool value_in_slot) {
  switch (p.tag) {
    case OutputTag::StackSlot:
      if (!value_in_slot) c.exe.add_instruction_with_immediate(Instruction::PutValueToIndex, p.slot);
      return;
    case OutputTag::BindingAtSite:
      c.exe.add_instruction_with_identifier_and_site(Instruction::ResolveBindingAtSite, p.name, p.site);
      c.add(Instruction::InitializeReferencedBinding);
      return;
    case OutputTag::GlobalAtSite:
      c.exe.add_instruction_with_identifier_and_site(Instruction::ResolveGlobalAtSite, p.name, p.site);
      c.add(Instruction::InitializeReferencedBinding);
      return;
    case OutputTag::Reference:
    case OutputTag::ReferenceAtSite:
    case OutputTag::CachedReference:
    case OutputTag::PropertyReference: c.add(Instruction::InitializeReferencedBinding); return;
    default: compile_context_state_broken();
  }
}

}  // namespace vemla::bytecode
