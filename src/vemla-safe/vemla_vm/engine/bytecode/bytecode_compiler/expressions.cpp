// Expressions: dispatch, literals, identifier references, member access, calls, the unary,
// binary, logical, conditional and sequence operators, assignments and update expressions.
//
// Left-deep chains that the parser builds without recursion (a + b + ..., a.b.c..., f()()...,
// a || b || ...) are walked here with an explicit stack of their spine too, so their length is
// bounded by memory, not by the native stack.

#include <cmath>
#include <cstring>
#include <new>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/argument_limit.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/classes.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_code.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/patterns.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla::bytecode {

namespace ast = jyr_ast;
namespace ex = jyr_ast::expr;
namespace sf = jyr_syntax::scope_flags;
namespace yf = jyr_syntax::symbol_flags;
using jyr_ast::AstKind;
using jyr_syntax::kNoId;
using I = Instruction;

const ast::Expression& without_parentheses(const ast::Expression& e) {
  const ast::Expression* at = &e;
  while (at->tag == ex::ParenthesizedExpression) at = &at->as<ast::ParenthesizedExpression>()->expression;
  return *at;
}

bool is_literal(const ast::Expression& e) {
  switch (e.tag) {
    case ex::BooleanLiteral:
    case ex::NullLiteral:
    case ex::NumericLiteral:
    case ex::BigIntLiteral:
    case ex::RegExpLiteral:
    case ex::StringLiteral: return true;
    default: return false;
  }
}

namespace {

// --- Literals ---------------------------------------------------------------------------------------

Output store_constant(CompileContext& c, Value v) {
  c.exe.add_instruction_with_constant(I::StoreConstant, v);
  return Output::value(v);
}

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

namespace {

// Appends WTF-8 `bytes` to `out`, a lead surrogate at the end of `out` and a trail surrogate at
// the start of `bytes` (escapes the lexer did not pair, as in "\uD800\u{DC00}", or an escape
// beside a surrogate of eval code's text) becoming the one supplementary code point they stand
// for.
void append_joined(std::string& out, std::string_view bytes) {
  if (wtf8::starts_with_trail_surrogate(bytes) && wtf8::ends_with_lead_surrogate(out)) {
    size_t len = 0;
    const CodePoint lead = wtf8::decode(reinterpret_cast<const uint8_t*>(out.data() + out.size() - 3), &len);
    const CodePoint trail = wtf8::decode(reinterpret_cast<const uint8_t*>(bytes.data()), &len);
    out.resize(out.size() - 3);
    uint8_t joined[4];
    out.append(reinterpret_cast<const char*>(joined), wtf8::encode(wtf8::join_surrogates(lead, trail), joined));
    bytes.remove_prefix(3);
  }
  out.append(bytes);
}

}  // namespace

// The String of a literal text; with lone surrogates, each U+FFFD is followed by four hex digits
// naming one UTF-16 code unit.
Value create_string_literal(CompileContext& c, std::string_view text, bool lone_surrogates) {
  if (!lone_surrogates) return c.string(text);
  return c.string(string_literal_text(text, true));
}

std::string string_literal_text(std::string_view text, bool lone_surrogates) {
  if (!lone_surrogates) return std::string(text);
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t at = text.find("\xEF\xBF\xBD", i);
    if (at == std::string_view::npos || at + 7 > text.size()) {
      append_joined(out, text.substr(i));
      break;
    }
    append_joined(out, text.substr(i, at - i));
    uint32_t unit = 0;
    bool ok = true;
    for (size_t k = 0; k < 4; ++k) {
      int d = hex_digit(text[at + 3 + k]);
      ok &= d >= 0;
      unit = unit * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    if (!ok) {  // not the parser's encoding: keep the replacement character as it stands
      out.append(text.substr(at, 3));
      i = at + 3;
      continue;
    }
    // WTF-8: a surrogate is encoded like any other three-byte code point.
    uint8_t bytes[4];
    append_joined(out, std::string_view(reinterpret_cast<const char*>(bytes), wtf8::encode(unit, bytes)));
    i = at + 7;
  }
  return out;
}

namespace {

Output compile_numeric(CompileContext& c, double x) { return store_constant(c, number_constant(c.heap(), x)); }

// The most digits a BigInt literal may have: more would prove a value above 2^1048576, which
// the engine refuses to allocate (a RangeError when the literal is evaluated).
constexpr uint64_t kMaxBigIntBits = 1048576;

// Whether `digits` significant digits in `radix` prove more than kMaxBigIntBits bits: the
// smallest such number, radix^(digits - 1), has floor((digits - 1) * log2(radix)) + 1 bits.
bool bigint_digits_exceed_cap(uint64_t digits, int radix) {
  if (digits == 0) return false;
  const double bits = std::floor(static_cast<double>(digits - 1) * std::log2(static_cast<double>(radix))) + 1;
  return bits > static_cast<double>(kMaxBigIntBits);
}

// BigInt literals: the digits after the radix prefix and before the final "n", separators
// skipped. Values in the small range are inline; a literal too large to allocate throws its
// RangeError when evaluated, without being converted.
Output compile_bigint(CompileContext& c, const ast::BigIntLiteral& b) {
  std::string_view raw = b.raw;
  if (raw.empty()) engine_fault("BigInt literal: no source text");
  if (raw.back() == 'n') raw.remove_suffix(1);
  int radix = 10;
  if (b.base != ast::BigintBase::Decimal) {
    raw.remove_prefix(std::min<size_t>(2, raw.size()));
    radix = b.base == ast::BigintBase::Binary ? 2 : b.base == ast::BigintBase::Octal ? 8 : 16;
  }
  // Significant digits, and the value while it fits a signed 64-bit integer.
  uint64_t significant = 0;
  int64_t v = 0;
  bool fits = true;
  for (char ch : raw) {
    if (ch == '_') continue;
    int d = hex_digit(ch);
    if (d < 0 || d >= radix) engine_fault("a BigInt literal parses in its radix");
    if (significant == 0 && d == 0) continue;
    ++significant;
    if (fits && v > (INT64_MAX - d) / radix) fits = false;
    if (fits) v = v * radix + d;
  }
  if (bigint_digits_exceed_cap(significant, radix)) {
    emit_throw_error(c, "BigInt is too large to allocate", ThrowErrorKind::RangeError);
    return Output::throws();
  }
  if (fits && v <= kSmallBigIntMax) return store_constant(c, Value::small_bigint(v));
  // Beyond the inline range: the arbitrary-precision conversion, quadratic in the digits, is
  // charged to the interrupt poll first.
  const uint64_t words = significant / 64 + 1;
  c.exe.charge_work((words * words) >> 7);
  if (c.exe.terminated()) return Output::throws();
  auto parsed = brontal::BigUint::from_str_radix(raw, static_cast<uint32_t>(radix));
  if (!parsed) engine_fault("a BigInt literal parses in its radix");
  BigInt value = BigInt::from_brontal(c.heap(), brontal::BigInt::from_biguint(brontal::Sign::Positive, std::move(*parsed)));
  return store_constant(c, value.value());
}

// A regular-expression literal: its template object is made now, in the compiling heap, and
// each evaluation makes a fresh RegExp from it. The pattern's syntax was checked by the parser.
Output compile_regexp(CompileContext& c, const ast::RegExpLiteral& r) {
  Value source = c.string(r.regex.pattern.text);
  RegExp t = regexp::regexp_create_literal(c.heap(), source, r.regex.flags);
  c.exe.add_instruction_with_constant(I::StoreConstant, regexp::to_value(t));
  c.add(I::InstantiateRegExpLiteral);
  return Output::value();
}

// --- Identifiers ------------------------------------------------------------------------------------

// Node ids are given in walk order and a node's subtree ends where the walk left it, so a subtree
// is one id range: no walk up the parent chain.
bool is_ancestor(const jyr_semantic::AstNodes& nodes, uint32_t ancestor, uint32_t node) {
  return ancestor <= node && node < nodes.subtree_end(ancestor);
}

Output place_for(CompileContext&, OutputTag tag, Value name) {
  Output o;
  o.tag = tag;
  o.name = name;
  return o;
}

// Sites exhausted: run-time resolution (out of line, so the common path of site_place below is
// inlined into its callers without a frame of its own).
[[gnu::noinline]] Output site_place_exhausted(CompileContext& c, OutputTag tag, Value name, bool assignable) {
  Output o;
  o.name = name;
  o.assignable = assignable;
  if (tag == OutputTag::GlobalAtSite) {
    c.exe.add_instruction_with_identifier_and_cache(I::ResolveBindingWithCache, name,
                                                    c.cache_of_name(c.heap().string_bytes(name)));
    o.tag = OutputTag::CachedReference;
    return o;
  }
  c.exe.add_instruction_with_identifier(I::ResolveBinding, name);
  o.tag = OutputTag::Reference;
  return o;
}

// Places are built in the caller's result (one Output, no copy of it): each is made by a call
// returned as it is.
Output site_output(OutputTag tag, Value name, uint32_t site, bool lexical, std::optional<uint16_t> kept,
                   bool assignable) {
  Output o;
  o.name = name;
  o.tag = tag;
  o.site = site;
  o.lexical = lexical;
  o.kept = kept;
  o.assignable = assignable;
  return o;
}

Output stack_slot_output(uint32_t slot, bool assignable, Value name) {
  Output o;
  o.tag = OutputTag::StackSlot;
  o.name = name;
  o.slot = slot;
  o.assignable = assignable;
  return o;
}

// A place at a new binding site. Every global name asks: inline, its Output built in the caller's
// result.
[[gnu::always_inline]] inline Output site_place(CompileContext& c, OutputTag tag, Value name, bool lexical,
                                                std::optional<uint16_t> kept, bool assignable = true) {
  const uint32_t site = c.exe.new_site_or_none();
  if (site == ExecutableContext::kNoSite) [[unlikely]]
    return site_place_exhausted(c, tag, name, assignable);
  return site_output(tag, name, site, lexical, kept, assignable);
}

Output cached_lookup(CompileContext& c, Value name) {
  c.exe.add_instruction_with_identifier_and_cache(I::ResolveBindingWithCache, name,
                                                  c.cache_of_name(c.heap().string_bytes(name)));
  return place_for(c, OutputTag::CachedReference, name);
}

Output dynamic_lookup(CompileContext& c, Value name) {
  c.exe.add_instruction_with_identifier(I::ResolveBinding, name);
  return place_for(c, OutputTag::Reference, name);
}

bool inside_ordinary_function(const CompileContext& c, uint32_t scope) {
  for (uint32_t x = scope; x != kNoId; x = c.scoping.scope_parent_id(x)) {
    const uint16_t f = c.scoping.scope_flags(x);
    if ((f & sf::Function) && !(f & sf::Arrow)) return true;
  }
  return false;
}

// A reference to a stack-slot binding that comes before its declaration or lies inside it: the
// slot, or a proven read before initialisation.
[[gnu::noinline]] Output stack_reference_near_declaration(CompileContext& c, uint32_t sym, uint32_t flags, uint32_t n,
                                                          uint32_t decl, uint32_t binding_slot, Value name) {
  const bool var_like = (flags & (yf::FunctionScopedVariable | yf::Function)) != 0;
  Output slot = place_for(c, OutputTag::StackSlot, name);
  slot.slot = binding_slot;
  slot.assignable = (flags & yf::ConstVariable) == 0;
  Output uninit = place_for(c, OutputTag::ReadBeforeInitialization, name);
  // The parent's entry is a fetch from elsewhere in the node table: asked only where it decides.
  const auto decl_in_parameters = [&] { return c.nodes.parent_kind(decl) == AstKind::FormalParameters; };
  if ((flags & yf::BlockScopedVariable) && n < decl) return uninit;
  if (!(flags & yf::BlockScopedVariable) && n < decl && decl_in_parameters()) return uninit;
  if (c.nodes.get_node(decl).scope_id != c.scoping.symbol_scope_id(sym)) return slot;
  if (n < decl) return slot;
  if (!is_ancestor(c.nodes, decl, n)) return slot;
  if (var_like && !decl_in_parameters()) return slot;
  // The reference lies inside its own declaration.
  jyr_span::Span ident = c.scoping.symbol_span(sym);
  for (uint32_t a = n;; a = c.nodes.parent_id(a)) {
    jyr_span::Span s = c.nodes.get_node(a).node->span;
    if (s.start <= ident.start && ident.end <= s.end) {
      AstKind k = c.nodes.kind(a);
      bool pattern = k == AstKind::ObjectPattern || k == AstKind::ArrayPattern;
      uint32_t ref_start = c.nodes.get_node(n).node->span.start;
      return pattern && ident.end <= ref_start ? slot : uninit;
    }
    if (a == decl || a == 0) break;
  }
  return uninit;
}

// 3. An unresolved name: a global. An unresolved `arguments` inside a function (not an arrow)
// is that function's arguments object bound in its environment: resolved at run time.
[[gnu::noinline]] Output unresolved_place(CompileContext& c, const ast::IdentifierReference& id,
                                          const jyr_semantic::Reference& ref) {
  const Value name = ref.name != kNoId ? c.name_string(ref.name) : c.string(id.name.text);
  if (id.name.text == "arguments" && inside_ordinary_function(c, ref.scope_id)) return cached_lookup(c, name);
  if (c.global_code && c.scope_chain_is_static(ref.node_id, 0)) {
    return site_place(c, OutputTag::GlobalAtSite, name, false, std::nullopt);
  }
  return cached_lookup(c, name);
}

// A declared binding that is not in this body's slots: a site when the chain up to it is static,
// else a run-time lookup.
[[gnu::always_inline]] inline Output environment_place(CompileContext& c, const jyr_semantic::Reference& ref,
                                                       const SymbolFacts& facts) {
  const uint32_t sym = ref.symbol_id;
  const bool var_like = (facts.bits & SymbolFacts::VarLike) != 0;
  const Value name = c.name_string(facts.name);
  // The reference records the scope its node was entered in: no fetch of the node's entry.
  const bool is_static = c.symbol_chain_is_static(facts, ref.scope_id);
  auto kept_of = [&]() -> std::optional<uint16_t> {
    const StackBinding* k = c.stack_binding_of(sym, StackBindingKind::KeptCapture);
    if (k && k->slot < 65536) return static_cast<uint16_t>(k->slot);
    return std::nullopt;
  };
  // 5. A binding of an enclosing function or block. A function expression's own name ignores
  // sloppy writes, so an assignment's value cannot be read back from it.
  if (!(facts.bits & SymbolFacts::Top)) {
    if (!is_static) return dynamic_lookup(c, name);
    return site_place(c, OutputTag::BindingAtSite, name, false, kept_of(), (facts.bits & SymbolFacts::Fixed) == 0);
  }
  // 6. A top-level binding.
  if (is_static && c.global_code) return site_place(c, OutputTag::GlobalAtSite, name, !var_like, std::nullopt);
  if (is_static) return var_like ? cached_lookup(c, name) : site_place(c, OutputTag::BindingAtSite, name, false, kept_of());
  return var_like ? cached_lookup(c, name) : dynamic_lookup(c, name);
}

}  // namespace

// IdentifierReference classification: a stack slot, a site, a run-time lookup, or a proven
// read before initialisation.
Output compile_identifier(CompileContext& c, const ast::IdentifierReference& id) {
  auto rid = jyr_syntax::from_cell(id.reference_id);
  // 1. No reference: a cached run-time lookup.
  if (!rid) return cached_lookup(c, c.string(id.name.text));
  const jyr_semantic::Reference& ref = c.scoping.get_reference(*rid);
  const uint32_t sym = ref.symbol_id;
  // 2. The function's own arguments object kept in a slot (a slot place needs no name: it is
  // always assignable).
  if (id.name.text == "arguments" && c.arguments_object_slot(sym)) {
    return stack_slot_output(c.arguments_slot, true, Value());
  }
  // 3. A name no scope declares: a failing read (a ReferenceError) points at the name.
  if (sym == kNoId) {
    Output o = unresolved_place(c, id, ref);
    o.at = id.span.start;
    return o;
  }
  const SymbolFacts& facts = c.symbol_facts_of(sym);
  // 4. A binding in a stack slot. Its name is made only where code may throw with it (a write to
  // a const, a read before initialisation): a name read only from slots never becomes a String.
  if (const StackBinding* b = c.stack_binding_of(sym, StackBindingKind::Symbol)) {
    const uint32_t n = ref.node_id;
    // Most references come after their declaration and outside it: a slot, told by one compare;
    // the rest are classified out of line.
    if (n >= facts.after_declaration) [[likely]] {
      const bool assignable = (facts.bits & SymbolFacts::Const) == 0;
      return stack_slot_output(b->slot, assignable, assignable ? Value() : c.name_string(facts.name));
    }
    return stack_reference_near_declaration(c, sym, c.scoping.symbol_flags(sym), n, c.scoping.symbol_declaration(sym),
                                            b->slot, c.name_string(facts.name));
  }
  return environment_place(c, ref, facts);
}

namespace {

// --- Member access ---------------------------------------------------------------------------------

bool constant_has_short_index(CompileContext& c, Value v) {
  if (c.exe.constants().size() < 64000) return true;
  // Each constant is in the table once, at the index the constant map keeps for it.
  const std::optional<uint32_t> i = c.exe.constant_index_of(v);
  return i && *i < 65536;
}

}  // namespace

// The property reference of `object.name`, the object's value being in the result register.
// (Each of these returns one named output on every path, so it is made in the caller's record:
// one built on the stack and copied out is read back in wide loads right after its field
// stores, which wait for them.)
Output property_of_value(CompileContext& c, std::string_view text) {
  const CompileContext::PropertyName property = c.identifier_property_name(text);
  const Value name = property.string;
  Output o;
  o.tag = OutputTag::PropertyReference;
  if (!constant_has_short_index(c, name)) {
    c.add(I::Load);
    c.note_stack_value();
    c.exe.add_instruction_with_constant(I::StoreConstant, name);
    c.forget_stack_value();
    c.add(I::EvaluatePropertyAccessWithExpressionKey);
    return o;
  }
  c.exe.add_instruction_with_identifier(I::EvaluatePropertyAccessWithIdentifierKey, name);
  o.key = property.key;
  return o;
}

// `object[key]`, the object's value being in the result register.
Output computed_property_of_value(CompileContext& c, const ast::Expression& key, uint32_t at) {
  Output o;
  c.add(I::Load);
  c.note_stack_value();
  if (compile_expression_get_value(c, key)) {
    c.forget_stack_value();
    o.tag = OutputTag::Throws;
    return o;
  }
  c.forget_stack_value();
  // The access of a nullish object fails here, before the read or write.
  if (at != Output::kNoSourceOffset) c.exe.note_expression_position(at);
  c.add(I::EvaluatePropertyAccessWithExpressionKey);
  o.tag = OutputTag::PropertyReference;
  o.at = at;
  return o;
}

namespace {

Output compile_access_chain(CompileContext& c, const ast::Expression& e);

// The left spine of a left-deep chain: `top`, then its `next` operand while that is again of the
// tag `tag`; innermost last.
template <typename Node, typename Next>
zw::SmallVector<const Node*, 8> left_spine(const Node& top, uint8_t tag, Next next) {
  zw::SmallVector<const Node*, 8> spine;
  for (const Node* at = &top;;) {
    spine.push_back(at);
    const ast::Expression& inner = next(*at);
    if (inner.tag != tag) break;
    at = inner.template as<Node>();
  }
  return spine;
}

// --- Calls ------------------------------------------------------------------------------------------

struct ArgumentCount {
  bool counted = false;
  uint32_t slot = 0;
};

// A run-time argument counter when there is a spread or the count does not fit.
ArgumentCount prepare_argument_count_slot(CompileContext& c, const ast::Vec<ast::Argument>& args) {
  uint32_t plain = 0;
  bool spread = false;
  for (const ast::Argument& a : args) {
    if (a.tag == ast::ext::SpreadElement)
      spread = true;
    else
      ++plain;
  }
  if (!spread && args.size() < 65535) return {};
  ArgumentCount n{true, c.exe.stack_depth};
  c.exe.add_instruction_with_constant(I::LoadConstant, Value::integer(plain));
  ++c.exe.stack_depth;
  c.push_flow(FlowKind::LoopValue);
  return n;
}

void drop_counted(CompileContext& c, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) c.forget_stack_value();
}

void pop_counter(CompileContext& c, const ArgumentCount& n) {
  if (!n.counted) return;
  c.drop_flow(FlowKind::LoopValue);
  --c.exe.stack_depth;
}

// A spread argument: step its iterator, pushing each value and counting it in the counter slot.
// True when its operand always throws. Out of line, as the rest of the spread handling: most
// calls have none, and the common argument loop stays small.
[[gnu::noinline]] bool compile_spread_argument(CompileContext& c, const ast::Argument& a, const ArgumentCount& n,
                                               JumpList& handlers) {
  if (!n.counted) engine_fault("call compiler: a spread argument without its argument counter");
  if (compile_expression_get_value(c, a.as<ast::SpreadElement>()->argument)) return true;
  c.add(I::GetIteratorSync);
  c.push_flow(FlowKind::Iterator);
  handlers.push_back(c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget));
  uint32_t head = c.exe.capture_loop_head();
  JumpSlot done = c.exe.add_instruction_with_jump_slot(I::IteratorStepValue);
  c.add(I::Load);
  c.exe.add_instruction_with_immediate(I::GetValueFromIndex, n.slot);
  c.add(I::Increment);
  c.exe.add_instruction_with_immediate(I::PutValueToIndex, n.slot);
  c.exe.add_backward_jump(head);
  c.exe.set_jump_target_here(done);
  c.drop_flow(FlowKind::Iterator);
  c.add(I::PopExceptionJumpTarget);
  c.add(I::IteratorPop);
  return false;
}

// The spread iterators' shared throw path: each handler pops its iterator and rethrows.
[[gnu::noinline]] void compile_spread_handlers(CompileContext& c, const JumpList& handlers) {
  JumpSlot over = c.exe.add_instruction_with_jump_slot(I::Jump);
  for (JumpSlot h : handlers) c.exe.set_jump_target_here(h);
  c.add(I::IteratorPop);
  c.add(I::Throw);
  c.exe.set_jump_target_here(over);
}

// A counted argument list longer than the call cap throws the RangeError of apply, before the call.
[[gnu::noinline]] void refuse_too_many_arguments(CompileContext& c, const ArgumentCount& n) {
  c.exe.add_instruction_with_immediate(I::GetValueFromIndex, n.slot);
  c.add(I::Load);
  c.note_stack_value();
  c.exe.add_instruction_with_constant(I::StoreConstant, Value::integer(static_cast<int32_t>(kMaxCallArguments)));
  c.forget_stack_value();
  c.add(I::GreaterThan);
  JumpSlot within = c.exe.add_instruction_with_jump_slot(I::JumpIfNot);
  emit_throw_error(c, std::string(kTooManyArgumentsText), ThrowErrorKind::RangeError);
  c.exe.set_jump_target_here(within);
}

// Arguments onto the value stack in order; the count operand, or none when one always throws.
std::optional<uint32_t> compile_arguments(CompileContext& c, const ast::Vec<ast::Argument>& args,
                                          const ArgumentCount& n) {
  uint32_t pushed = 0;
  JumpList handlers;
  for (const ast::Argument& a : args) {
    if (a.tag != ast::ext::SpreadElement) [[likely]] {
      if (compile_expression_get_value(c, ast::Expression::from(a))) {
        drop_counted(c, pushed);
        return std::nullopt;
      }
      c.add(I::Load);
      c.note_stack_value();
      ++pushed;
      continue;
    }
    if (compile_spread_argument(c, a, n, handlers)) {
      drop_counted(c, pushed);
      return std::nullopt;
    }
  }
  uint32_t operand = pushed;
  if (n.counted) {
    refuse_too_many_arguments(c, n);
    c.exe.add_instruction_with_immediate(I::GetValueFromIndex, n.slot);
    operand = 0xFFFF;
  }
  drop_counted(c, pushed);
  if (!handlers.empty()) [[unlikely]]
    compile_spread_handlers(c, handlers);
  return operand;
}

bool is_reference_place_tag(OutputTag t) {
  return t == OutputTag::Reference || t == OutputTag::ReferenceAtSite || t == OutputTag::CachedReference ||
         t == OutputTag::PropertyReference;
}

// After the callee's Load: a property read and its push become one read that pushes the base
// (the this value) and the method. True when the this value is now on the stack.
bool fuse_method_load(CompileContext& c) {
  auto& x = c.exe;
  auto operands = [&](unsigned n, unsigned at) { return read_u16(x.bytes().data() + at + 1 + n); };
  if (x.history_count() == 0) return false;
  // The pushing read keeps the read's key and cache fields: only its opcode changes.
  static_assert(length(I::LoadPropertyWithCachePushReference) == length(I::LoadPropertyWithCachePushThis) &&
                length(I::GetPropertyWithCacheKeepReference) == length(I::LoadPropertyWithCachePushThis) &&
                length(I::GetIndexPropertyWithCacheKeepReference) == length(I::LoadIndexPropertyWithCachePushThis));
  if (x.recent_instruction_is(0, I::LoadPropertyWithCachePushReference)) {
    x.rewrite_newest_opcode(I::LoadPropertyWithCachePushThis);
    return true;
  }
  if (!(x.recent_instruction_is(0, I::Load) || x.recent_instruction_is(0, I::PushReferenceAndLoad))) return false;
  uint32_t last = x.size() - 1;
  if (x.recent_instruction_is(1, I::GetPropertyWithCacheKeepReference)) {
    x.truncate_to(last, 1);
    x.rewrite_newest_opcode(I::LoadPropertyWithCachePushThis);
    return true;
  }
  if (x.recent_instruction_is(1, I::GetThisPropertyWithCacheKeepReference)) {
    x.truncate_to(last, 1);
    uint32_t from = x.size() - length(I::GetThisPropertyWithCacheKeepReference);
    uint16_t i = operands(0, from), k = operands(2, from);
    Value name = x.constants()[i];
    uint32_t cache = x.caches()[k];
    x.truncate_to(from, 1);
    x.add_instruction(I::ResolveThisBinding);
    x.add_instruction_with_identifier_and_cache(I::LoadPropertyWithCachePushThis, name, cache);
    return true;
  }
  if (x.recent_instruction_is(1, I::GetIndexPropertyWithCacheKeepReference)) {
    x.truncate_to(last, 1);
    x.rewrite_newest_opcode(I::LoadIndexPropertyWithCachePushThis);
    return true;
  }
  return false;
}

bool has_spread(const ast::Vec<ast::Argument>& args) {
  for (const ast::Argument& a : args)
    if (a.tag == ast::ext::SpreadElement) return true;
  return false;
}

// The ?. test of an optional call, the callee's value in the result register: a nullish callee
// leaves through the chain's exit (dropping its pushed reference).
[[gnu::noinline]] void optional_call_test(CompileContext& c, bool pushed_reference) {
  if (!c.optional_chain_exits) engine_fault("optional chain compiler: a ?. test outside an optional chain");
  c.add(I::LoadCopy);
  c.note_stack_value();
  c.add(I::IsNullOrUndefined);
  if (pushed_reference) {
    JumpSlot go_on = c.exe.add_instruction_with_jump_slot(I::JumpIfNot);
    c.add(I::PopReference);
    c.optional_chain_exits->push_back(c.exe.add_instruction_with_jump_slot(I::Jump));
    c.exe.set_jump_target_here(go_on);
  } else {
    c.optional_chain_exits->push_back(c.exe.add_instruction_with_jump_slot(I::JumpIfTrue));
  }
}

// The ?. test of an optional member access, the object's value in the result register.
[[gnu::noinline]] void optional_member_test(CompileContext& c) {
  if (!c.optional_chain_exits) engine_fault("optional chain compiler: a ?. test outside an optional chain");
  c.add(I::LoadCopy);
  c.add(I::IsNullOrUndefined);
  c.optional_chain_exits->push_back(c.exe.add_instruction_with_jump_slot(I::JumpIfTrue));
  c.add(I::Store);
}

// o.#p: a private reference on the object's value.
[[gnu::noinline]] Output private_field_of_value(CompileContext& c, const ast::PrivateFieldExpression& link) {
  c.exe.add_instruction_with_identifier(I::MakePrivateReference, c.string(link.field.name.text));
  Output o;
  o.tag = OutputTag::PropertyReference;
  return o;
}

// A call whose callee has been compiled to `callee`.
Output finish_call(CompileContext& c, const ast::CallExpression& call, const Output& callee) {
  if (callee.always_throws()) return callee;
  bool pushed_reference = false;
  if (callee.is_place()) {
    if (get_value_keep_reference(c, callee)) return Output::throws();
    if (is_reference_place_tag(callee.tag) && !call.arguments.empty()) {
      c.add(I::PushReference);
      pushed_reference = true;
    }
  }
  bool this_pushed = false;
  if (call.optional) [[unlikely]] {
    optional_call_test(c, pushed_reference);
  } else {
    c.add(I::Load);
    c.note_stack_value();
    if (!has_spread(call.arguments) && call.arguments.size() <= 65534 && fuse_method_load(c)) {
      c.note_stack_value();
      this_pushed = true;
      pushed_reference = false;
    }
  }
  auto saved_exits = std::move(c.optional_chain_exits);
  c.optional_chain_exits.reset();
  ArgumentCount n = prepare_argument_count_slot(c, call.arguments);
  auto count = compile_arguments(c, call.arguments, n);
  c.optional_chain_exits = std::move(saved_exits);
  pop_counter(c, n);
  c.forget_stack_value();
  if (this_pushed) c.forget_stack_value();
  if (!count) return Output::throws();
  // A failing call (its callee no function, or an error out of a native one) points at the
  // callee: a method's name, else the callee's start.
  c.exe.note_expression_position(callee.at != Output::kNoSourceOffset ? callee.at : ast::span_of(call.callee).start);
  if (this_pushed) {
    c.exe.add_instruction_with_immediate(I::EvaluateCallOnThis, *count);
  } else {
    if (pushed_reference) c.add(I::PopReference);
    c.exe.add_instruction_with_immediate(I::EvaluateCall, *count);
  }
  c.exe.end_expression_position();
  return Output::value();
}

Output compile_chain(CompileContext& c, const ast::ChainExpression& chain);

// The innermost call of a chain (its callee is no call or member access): super(...), a direct
// eval, or a call of the callee's value.
// super(...) (`eval` false) or a direct eval: the arguments, then EvaluateSuper or DirectEvalCall.
[[gnu::noinline]] Output compile_super_or_eval_call(CompileContext& c, const ast::CallExpression& call, bool eval) {
  ArgumentCount n = prepare_argument_count_slot(c, call.arguments);
  auto count = compile_arguments(c, call.arguments, n);
  pop_counter(c, n);
  if (!count) return Output::throws();
  if (!eval) {
    c.exe.add_instruction_with_immediate(I::EvaluateSuper, *count);
    return Output::value();
  }
  // Flag 1: the call sits in a field initialiser compiled into its constructor's body, whose
  // function environment is the constructor's: the eval code must not see its new.target or
  // arguments.
  c.exe.add_instruction_with_two_immediates(I::DirectEvalCall, *count, c.new_target_undefined ? 1 : 0);
  return Output::value();
}

Output compile_innermost_call(CompileContext& c, const ast::CallExpression& call) {
  const ast::Expression& callee = without_parentheses(call.callee);
  if (callee.tag == ex::Super) [[unlikely]]
    return compile_super_or_eval_call(c, call, false);
  if (call.callee.tag == ex::Identifier && call.callee.as<ast::IdentifierReference>()->name == "eval" && !call.optional)
    [[unlikely]]
    return compile_super_or_eval_call(c, call, true);
  c.callee_is_chain = callee.tag == ex::ChainExpression;
  Output callee_out = compile_expression(c, call.callee);
  c.callee_is_chain = false;
  return finish_call(c, call, callee_out);
}

// import(specifier, options): the specifier is pushed, the options value (undefined when there
// is none) is left in the result register for ImportCall, which answers the promise.
Output compile_import_call(CompileContext& c, const ast::ImportExpression& e) {
  if (e.phase != ast::ImportPhase::None) {
    c.unbuilt(e.phase == ast::ImportPhase::Defer ? "import.defer()" : "import.source()");
    return store_constant(c, Value::undefined());
  }
  if (compile_expression_get_value(c, e.source)) return Output::throws();
  c.add(I::Load);
  c.note_stack_value();
  const bool options_throw = e.options ? compile_expression_get_value(c, e.options) : false;
  if (!e.options) store_constant(c, Value::undefined());
  c.forget_stack_value();
  if (options_throw) return Output::throws();
  c.add(I::ImportCall);
  return Output::value();
}

Output compile_new(CompileContext& c, const ast::NewExpression& e) {
  if (compile_expression_get_value(c, e.callee)) return Output::throws();
  c.add(I::Load);
  c.note_stack_value();
  ArgumentCount n = prepare_argument_count_slot(c, e.arguments);
  auto count = compile_arguments(c, e.arguments, n);
  pop_counter(c, n);
  c.forget_stack_value();
  if (!count) return Output::throws();
  // A failing construction points at its `new`.
  c.exe.note_expression_position(e.span.start);
  c.exe.add_instruction_with_immediate(I::EvaluateNew, *count);
  c.exe.end_expression_position();
  return Output::value();
}

// One member access applied to `out`, the output of its object: the object's value, the ?. test
// and the property reference. A throwing object's output goes on unchanged.
Output member_link(CompileContext& c, const ast::Expression& link, const Output& out) {
  if (out.always_throws()) return out;
  if (out.tag != OutputTag::Value && get_value_leaving_position(c, out)) return Output::throws();
  const bool optional = link.tag == ex::StaticMemberExpression     ? link.as<ast::StaticMemberExpression>()->optional
                        : link.tag == ex::ComputedMemberExpression ? link.as<ast::ComputedMemberExpression>()->optional
                                                                   : link.as<ast::PrivateFieldExpression>()->optional;
  // The ?. test: a nullish object leaves through the chain's exit.
  if (optional) [[unlikely]]
    optional_member_test(c);
  // A failing access, read or write of the property points at its name (the access of a
  // nullish object fails before the read or write), or at the key of a computed one.
  if (link.tag == ex::StaticMemberExpression) {
    const ast::IdentifierName& name = link.as<ast::StaticMemberExpression>()->property;
    c.exe.note_expression_position(name.span.start);
    Output property = property_of_value(c, name.name.text);
    property.at = name.span.start;
    return property;
  }
  if (link.tag == ex::PrivateFieldExpression) [[unlikely]] {
    const ast::PrivateFieldExpression& field = *link.as<ast::PrivateFieldExpression>();
    Output property = private_field_of_value(c, field);
    property.at = field.field.span.start;
    return property;
  }
  auto saved = std::move(c.optional_chain_exits);
  c.optional_chain_exits.reset();
  const ast::Expression& key = link.as<ast::ComputedMemberExpression>()->expression;
  Output property = computed_property_of_value(c, key, ast::span_of(key).start);
  c.optional_chain_exits = std::move(saved);
  return property;
}

Output compile_super_member(CompileContext& c, const ast::Expression& link);

// The innermost member access of a chain (its object is no call or member access).
Output compile_innermost_member(CompileContext& c, const ast::Expression& link) {
  const ast::Expression& object = link.tag == ex::StaticMemberExpression     ? link.as<ast::StaticMemberExpression>()->object
                                  : link.tag == ex::ComputedMemberExpression ? link.as<ast::ComputedMemberExpression>()->object
                                                                             : link.as<ast::PrivateFieldExpression>()->object;
  if (c.arguments_kept_below_frame && object.tag == ex::Identifier && link.tag != ex::PrivateFieldExpression) {
    // `arguments.length` and `arguments[key]` of a body that keeps its arguments below its frame
    // (the analysis let no other use through): read from them, or from the object once made.
    const auto& id = *object.as<ast::IdentifierReference>();
    auto rid = jyr_syntax::from_cell(id.reference_id);
    if (id.name.text == "arguments" && rid && c.arguments_object_slot(c.scoping.get_reference(*rid).symbol_id)) {
      if (link.tag == ex::StaticMemberExpression) {
        c.exe.add_instruction_with_immediate(I::GetArgumentsLength, c.arguments_slot);
        return Output::value();
      }
      if (compile_expression_get_value(c, link.as<ast::ComputedMemberExpression>()->expression)) return Output::throws();
      c.exe.add_instruction_with_immediate(I::GetArgumentWithKey, c.arguments_slot);
      return Output::value();
    }
  }
  if (object.tag != ex::Super) [[likely]]
    return member_link(c, link, compile_expression(c, object));
  return compile_super_member(c, link);
}

// super.x / super[k]: no code for `super` itself.
[[gnu::noinline]] Output compile_super_member(CompileContext& c, const ast::Expression& link) {
  Output out;
  out.tag = OutputTag::PropertyReference;
  if (link.tag == ex::StaticMemberExpression) {
    std::string_view text = link.as<ast::StaticMemberExpression>()->property.name.text;
    c.exe.add_instruction_with_identifier(I::MakeSuperPropertyReferenceWithIdentifierKey, c.string(text));
    out.key = c.identifier_property_key(text).raw();
    return out;
  }
  // super[k] reads `this` before k runs: in a derived constructor before super() that is a
  // ReferenceError, and k (which may call super()) is not evaluated.
  c.add(I::ResolveThisBinding);
  if (compile_expression_get_value(c, link.as<ast::ComputedMemberExpression>()->expression)) return Output::throws();
  c.add(I::MakeSuperPropertyReferenceWithExpressionKey);
  return out;
}

// The innermost link of a chain, compiled on its own.
[[gnu::always_inline]] inline Output compile_chain_innermost(CompileContext& c, const ast::Expression& innermost) {
  if (innermost.tag == ex::CallExpression) return compile_innermost_call(c, *innermost.as<ast::CallExpression>());
  if (innermost.tag == ex::TaggedTemplateExpression) {
    const auto& t = *innermost.as<ast::TaggedTemplateExpression>();
    return compile_tagged_template(c, t, compile_expression(c, t.tag));
  }
  return compile_innermost_member(c, innermost);
}

// One outer link of a chain applied to the output of the one inside it.
[[gnu::always_inline]] inline Output chain_link(CompileContext& c, const ast::Expression& link, const Output& inner) {
  if (link.tag == ex::CallExpression) return finish_call(c, *link.as<ast::CallExpression>(), inner);
  if (link.tag == ex::TaggedTemplateExpression)
    return compile_tagged_template(c, *link.as<ast::TaggedTemplateExpression>(), inner);
  return member_link(c, link, inner);
}

// A chain of member accesses, calls and tagged templates in any mix (`a.b().c[d]()...`, the
// method chaining of builder and promise code): collected first and compiled innermost first,
// each link applied to the output of the one inside it, so a link costs no native recursion. The
// innermost link is compiled on its own; what it holds is no link of a chain.
Output compile_access_chain(CompileContext& c, const ast::Expression& e) {
  auto is_link = [](const ast::Expression& x) {
    return x.tag == ex::CallExpression || ex::is_member(x.tag) || x.tag == ex::TaggedTemplateExpression;
  };
  zw::SmallVector<const ast::Expression*, 8> spine;
  for (const ast::Expression* at = &e;;) {
    spine.push_back(at);
    const ast::Expression* inner = nullptr;
    switch (at->tag) {
      case ex::CallExpression: inner = &at->as<ast::CallExpression>()->callee; break;
      case ex::TaggedTemplateExpression: inner = &at->as<ast::TaggedTemplateExpression>()->tag; break;
      case ex::StaticMemberExpression: inner = &at->as<ast::StaticMemberExpression>()->object; break;
      case ex::ComputedMemberExpression: inner = &at->as<ast::ComputedMemberExpression>()->object; break;
      case ex::PrivateFieldExpression: inner = &at->as<ast::PrivateFieldExpression>()->object; break;
      default: break;
    }
    if (!inner || !is_link(*inner)) break;
    at = inner;
  }
  if (spine.size() == 1) return compile_chain_innermost(c, e);
  // Each link's output is made in place, in the one of two records that does not hold its
  // object's output, and the outermost one in the caller's: no link copies a whole output
  // (a record read back in wide loads right after the callee's field stores waits for them).
  Output outs[2];
  ::new (&outs[0]) Output(compile_chain_innermost(c, *spine.back()));
  unsigned at = 0;
  for (size_t i = spine.size() - 1; i-- > 1;) {
    ::new (&outs[at ^ 1]) Output(chain_link(c, *spine[i], outs[at]));
    at ^= 1;
  }
  return chain_link(c, *spine[0], outs[at]);
}

Output compile_chain(CompileContext& c, const ast::ChainExpression& chain) {
  const bool owner = !c.optional_chain_exits;
  if (owner) c.optional_chain_exits.emplace();
  const bool for_call = c.callee_is_chain;
  c.callee_is_chain = false;
  ast::Expression element = ast::chain_element_to_expression(chain.expression);
  Output out;
  if (element.tag == ex::CallExpression) {
    out = compile_access_chain(c, element);
  } else {
    // A member chain (static, computed or private links).
    out = compile_access_chain(c, element);
    if (!out.always_throws()) {
      bool t = for_call ? get_value_keep_reference(c, out) : get_value(c, out);
      out = t ? Output::throws() : Output::value();
    }
  }
  if (!owner) return out;
  JumpList exits = std::move(*c.optional_chain_exits);
  c.optional_chain_exits.reset();
  if (exits.empty()) return out;
  std::optional<JumpSlot> over;
  if (!c.unreachable()) over = c.exe.add_instruction_with_jump_slot(I::Jump);
  c.set_jumps_here(exits);
  c.add(I::Store);
  c.add(I::DropReference);
  c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
  if (over) c.exe.set_jump_target_here(*over);
  out = Output::value();
  return out;
}

// --- Operators --------------------------------------------------------------------------------------

constexpr I kBinaryInstruction[] = {
    I::IsLooselyEqual, I::IsLooselyEqual, I::IsStrictlyEqual, I::IsStrictlyEqual, I::LessThan, I::LessThanEquals,
    I::GreaterThan, I::GreaterThanEquals, I::ApplyAdditionBinaryOperator, I::ApplySubtractionBinaryOperator,
    I::ApplyMultiplicationBinaryOperator, I::ApplyDivisionBinaryOperator, I::ApplyRemainderBinaryOperator,
    I::ApplyExponentialBinaryOperator, I::ApplyShiftLeftBinaryOperator, I::ApplyShiftRightBinaryOperator,
    I::ApplyShiftRightZeroFillBinaryOperator, I::ApplyBitwiseORBinaryOperator, I::ApplyBitwiseXORBinaryOperator,
    I::ApplyBitwiseAndBinaryOperator, I::HasProperty, I::InstanceofOperator,
};
static_assert(std::size(kBinaryInstruction) == 22);

void emit_binary(CompileContext& c, ast::BinaryOperator op) {
  c.add(kBinaryInstruction[static_cast<uint8_t>(op)]);
  if (op == ast::BinaryOperator::Inequality || op == ast::BinaryOperator::StrictInequality) c.add(I::LogicalNot);
}

// Whether the value of `e` is a dead temporary once an operator takes it as an operand: the
// answer of `+`, `-`, `*`, `/` or `%`, which is a new value every time (a heap double of its own,
// held by nobody else, when it is one).
bool is_dead_temporary(const ast::Expression& e) {
  const ast::Expression& x = without_parentheses(e);
  if (x.tag != ex::BinaryExpression) return false;
  switch (x.as<ast::BinaryExpression>()->operator_) {
    case ast::BinaryOperator::Addition:
    case ast::BinaryOperator::Subtraction:
    case ast::BinaryOperator::Multiplication:
    case ast::BinaryOperator::Division:
    case ast::BinaryOperator::Remainder: return true;
    default: return false;
  }
}

// emit_binary of `b`'s operator, noting which operands are dead temporaries.
void emit_binary_of(CompileContext& c, const ast::BinaryExpression& b) {
  emit_binary(c, b.operator_);
  const I op = kBinaryInstruction[static_cast<uint8_t>(b.operator_)];
  if (!operator_code_of(op)) return;
  const uint16_t dead = static_cast<uint16_t>((is_dead_temporary(b.left) ? kDeadLeftOperand : 0) |
                                              (is_dead_temporary(b.right) ? kDeadRightOperand : 0));
  if (dead != 0) c.exe.note_dead_operands(op, dead);
}

bool is_arithmetic(ast::BinaryOperator op) {
  auto n = static_cast<uint8_t>(op);
  return n >= static_cast<uint8_t>(ast::BinaryOperator::Addition) &&
         n <= static_cast<uint8_t>(ast::BinaryOperator::BitwiseAnd) && op != ast::BinaryOperator::Exponential;
}

bool is_string_part(const ast::Expression& e) {
  const ast::Expression& x = without_parentheses(e);
  return x.tag == ex::StringLiteral || x.tag == ex::TemplateLiteral;
}

// Whether `left` is a binding in a stack slot that `right` never writes.
std::optional<uint32_t> stack_slot_unwritten_in(CompileContext& c, const ast::Expression& left,
                                                const ast::Expression& right) {
  if (left.tag != ex::Identifier) return std::nullopt;
  auto rid = jyr_syntax::from_cell(left.as<ast::IdentifierReference>()->reference_id);
  if (!rid) return std::nullopt;
  uint32_t sym = c.scoping.get_reference(*rid).symbol_id;
  if (sym == kNoId) return std::nullopt;
  const StackBinding* b = c.stack_binding_of(sym, StackBindingKind::Symbol);
  if (!b) return std::nullopt;
  auto emplaced = c.write_spans.try_emplace(sym);
  std::vector<std::pair<uint32_t, uint32_t>>& spans = emplaced.first->second;
  if (emplaced.second) {
    c.scoping.for_each_resolved_reference(sym, [&](uint32_t r) {
      const auto& ref = c.scoping.get_reference(r);
      if (ref.flags & jyr_syntax::reference_flags::Write) {
        jyr_span::Span s = c.nodes.get_node(ref.node_id).node->span;
        spans.emplace_back(s.start, s.end);
      }
    });
    std::sort(spans.begin(), spans.end());
  }
  jyr_span::Span r = ast::span_of(right);
  auto it = std::lower_bound(spans.begin(), spans.end(), std::make_pair(r.start, uint32_t{0}));
  for (; it != spans.end() && it->first <= r.end; ++it)
    if (it->second <= r.end) return std::nullopt;
  return b->slot;
}

// `slot op R` through the fused forms; `right_dead` when R holds a dead temporary.
void add_apply_binary_operator_to_index(CompileContext& c, uint32_t slot, I plain, bool right_dead) {
  auto code = *operator_code_of(plain);
  auto& x = c.exe;
  uint16_t word = operator_word(code, static_cast<uint16_t>(slot), false);
  if (x.recent_instruction_is(0, I::StoreConstant)) {
    uint16_t k = read_u16(x.bytes().data() + x.size() - 2);
    x.truncate_to(x.size() - 3, 1);
    x.add_apply_binary_operator_to_index_with_constant(code, static_cast<uint16_t>(slot), k);
    return;
  }
  if (x.recent_instruction_is(0, I::LoadFromIndexStoreConstant)) {
    uint16_t i = read_u16(x.bytes().data() + x.size() - 4);
    uint16_t k = read_u16(x.bytes().data() + x.size() - 2);
    x.truncate_to(x.size() - 5, 1);
    x.add_instruction_with_immediate(I::LoadFromIndex, i);
    x.add_apply_binary_operator_to_index_with_constant(code, static_cast<uint16_t>(slot), k);
    return;
  }
  if (x.recent_instruction_is(0, I::GetValueFromIndex)) {
    uint16_t j = read_u16(x.bytes().data() + x.size() - 2);
    x.truncate_to(x.size() - 3, 1);
    x.add_instruction_with_two_immediates(I::LoadFromIndexGetFromIndex, slot, j);
    x.add_instruction(plain);
    return;
  }
  x.keep_dead_operands();
  x.add_instruction_with_two_immediates(I::ApplyBinaryOperatorToIndexWithResult, word,
                                        right_dead ? kDeadRightOperand : 0);
}

// A `+` chain with a string part becomes one ConcatStrings; nullopt: not this form.
std::optional<Output> compile_string_concatenation(CompileContext& c, const ast::BinaryExpression& top) {
  // A chain needs two additions at least (below, fewer than two nodes from the start give none):
  // a lone `a + b`, most additions, is told at once.
  if (const ast::Expression& l = without_parentheses(top.left);
      l.tag != ex::BinaryExpression || l.as<ast::BinaryExpression>()->operator_ != ast::BinaryOperator::Addition)
    return std::nullopt;
  zw::SmallVector<const ast::BinaryExpression*, 8> nodes;  // outermost first
  const ast::BinaryExpression* at = &top;
  for (;;) {
    nodes.push_back(at);
    const ast::Expression& l = without_parentheses(at->left);
    if (l.tag != ex::BinaryExpression || l.as<ast::BinaryExpression>()->operator_ != ast::BinaryOperator::Addition)
      break;
    at = l.as<ast::BinaryExpression>();
  }
  std::reverse(nodes.begin(), nodes.end());  // innermost first
  size_t start = 0;
  const ast::Expression* first = &nodes[0]->left;
  if (!is_string_part(*first)) {
    size_t j = 0;
    while (j < nodes.size() && !is_string_part(nodes[j]->right)) ++j;
    if (j == nodes.size()) return std::nullopt;
    start = j + 1;
    first = nullptr;
  }
  if (nodes.size() - start < 2) return std::nullopt;
  // The first part: the innermost left operand, or the subtree up to the first string.
  if (first) {
    if (compile_expression_get_value(c, *first)) return Output::throws();
  } else {
    const ast::BinaryExpression* upto = nodes[start - 1];
    // Compile `upto` with the general form (its own chain holds no string before its right end).
    ast::Expression e(ex::BinaryExpression, const_cast<ast::BinaryExpression*>(upto));
    if (compile_expression_get_value(c, e)) return Output::throws();
  }
  c.add(I::Load);
  c.note_stack_value();
  uint32_t parts = 1;
  for (size_t k = start; k < nodes.size(); ++k) {
    if (compile_expression_get_value(c, nodes[k]->right)) {
      drop_counted(c, parts);
      return Output::throws();
    }
    if (!is_string_part(nodes[k]->right)) c.add(I::ToStringOperand);
    c.add(I::Load);
    c.note_stack_value();
    ++parts;
  }
  drop_counted(c, parts);
  c.exe.add_instruction_with_immediate(I::ConcatStrings, parts);
  return Output::value();
}

[[gnu::noinline]] Output compile_binary(CompileContext& c, const ast::BinaryExpression& top) {
  if (top.operator_ == ast::BinaryOperator::Addition) {
    if (auto concat = compile_string_concatenation(c, top)) return *concat;
  }
  // The left spine of nested binary expressions, compiled innermost first.
  auto spine = left_spine(top, ex::BinaryExpression, [](const ast::BinaryExpression& n) -> const ast::Expression& {
    return n.left;
  });
  const ast::BinaryExpression& inner = *spine.back();
  // The innermost operator's left operand; every operator after it finds the value of the one
  // before it in the result register (a plain value: no read, and it does not throw). The
  // answer is that value too, made in the caller's record rather than copied there.
  const Output first = compile_expression(c, inner.left);
  for (size_t i = spine.size(); i-- > 0;) {
    const ast::BinaryExpression& b = *spine[i];
    if (i + 1 == spine.size()) {
      if (first.always_throws()) return first;
      // Left operand in a stack slot, right operand not a literal, an arithmetic operator.
      if (first.tag == OutputTag::StackSlot && first.slot <= kMaxOperatorIndex && !is_literal(b.right) &&
          is_arithmetic(b.operator_)) {
        auto slot = stack_slot_unwritten_in(c, b.left, b.right);
        if (slot && *slot == first.slot) {
          if (compile_expression_get_value(c, b.right)) return Output::throws();
          add_apply_binary_operator_to_index(c, *slot, kBinaryInstruction[static_cast<uint8_t>(b.operator_)],
                                             is_dead_temporary(b.right));
          continue;
        }
      }
      if (get_value(c, first)) return Output::throws();
    }
    c.add(I::Load);
    c.note_stack_value();
    bool t = compile_expression_get_value(c, b.right);
    c.forget_stack_value();
    if (t) return Output::throws();
    emit_binary_of(c, b);
  }
  return Output::value();
}

Output compile_unary(CompileContext& c, const ast::UnaryExpression& u) {
  const ast::Expression& arg = without_parentheses(u.argument);
  switch (u.operator_) {
    case ast::UnaryOperator::UnaryPlus:
      if (arg.tag == ex::NumericLiteral) {
        compile_numeric(c, arg.as<ast::NumericLiteral>()->value);
        return Output::value();
      }
      if (compile_expression_get_value(c, u.argument)) return Output::throws();
      c.add(I::ToNumber);
      return Output::value();
    case ast::UnaryOperator::UnaryNegation:
      if (arg.tag == ex::NumericLiteral) {
        compile_numeric(c, -arg.as<ast::NumericLiteral>()->value);
        return Output::value();
      }
      if (compile_expression_get_value(c, u.argument)) return Output::throws();
      c.add(I::UnaryMinus);
      return Output::value();
    case ast::UnaryOperator::LogicalNot:
    case ast::UnaryOperator::BitwiseNot:
      if (compile_expression_get_value(c, u.argument)) return Output::throws();
      c.add(u.operator_ == ast::UnaryOperator::LogicalNot ? I::LogicalNot : I::BitwiseNot);
      return Output::value();
    case ast::UnaryOperator::Typeof: {
      Output p = compile_expression(c, u.argument);
      switch (p.tag) {
        case OutputTag::Throws: return p;
        case OutputTag::StackSlot:
        case OutputTag::ReadBeforeInitialization:
          if (get_value(c, p)) return Output::throws();
          break;
        case OutputTag::BindingAtSite:
          c.exe.add_instruction_with_identifier_and_site(I::ResolveBindingAtSite, p.name, p.site);
          break;
        case OutputTag::GlobalAtSite:
          c.exe.add_instruction_with_identifier_and_site(I::ResolveGlobalAtSite, p.name, p.site);
          break;
        default: break;
      }
      c.add(I::Typeof);
      return Output::value();
    }
    case ast::UnaryOperator::Void:
      if (!is_literal(u.argument) && compile_expression_get_value(c, u.argument)) return Output::throws();
      store_constant(c, Value::undefined());
      return Output::value();
    case ast::UnaryOperator::Delete: {
      Output p = compile_expression(c, u.argument);
      switch (p.tag) {
        case OutputTag::Throws: return p;
        case OutputTag::Value: return store_constant(c, Value::boolean(true));
        case OutputTag::StackSlot: return store_constant(c, Value::boolean(false));
        case OutputTag::BindingAtSite:
          c.exe.add_instruction_with_identifier_and_site(I::ResolveBindingAtSite, p.name, p.site);
          break;
        case OutputTag::GlobalAtSite:
          c.exe.add_instruction_with_identifier_and_site(I::ResolveGlobalAtSite, p.name, p.site);
          break;
        case OutputTag::ReadBeforeInitialization: get_value(c, p); return Output::throws();
        default: break;
      }
      c.add(I::Delete);
      return Output::value();
    }
  }
  return Output::value();
}

bool same_constant(const Output& a, const Output& b) {
  return a.constant && b.constant && a.constant->raw() == b.constant->raw();
}

// `a || b || ...` and the like: the left spine of logical expressions, innermost first.
Output compile_logical(CompileContext& c, const ast::LogicalExpression& top) {
  auto spine = left_spine(top, ex::LogicalExpression, [](const ast::LogicalExpression& n) -> const ast::Expression& {
    return n.left;
  });
  Output left = compile_expression(c, spine.back()->left);
  if (left.always_throws() || get_value(c, left)) {
    left = Output::throws();
    return left;
  }
  left = Output::value(left.constant);
  for (size_t i = spine.size(); i-- > 0;) {
    const ast::LogicalExpression& l = *spine[i];
    I jump = l.operator_ == ast::LogicalOperator::Or    ? I::JumpIfTrueKeep
             : l.operator_ == ast::LogicalOperator::And ? I::JumpIfNotKeep
                                                         : I::JumpIfNotNullishKeep;
    JumpSlot j = c.exe.add_instruction_with_jump_slot(jump);
    Output right = compile_expression(c, l.right);
    bool right_throws = right.always_throws() || get_value(c, right);
    c.exe.set_jump_target_here(j);
    if (right_throws) continue;  // the left value is the result
    left = Output::value(same_constant(left, right) ? left.constant : std::nullopt);
  }
  return left;
}

Output compile_conditional(CompileContext& c, const ast::ConditionalExpression& e) {
  auto jumps = compile_condition_jumps(c, e.test, false);
  if (!jumps) return Output::throws();
  Output a = compile_expression(c, e.consequent);
  bool a_throws = a.always_throws() || get_value(c, a);
  std::optional<JumpSlot> skip;
  if (!a_throws) skip = c.exe.add_instruction_with_jump_slot(I::Jump);
  c.set_jumps_here(*jumps);
  Output b = compile_expression(c, e.alternate);
  bool b_throws = b.always_throws() || get_value(c, b);
  if (skip) c.exe.set_jump_target_here(*skip);
  if (a_throws && b_throws) return Output::throws();
  if (a_throws) return Output::value(b.constant);
  if (b_throws) return Output::value(a.constant);
  return Output::value(same_constant(a, b) ? a.constant : std::nullopt);
}

Output compile_sequence(CompileContext& c, const ast::SequenceExpression& s) {
  for (uint32_t i = 0; i + 1 < s.expressions.size(); ++i) {
    if (is_literal(s.expressions[i])) continue;
    if (compile_expression_get_value(c, s.expressions[i])) return Output::throws();
  }
  Output last = compile_expression(c, s.expressions.back());
  if (last.always_throws() || get_value(c, last)) return Output::throws();
  return Output::value(last.constant);
}

// --- Assignment and update --------------------------------------------------------------------------

// The place of a simple assignment target.
Output compile_simple_target(CompileContext& c, const ast::AnyNode& target) {
  switch (target.tag) {
    case ast::target::AssignmentTargetIdentifier:
      return compile_identifier(c, *target.as<ast::IdentifierReference>());
    case ast::target::StaticMemberExpression:
    case ast::target::ComputedMemberExpression: {
      ast::Expression e(target.tag, target.node);
      return compile_access_chain(c, e);
    }
    case ast::target::CallExpression: {
      // A call where sloppy code may write a target (web compatibility): the call is made, then
      // the assignment throws.
      if (compile_expression_get_value(c, ast::Expression(target.tag, target.node))) return Output::throws();
      emit_throw_error(c, "Invalid left-hand side in assignment", ThrowErrorKind::ReferenceError);
      return Output::throws();
    }
    case ast::target::PrivateFieldExpression: return compile_expression(c, ast::Expression(target.tag, target.node));
    default:
      c.unbuilt("destructuring and private assignment targets");
      return Output::throws();
  }
}

bool is_reference_place(const Output& p) {
  return p.tag == OutputTag::Reference || p.tag == OutputTag::ReferenceAtSite || p.tag == OutputTag::CachedReference ||
         p.tag == OutputTag::PropertyReference;
}

constexpr ast::BinaryOperator kCompoundOperator[] = {
    ast::BinaryOperator::Addition,       ast::BinaryOperator::Addition,   ast::BinaryOperator::Subtraction,
    ast::BinaryOperator::Multiplication, ast::BinaryOperator::Division,   ast::BinaryOperator::Remainder,
    ast::BinaryOperator::Exponential,    ast::BinaryOperator::ShiftLeft,  ast::BinaryOperator::ShiftRight,
    ast::BinaryOperator::ShiftRightZeroFill, ast::BinaryOperator::BitwiseOR, ast::BinaryOperator::BitwiseXOR,
    ast::BinaryOperator::BitwiseAnd,
};

// Writes the result register into the place; when the value is needed it is read back from a
// slot or site, or kept by a copy on the value stack around the write.
bool put_keeping_value(CompileContext& c, const Output& place, bool value_needed) {
  if (!value_needed) return put_value(c, place);
  if (place.tag == OutputTag::StackSlot || (place.tag == OutputTag::BindingAtSite && place.assignable)) {
    if (put_value(c, place)) return true;
    if (place.tag == OutputTag::StackSlot)
      c.exe.add_instruction_with_immediate(I::GetValueFromIndex, place.slot);
    else
      c.exe.add_instruction_with_identifier_and_site(I::GetBindingAtSite, place.name, place.site);
    return false;
  }
  c.add(I::LoadCopy);
  c.note_stack_value();
  bool t = put_value(c, place);
  if (t) {
    c.forget_stack_value();
    return true;
  }
  c.store_stack_value();
  return false;
}

}  // namespace

Output compile_simple_assignment_target(CompileContext& c, const ast::AnyNode& target) {
  return compile_simple_target(c, target);
}

namespace {

// The store shapes of `o.name = v` and `o[k] = v` whose value is not needed: the base (and key)
// stay on the value stack, not in a reference pushed around the right-hand side. `o.name = v`
// writes with PutPropertyWithCache, or PutIndexPropertyWithCache when o is a stack slot that v
// never writes; `o[k] = v` with PutValueWithExpressionKey, which converts the key when it
// writes, as PutValue of the reference would. None: the general form. Value: the assignment's
// value, its known constant put in `constant` (a kind and a constant rather than an optional
// output: the output is then made once, in the caller's record).
enum class MemberStore : uint8_t { None, Throws, Value };
MemberStore compile_member_store(CompileContext& c, const ast::AssignmentExpression& a, KnownConstant& constant) {
  if (a.left.tag == ast::target::StaticMemberExpression) {
    const auto& m = *a.left.as<ast::StaticMemberExpression>();
    if (m.optional || m.object.tag == ex::Super) return MemberStore::None;
    const CompileContext::PropertyName property = c.property_name(m.property.name.text);
    const Value name = property.string;
    if (!constant_has_short_index(c, name)) return MemberStore::None;
    Output object = compile_expression(c, m.object);
    if (object.always_throws()) return MemberStore::Throws;
    const uint32_t cache = c.cache_of_key(property.key);
    if (object.tag == OutputTag::StackSlot) {
      if (std::optional<uint32_t> slot = stack_slot_unwritten_in(c, m.object, a.right); slot && *slot == object.slot) {
        Output value = compile_expression(c, a.right);
        if (value.always_throws() || get_value(c, value)) return MemberStore::Throws;
        c.exe.add_put_index_property_with_cache(name, cache, *slot);
        constant = value.constant;
        return MemberStore::Value;
      }
    }
    if (get_value(c, object)) return MemberStore::Throws;
    c.add(I::Load);
    c.note_stack_value();
    Output value = compile_expression(c, a.right);
    const bool throws = value.always_throws() || get_value(c, value);
    c.forget_stack_value();
    if (throws) return MemberStore::Throws;
    c.exe.add_instruction_with_identifier_and_cache(I::PutPropertyWithCache, name, cache);
    constant = value.constant;
    return MemberStore::Value;
  }
  if (a.left.tag == ast::target::ComputedMemberExpression) {
    const auto& m = *a.left.as<ast::ComputedMemberExpression>();
    if (m.optional || m.object.tag == ex::Super || is_literal(m.expression)) return MemberStore::None;
    if (compile_expression_get_value(c, m.object)) return MemberStore::Throws;
    c.add(I::Load);
    c.note_stack_value();
    bool throws = compile_expression_get_value(c, m.expression);
    if (!throws) {
      c.add(I::Load);
      c.note_stack_value();
      Output value = compile_expression(c, a.right);
      throws = value.always_throws() || get_value(c, value);
      c.forget_stack_value();
      c.forget_stack_value();
      if (throws) return MemberStore::Throws;
      c.exe.keep_dead_operands();
      c.add(I::PutValueWithExpressionKey);
      constant = value.constant;
      return MemberStore::Value;
    }
    c.forget_stack_value();
    return MemberStore::Throws;
  }
  return MemberStore::None;
}

}  // namespace

Output compile_assignment(CompileContext& c, const ast::AssignmentExpression& a, bool value_needed) {
  using AO = ast::AssignmentOperator;
  if (!value_needed && a.operator_ == AO::Assign && !c.optional_chain_exits) {
    KnownConstant constant;
    const MemberStore stored = compile_member_store(c, a, constant);
    if (stored == MemberStore::Throws) return Output::throws();
    if (stored == MemberStore::Value) return Output::value(constant);
  }
  if (a.left.tag == ast::target::ArrayAssignmentTarget || a.left.tag == ast::target::ObjectAssignmentTarget) {
    // Destructuring: the assigned value stays on the value stack while the pattern runs.
    if (a.operator_ != AO::Assign) engine_fault("assignment compiler: a compound assignment to a pattern reached the compiler");
    // `[a, b] = [b, a];`: no Array is needed when the value goes unused.
    if (const ast::ArrayExpression* literal = plain_array_literal(a.right);
        literal && !value_needed && a.left.tag == ast::target::ArrayAssignmentTarget) {
      return compile_array_target_with_literal(c, a.left, *literal) ? Output::throws() : Output::value();
    }
    Output value = compile_expression(c, a.right);
    if (value.always_throws() || get_value(c, value)) return Output::throws();
    c.add(I::LoadCopy);
    c.note_stack_value();
    if (compile_pattern_target(c, a.left)) {
      c.forget_stack_value();
      return Output::throws();
    }
    c.store_stack_value();
    return Output::value(value.constant);
  }
  Output place = compile_simple_target(c, a.left);
  if (place.always_throws()) return place;
  const bool reference = is_reference_place(place);
  // NamedEvaluation: an anonymous function or class assigned to an identifier takes its name;
  // a parenthesized identifier ((x) = function () {}) is no such target, and the assignment then
  // starts before the identifier.
  const bool named = a.left.tag == ast::target::AssignmentTargetIdentifier &&
                     a.left.as<ast::IdentifierReference>()->span.start == a.span.start &&
                     is_anonymous_function_definition(a.right);
  if (a.operator_ == AO::Assign) {
    bool push = reference && !is_literal(a.right);
    if (push) c.add(I::PushReference);
    if (named) {
      c.exe.add_instruction_with_constant(I::StoreConstant, c.string(a.left.as<ast::IdentifierReference>()->name.text));
      c.name_source = 0;
    }
    const bool throws = compile_expression_get_value(c, a.right);
    c.name_source = 2;
    if (throws) return Output::throws();
    if (push) {
      c.exe.keep_dead_operands();
      c.add(I::PopReference);
    }
    return put_keeping_value(c, place, value_needed) ? Output::throws() : Output::value();
  }
  const auto op = static_cast<uint8_t>(a.operator_);
  if (a.operator_ == AO::LogicalOr || a.operator_ == AO::LogicalAnd || a.operator_ == AO::LogicalNullish) {
    if (get_value_keep_reference(c, place)) return Output::throws();
    I jump = a.operator_ == AO::LogicalOr ? I::JumpIfTrueKeep : a.operator_ == AO::LogicalAnd ? I::JumpIfNotKeep
                                                                                               : I::JumpIfNotNullishKeep;
    JumpSlot j = c.exe.add_instruction_with_jump_slot(jump);
    if (reference) c.add(I::PushReference);
    if (named) {
      c.exe.add_instruction_with_constant(I::StoreConstant, c.string(a.left.as<ast::IdentifierReference>()->name.text));
      c.name_source = 0;
    }
    bool t = compile_expression_get_value(c, a.right);
    c.name_source = 2;
    if (!t && reference) c.add(I::PopReference);
    // The assigned value is the expression's value, as the kept left value is when it jumps.
    if (!t) t = put_keeping_value(c, place, value_needed);
    c.exe.set_jump_target_here(j);
    (void)t;
    return Output::value();
  }
  // Compound assignment: read keeping the reference, the operator, write.
  if (get_value_keep_reference(c, place)) return Output::throws();
  if (reference) c.add(I::PushReference);
  c.add(I::Load);
  c.note_stack_value();
  bool t = compile_expression_get_value(c, a.right);
  c.forget_stack_value();
  if (t) return Output::throws();
  emit_binary(c, kCompoundOperator[op]);
  // The read value is still held where it was read from; a fresh right operand is dead.
  if (is_dead_temporary(a.right))
    c.exe.note_dead_operands(kBinaryInstruction[static_cast<uint8_t>(kCompoundOperator[op])], kDeadRightOperand);
  if (reference) {
    c.exe.keep_dead_operands();
    c.add(I::PopReference);
  }
  return put_keeping_value(c, place, value_needed) ? Output::throws() : Output::value();
}

Output compile_update(CompileContext& c, const ast::UpdateExpression& u, bool value_needed) {
  const bool dec = u.operator_ == ast::UpdateOperator::Decrement;
  Output p = compile_simple_target(c, u.argument);
  if (p.always_throws()) return p;
  if (p.tag == OutputTag::StackSlot && p.assignable) {
    if (value_needed && p.slot <= kMaxStepIndex) {
      uint16_t word = static_cast<uint16_t>(p.slot | (dec ? 0x2000 : 0) | (u.prefix ? 0x4000 : 0x8000));
      c.exe.add_instruction_with_immediate(I::StepIndex, word);
      return Output::value();
    }
    if (!value_needed) {
      c.exe.add_instruction_with_immediate(dec ? I::DecrementIndex : I::IncrementIndex, p.slot);
      return Output::value();
    }
  }
  if (p.tag == OutputTag::GlobalAtSite) p.lexical = true;
  if (get_value_keep_reference(c, p)) return Output::throws();
  if (p.tag == OutputTag::PropertyReference && p.key) {
    uint16_t mode = static_cast<uint16_t>((dec ? 1 : 0) + (value_needed ? (u.prefix ? 2 : 4) : 0));
    c.exe.add_instruction_with_cache(I::StepValueWithCache, c.cache_of_key(p.key));
    c.exe.add_index_operand(mode);
    return Output::value();
  }
  c.add(I::ToNumeric);
  I step = dec ? I::Decrement : I::Increment;
  if (!value_needed) {
    c.add(step);
    return put_value(c, p) ? Output::throws() : Output::value();
  }
  if (!u.prefix) {
    c.add(I::LoadCopy);
    c.note_stack_value();
    c.add(step);
  } else {
    c.add(step);
    c.add(I::LoadCopy);
    c.note_stack_value();
  }
  bool t = put_value(c, p);
  c.store_stack_value();
  return t ? Output::throws() : Output::value();
}

// --- Dispatch ---------------------------------------------------------------------------------------

namespace {

[[gnu::noinline]] Output nesting_too_deep(CompileContext& c) {
  c.record_too_deep();
  return Output::throws();
}

// compile_expression's switch over the other kinds. Out of line: the cases it inlines keep
// registers and a frame that the entry's common kinds (names, member accesses and calls, each a
// tail call from there) then do without.
[[gnu::noinline]] Output compile_expression_node(CompileContext& c, const ast::Expression& e) {
  switch (e.tag) {
    case ex::BooleanLiteral: return store_constant(c, Value::boolean(e.as<ast::BooleanLiteral>()->value));
    case ex::NullLiteral: return store_constant(c, Value::null());
    case ex::NumericLiteral: return compile_numeric(c, e.as<ast::NumericLiteral>()->value);
    case ex::StringLiteral: {
      const auto* s = e.as<ast::StringLiteral>();
      return store_constant(c, create_string_literal(c, s->value, s->lone_surrogates));
    }
    case ex::BigIntLiteral: return compile_bigint(c, *e.as<ast::BigIntLiteral>());
    case ex::Identifier: return compile_identifier(c, *e.as<ast::IdentifierReference>());
    case ex::ThisExpression: c.add(I::ResolveThisBinding); return Output::value();
    case ex::ParenthesizedExpression: return compile_expression(c, e.as<ast::ParenthesizedExpression>()->expression);
    case ex::StaticMemberExpression:
    case ex::ComputedMemberExpression:
    case ex::PrivateFieldExpression: return compile_access_chain(c, e);
    case ex::CallExpression: return compile_access_chain(c, e);
    case ex::NewExpression: return compile_new(c, *e.as<ast::NewExpression>());
    case ex::UnaryExpression: return compile_unary(c, *e.as<ast::UnaryExpression>());
    case ex::BinaryExpression: return compile_binary(c, *e.as<ast::BinaryExpression>());
    case ex::LogicalExpression: return compile_logical(c, *e.as<ast::LogicalExpression>());
    case ex::ConditionalExpression: return compile_conditional(c, *e.as<ast::ConditionalExpression>());
    case ex::SequenceExpression: return compile_sequence(c, *e.as<ast::SequenceExpression>());
    case ex::AssignmentExpression: return compile_assignment(c, *e.as<ast::AssignmentExpression>(), true);
    case ex::UpdateExpression: return compile_update(c, *e.as<ast::UpdateExpression>(), true);
    case ex::MetaProperty: {
      const auto* m = e.as<ast::MetaProperty>();
      if (m->meta.name == "new" && c.new_target_undefined) {
        c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
        return Output::value();
      }
      c.add(m->meta.name == "new" ? I::GetNewTarget : I::ImportMeta);
      return Output::value();
    }
    case ex::ImportExpression: return compile_import_call(c, *e.as<ast::ImportExpression>());
    case ex::V8IntrinsicExpression:
      c.refuse("V8 intrinsic expressions are not supported");
      return store_constant(c, Value::undefined());
    case ex::RegExpLiteral: return compile_regexp(c, *e.as<ast::RegExpLiteral>());
    case ex::TemplateLiteral: return compile_template_literal(c, *e.as<ast::TemplateLiteral>());
    case ex::TaggedTemplateExpression: return compile_access_chain(c, e);
    case ex::ArrayExpression: return compile_array_literal(c, *e.as<ast::ArrayExpression>());
    case ex::ObjectExpression: return compile_object_literal(c, *e.as<ast::ObjectExpression>());
    case ex::AwaitExpression: return compile_await(c, *e.as<ast::AwaitExpression>());
    case ex::YieldExpression: return compile_yield(c, *e.as<ast::YieldExpression>());
    case ex::FunctionExpression: return compile_function_expression(c, *e.as<ast::Function>());
    case ex::ArrowFunctionExpression: return compile_arrow_function(c, *e.as<ast::ArrowFunctionExpression>());
    case ex::ClassExpression: return compile_class(c, *e.as<ast::Class>()) ? Output::throws() : Output::value();
    case ex::ChainExpression: return compile_chain(c, *e.as<ast::ChainExpression>());
    case ex::PrivateInExpression: {
      // #p in o: a private reference on the right operand's value, then the private test.
      const auto* p = e.as<ast::PrivateInExpression>();
      if (compile_expression_get_value(c, p->right)) return Output::throws();
      c.exe.add_instruction_with_identifier(I::MakePrivateReference, c.string(p->left.name.text));
      c.add(I::HasPrivateElement);
      return Output::value();
    }
    default: c.unbuilt("this expression"); return Output::throws();
  }
}

}  // namespace

Output compile_expression(CompileContext& c, const ast::Expression& e) {
  if (c.budget.exhausted()) [[unlikely]]
    return nesting_too_deep(c);
  // Names are about half of all expressions and member accesses and calls most of the rest: they
  // take a direct call before the switch, whose jump target changes from node to node.
  if (e.tag == ex::Identifier) return compile_identifier(c, *e.as<ast::IdentifierReference>());
  if (e.tag == ex::StaticMemberExpression || e.tag == ex::CallExpression) return compile_access_chain(c, e);
  if (e.tag == ex::BinaryExpression) return compile_binary(c, *e.as<ast::BinaryExpression>());
  return compile_expression_node(c, e);
}

namespace {

// The value of a name no scope declares, read in global code whose chain up to the program scope
// is static: compile_identifier's GlobalAtSite place followed by get_value, without building the
// place. False (nothing done) for every other reference, and when the sites are exhausted.
bool get_global_value_at_site(CompileContext& c, const ast::IdentifierReference& id) {
  if (!c.global_code) return false;
  auto rid = jyr_syntax::from_cell(id.reference_id);
  if (!rid) return false;
  const jyr_semantic::Reference& ref = c.scoping.get_reference(*rid);
  if (ref.symbol_id != kNoId || ref.name == kNoId) return false;
  const std::string_view text = id.name.text;
  if (text == "arguments" || !c.scope_chain_is_static(ref.node_id, 0)) return false;
  const Value name = c.name_string(ref.name);
  const uint32_t site = c.exe.new_site_or_none();
  if (site == ExecutableContext::kNoSite) return false;
  // A failing read (a ReferenceError) points at the name.
  c.exe.note_expression_position(id.span.start);
  get_global_at_site(c, text, name, site);
  c.exe.end_expression_position();
  return true;
}

}  // namespace

namespace {

// The value of a name. Global names are most of the reads of a script: they skip the place
// (compile_expression's depth test comes first, as there).
[[gnu::noinline]] bool identifier_value(CompileContext& c, const ast::IdentifierReference& id) {
  if (c.too_deep()) return true;
  if (get_global_value_at_site(c, id)) return false;
  return get_value(c, compile_identifier(c, id));
}

// The value of an optional chain's link, and the jump out of the chain when it is null or
// undefined.
[[gnu::noinline]] bool optional_link_value(CompileContext& c, const ast::Expression& e) {
  if (compile_expression_get_value(c, e)) return true;
  if (!c.optional_chain_exits) engine_fault("optional chain compiler: a ?. test outside an optional chain");
  c.add(I::LoadCopy);
  c.add(I::IsNullOrUndefined);
  c.optional_chain_exits->push_back(c.exe.add_instruction_with_jump_slot(I::JumpIfTrue));
  return false;
}

}  // namespace

// The common path holds only the place of a non-name expression: the name and optional-link
// paths, which keep more, are calls of their own.
bool compile_expression_get_value(CompileContext& c, const ast::Expression& e, bool optional) {
  if (optional) [[unlikely]]
    return optional_link_value(c, e);
  if (e.tag == ex::Identifier) return identifier_value(c, *e.as<ast::IdentifierReference>());
  const Output o = compile_expression(c, e);
  return o.always_throws() || get_value(c, o);
}

bool compile_expression_for_effect(CompileContext& c, const ast::Expression& e0) {
  const ast::Expression& e = without_parentheses(e0);
  if (c.too_deep()) return true;
  if (e.tag == ex::AssignmentExpression)
    return compile_assignment(c, *e.as<ast::AssignmentExpression>(), false).always_throws();
  if (e.tag == ex::UpdateExpression) return compile_update(c, *e.as<ast::UpdateExpression>(), false).always_throws();
  if (e.tag == ex::SequenceExpression) {
    for (const ast::Expression& x : e.as<ast::SequenceExpression>()->expressions) {
      if (is_literal(x)) continue;
      if (compile_expression_for_effect(c, x)) return true;
    }
    return false;
  }
  return compile_expression_get_value(c, e);
}

std::optional<JumpList> compile_condition_jumps(CompileContext& c, const ast::Expression& test0, bool when) {
  const ast::Expression* t = &without_parentheses(test0);
  // 1. Logical not: the operand with the sense inverted.
  while (t->tag == ex::UnaryExpression && t->as<ast::UnaryExpression>()->operator_ == ast::UnaryOperator::LogicalNot) {
    when = !when;
    t = &without_parentheses(t->as<ast::UnaryExpression>()->argument);
  }
  if (c.too_deep()) return std::nullopt;
  // 2. || and &&. A left-deep chain (`a && b && ...`, in parentheses or not) is walked down its
  // left operands without recursion, then compiled from the innermost operator out. An operator's
  // left operand jumps on the operator's own short-circuit value (true for ||, false for &&):
  // when that is the sense asked for, its jumps are the result's too; otherwise they land after
  // the operator, where the right operand decides.
  auto is_jump_logical = [](const ast::Expression& e) {
    return e.tag == ex::LogicalExpression && e.as<ast::LogicalExpression>()->operator_ != ast::LogicalOperator::Coalesce;
  };
  if (is_jump_logical(*t)) {
    zw::SmallVector<const ast::LogicalExpression*, 8> spine;
    for (const ast::Expression* e = t; is_jump_logical(*e); e = &without_parentheses(spine.back()->left))
      spine.push_back(e->as<ast::LogicalExpression>());
    const auto is_or = [&](size_t i) { return spine[i]->operator_ == ast::LogicalOperator::Or; };
    std::optional<JumpList> left = compile_condition_jumps(c, spine.back()->left, is_or(spine.size() - 1));
    for (size_t i = spine.size(); i-- > 0;) {
      if (!left) return std::nullopt;
      const bool sense = i == 0 ? when : is_or(i - 1);
      auto right = compile_condition_jumps(c, spine[i]->right, sense);
      if (is_or(i) == sense) {
        if (right)
          for (JumpSlot j : *right) left->push_back(j);
      } else {
        c.set_jumps_here(*left);
        left = right ? std::move(*right) : JumpList{};
      }
    }
    return left;
  }
  // 3. Any other test: its value and one conditional jump (fused by the emitter).
  if (compile_expression_get_value(c, *t)) return std::nullopt;
  return JumpList{c.exe.add_instruction_with_jump_slot(when ? I::JumpIfTrue : I::JumpIfNot)};
}

}  // namespace vemla::bytecode
