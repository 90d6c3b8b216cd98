#pragma once
// CompileContext: the syntax-level state of one body under compilation (a script, module or
// eval body, or later a function body), wrapped around its ExecutableContext. It keeps the
// control-flow stack that break, continue and return walk, the bindings that live in value-stack
// slots, the analysis tables of the program, and the first unsupported-feature message.
//
// Results: compiling an expression yields an `Output` (a value in the result register with an
// optional known constant, a place still to be read or written, or "always throws"); compiling a
// statement yields a `StatementOutcome`. Compile operations never fail: limits become the
// executable's deferred error, refused constructs its unsupported-feature message, and
// statically proven errors are compiled into throwing code.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/stack_budget.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_semantic/nodes.h"
#include "vemla-safe/jyr/jyr_semantic/scoping.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/executable_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/property_names.h"

namespace vemla::bytecode {

// The message of a nesting that exhausts the engine's stack budget (the parser's text).
inline constexpr std::string_view kNestingTooDeep = "Nesting is too deep";

// What compiling an expression leaves: X(name, number).
#define VEMLA_OUTPUT_TAGS(X)                                                                   \
  X(StackSlot, 0) X(Reference, 1) X(BindingAtSite, 2) X(GlobalAtSite, 3) X(ReferenceAtSite, 4) \
  X(CachedReference, 5) X(PropertyReference, 6) X(ReadBeforeInitialization, 7) X(Value, 8) X(Throws, 9)
enum class OutputTag : uint8_t {
#define VEMLA_OUTPUT_ENUM(name, n) name = n,
  VEMLA_OUTPUT_TAGS(VEMLA_OUTPUT_ENUM)
#undef VEMLA_OUTPUT_ENUM
};

// The Number value of a numeric literal: Number::from_f64's answer, with the inline form most
// literals have made without its call.
inline Value number_constant(Heap& heap, double x) {
  if (const std::optional<Value> v = Value::try_from_f64(x)) return *v;
  return Number::from_f64(heap, x).value();
}

// A literal's value known at compile time, or none: std::optional<Value>'s interface in one word
// (no literal's value is the zero word), so an Output stays small where every expression returns
// one.
class KnownConstant {
 public:
  constexpr KnownConstant() = default;
  constexpr KnownConstant(std::nullopt_t) {}
  constexpr KnownConstant(Value v) : value_(v) {}
  constexpr KnownConstant(std::optional<Value> v) : value_(v ? *v : Value()) {}
  constexpr explicit operator bool() const { return value_.is_some(); }
  constexpr bool has_value() const { return value_.is_some(); }
  constexpr const Value& operator*() const { return value_; }
  constexpr const Value* operator->() const { return &value_; }

 private:
  Value value_;
};

struct Output {
  OutputTag tag = OutputTag::Value;
  bool assignable = true;  // StackSlot: false for const; BindingAtSite: false when writes may be ignored
  bool lexical = false;    // GlobalAtSite: a global let/const/class
  uint32_t slot = 0;       // StackSlot
  uint32_t site = 0;       // BindingAtSite, GlobalAtSite, ReferenceAtSite
  std::optional<uint16_t> kept;  // BindingAtSite: a kept capture's slot
  Value name;              // places with a name
  uint64_t key = 0;        // PropertyReference: a property-key word known at compile time, 0 none
  KnownConstant constant;  // Value: the literal's value
  // PropertyReference, GlobalAtSite: the source offset where a failing read of the place points
  // (a member access's property, a name), kNoSourceOffset for the statement's.
  static constexpr uint32_t kNoSourceOffset = UINT32_MAX;
  uint32_t at = kNoSourceOffset;

  static Output value(KnownConstant constant = std::nullopt) {
    Output o;
    o.constant = constant;
    return o;
  }
  static Output throws() {
    Output o;
    o.tag = OutputTag::Throws;
    return o;
  }
  bool is_place() const { return tag != OutputTag::Value && tag != OutputTag::Throws; }
  bool always_throws() const { return tag == OutputTag::Throws; }
};

// What compiling a statement reports.
enum class AbruptKind : uint8_t { Throw = 0, Return = 1, Break = 2, Continue = 3 };
struct StatementOutcome {
  enum class Tag : uint8_t { Abrupt, KnownValue, Value, Empty };
  Tag tag = Tag::Empty;
  AbruptKind abrupt = AbruptKind::Throw;
  Value constant;

  static StatementOutcome empty() { return {}; }
  static StatementOutcome with_value() { return {Tag::Value, AbruptKind::Throw, Value()}; }
  static StatementOutcome known(Value v) { return {Tag::KnownValue, AbruptKind::Throw, v}; }
  static StatementOutcome abrupt_by(AbruptKind k) { return {Tag::Abrupt, k, Value()}; }
  bool is_abrupt() const { return tag == Tag::Abrupt; }
};

// Control-flow entries: X(name, number).
#define VEMLA_FLOW_KINDS(X)                                                                           \
  X(Label, 0) X(DeclarativeEnvironment, 1) X(VariableEnvironment, 2) X(PrivateEnvironment, 3)          \
  X(StackValue, 4) X(LoopValue, 5) X(ExceptionTarget, 6) X(UpdateEmpty, 7) X(SavedCompletion, 8)       \
  X(Finally, 9) X(Loop, 10) X(Switch, 11) X(Iterator, 12) X(ClosingIterator, 13) X(IteratorLoop, 14) \
  X(AsyncIteratorLoop, 15)
enum class FlowKind : uint8_t {
#define VEMLA_FLOW_ENUM(name, n) name = n,
  VEMLA_FLOW_KINDS(VEMLA_FLOW_ENUM)
#undef VEMLA_FLOW_ENUM
};
constexpr uint16_t flow_bit(FlowKind k) { return static_cast<uint16_t>(1u << static_cast<unsigned>(k)); }

// A field added here is also cleared in FlowStack::push, which reuses popped entries (for a
// StackValue entry only the fields every walk reads).
struct FlowEntry {
  FlowKind kind = FlowKind::StackValue;
  std::string_view label;               // Label entries
  LabelList labels;  // loops and switches: the labels in front of them
  JumpList breaks;
  JumpList continues;
  bool has_record = false;  // a break or continue reached this loop
  // Loop entries in code whose completion values are ignored: the loop keeps no value on the
  // stack and pushes no exception target to drop it on a throw, so leaving it undoes nothing.
  bool bare = false;
  // Finally entries: the label written in each recorded break and continue (parallel to
  // `breaks` and `continues`; none for an unlabelled jump), and the recorded returns. The
  // finally block replays each of them after one copy of its code.
  std::vector<std::optional<std::string_view>> break_labels;
  std::vector<std::optional<std::string_view>> continue_labels;
  JumpList returns;
};

// The prototypes of the compiling realm that literals made at compile time use: object literal
// shapes (%Object.prototype%) and template objects (%Array.prototype%). Object value words.
struct LiteralPrototypes {
  Value object_prototype;
  Value array_prototype;
};

// A binding kept in a value-stack slot.
enum class StackBindingKind : uint8_t { Symbol = 0, Arguments = 1, KeptCapture = 2 };
struct StackBinding {
  StackBindingKind kind = StackBindingKind::Symbol;
  uint32_t symbol = 0;
  uint32_t slot = 0;
  // The entry of the session's binding index that this binding hid (see StackBindingIndex).
  uint64_t hidden = 0;
};

// The session's index of stack bindings by symbol: for each symbol and kind (Symbol or
// KeptCapture) the newest live binding, as the serial of the context holding it and its position
// there. A body as large as a library's wrapper holds hundreds of bindings, and every reference
// asks for one, so a search of the list cost the compile a scan per identifier. Entries are put
// back when a binding is released or its context ends, so the index only ever names live
// bindings; contexts live strictly nested, so a context finds its own newest binding there or,
// when an enclosing context's binding is newer in the index, falls back to its own list. Only
// contexts with more than a few bindings use it: a short list is searched.
struct StackBindingIndex {
  std::vector<uint64_t> entries;  // by symbol * 2 + (kind == KeptCapture); 0: none
  uint32_t serials = 0;           // the last context serial handed out
};

// Sets of analysis names for the compile's bodies: a set is the names whose mark holds its stamp,
// so a body makes one by taking a new stamp (nothing to clear) and asks by one load. A body's
// sets live only while it decides its declarations, before anything compiles a nested body.
struct NameMarks {
  std::vector<uint32_t> marks;  // by name id: the stamp of the set that last took the name
  uint32_t stamps = 0;          // the last stamp handed out
  // A body's hoisted function names past a few, by name id: the stamp of the body that last took
  // the name (high half) and the name's position among its functions plus one (low half). Like a
  // set, a body asks only before anything compiles a nested body.
  std::vector<uint64_t> positions;
  uint32_t position_stamps = 0;
};

// The kind of body being compiled.
enum class BodyKind : uint8_t { Script, Module, Eval };

// What a reference to a declared symbol needs of it, read from the analysis' columns in one pass
// over the symbols before the compile starts and kept in one record: a reference reads one record
// where the columns cost a fetch each (the symbol's flags, scope, declaration and name, the
// declaration's subtree end, the scope's flags), and the pass reads the columns in order.
struct SymbolFacts {
  enum Bit : uint8_t {
    Const = 1,
    VarLike = 2,    // a var or a function
    Top = 4,        // declared in a scope with the Top flag
    Fixed = 8,      // a function expression's own name, which ignores sloppy writes
    // Some reference needs the binding in an environment (binding_needs_environment_now's 4).
    FarReference = 16,
  };
  uint32_t name = 0;   // the analysis name id (its String comes from name_string)
  uint32_t scope = 0;  // the declaring scope
  // The first node past the declaration and its subtree: a reference from there on comes after
  // the declaration and lies outside it (UINT32_MAX: none is known to).
  uint32_t after_declaration = 0;
  uint8_t bits = 0;
};

class SubtreeIndex;

// Scope-chain questions answered without walking the chain, shared by the bodies of one compile.
// The analysis numbers scopes in walk order, so the scopes inside a scope are one id range: "is
// this scope on that one's chain" is a range test, and the nearest scope up the chain that starts
// a closure is kept per scope. A walk up the chain for every name is quadratic in the nesting.
// Made on first use: code whose names are all global never needs it.
class ScopeRanges {
 public:
  ScopeRanges(Heap& heap, const jyr_semantic::Scoping& scoping) : heap_(heap), scoping_(scoping) {}
  // Whether `inner` is `outer` or lies inside it; nullopt when the numbering is not in walk order.
  std::optional<bool> contains(uint32_t outer, uint32_t inner);
  // contains, inline, once something made the ranges (none before: the caller walks, and its
  // walk makes them where a chain is long). Every reference to an enclosing function's name asks.
  std::optional<bool> contains_if_made(uint32_t outer, uint32_t inner) const {
    if (state_ == State::Ready && outer < ends_.size()) return outer <= inner && inner < ends_[outer];
    return std::nullopt;
  }
  // Whether a scope with one of the flags of `kClosureFlags` lies on the chain from `inner` (with
  // it) up to `outer` (without it); nullopt when `outer` does not hold `inner` or the numbering is
  // not in walk order.
  std::optional<bool> closure_between(uint32_t outer, uint32_t inner);
  // closure_between, inline, once something made the ranges (none before).
  std::optional<bool> closure_between_if_made(uint32_t outer, uint32_t inner) const {
    if (state_ == State::Ready && outer < ends_.size() && outer <= inner && inner < ends_[outer])
      return closure_[inner] > outer;
    return std::nullopt;
  }
  // The scopes a caller walks up a chain before it asks: most chains are shorter.
  static constexpr unsigned kShortChain = 8;
  static constexpr uint16_t kClosureFlags = jyr_syntax::scope_flags::Top | jyr_syntax::scope_flags::Function |
                                            jyr_syntax::scope_flags::ClassStaticBlock |
                                            jyr_syntax::scope_flags::TsModuleBlock |
                                            jyr_syntax::scope_flags::DirectEval | jyr_syntax::scope_flags::With;

 private:
  bool ready();
  bool make();
  Heap& heap_;
  const jyr_semantic::Scoping& scoping_;
  std::vector<uint32_t> ends_;
  // The nearest scope up the chain (the scope itself included) with one of kClosureFlags.
  std::vector<uint32_t> closure_;
  enum class State : uint8_t { NotMade, Ready, NotWalkOrder } state_ = State::NotMade;
};

// The flow stack of one body. Every value the code keeps on the operand stack has an entry, so
// entries come and go at almost every expression: a popped entry stays constructed, and a push
// reuses it by clearing its lists (a few stores) instead of building a few hundred bytes anew;
// a pop destroys nothing.
class FlowStack {
 public:
  FlowStack() = default;
  FlowStack(FlowStack&& o) noexcept : entries_(std::move(o.entries_)), size_(std::exchange(o.size_, 0)) {}
  FlowStack& operator=(FlowStack&& o) noexcept {
    entries_ = std::move(o.entries_);
    size_ = std::exchange(o.size_, 0);
    return *this;
  }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  FlowEntry& back() { return entries_[size_ - 1]; }
  const FlowEntry& back() const { return entries_[size_ - 1]; }
  FlowEntry& operator[](size_t i) { return entries_[i]; }
  const FlowEntry* begin() const { return entries_.data(); }
  const FlowEntry* end() const { return entries_.data() + size_; }
  size_t capacity() const { return entries_.capacity(); }
  void reserve(size_t n) { entries_.reserve(n); }
  void push(FlowKind kind) {
    if (size_ < entries_.size()) {
      FlowEntry& e = entries_[size_];
      // Every walk reads an entry's kind, `bare` and `labels`; the other fields only of the
      // kinds that record jumps or name a label, so a stack value (most entries) leaves them.
      e.labels.clear();
      e.bare = false;
      if (kind != FlowKind::StackValue) {
        e.label = {};
        e.breaks.clear();
        e.continues.clear();
        e.has_record = false;
        e.break_labels.clear();
        e.continue_labels.clear();
        e.returns.clear();
      }
    } else {
      entries_.emplace_back();
    }
    entries_[size_++].kind = kind;
  }
  // push(FlowKind::StackValue), the most frequent push (every operand kept on the value stack),
  // inline where the entry is reused.
  void push_stack_value() {
    if (size_ < entries_.size()) [[likely]] {
      FlowEntry& e = entries_[size_++];
      e.labels.clear();
      e.bare = false;
      e.kind = FlowKind::StackValue;
      return;
    }
    push(FlowKind::StackValue);
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }

 private:
  std::vector<FlowEntry> entries_;  // the first size_ are the stack
  size_t size_ = 0;
};

// The flow stack and the stack-binding list of a finished body, emptied but keeping their
// capacity (see CompileContext::flow_pool).
struct BodyStacks {
  FlowStack flow;
  std::vector<StackBinding> stack_bindings;
};

class CompileContext {
 public:
  CompileContext(Heap& heap, const jyr_semantic::Scoping& scoping, const jyr_semantic::AstNodes& nodes,
                 zw::StackBudget budget, bool global_code);
  // Hands the flow stack's and stack bindings' storage back to the session's pool (see
  // flow_pool).
  ~CompileContext();
  // Gives the flow stack and the stack bindings their storage: their own when they kept it, a
  // pooled one when the session has one, else new.
  void reserve_flow();
  CompileContext(const CompileContext&) = delete;
  CompileContext& operator=(const CompileContext&) = delete;

  ExecutableContext exe;
  const jyr_semantic::Scoping& scoping;
  const jyr_semantic::AstNodes& nodes;
  zw::StackBudget budget;
  // The source is global code (a script): unresolved names become global sites.
  bool global_code = true;
  // See CompileSourceOptions::script.
  bool script_top_level = false;
  bool strict = false;
  bool ignore_completion_values = false;
  // Field initialisers compiled into their constructor's body (a base class's): new.target there,
  // and in their arrow functions, is undefined, not the constructor's.
  bool new_target_undefined = false;
  bool binding_initialization = false;
  // The with statements of this code whose bodies are being compiled.
  uint32_t with_depth = 0;
  uint8_t name_source = 2;
  // The compiling realm's prototypes (a nested function's context copies its parent's). Without
  // them object literals take the general form; a template object cannot be made (see
  // template_literals.cpp).
  std::optional<LiteralPrototypes> prototypes;
  std::optional<std::string_view> unsupported_feature;
  // The first construct this compiler does not build yet (functions, classes, patterns, ...);
  // the driver refuses the source with it. Not a script-visible behaviour.
  std::optional<std::string_view> unbuilt_construct;
  // The exit jumps of the optional chain being compiled (absent outside chains).
  std::optional<JumpList> optional_chain_exits;
  // The callee of the call being compiled is an optional chain.
  bool callee_is_chain = false;
  FlowStack flow;
  std::vector<StackBinding> stack_bindings;
  std::unordered_map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> write_spans;
  // Nested bodies: the store their executables go to, the first limit error of the whole source
  // text, and the subtree ranges of the node table that the function analyses walk.
  ExecutableStore* store = nullptr;
  PendingCompileError* pending = nullptr;
  const SubtreeIndex* subtrees = nullptr;
  // The String values of the analysis' names made so far, by name id (undefined: not yet), so a
  // name read many times is looked up in the heap's string table once per compile.
  std::vector<Value>* name_strings = nullptr;
  // The name sets of the compile's function prologues (none: each function makes its own).
  NameMarks* name_marks = nullptr;
  // The Strings, key words and lookup caches of the property names met so far (none: each use
  // makes its own).
  PropertyNames* property_names = nullptr;
  // Flow stacks and stack-binding lists of finished bodies, kept with their capacity: a nested
  // body takes one instead of allocating its own (a flow entry is a few hundred bytes; bodies
  // are many and mostly small).
  std::vector<BodyStacks>* flow_pool = nullptr;
  // The references met in a function's own loops (see loop_references_in), one list for the
  // session: each function fills and reads it before it compiles its body.
  std::vector<uint32_t>* loop_reference_scratch = nullptr;
  // The nesting depth of this body (the outermost one's is 0), and the session's contexts for
  // function bodies by depth (body_contexts[d - 1] at depth d; none: each function builds its
  // own). Contexts live strictly nested, so the one at a depth below the innermost live one is
  // free: a function body resets it (begin_body) instead of building and tearing down a context,
  // and its flow stack, bindings, stream and tables keep their room from body to body.
  uint32_t depth = 0;
  std::vector<std::unique_ptr<CompileContext>>* body_contexts = nullptr;
  // The session's free context for a body nested in this one (made at first use).
  CompileContext& nested_body_context();
  // Sets the per-body state back to a new context's, with `outer`'s budget and kind of code (the
  // session is inherit_session's).
  void begin_body(const CompileContext& outer);
  // Gives back what the body held in the session (its index entries).
  void end_body();
  // Between begin_body and end_body.
  bool in_body = false;
  // The function whose arguments object lives in the value-stack slot `arguments_slot` (0: none).
  uint32_t arguments_slot = 0;
  uint32_t arguments_scope = 0;
  // That slot holds the count of the call's arguments kept below the frame until a read makes
  // the object (KeepArgumentsBelowFrame): `arguments` is read only through GetArgumentsLength
  // and GetArgumentWithKey.
  bool arguments_kept_below_frame = false;
  // 0 generator, 1 async generator, 2 neither.
  uint8_t generator_kind = 2;
  // %Function.prototype% of the compiling realm: the constructor parent of a class whose
  // heritage is null (none when the compile has no realm).
  std::optional<Value> function_prototype;

  Heap& heap() { return exe.heap(); }
  bool unreachable() const { return exe.last_instruction_is_terminal(); }
  void add(Instruction op) { exe.add_instruction(op); }
  // A String value of a name or literal text (interned; inline for at most 7 bytes).
  Value string(std::string_view text);
  // string() of a text of 8 bytes or more, through property_names (out of line: the short path
  // stays a tail call).
  [[gnu::noinline]] Value kept_string(std::string_view text);
  // The String value of a declared symbol's name (see name_strings).
  Value symbol_name_string(uint32_t symbol);
  // The String value of an analysis name id (see name_strings).
  // Inline once made: every name of the body asks, and most were asked before.
  Value name_string(uint32_t name) {
    if (name_strings && name < name_strings->size()) {
      const Value v = (*name_strings)[name];
      if (!v.is_undefined()) return v;
    }
    return make_name_string(name);
  }
  Value make_name_string(uint32_t name);
  // The property lookup cache of a key text.
  uint32_t cache_of_name(std::string_view text);
  uint32_t cache_of_key(uint64_t key_word);
  // The String of an identifier name used as a property name, and its property-key word.
  struct PropertyName {
    Value string;
    uint64_t key = 0;
  };
  // Inline for a text of up to 7 bytes, an inline String whose key is made without the heap's
  // table; a longer one is kept in property_names.
  PropertyName property_name(std::string_view text) {
    if (text.size() >= 8 && property_names) return kept_property_name(text);
    const Value name = string(text);
    return {name, property_key_word(text, name)};
  }
  PropertyName kept_property_name(std::string_view text);
  // property_name of an IdentifierName's text (`o.name`, `{name} = o`): never an integer key
  // (no identifier starts with a digit or a minus sign), so a short one's key is its String.
  PropertyName identifier_property_name(std::string_view text) {
    if (text.size() >= 8 && property_names) return kept_property_name(text);
    VEMLA_CHECK(!text.empty() && !(text[0] >= '0' && text[0] <= '9') && text[0] != '-', "an identifier name's text");
    const Value name = string(text);
    return {name, name.raw()};
  }
  // property_key of an IdentifierName's text.
  PropertyKey identifier_property_key(std::string_view text) {
    return PropertyKey::from_raw(identifier_property_name(text).key);
  }
  // PropertyKey::from_str of `text`; one of 8 bytes or more through property_names, so a name
  // used again (an object literal's key, a destructured property) is neither hashed into the
  // heap's table nor converted anew.
  PropertyKey property_key(std::string_view text) {
    if (text.size() >= 8 && property_names) return PropertyKey::from_raw(kept_property_name(text).key);
    return PropertyKey::from_str(heap(), text);
  }
  uint64_t property_key_word(std::string_view text, Value name);
  void refuse(std::string_view message) {
    if (!unsupported_feature) unsupported_feature = message;
  }
  void unbuilt(std::string_view what) {
    if (!unbuilt_construct) unbuilt_construct = what;
  }
  // True (and the nesting error recorded) when the stack budget is spent. Every statement and
  // expression asks, so the common answer is inline.
  bool too_deep() {
    if (!budget.exhausted()) [[likely]]
      return false;
    return record_too_deep();
  }
  bool record_too_deep();

  // --- Stack values ---------------------------------------------------------------------------
  // Inline: every operand kept on the value stack takes one of each.
  void note_stack_value() {
    VEMLA_CHECK(exe.stack_depth != UINT32_MAX, "value-stack count overflowed");
    ++exe.stack_depth;
    flow.push_stack_value();
  }
  void forget_stack_value() {
    // The entry is dropped in place: a stack value's entry records no jumps.
    if (flow.empty() || flow.back().kind != FlowKind::StackValue) [[unlikely]]
      engine_fault("compile context: a stack value dropped where the innermost flow entry is another kind");
    flow.pop_back();
    VEMLA_CHECK(exe.stack_depth > 0, "value-stack count underflowed");
    --exe.stack_depth;
  }
  void pop_stack_value();
  void store_stack_value();
  void push_flow(FlowKind kind) { flow.push(kind); }
  FlowEntry pop_flow(FlowKind expected);
  // The innermost entry, which must be of kind `expected`: read in place and then dropped
  // (drop_flow), where pop_flow's move copies its inline lists out.
  FlowEntry& top_flow(FlowKind expected) {
    if (flow.empty() || flow.back().kind != expected) engine_fault("compile context: the innermost flow entry is not of the expected kind");
    return flow.back();
  }
  // pop_flow for an entry nobody reads: it stays in place (keeping its lists' room for the next
  // push), where a move copies its inline lists out.
  void drop_flow(FlowKind expected) {
    if (flow.empty() || flow.back().kind != expected) engine_fault("compile context: the innermost flow entry is not of the expected kind");
    flow.pop_back();
  }

  // --- Environments and stack bindings -------------------------------------------------------
  void enter_declarative_environment();
  void exit_declarative_environment();
  void allocate_stack_binding(uint32_t symbol, bool value_in_result);
  void release_stack_binding();
  bool binding_needs_environment(uint32_t symbol) const;
  // The answers of binding_needs_environment by symbol (0: not asked yet, 1: no, 2: yes), shared
  // by the bodies of one compile: a function asks about its parameters and declarations more
  // than once, and the answer depends only on the analysis.
  std::vector<uint8_t>* environment_needs = nullptr;
  // Whether each symbol is never assigned, for the kept captures (see find_kept_captures).
  std::vector<uint8_t>* never_written = nullptr;
  bool binding_needs_environment_now(uint32_t symbol) const;
  // Whether bindings may appear in the scope at run time (a with object, or a direct eval that
  // declares vars there).
  bool scope_may_gain_bindings(uint32_t scope) const;
  // Inline for the program scope, which ends every chain (every global name asks).
  bool scope_chain_is_static(uint32_t reference_node, uint32_t target_scope) const {
    if (!scopes_may_gain_bindings && target_scope == 0) return true;
    return scope_chain_is_static_walk(reference_node, target_scope);
  }
  bool scope_chain_is_static_walk(uint32_t reference_node, uint32_t target_scope) const;
  // scope_chain_is_static for a reference entered in `scope` (the scope a Reference records).
  bool scope_chain_is_static_from(uint32_t scope, uint32_t target_scope) const;
  // The facts of declared symbol `symbol` (see SymbolFacts).
  SymbolFacts& symbol_facts_of(uint32_t symbol) {
    if (symbol_facts && symbol < symbol_facts->size()) [[likely]]
      return (*symbol_facts)[symbol];
    unkept_facts = SymbolFacts();
    make_symbol_facts(unkept_facts, symbol);
    return unkept_facts;
  }
  void make_symbol_facts(SymbolFacts& f, uint32_t symbol) const;
  // Fills `facts` for every symbol of the analysis, FarReference from one pass over the references
  // in order (a walk of each symbol's own list is a fetch from elsewhere for every reference).
  void make_all_symbol_facts(std::vector<SymbolFacts>& facts);
  // Whether reference `ref` to `symbol`, declared in scope `declaring`, needs the binding in an
  // environment.
  bool reference_needs_environment(const jyr_semantic::Reference& ref, uint32_t symbol, uint32_t declaring) const;
  // Whether the chain from a reference entered in `scope` is static up to the symbol's scope.
  // Where no scope may gain bindings only the symbol scope's place on the chain matters, which
  // the scope ranges tell by one range test once made.
  bool symbol_chain_is_static(const SymbolFacts& f, uint32_t scope) {
    if (!scopes_may_gain_bindings) {
      if (f.scope == 0 || f.scope == scope) return true;
      if (scope_ranges) {
        if (const std::optional<bool> inside = scope_ranges->contains_if_made(f.scope, scope)) return *inside;
      }
    }
    return scope_chain_is_static_from(scope, f.scope);
  }
  // The facts by symbol, shared by the bodies of one compile (none: each ask reads the columns).
  std::vector<SymbolFacts>* symbol_facts = nullptr;
  // The facts of a symbol past the table.
  SymbolFacts unkept_facts;
  // Whether some scope of the source holds a `with` or a direct eval (false: no scope may gain
  // bindings, so a scope chain is static up to any scope on it).
  bool scopes_may_gain_bindings = true;
  // The scope ranges of the compile, made at the first name bound below the program scope
  // (none: walk the chain).
  ScopeRanges* scope_ranges = nullptr;
  // Inline for the common answer, none: most names a body reads are not in its slots.
  const StackBinding* stack_binding_of(uint32_t symbol, StackBindingKind kind) const {
    if (!(binding_filter & binding_filter_bit(symbol, kind))) return nullptr;
    return find_stack_binding(symbol, kind);
  }
  const StackBinding* find_stack_binding(uint32_t symbol, StackBindingKind kind) const;
  // One bit for each (symbol, kind) of a binding pushed since the body began, folded into 64:
  // a name whose bit is clear has no binding here, asked without a search. Bits stay set when
  // their bindings go (a block's), so the filter only ever errs towards searching.
  uint64_t binding_filter = 0;
  static uint64_t binding_filter_bit(uint32_t symbol, StackBindingKind kind) {
    return uint64_t{1} << ((symbol + 17u * static_cast<uint32_t>(kind)) & 63);
  }
  // Adds a binding to the stack-binding list (and to the session's index).
  void push_stack_binding(StackBindingKind kind, uint32_t symbol, uint32_t slot);
  // The session's stack-binding index (none: lookups search the list) and this context's serial.
  StackBindingIndex* binding_index = nullptr;
  uint32_t binding_serial = 0;
  // Takes a serial from the session's index (inherited with the session).
  void join_binding_index(StackBindingIndex* index);
  // Puts back the index entry that binding `b` hid (it is being released).
  void unindex_stack_binding(const StackBinding& b);
  // Enters the binding at `position` into the index.
  void index_stack_binding(size_t position);
  // A list of at most this many bindings is searched; a longer one puts every binding of its
  // context into the index (bindings_indexed) until the context ends.
  static constexpr size_t kSearchedBindings = 8;
  bool bindings_indexed = false;
  // Whether a reference named `arguments` resolved to `symbol` (kNoId: unresolved) means the
  // arguments object kept in `arguments_slot`.
  bool arguments_object_slot(uint32_t symbol) const;

  // --- Jumps out of constructs ---------------------------------------------------------------
  void emit_entry_exit(FlowKind kind, bool settled);
  void compile_break(std::optional<std::string_view> label);
  void compile_continue(std::optional<std::string_view> label);
  void compile_return(bool has_value);
  void exit_loop(uint32_t continue_position);
  void set_jumps_here(const JumpList& jumps);
  void exit_update_empty_scope(bool settled);
  void pop_exception_jump_target();
  // `TruncateStack` with the current value-stack count.
  void truncate_stack();
  // A copy of a finally block runs with the completion value saved on the value stack.
  void save_completion_value(bool settled);
  void restore_completion_value();
  // Iterator entries: the iterator instruction, then `PushExceptionJumpTarget` whose open slot
  // is returned (the caller sets it to its handler).
  JumpSlot push_iterator(Instruction get_iterator);
  // Pops the iterator entry; where the position is reachable, its exit (`PopExceptionJumpTarget`,
  // `IteratorPop`).
  void pop_iterator();
};

// --- Value and reference operations ---------------------------------------------------------
// Each returns true when the emitted code always throws.
// The value of global `name` (text `text`) read at `site`: NaN, Infinity and undefined as their
// constants, any other name through the site.
void get_global_at_site(CompileContext& c, std::string_view text, Value name, uint32_t site);
bool get_value_of_place(CompileContext& c, const Output& place);
// Inline: about half the outputs read are values already, for which there is nothing to do.
inline bool get_value(CompileContext& c, const Output& place) {
  if (place.tag == OutputTag::Value) return false;
  return get_value_of_place(c, place);
}
// A read whose code after it keeps pointing at the place, for the access of a member chain's
// next link, which points at itself.
bool get_value_leaving_position(CompileContext& c, const Output& place);
// A read that keeps the reference, for the call or store of the place that follows: the code
// after it keeps pointing at the place.
bool get_value_keep_reference(CompileContext& c, const Output& place);
bool put_value(CompileContext& c, const Output& place);
void initialize_binding(CompileContext& c, const Output& place, bool value_in_slot);
void emit_throw_error(CompileContext& c, std::string text, ThrowErrorKind kind);

// --- Expressions and statements --------------------------------------------------------------
Output compile_expression(CompileContext& c, const jyr_ast::Expression& e);
// The expression's value in the result register; true when it always throws.
bool compile_expression_get_value(CompileContext& c, const jyr_ast::Expression& e, bool optional = false);
bool compile_expression_for_effect(CompileContext& c, const jyr_ast::Expression& e);
// Jumps taken when `test` is truthy (when_true) or falsy; none when the test always throws.
std::optional<JumpList> compile_condition_jumps(CompileContext& c, const jyr_ast::Expression& test,
                                                             bool when_true);
StatementOutcome compile_statement(CompileContext& c, const jyr_ast::Statement& s);
StatementOutcome compile_statement_list(CompileContext& c, const jyr_ast::Vec<jyr_ast::Statement>& list);
StatementOutcome compile_block_body(CompileContext& c, const jyr_ast::Vec<jyr_ast::Statement>& list);

// The place of a declared binding identifier (as an identifier reference to itself would be).
Output binding_place(CompileContext& c, const jyr_ast::BindingIdentifier& id);
// The target of a var declaration's assignment (an initialiser, a for-in/of head): inside a
// with body the name is resolved through the object environments at run time.
Output var_assignment_place(CompileContext& c, const jyr_ast::BindingIdentifier& id);
// The property reference `object.name` / `object[key]`, the object's value being in the result
// register (`text` is an IdentifierName's). A computed one's failing access or read points at
// source offset `at` when one is given.
Output property_of_value(CompileContext& c, std::string_view text);
Output computed_property_of_value(CompileContext& c, const jyr_ast::Expression& key,
                                  uint32_t at = Output::kNoSourceOffset);
// A computed property name of a literal or class element: the key expression's value, converted
// by ToPropertyKey into the result register where it is evaluated (a primitive literal needs no
// conversion there). True when it always throws.
bool compile_computed_key(CompileContext& c, const jyr_ast::Expression& key);

// IsAnonymousFunctionDefinition, looking through parentheses: an arrow, or a function or class
// expression without its own name.
bool is_anonymous_function_definition(const jyr_ast::Expression& e);

// Looks through parentheses.
const jyr_ast::Expression& without_parentheses(const jyr_ast::Expression& e);
bool is_literal(const jyr_ast::Expression& e);

}  // namespace vemla::bytecode
