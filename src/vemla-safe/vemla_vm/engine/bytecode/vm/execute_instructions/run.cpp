// Vm::run: the main loop. One fetch reads the opcode and its first operand word; `ip` is a local
// until an operation can observe it. The fast bound (min(limit - 8, end of code)) folds the work
// budget and the end of the code into one compare per instruction; crossing it takes the slow
// fetch, which polls the agent every 2048 instruction bytes or ends the run.
//
// Dispatch is one indirect jump through a table of handler labels (a switch where labels-as-values
// are not available); the common handlers are inline here, and only conversions, calls, property
// or binding misses and the out-of-line families leave the loop.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/resolution.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/listing.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/global_sites.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/accessor_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/bare_object_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/builtin_loops.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/direct_builtins.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operand_conversions.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/proxy_trap_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/default_constructor.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/element_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/super_property_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/frame_exits.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/functions.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/generator_frames.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/expression_bodies.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_binding_sites.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_property_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_property_writes.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/spread_batches.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operators.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/arguments_elements.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/keyed_named_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_writes.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/private_names.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/site_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/async_function_body.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/suspended_vm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

// The instructions handled inline in the loop below: one row per `VM_CASE(Name)` handler. A
// new inline handler is a row here and its case in the loop; every other opcode (the families)
// goes to the out-of-line table of cold_table.cpp. (A row without its case fails to compile; a
// case without its row leaves an unused label, an error in the warnings-as-errors build.)
#define VEMLA_VM_INLINE_INSTRUCTIONS(X) \
  X(Load) \
  X(LoadCopy) \
  X(Store) \
  X(StoreCopy) \
  X(StoreConstant) \
  X(StoreConstantWide) \
  X(LoadConstant) \
  X(LoadConstantWide) \
  X(PopStack) \
  X(LoadReplace) \
  X(LoadStoreSwap) \
  X(UpdateEmpty) \
  X(Swap) \
  X(Empty) \
  X(TruncateStack) \
  X(Debug) \
  X(Jump) \
  X(JumpIfNot) \
  X(JumpIfTrue) \
  X(JumpIfTrueKeep) \
  X(JumpIfNotKeep) \
  X(JumpIfNotNullishKeep) \
  X(JumpIfNotUndefinedKeep) \
  X(PushExceptionJumpTarget) \
  X(PopExceptionJumpTarget) \
  X(Throw) \
  X(ThrowError) \
  X(Return) \
  X(Yield) \
  X(YieldValue) \
  X(Await) \
  X(GetValueFromIndex) \
  X(PutValueToIndex) \
  X(LoadFromIndex) \
  X(LoadFromIndexStoreConstant) \
  X(LoadFromIndexGetFromIndex) \
  X(LoadFromIndexLoadFromIndex) \
  X(IncrementIndex) \
  X(DecrementIndex) \
  X(StepIndex) \
  X(ApplyBinaryOperatorWithConstant) \
  X(ApplyBinaryOperatorToIndexWithConstant) \
  X(ApplyBinaryOperatorToIndexWithResult) \
  X(ApplyBinaryOperatorReusingOperand) \
  X(ApplyBinaryOperatorAndMove) \
  X(ApplyBinaryOperatorToInt32) \
  X(ApplyAdditionBinaryOperator) \
  X(ApplySubtractionBinaryOperator) \
  X(ApplyMultiplicationBinaryOperator) \
  X(ApplyDivisionBinaryOperator) \
  X(ApplyRemainderBinaryOperator) \
  X(ApplyExponentialBinaryOperator) \
  X(ApplyShiftLeftBinaryOperator) \
  X(ApplyShiftRightBinaryOperator) \
  X(ApplyShiftRightZeroFillBinaryOperator) \
  X(ApplyBitwiseORBinaryOperator) \
  X(ApplyBitwiseXORBinaryOperator) \
  X(ApplyBitwiseAndBinaryOperator) \
  X(LessThan) \
  X(LessThanEquals) \
  X(GreaterThan) \
  X(GreaterThanEquals) \
  X(IsStrictlyEqual) \
  X(IsStrictlyEqualConstant) \
  X(IsLooselyEqual) \
  X(IsNullOrUndefined) \
  X(IsNull) \
  X(IsUndefined) \
  X(IsObject) \
  X(IsConstructor) \
  X(JumpIfNotLessThan) \
  X(JumpIfNotLessThanEquals) \
  X(JumpIfNotGreaterThan) \
  X(JumpIfNotGreaterThanEquals) \
  X(JumpIfLessThan) \
  X(JumpIfLessThanEquals) \
  X(JumpIfGreaterThan) \
  X(JumpIfGreaterThanEquals) \
  X(JumpIfNotStrictlyEqual) \
  X(JumpIfStrictlyEqual) \
  X(JumpIfNotLooselyEqual) \
  X(JumpIfLooselyEqual) \
  X(JumpIfIndexNotLessThanConstant) \
  X(JumpIfIndexNotLessThanIndex) \
  X(JumpIfIndexNotLessThanEqualsConstant) \
  X(JumpIfIndexNotLessThanEqualsIndex) \
  X(JumpIfIndexNotGreaterThanConstant) \
  X(JumpIfIndexNotGreaterThanIndex) \
  X(JumpIfIndexNotGreaterThanEqualsConstant) \
  X(JumpIfIndexNotGreaterThanEqualsIndex) \
  X(JumpIfIndexNotStrictlyEqualConstant) \
  X(JumpIfIndexNotStrictlyEqualIndex) \
  X(JumpIfIndexStrictlyEqualConstant) \
  X(JumpIfIndexStrictlyEqualIndex) \
  X(JumpIfIndexLessThanConstant) \
  X(JumpIfIndexLessThanIndex) \
  X(JumpIfIndexLessThanEqualsConstant) \
  X(JumpIfIndexLessThanEqualsIndex) \
  X(JumpIfIndexGreaterThanConstant) \
  X(JumpIfIndexGreaterThanIndex) \
  X(JumpIfIndexGreaterThanEqualsConstant) \
  X(JumpIfIndexGreaterThanEqualsIndex) \
  X(IncrementIndexJumpIfLessThanConstant) \
  X(IncrementIndexJumpIfLessThanIndex) \
  X(IncrementIndexJumpIfLessThanEqualsConstant) \
  X(IncrementIndexJumpIfLessThanEqualsIndex) \
  X(DecrementIndexJumpIfGreaterThanConstant) \
  X(DecrementIndexJumpIfGreaterThanIndex) \
  X(DecrementIndexJumpIfGreaterThanEqualsConstant) \
  X(DecrementIndexJumpIfGreaterThanEqualsIndex) \
  X(JumpIfResultComparesWithConstant) \
  X(JumpIfIndexNot) \
  X(JumpIfIndexTrue) \
  X(JumpToCase) \
  X(LogicalNot) \
  X(ToNumeric) \
  X(ToNumber) \
  X(UnaryMinus) \
  X(BitwiseNot) \
  X(Increment) \
  X(Decrement) \
  X(ToObject) \
  X(Typeof) \
  X(ConcatStrings) \
  X(ToStringOperand) \
  X(ToStringSubstitution) \
  X(HasProperty) \
  X(InstanceofOperator) \
  X(Delete) \
  X(ResolveBinding) \
  X(ResolveBindingWithCache) \
  X(GetValue) \
  X(GetValueWithCache) \
  X(GetValueKeepReference) \
  X(GetValueWithCacheKeepReference) \
  X(PutValue) \
  X(PutValueWithCache) \
  X(PushReference) \
  X(PopReference) \
  X(DropReference) \
  X(PushReferenceAndLoad) \
  X(CreateMutableBinding) \
  X(CreateImmutableBinding) \
  X(InitializeReferencedBinding) \
  X(EvaluatePropertyAccessWithIdentifierKey) \
  X(EvaluatePropertyAccessWithExpressionKey) \
  X(GetValueWithExpressionKey) \
  X(GetValueWithIndexKey) \
  X(PutValueWithExpressionKey) \
  X(GetPropertyWithCache) \
  X(GetPropertyWithCacheKeepReference) \
  X(LoadPropertyWithCachePushReference) \
  X(LoadPropertyWithCachePushThis) \
  X(GetThisPropertyWithCache) \
  X(GetThisPropertyWithCacheKeepReference) \
  X(GetIndexPropertyWithCache) \
  X(GetIndexPropertyWithCacheKeepReference) \
  X(LoadIndexPropertyWithCache) \
  X(LoadIndexPropertyWithCachePushThis) \
  X(GetKeptPropertyWithCache) \
  X(PutPropertyWithCache) \
  X(PutIndexPropertyWithCache) \
  X(StepValueWithCache) \
  X(ResolveThisBinding) \
  X(MakePrivateReference) \
  X(MakeSuperPropertyReferenceWithIdentifierKey) \
  X(ClassInitializePrivateValue) \
  X(GetIteratorSync) \
  X(IteratorStepValueOrUndefined) \
  X(IteratorClose) \
  X(IteratorPop) \
  X(ArrayCreate) \
  X(ArrayFromStack) \
  X(ArrayPush) \
  X(ResolveBindingAtSite) \
  X(ResolveGlobalAtSite) \
  X(CheckGlobalAtSite) \
  X(GetBindingAtSite) \
  X(GetGlobalAtSite) \
  X(LoadGlobalAtSite) \
  X(GetArgumentsLength) \
  X(GetArgumentWithKey) \
  X(LoadBindingAtSite) \
  X(GetBindingAtSiteOnce) \
  X(LoadBindingAtSiteOnce) \
  X(PutBindingAtSite) \
  X(PutGlobalAtSite) \
  X(PutBindingAtSiteAndGet) \
  X(PutValueAtSite) \
  X(EnterDeclarativeEnvironment) \
  X(EnterObjectEnvironment) \
  X(ExitDeclarativeEnvironment) \
  X(EvaluateCall) \
  X(PopReferenceAndEvaluateCall) \
  X(EvaluateCallOnThis) \
  X(EvaluateNew) \
  X(InstantiateOrdinaryFunctionExpression) \
  X(InstantiateArrowFunctionExpression)

// Dispatch: under GCC and clang, one indirect jump through a table of label addresses (no
// bounds check, one predictor entry per opcode); a switch otherwise, or when the build defines
// VEMLA_VM_SWITCH_DISPATCH.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(VEMLA_VM_SWITCH_DISPATCH)
#define VEMLA_VM_COMPUTED_GOTO 1
#define VM_CASE(name) \
  case Instruction::name: \
  vm_op_##name:
#define VM_DEFAULT_CASE \
  default: \
  vm_op_default:
#else
#define VEMLA_VM_COMPUTED_GOTO 0
#define VM_CASE(name) case Instruction::name:
#define VM_DEFAULT_CASE default:
#endif

// The loop's small helpers (its lambdas) are force-inlined into its one function, where they keep
// its position, budget and bound in registers. Under the sanitizers they are left to the inliner:
// there every memory access of an inlined copy carries its checks, and the optimizer's time on one
// function grows much faster than the function (a forced copy at each of a hundred sites made this
// file take minutes to compile); the checks are the same either way.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEMLA_VM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VEMLA_VM_SANITIZED 1
#endif
#endif
#ifdef VEMLA_VM_SANITIZED
#define VM_INLINE
#else
#define VM_INLINE __attribute__((always_inline))
#endif

namespace vemla::bytecode {

using operators::Relation;

namespace {

constexpr int64_t kBudget = 2048;

bool to_boolean(const Heap& heap, Value v) { return type_conversion::to_boolean(heap, v); }

// Every opcode byte's instruction length (0 for bytes that are no opcode): one byte load per
// fetch instead of a read through the instruction table's wide rows.
constexpr std::array<uint8_t, 256> kInstructionLengths = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    if (is_defined_opcode(static_cast<uint8_t>(b))) t[b] = static_cast<uint8_t>(length(static_cast<Instruction>(b)));
  }
  return t;
}();

// A keyed read and the Load after it (`GetValueWithExpressionKey`, `Load`), which the instruction
// that reads the element at once steps over together.
constexpr uint32_t kElementReadAndLoad = kInstructionLengths[byte(Instruction::GetValueWithExpressionKey)] +
                                         kInstructionLengths[byte(Instruction::Load)];

// The property key of an identifier name constant: an inline text that cannot be an integer key
// (its first character is no digit and no '-') is its own key word; others take the general rule.
using keyed_named_access::identifier_key;
using keyed_named_access::is_own_key_word;
// The same key as a reference's name word: an inline text that is its own key word as it is.
Value identifier_key_word(const Heap& heap, Value text) {
  return is_own_key_word(text) ? text : Value::from_raw(identifier_key(heap, text).raw());
}

// The key "length" as its constant word.
const Value kLengthWord = *Value::try_from_str("length");

// The relation of a compare-and-jump opcode family member.
Relation relation_of(unsigned k) { return static_cast<Relation>(k & 3); }

// A slot compare-and-jump family member on two Numbers, by its group (the member's offset in the
// family / 2): the step applied to the slot first, and the outcomes that jump (bit 0 less,
// bit 1 equal, bit 2 greater, bit 3 unordered: a NaN, which no relation holds for).
struct IndexCompareRow {
  int8_t step;
  uint8_t jump_on;
};
constexpr uint8_t kLess = 1, kEqual = 2, kGreater = 4, kUnordered = 8;
constexpr IndexCompareRow kIndexCompareRows[14] = {
    {0, kEqual | kGreater | kUnordered},  // JumpIfIndexNotLessThan
    {0, kGreater | kUnordered},           // JumpIfIndexNotLessThanEquals
    {0, kLess | kEqual | kUnordered},     // JumpIfIndexNotGreaterThan
    {0, kLess | kUnordered},              // JumpIfIndexNotGreaterThanEquals
    {0, kLess | kGreater | kUnordered},   // JumpIfIndexNotStrictlyEqual
    {0, kEqual},                    // JumpIfIndexStrictlyEqual
    {0, kLess},                     // JumpIfIndexLessThan
    {0, kLess | kEqual},            // JumpIfIndexLessThanEquals
    {0, kGreater},                  // JumpIfIndexGreaterThan
    {0, kEqual | kGreater},         // JumpIfIndexGreaterThanEquals
    {1, kLess},                     // IncrementIndexJumpIfLessThan
    {1, kLess | kEqual},            // IncrementIndexJumpIfLessThanEquals
    {-1, kGreater},                 // DecrementIndexJumpIfGreaterThan
    {-1, kEqual | kGreater},        // DecrementIndexJumpIfGreaterThanEquals
};
// Whether `v` is null or undefined: a value is strictly equal to either exactly when its tag is
// the same.
bool is_null_or_undefined_word(Value v) { return v.tag() == ValueTag::Null || v.tag() == ValueTag::Undefined; }

// The same outcomes for JumpIfResultComparesWithConstant by its kind: the relations (0-3), their
// negations (4-7), strict equality (8) and inequality (9).
constexpr uint8_t kResultCompareJumps[10] = {
    kLess, kLess | kEqual, kGreater, kEqual | kGreater,  // <, <=, >, >=
    kEqual | kGreater | kUnordered, kGreater | kUnordered, kLess | kEqual | kUnordered,
    kLess | kUnordered,                                  // !(<), !(<=), !(>), !(>=)
    kEqual, kLess | kGreater | kUnordered,               // ===, !==
};

// The outcome of two Numbers compared as doubles: less 0, equal 1, greater 2, unordered 3 (a
// NaN on either side). +0 and -0 are equal, as the relations and strict equality have them.
unsigned number_outcome(const Heap& heap, Value left, Value right) {
  const double x = operators::number_word_value(heap, left), y = operators::number_word_value(heap, right);
  return x < y ? 0u : x > y ? 2u : x == y ? 1u : 3u;
}

[[noreturn]] void malformed(const char* what) { engine_fault(what); }

}  // namespace

ExecutionResult Vm::run(Agent& agent, GcScope& gc) {
  VmRoots& roots = vm_roots(agent);
  Heap& heap = agent.heap();
  // Entry 1: the native stack.
  if (JsResult<void> ok = agent.check_native_stack(); !ok) return ExecutionResult::thrown(ok.error());
  // Entry 2: the entry countdown polls once per 256 entries.
  if (agent.poll_countdown < 9) {
    agent.poll_countdown = 1;
    if (roots.poll_counter) ++*roots.poll_counter;
    if (JsResult<void> ok = agent.poll_interrupt_now(); !ok) return ExecutionResult::thrown(ok.error());
  } else {
    agent.poll_countdown -= 8;
  }
  // Entry 3: the collection point.
  if (agent.collection_due() && !agent.options().disable_gc) {
    agent.gc(gc, {});
    if (agent.termination != TerminationReason::None) return ExecutionResult::thrown(agent.termination_error());
  }
  // Entry 4: the code block, held for the whole run.
  //         An inline call or return switches this view to the executable it enters, borrowed
  //         without a count: an active frame's executable is a collector root (the Vm's or its
  //         frame's), and executables are released only after the run that compiled them.
  const ExecutableCodeRef entry_code = store->get(executable).code;
  //         The block's addresses and counts are its view, copied whole at each switch.
  ExecutableCode* code_block = nullptr;
  ExecutableCode::View view;
  const uint8_t*& code = view.code;
  uint32_t& code_length = view.code_length;
  const Value*& constants = view.constants;
  uint32_t& constant_count = view.constant_count;
  BindingSite*& sites = view.sites;
  uint32_t& site_count = view.site_count;
  const uint32_t*& caches = view.caches;
  uint32_t& cache_count = view.cache_count;
#define VM_LOAD_CODE_FROM(block) \
  do {                           \
    code_block = (block);        \
    view = code_block->view();   \
  } while (0)
#define VM_LOAD_CODE() VM_LOAD_CODE_FROM(store->get(executable).code.get())
  // The switch of an inline call or return: a recursive call stays in the same block.
#define VM_SWITCH_CODE_TO(block)                          \
  do {                                                    \
    ExecutableCode* const vm_block = (block);             \
    if (vm_block != code_block) VM_LOAD_CODE_FROM(vm_block); \
  } while (0)
  VM_LOAD_CODE_FROM(entry_code.get());
  const VmTiers tier = roots.tiers;
  // The running realm's prototypes for the named reads of strings and typed arrays: the agent's
  // memo, which outlives this run.
  element_access::RealmMemo& realm_memo = roots.realm_memo;
  // Entry 5: the carried budget: the enclosing run's remainder when it recorded one (its generic
  //         calls do), else the agent's countdown, which every run's exit leaves at its remainder
  //         (entries from operators, getters and generator steps share it between polls).
  int64_t budget = std::min<int64_t>(agent.interpreter_countdown, kBudget);
  if (roots.vms.size() >= 2) {
    const Vm* outer = roots.vms[roots.vms.size() - 2];
    if (outer->limit != 0) budget = std::max<int64_t>(0, static_cast<int64_t>(outer->limit) - outer->ip - 8);
  }
  int64_t lim = static_cast<int64_t>(ip) + 8 + budget;
  uint32_t pc = ip;
  JsError error;
// The fast bound, the jump step and the exits are macros, not lambdas: the loop's position,
// budget and bound must stay in registers, which a by-reference capture would prevent.
#define VM_FAST_BOUND() std::min<int64_t>(lim - 8, static_cast<int64_t>(code_length))
  // With the bytecode-printing option on, every fetch takes the slow path, which traces.
  const bool print = agent.options().print_internals;
  std::FILE* const trace = roots.trace;
#undef VM_FAST_BOUND
#define VM_FAST_BOUND() (print ? int64_t{0} : std::min<int64_t>(lim - 8, static_cast<int64_t>(code_length)))
  int64_t bound = VM_FAST_BOUND();
  // The value a site read's hit path found, for the read's shared steps after it (a captured
  // variable's read joins the global read's there).
  Value site_read_value;
  // The suspension of a generator frame resumed inline: `suspending` (a JsResult<void>) hands
  // the frame back to its caller, whose code then runs on with the budget this one had left.
#define VM_SUSPEND_RESUMED_FRAME(suspending)                                             \
  do {                                                                                    \
    const int64_t vm_remaining = std::max<int64_t>(lim - static_cast<int64_t>(pc) - 8, 0); \
    JsResult<void> vm_suspended = (suspending);                                           \
    VM_LOAD_CODE();                                                                       \
    pc = ip;                                                                              \
    lim = static_cast<int64_t>(pc) + 8 + vm_remaining;                                    \
    bound = VM_FAST_BOUND();                                                              \
    if (!vm_suspended) {                                                                  \
      error = vm_suspended.error();                                                       \
      goto thrown;                                                                        \
    }                                                                                     \
  } while (0)

  auto constant = [&](uint32_t k) VM_INLINE -> Value {
    if (__builtin_expect(k >= constant_count, 0)) malformed("a constant index beyond the executable's constants");
    return constants[k];
  };
  auto site_at = [&](uint32_t s) VM_INLINE -> BindingSite& {
    if (__builtin_expect(s >= site_count, 0)) malformed("a site index beyond the executable's sites");
    return sites[s];
  };
  auto cache_at = [&](uint32_t c) -> PropertyLookupCache {
    if (c >= cache_count) return PropertyLookupCache();
    return PropertyLookupCache::from_id(caches[c]);
  };
  // The running frame's slots and operands are the stack from frame_base up.
  // Both bounds compare the address of the slot (or of the frame's first slot) with the stack's
  // end: one add and one compare against the vector's own end pointer, no element count divided
  // out of its pointers on every access.
  auto slot = [&](uint32_t s) VM_INLINE -> Value& {
    Value* const values = stack.data();
    const uintptr_t index = uintptr_t{frame_base} + s;
    if (__builtin_expect(reinterpret_cast<uintptr_t>(values) + index * sizeof(Value) >=
                             reinterpret_cast<uintptr_t>(values + stack.size()),
                         0))
      malformed("a local slot beyond the value stack");
    return values[index];
  };
  // Whether the running frame holds at least n values.
  auto frame_holds = [&](uint32_t n) VM_INLINE {
    Value* const values = stack.data();
    return reinterpret_cast<uintptr_t>(values) + (uintptr_t{frame_base} + n) * sizeof(Value) <=
           reinterpret_cast<uintptr_t>(values + stack.size());
  };
  auto frame_empty = [&]() VM_INLINE { return !frame_holds(1); };
  auto pop = [&]() VM_INLINE -> Value {
    if (__builtin_expect(frame_empty(), 0)) malformed("a pop from an empty value stack");
    Value v = stack.back();
    stack.pop_back();
    return v;
  };
  // The room test compares the end and storage-end pointers (the counts are not divided out).
  auto push = [&](Value v) VM_INLINE {
    Value* const values = stack.data();
    if (__builtin_expect(values + stack.size() < values + stack.capacity(), 1)) stack.push_back(v);
    else heap.grow([&] { stack.push_back(v); });
  };
  // The reference stack grows through the heap's out-of-memory path; a push within its capacity
  // is a plain store.
  auto push_reference = [&](const Reference& r) VM_INLINE {
    if (__builtin_expect(reference_stack.size() < reference_stack.capacity(), 1)) reference_stack.push_back(r);
    else heap.grow([&] { reference_stack.push_back(r); });
  };
  auto take_result = [&]() VM_INLINE -> Value {
    if (__builtin_expect(!result.is_some(), 0)) malformed("an empty result register where a value is taken");
    Value v = result;
    result = Value();
    return v;
  };
  auto take_reference = [&]() -> Reference {
    if (__builtin_expect(!reference, 0)) malformed("an empty reference register where a reference is taken");
    Reference r = *reference;
    reference.reset();
    return r;
  };
  auto strict = [&]() { return agent.is_strict_mode(); };
  // The general path of a relational comparison: the operands are kept in the stack and the
  // result register (both roots) while conversions may run script.
  auto general_relation = [&](Relation rel, Value left, Value right) -> JsResult<bool> {
    push(left);
    result = right;
    JsResult<bool> r = operators::relational_comparison(agent, gc, rel, stack.back(), result);
    stack.pop_back();
    result = Value();
    return r;
  };
  // The running frame's this value from the memo its call filled (empty when the memo is not
  // the running function's or not filled yet: resolve_this then walks the environments).
  auto memoized_this = [&]() VM_INLINE -> Value {
    if (!this_memo.is_some() || !this_memo_environment) return Value();
    // The running context's variable environment (a context without code has none, and no memo
    // of its own).
    if (agent.running_variable_environment_or_none() != this_memo_environment) return Value();
    return this_memo;
  };
  // PutValue(reference, result) on the caches alone: an element of an Array, typed array or
  // string by its key, or a named data property of an ordinary object found (or added) through
  // `cache`. False when the store needs the general path (setters, proxies, misses, primitives).
  auto cached_put = [&](PropertyLookupCache cache) VM_INLINE -> bool {
    if (!tier.caches) return false;
    if (reference->kind == ReferenceKind::PropertyExpression) return element_access::put(agent, reference->base, reference->name, result);
    if (reference->kind != ReferenceKind::Property || reference->base.tag() != ValueTag::Object) return false;
    // An existing own writable data property (the usual `this.x = v`) is written inline, as the
    // named store instruction does (the key word's kind tells a private name without decoding
    // the key); adding one and the rest take the out-of-line store.
    const uint64_t name = reference->name.raw();
    if (static_cast<PropertyKeyKind>(name & 0xFF) != PropertyKeyKind::PrivateName &&
        own_data_writes::write(heap, reference->base, cache, result)) {
      return true;
    }
    const PropertyKey key = PropertyKey::from_raw(name);
    return cache_fast_paths::try_set_or_add_value(heap, OrdinaryObject::from_id(reference->base.heap_id()), key,
                                                  key.is_private_name() ? PropertyLookupCache() : cache, result) ==
           cache_fast_paths::SetOutcome::Stored;
  };
  // A property read through the executable's cache `c`: the property of `base` when the cache
  // tier is on and base is an ordinary object (or an arguments object, an ordinary record too:
  // `arguments.length`) whose shape the cache knows; the empty word otherwise (a miss, which the
  // general read takes). The site's entries for the last shapes it met answer first.
  auto cached_read = [&](Value base, uint32_t c) VM_INLINE -> Value {
    if ((base.tag() != ValueTag::Object && base.tag() != ValueTag::Arguments) || !__builtin_expect(tier.caches, 1) ||
        c >= cache_count) {
      return Value();
    }
    return own_data_reads::read_at_site(heap, base, PropertyLookupCache::from_id(caches[c]),
                                        ExecutableCode::read_sites_after(caches, cache_count)[c]);
  };
  // `left OP right` of an operator word `word` (`x OP constant`: the operator in the top bits,
  // kOperatorPushFlag to push the answer instead of leaving it in R) when both are Integers and so
  // is the answer: the fused operators' Integer rule, for the handlers that decide it first.
  // Whether it was decided here (nothing changes when not).
  auto integer_operator_applied = [&](uint16_t word, Value left, Value right) VM_INLINE -> bool {
    if (left.tag() != ValueTag::Integer || right.tag() != ValueTag::Integer || (word >> 12) >= kBinaryOperatorCount) {
      return false;
    }
    const std::optional<Value> v = operators::integer_binary_operator(static_cast<BinaryOperatorCode>(word >> 12),
                                                                      left.integer_value(), right.integer_value(), true);
    if (!v) return false;
    if (word & kOperatorPushFlag) {
      result = Value();
      push(*v);
    } else {
      result = *v;
    }
    return true;
  };
  // Where the global object's values lie, for the hit path of global-object sites (kept in the
  // heap, which empties it whenever what the sites depend on changes).
  global_sites::SlotMemo& global_slots = heap.global_binding_cache().slots;
  // The cached read and write of a binding site (site_access.h): depth, global-object and global
  // lexical sites inline (the other kinds always miss).
  auto site_value = [&](const BindingSite& site) VM_INLINE -> Value {
    return site_access::site_value(agent, global_slots, site);
  };
  // The read of a site the compiler made for a global name: the slot memo asked first (a site it
  // serves is a global-object site), as the compiler makes global sites.
  auto global_site_value = [&](const BindingSite& site) VM_INLINE -> Value {
    const resolution::BindingSite word = resolution::BindingSite::from_raw(site.cache);
    if (__builtin_expect(global_sites::memo_serves(global_slots, word), 1)) return global_sites::served_value(global_slots, word);
    return word.is(resolution::SiteTag::GlobalObject) ? global_sites::object_site_read_checked(agent, global_slots, word)
                                                      : site_value(site);
  };
  auto site_store = [&](const BindingSite& site, Value v) VM_INLINE -> bool {
    return site_access::site_store(agent, global_slots, roots.global_writes, site, v);
  };
  // The slot a global site's plain write would store into: a writable data property of the
  // global object or a mutable, initialised global lexical binding; null otherwise.
  auto global_counter_slot = [&](const BindingSite& site) VM_INLINE -> Value* {
    const resolution::BindingSite word = resolution::BindingSite::from_raw(site.cache);
    if (word.is(resolution::SiteTag::GlobalObject)) {
      Value* slot = global_sites::object_site_slot(agent, global_slots, word);
      if (slot == nullptr || !slot->is_some() || !global_sites::offset_writable(heap, roots.global_writes, word)) return nullptr;
      return slot;
    }
    Binding* binding = global_sites::declarative_site_binding(agent, word, references::site_key(site));
    if (binding == nullptr || !binding->is_mutable || !binding->initialized()) return nullptr;
    return &binding->value;
  };
  // The reference of a global-object site: a binding of the memo's global record (built in
  // place: a copy of the whole reference costs more than the rest of the instruction).
  auto set_global_object_reference = [&](Value name) VM_INLINE {
    Reference& r = reference.emplace();
    r.kind = ReferenceKind::Variable;
    r.strict = strict();
    r.name = name;
    r.env = GlobalEnvironment::from_id(heap.global_binding_cache().key.global_environment);
  };
  // A binding read the general way (general_binding_sites.cpp).
  auto read_binding = [&](BindingSite& site, Value name, bool global) -> JsResult<Value> {
    return general_binding_sites::read_binding(agent, gc, *this, site, name, global, tier.sites);
  };
  // A taken jump from the instruction that ends at `next` to `target`: the budget moves with it;
  // a backward jump is a collection point.
#define jump(next_ip, target_ip)                                                               \
  do {                                                                                         \
    const uint32_t vm_target = (target_ip);                                                    \
    lim += static_cast<int64_t>(vm_target) - static_cast<int64_t>(next_ip);                    \
    pc = vm_target;                                                                            \
    if (vm_target < (next_ip) && __builtin_expect(agent.collection_due(), 0) && !agent.options().disable_gc) { \
      ip = pc;                                                                                 \
      agent.gc(gc, {});                                                                        \
      /* A collection that leaves the heap over its limit ends the script: the next fetch polls. */ \
      if (agent.termination != TerminationReason::None) lim = 0;                               \
    }                                                                                          \
    bound = VM_FAST_BOUND();                                                                   \
  } while (0)
  // The exits: the remaining budget is handed on to the next run.
#define exit_with(run_result)                                                                   \
  do {                                                                                          \
    ip = pc;                                                                                    \
    limit = static_cast<uint64_t>(std::max<int64_t>(lim, 0));                                   \
    agent.interpreter_countdown = static_cast<uint32_t>(std::clamp<int64_t>(lim - pc - 8, 0, kBudget)); \
    /* Only a stop leaves inline frames (frame_exits.cpp). */                                  \
    if (depth > 0) frame_exits::leave_inline_frames(agent, gc, *this);                          \
    return (run_result);                                                                        \
  } while (0)
  // A normal completion of the running frame with `value`: at depth 0 the run returns; inside an
  // inline frame the caller continues after its call with the frame's answer in `result` (a
  // setter call discards the value, a construct frame answers its object or throws in the
  // caller), and the remaining budget moves with it. A plain block, not do-while: its
  // `continue` belongs to the main loop.
  // The caller of a popped frame goes on after its call, in `block`, with the frame's answer in
  // the result register and the remaining budget (return_value's locals). Nothing in scope has a
  // destructor there, so the caller's next instruction is dispatched at once.
#define vm_resume_caller(block)                                   \
  {                                                               \
    VM_SWITCH_CODE_TO(block);                                     \
    pc = ip;                                                      \
    lim = static_cast<int64_t>(pc) + 8 + vm_remaining;            \
    bound = VM_FAST_BOUND();                                      \
    result = vm_answer;                                           \
    VM_NEXT();                                                    \
  }
#define return_value(value_expr)                                                                \
  {                                                                                             \
    Value vm_returned = (value_expr);                                                           \
    if (depth == 0) exit_with(ExecutionResult::returned(vm_returned));                         \
    const int64_t vm_remaining = std::max<int64_t>(lim - static_cast<int64_t>(pc) - 8, 0);      \
    Value vm_answer = vm_returned;                                                              \
    {                                                                                           \
      /* The commonest return, of a plain call whose frame remembered its caller's code (the */ \
      /* Vm's depth counts its frames among the active ones). */                                 \
      VmFrame& vm_top = roots.frames.top();                                                     \
      ExecutableCode* const vm_plain_caller = vm_top.code;                                      \
      if (vm_top.kind == FrameKind::Call && vm_plain_caller != nullptr) {                       \
        inline_calls::pop_top(agent, *this, roots.frames, vm_top);                              \
        vm_resume_caller(vm_plain_caller);                                                      \
      }                                                                                         \
    }                                                                                           \
    if (roots.frames.active == 0 || (roots.frames.top().kind != FrameKind::BuiltinLoop &&             \
                                     (roots.frames.top().code == nullptr ||                         \
                                      !inline_calls::completes_in_caller(roots.frames.top().kind)))) { \
      if (ExecutableCode* const vm_plain_caller = inline_calls::return_from_plain_call(agent, *this, roots.frames, vm_answer)) { \
        /* The common return, of a plain call or a base `new` that remembered its caller's code. */ \
        vm_resume_caller(vm_plain_caller);                                                      \
      }                                                                                         \
    }                                                                                           \
    /* A built-in loop's callback, a native completion's frame and the general pop (frame_exits.cpp). */ \
    const general_paths::Step vm_back = frame_exits::return_to_caller(agent, gc, *this, vm_returned, code_block, error); \
    if (vm_back.code != nullptr) VM_SWITCH_CODE_TO(vm_back.code);                               \
    else VM_LOAD_CODE();                                                                        \
    pc = vm_back.pc;                                                                            \
    lim = static_cast<int64_t>(pc) + 8 + vm_remaining;                                          \
    bound = VM_FAST_BOUND();                                                                    \
    if (vm_back.outcome == general_paths::Outcome::Thrown) goto thrown;                         \
    continue;                                                                                   \
  }

  // An accessor call from the instruction that ends at `next`: when the frame was pushed, the
  // loop continues at the accessor's first instruction with the remaining budget; an error is
  // thrown from the instruction; otherwise the instruction goes on with its generic path.
#define enter_accessor_frame(entered_expr)                                                   \
  {                                                                                          \
    const int64_t vm_remaining = std::max<int64_t>(lim - static_cast<int64_t>(next) - 8, 0); \
    JsResult<bool> vm_entered = (entered_expr);                                              \
    if (!vm_entered) {                                                                       \
      error = vm_entered.error();                                                            \
      goto thrown;                                                                           \
    }                                                                                        \
    if (*vm_entered) {                                                                       \
      VM_LOAD_CODE();                                                                        \
      pc = ip; /* 0, or past a body's first instructions */                                  \
      lim = static_cast<int64_t>(pc) + 8 + vm_remaining;                                     \
      bound = VM_FAST_BOUND();                                                               \
      continue;                                                                              \
    }                                                                                        \
  }

  // The outcome of an instruction's general path compiled apart (general_paths.h) from the
  // instruction that ends at `next`: an answer goes on after the instruction (the handler's own
  // next step), an entered frame runs with the remaining budget, an error is thrown from the
  // instruction.
#define VM_TAKE_GENERAL_STEP(step_expr)                                                           \
  do {                                                                                          \
    const general_paths::Step vm_step = (step_expr);                                             \
    if (vm_step.outcome == general_paths::Outcome::Thrown) goto thrown;                         \
    if (vm_step.outcome == general_paths::Outcome::Answered) {                                  \
      pc = next;                                                                                \
    } else {                                                                                    \
      const int64_t vm_remaining = std::max<int64_t>(lim - static_cast<int64_t>(next) - 8, 0);  \
      if (vm_step.code != nullptr) VM_SWITCH_CODE_TO(vm_step.code);                             \
      else VM_LOAD_CODE();                                                                      \
      pc = vm_step.pc;                                                                          \
      lim = static_cast<int64_t>(pc) + 8 + vm_remaining;                                        \
      bound = VM_FAST_BOUND();                                                                  \
    }                                                                                           \
  } while (0)

  // The same for a lean entry that may decline: the instruction goes on when it does. A plain
  // block, not do-while: it goes on through VM_NEXT, which may be `continue`.
#define VM_TAKE_GENERAL_STEP_UNLESS_DECLINED(step_expr)                      \
  {                                                                         \
    const general_paths::Step vm_taken = (step_expr);                       \
    if (vm_taken.outcome != general_paths::Outcome::Declined) {             \
      VM_TAKE_GENERAL_STEP(vm_taken);                                       \
      VM_NEXT();                                                            \
    }                                                                       \
  }

#if VEMLA_VM_COMPUTED_GOTO
  // Every byte an opcode can be: the inline handlers by name, the rest to the out-of-line table
  // (which also refuses bytes that are no opcode).
  static const std::array<const void*, 256> dispatch = ({
    std::array<const void*, 256> table;
    table.fill(&&vm_op_default);
#define VM_DISPATCH_ROW(name) table[byte(Instruction::name)] = &&vm_op_##name;
    VEMLA_VM_INLINE_INSTRUCTIONS(VM_DISPATCH_ROW)
#undef VM_DISPATCH_ROW
    table;
  });
#endif
  // The instruction being run: its bytes and its end. Its opcode and first two operand words are
  // read from its bytes where a handler uses them (`op`, `a`, `b`), not copied at each fetch: in
  // a loop this large they would live in stack slots, three stores per dispatch.
  const uint8_t* p = nullptr;
  uint32_t next = 0;
  // The value of a frame's normal completion, on its way to the one copy of the return's steps.
  Value returning;
#define op (static_cast<Instruction>(p[0]))
#define a (read_u16(p + 1))
#define b (read_u16(p + 3))
  // Whether the keyed read at `next` is followed by a Load (inside the code: its zero padding
  // reads as Loads).
#define element_load_follows()                                                                  \
  (next + kInstructionLengths[byte(Instruction::GetValueWithExpressionKey)] < code_length &&    \
   code[next + kInstructionLengths[byte(Instruction::GetValueWithExpressionKey)]] == byte(Instruction::Load))
  // The next instruction's dispatch. With labels-as-values every handler ends in a fetch and an
  // indirect jump of its own, so the branch predictor sees one jump site per handler (the
  // pairs of instructions that follow each other), not one site for the whole loop; the slow
  // fetch (budget, end of code, tracing) goes back to the loop's head. An opcode byte that is
  // no instruction reaches the out-of-line table, which refuses it. A handler whose scope still
  // holds an object with a destructor (a JsResult) ends with `continue` instead: an indirect jump
  // may not leave such a scope. Under the sanitizers every handler goes back to the loop's head
  // instead (one checked copy of the fetch, for the compile time as above).
#if VEMLA_VM_COMPUTED_GOTO && defined(VEMLA_VM_SANITIZED)
#define VM_NEXT() goto vm_fetch
#elif VEMLA_VM_COMPUTED_GOTO
#define VM_NEXT()                                                                   \
  do {                                                                              \
    if (__builtin_expect(static_cast<int64_t>(pc) >= bound, 0)) goto vm_fetch;      \
    p = code + pc;                                                                  \
    next = pc + kInstructionLengths[p[0]];                                          \
    goto* dispatch[p[0]];                                                           \
  } while (0)
#else
#define VM_NEXT() continue
#endif
  for (;;) {
    // --- Fetch ------------------------------------------------------------------------------
#if VEMLA_VM_COMPUTED_GOTO
  vm_fetch:
#endif
    if (__builtin_expect(static_cast<int64_t>(pc) >= bound, 0)) {
      if (pc >= code_length) {
        // Ran off the end: undefined (the termination when stopping).
        if (agent.termination != TerminationReason::None) exit_with(ExecutionResult::thrown(agent.termination_error()));
        result = Value();
        returning = Value::undefined();
        goto vm_return;
      }
      if (lim <= static_cast<int64_t>(pc) + 8) {
        // The budget check: poll, renew, collect when due.
        ip = pc;
        if (roots.poll_counter) ++*roots.poll_counter;
        if (JsResult<void> ok = agent.poll_interrupt_now(); !ok) exit_with(ExecutionResult::thrown(ok.error()));
        lim = static_cast<int64_t>(pc) + 8 + kBudget;
        if (agent.collection_due() && !agent.options().disable_gc) {
          agent.gc(gc, {});
          // Over the limit after the collection: the next fetch polls, and ends the script.
          if (agent.termination != TerminationReason::None) lim = 0;
        }
      }
      bound = VM_FAST_BOUND();
      if (print) std::fprintf(trace, "Executing: %s\n", std::string(name(static_cast<Instruction>(code[pc]))).c_str());
    }
    p = code + pc;
    if (__builtin_expect(!is_defined_opcode(p[0]), 0)) malformed("an undefined opcode in an instruction stream");
    next = pc + kInstructionLengths[p[0]];
    // A jump's target: the instruction's last four operand bytes, read only by the jumps.
#define jump_target() read_u32(p + (kInstructionLengths[p[0]] - 4))

#if VEMLA_VM_COMPUTED_GOTO
    goto* dispatch[p[0]];
#endif
    switch (op) {
      // --- Data movement ----------------------------------------------------------------------
      VM_CASE(Load) push(take_result()); pc = next; VM_NEXT();
      VM_CASE(LoadCopy)
        if (!result.is_some()) malformed("LoadCopy with an empty result");
        push(result);
        pc = next;
        VM_NEXT();
      VM_CASE(Store) result = pop(); pc = next; VM_NEXT();
      VM_CASE(StoreCopy)
        if (frame_empty()) malformed("StoreCopy on an empty stack");
        result = stack.back();
        pc = next;
        VM_NEXT();
      VM_CASE(StoreConstant) result = constant(a); pc = next; VM_NEXT();
      VM_CASE(StoreConstantWide) {
        const auto& w = store->get(executable).wide_constants;
        uint32_t k = read_u32(p + 1);
        if (k >= w.size()) malformed("a wide constant index beyond the table");
        result = w[k];
        pc = next;
        VM_NEXT();
      }
      VM_CASE(LoadConstant) push(constant(a)); pc = next; VM_NEXT();
      VM_CASE(LoadConstantWide) {
        const auto& w = store->get(executable).wide_constants;
        uint32_t k = read_u32(p + 1);
        if (k >= w.size()) malformed("a wide constant index beyond the table");
        push(w[k]);
        pc = next;
        VM_NEXT();
      }
      VM_CASE(PopStack) pop(); pc = next; VM_NEXT();
      VM_CASE(LoadReplace)
        if (result.is_some()) {
          if (frame_empty()) malformed("LoadReplace on an empty stack");
          stack.back() = take_result();
        }
        pc = next;
        VM_NEXT();
      VM_CASE(LoadStoreSwap) {
        if (frame_empty() || !result.is_some()) malformed("LoadStoreSwap without operands");
        std::swap(stack.back(), result);
        pc = next;
        VM_NEXT();
      }
      VM_CASE(UpdateEmpty) {
        Value v = pop();
        if (!result.is_some()) result = v;
        pc = next;
        VM_NEXT();
      }
      VM_CASE(Swap)
        if (stack.size() - frame_base < 2) malformed("Swap with fewer than two values");
        std::swap(stack[stack.size() - 1], stack[stack.size() - 2]);
        pc = next;
        VM_NEXT();
      VM_CASE(Empty) result = Value(); pc = next; VM_NEXT();
      VM_CASE(TruncateStack)
        if (stack.size() - frame_base > a) stack.erase(stack.begin() + (frame_base + a), stack.end());
        pc = next;
        VM_NEXT();
      VM_CASE(Debug)
        if (print) {
          std::fprintf(trace,
                       "Debug: Vm {\n  ip: %u\n  stack: %zu values\n  reference_stack: %zu references\n  iterator_stack: 0 records\n"
                       "  exception_handler_stack: %zu handlers\n  result: %s\n  reference: %s\n  depth: %u\n"
                       "  handler_base: %u\n  limit: %lld\n}\n",
                       pc, frame_size(), reference_stack.size(), exception_handler_stack.size(),
                       result.is_some() ? constant_debug_text(heap, result).c_str() : "empty",
                       reference ? reference_kind_name(reference->kind) : "empty", depth, handler_base,
                       static_cast<long long>(lim));
        }
        pc = next;
        VM_NEXT();

      // --- Jumps ------------------------------------------------------------------------------
      VM_CASE(Jump)
        if (print) std::fprintf(trace, "Jumping to %u\n", jump_target());
        jump(next, jump_target());
        VM_NEXT();
      VM_CASE(JumpIfNot)
        if (!to_boolean(heap, take_result())) {
          if (print) std::fprintf(trace, "Comparison failed, jumping to %u\n", jump_target());
          jump(next, jump_target());
        } else {
          pc = next;
        }
        VM_NEXT();
      VM_CASE(JumpIfTrue)
        if (to_boolean(heap, take_result())) {
          if (print) std::fprintf(trace, "Comparison succeeded, jumping to %u\n", jump_target());
          jump(next, jump_target());
        } else {
          pc = next;
        }
        VM_NEXT();
      VM_CASE(JumpIfTrueKeep)
        if (!result.is_some()) malformed("a keep-jump with an empty result");
        if (to_boolean(heap, result)) jump(next, jump_target());
        else result = Value(), pc = next;
        VM_NEXT();
      VM_CASE(JumpIfNotKeep)
        if (!result.is_some()) malformed("a keep-jump with an empty result");
        if (!to_boolean(heap, result)) jump(next, jump_target());
        else result = Value(), pc = next;
        VM_NEXT();
      VM_CASE(JumpIfNotNullishKeep)
        if (!result.is_some()) malformed("a keep-jump with an empty result");
        if (!result.is_undefined() && !result.is_null()) jump(next, jump_target());
        else result = Value(), pc = next;
        VM_NEXT();
      // A default's test: a value other than undefined stays and skips the initialiser.
      VM_CASE(JumpIfNotUndefinedKeep)
        if (!result.is_some()) malformed("a keep-jump with an empty result");
        if (!result.is_undefined()) jump(next, jump_target());
        else result = Value(), pc = next;
        VM_NEXT();

      // --- Exceptions and return ---------------------------------------------------------------
      VM_CASE(PushExceptionJumpTarget) {
        ExceptionHandler h;
        h.ip = jump_target();
        h.reference_height = static_cast<uint32_t>(reference_stack.size());
        if (agent.deferred_contexts != 0) {
          // A frame whose context waits: its one environment and private environment.
          h.lexical_environment = h.variable_environment = agent.deferred_top.environment;
          h.private_environment = PrivateEnvironment::from_id(agent.deferred_top.private_environment);
        } else {
          const ECMAScriptCodeEvaluationState& s = agent.running_code_state();
          h.lexical_environment = s.lexical_environment;
          h.variable_environment = s.variable_environment;
          h.private_environment = s.private_environment;
        }
        heap.grow([&] { exception_handler_stack.push_back(h); });
        pc = next;
        VM_NEXT();
      }
      VM_CASE(PopExceptionJumpTarget)
        if (exception_handler_stack.size() <= handler_base) malformed("PopExceptionJumpTarget without a handler");
        exception_handler_stack.pop_back();
        pc = next;
        VM_NEXT();
      VM_CASE(Throw)
        pc = next;
        error = JsError::thrown(take_result());
        goto thrown;
      VM_CASE(ThrowError) {
        pc = next;
        if (!is_valid_error_kind(a)) malformed("ThrowError with an unknown error kind");
        Value message = take_result();
        if (!message.is_string()) malformed("ThrowError without a String message");
        ErrorKind kind = a == 65535 ? ErrorKind::SyntaxError : static_cast<ErrorKind>(a);
        error = agent.throw_exception_with_message(kind, message);
        goto thrown;
      }
      VM_CASE(Return) {
        // A stopping agent ends the run with the termination error, never a value native code
        // could mistake for a normal return.
        if (agent.termination != TerminationReason::None) exit_with(ExecutionResult::thrown(agent.termination_error()));
        returning = result.is_some() ? result : Value::undefined();
        result = Value();
        pc = next;
        if (print) std::fprintf(trace, "Exiting function with result\n\n");
        // Every completion of a frame with a value (a run off the end, a family's return) ends
        // here: one copy of the return's steps.
      vm_return:
        return_value(returning);
      }
      VM_CASE(Yield)
      VM_CASE(YieldValue) {
        // The yield of a generator resumed inline suspends its frame and its caller continues
        // with the outcome; any other yield is in the Vm's own frame and ends the run suspended.
        if (!result.is_some()) engine_fault("a suspension with an empty result register");
        const Continuation c = op == Instruction::Yield ? Continuation::Yield : Continuation::YieldValue;
        pc = next;
        ip = next;
        if (depth != 0 && roots.frames.top().kind == FrameKind::ResumedGenerator) {
          VM_SUSPEND_RESUMED_FRAME(generator_frames::is_async_frame(*this)
                                       ? generator_frames::suspend(agent, gc, *this, c)
                                       : generator_frames::yield(agent, gc, *this, c == Continuation::YieldValue));
          continue;
        }
        if (depth != 0) engine_fault("a suspension inside an inline frame");
        exit_with(suspension::suspend(agent, *this, c));
      }
      VM_CASE(Await) {
        // An await inside a job drain may run the queued jobs in place and go on with the
        // awaited value (or throw its reason here); otherwise it suspends, as a yield does: the
        // frame of an async generator resumed inline, else the Vm's own frame.
        if (!result.is_some()) engine_fault("a suspension with an empty result register");
        pc = next;
        ip = next;
        if (std::optional<JsResult<Continuation>> in_place = async_function_body::await_in_place(agent, gc, *this)) {
          if (!*in_place) { error = in_place->error(); goto thrown; }
          if (**in_place != Continuation::Continue) engine_fault("an await in place that does not go on");
          pc = ip;  // past the instructions the await did, if any
          continue;
        }
        if (depth != 0 && roots.frames.top().kind == FrameKind::ResumedGenerator && generator_frames::is_async_frame(*this)) {
          VM_SUSPEND_RESUMED_FRAME(generator_frames::suspend(agent, gc, *this, Continuation::Await));
          continue;
        }
        if (depth != 0) engine_fault("a suspension inside an inline frame");
        exit_with(suspension::suspend(agent, *this, Continuation::Await));
      }

      // --- Local slots ------------------------------------------------------------------------
      VM_CASE(GetValueFromIndex) result = slot(a); pc = next; VM_NEXT();
      // `arguments.length` and `arguments[key]` of arguments still kept below the frame (the
      // slot holds their count); the made object and other keys take the cold handler.
      VM_CASE(GetArgumentsLength) {
        if (const Value kept = slot(a); kept.tag() == ValueTag::Integer) {
          result = kept;
          pc = next;
          VM_NEXT();
        }
        goto vm_cold_instruction;
      }
      VM_CASE(GetArgumentWithKey) {
        if (const Value v = arguments_object::kept_argument(stack, frame_base, slot(a), result); v.is_some()) {
          result = v;
          pc = next;
          VM_NEXT();
        }
        goto vm_cold_instruction;
      }
      VM_CASE(PutValueToIndex) {
        Value v = take_result();
        slot(a) = v;
        pc = next;
        VM_NEXT();
      }
      // `x[at - 1]`, `x[at + row]`: a base whose key is an Integer sum or difference of a slot and
      // the next operand (an operator into R whose answer a GetValueWithExpressionKey reads at
      // once) reads an Array's data element without the base's trip through the stack: the
      // operator's and the read's own first cases answer the same, and anything else (another
      // operator, a pushing form, a non-Integer operand or key, a hole) runs them as before. Not
      // while tracing, which shows every instruction. A plain block: VM_NEXT may be `continue`.
#define VM_READ_ELEMENT_AT_OFFSET(base_word, operator_op, right_word)                                          \
  if (next < code_length && code[next] == byte(Instruction::operator_op) && !print &&                         \
      __builtin_expect(tier.caches && tier.inline_operators, 1)) {                                           \
    const uint8_t* const q = code + next;                                                                    \
    const uint32_t read_at = next + kInstructionLengths[byte(Instruction::operator_op)];                     \
    const uint16_t word = read_u16(q + 1);                                                                   \
    if ((word >> 12) <= static_cast<uint16_t>(BinaryOperatorCode::Subtraction) && !(word & kOperatorPushFlag) && \
        read_at < code_length && code[read_at] == byte(Instruction::GetValueWithExpressionKey)) {              \
      const Value left = slot(word & kOperatorIndexMask);                                                    \
      const Value right = (right_word);                                                                      \
      if (left.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) {                             \
        const Value offset_key = operators::integer_sum_or_difference(                                        \
            static_cast<BinaryOperatorCode>(word >> 12), left.integer_value(), right.integer_value());         \
        if (const Value element = element_access::array_element(heap, (base_word), offset_key);               \
            element.is_some()) {                                                                             \
          const uint32_t after = read_at + kInstructionLengths[byte(Instruction::GetValueWithExpressionKey)]; \
          if (after < code_length && code[after] == byte(Instruction::Load)) {                               \
            push(element);                                                                                   \
            result = Value();                                                                                \
            pc = after + kInstructionLengths[byte(Instruction::Load)];                                       \
            VM_NEXT();                                                                                       \
          }                                                                                                  \
          result = element;                                                                                  \
          pc = after;                                                                                        \
          VM_NEXT();                                                                                         \
        }                                                                                                    \
      }                                                                                                      \
    }                                                                                                        \
  }
      VM_CASE(LoadFromIndex) {
        VM_READ_ELEMENT_AT_OFFSET(slot(a), ApplyBinaryOperatorToIndexWithConstant, constant(read_u16(q + 3)))
        push(slot(a));
        result = Value();
        pc = next;
        VM_NEXT();
      }
      // `v[0]`, `x[at]`: when GetValueWithExpressionKey follows, an Array's data element by an
      // Integer key is read at once, as that instruction's own first case reads it (a hole or any
      // other operand runs the pair). The trace shows every instruction, so it keeps them apart. A
      // plain block, not do-while: VM_NEXT may be `continue`.
#define VM_LOAD_BASE_AND_KEY(base_word, key_word)                                                               \
  {                                                                                                             \
    const Value base = (base_word);                                                                             \
    const Value key = (key_word);                                                                               \
    VM_READ_ELEMENT_AT_OFFSET(base, ApplyBinaryOperatorToIndexWithResult, key)                                  \
    if (next < code_length && code[next] == byte(Instruction::GetValueWithExpressionKey) && !print &&           \
        __builtin_expect(tier.caches, 1)) {                                                                     \
      if (const Value element = element_access::array_element(heap, base, key); element.is_some()) {            \
        if (element_load_follows()) {                                                                           \
          push(element);                                                                                        \
          result = Value();                                                                                     \
          pc = next + kElementReadAndLoad;                                                                      \
          VM_NEXT();                                                                                            \
        }                                                                                                       \
        result = element;                                                                                       \
        pc = next + kInstructionLengths[byte(Instruction::GetValueWithExpressionKey)];                          \
        VM_NEXT();                                                                                              \
      }                                                                                                         \
    }                                                                                                           \
    push(base);                                                                                                 \
    result = key;                                                                                               \
    pc = next;                                                                                                  \
    VM_NEXT();                                                                                                  \
  }
      VM_CASE(LoadFromIndexStoreConstant) VM_LOAD_BASE_AND_KEY(slot(a), constant(b))
      VM_CASE(LoadFromIndexGetFromIndex) VM_LOAD_BASE_AND_KEY(slot(a), slot(b))
#undef VM_LOAD_BASE_AND_KEY
#undef VM_READ_ELEMENT_AT_OFFSET
      VM_CASE(LoadFromIndexLoadFromIndex) push(slot(a)); push(slot(b)); pc = next; VM_NEXT();
      // `i++` on an Integer local below the safe bound, the commonest loop step, without the
      // shared handler's decoding of which step runs; anything else (a double, the bound, a
      // conversion) goes on to it.
      VM_CASE(IncrementIndex) {
        Value& cell = slot(a);
        if (__builtin_expect(cell.tag() == ValueTag::Integer && tier.inline_operators, 1) &&
            cell.integer_value() < kMaxSafeInteger) {
          cell = operators::checked_integer(cell.integer_value() + 1);
          // `i++, at++`: a second such step right after it is taken on the same path (not while
          // tracing, which shows every instruction).
          if (next < code_length && code[next] == byte(Instruction::IncrementIndex) && !print) {
            Value& second = slot(read_u16(code + next + 1));
            if (second.tag() == ValueTag::Integer && second.integer_value() < kMaxSafeInteger) {
              second = operators::checked_integer(second.integer_value() + 1);
              pc = next + kInstructionLengths[byte(Instruction::IncrementIndex)];
              VM_NEXT();
            }
          }
          pc = next;
          VM_NEXT();
        }
      }
        [[fallthrough]];
      VM_CASE(DecrementIndex)
      VM_CASE(StepIndex) {
        const bool step_form = op == Instruction::StepIndex;
        const uint32_t s = step_form ? (a & 0x1FFF) : a;
        const int step = step_form ? ((a & 0x2000) ? -1 : 1) : (op == Instruction::IncrementIndex ? 1 : -1);
        Value& cell = slot(s);
        Value old = cell;
        Value fresh;
        if (tier.inline_operators && old.tag() == ValueTag::Integer &&
            old.integer_value() + step >= -kMaxSafeInteger && old.integer_value() + step <= kMaxSafeInteger) {
          fresh = Value::integer(old.integer_value() + step);
        } else {
          ip = next;
          JsResult<Value> numeric = operators::to_numeric(agent, gc, old);
          if (!numeric) { pc = next; error = numeric.error(); goto thrown; }
          old = *numeric;
          result = old;  // rooted across the step
          JsResult<Value> stepped = operators::step_numeric(agent, old, step);
          old = result;
          result = Value();
          if (!stepped) { pc = next; error = stepped.error(); goto thrown; }
          fresh = *stepped;
        }
        slot(s) = fresh;
        if (step_form) result = (a & 0x8000) ? old : fresh;
        pc = next;
        VM_NEXT();
      }
      // The answer `key_word` of an operator whose next instruction is a GetValueWithExpressionKey
      // on the base below the stack top: an Array's data element read at once, as that
      // instruction's own first case reads it, and pushed in place of the base when a Load follows
      // (not while tracing, which shows every instruction). A plain block: VM_NEXT may be `continue`.
#define VM_READ_ELEMENT_KEYED_BY(key_word)                                                                     \
  if (next < code_length && code[next] == byte(Instruction::GetValueWithExpressionKey) && frame_holds(1) &&    \
      !print && __builtin_expect(tier.caches, 1)) {                                                            \
    if (const Value element = element_access::array_element(heap, stack.back(), (key_word)); element.is_some()) { \
      if (element_load_follows()) {                                                                            \
        stack.back() = element;                                                                                \
        result = Value();                                                                                      \
        pc = next + kElementReadAndLoad;                                                                       \
        VM_NEXT();                                                                                             \
      }                                                                                                        \
      stack.pop_back();                                                                                        \
      result = element;                                                                                        \
      pc = next + kInstructionLengths[byte(Instruction::GetValueWithExpressionKey)];                           \
      VM_NEXT();                                                                                               \
    }                                                                                                          \
  }
      // `x OP constant` on two Integers with an Integer answer (`i + 1`, `k * 31`) on a hit path of
      // its own: the fused forms' Integer rule without the test of which form runs.
      VM_CASE(ApplyBinaryOperatorWithConstant) {
        if (__builtin_expect(result.tag() == ValueTag::Integer && tier.inline_operators, 1) &&
            integer_operator_applied(b, result, constant(a))) {
          pc = next;
          VM_NEXT();
        }
        goto vm_fused_operator;
      }
      // A pushing form whose index bits name dead operands: a heap double answer takes over a
      // dead operand's record (no new one); anything else runs as the other fused forms.
      VM_CASE(ApplyBinaryOperatorAndMove) {
        if ((a & (kOperatorPushFlag | kDeadLeftOperand | kDeadRightOperand)) > kOperatorPushFlag && !frame_empty() &&
            (((a & kDeadLeftOperand) && stack.back().tag() == ValueTag::Number) ||
             ((a & kDeadRightOperand) && result.tag() == ValueTag::Number)) &&
            tier.inline_operators && (a >> 12) < kBinaryOperatorCount) {
          if (const Value v = operators::number_arithmetic_on_dead_operand(
                  heap, static_cast<BinaryOperatorCode>(a >> 12), stack.back(), result, a);
              v.is_some()) {
            stack.back() = v;
            result = Value();
            pc = next;
            VM_NEXT();
          }
        }
        // Two Numbers (the fused forms' rule): the answer pushed in the left operand's place or
        // stored into the word's slot.
        if (__builtin_expect(tier.inline_operators, 1) && frame_holds(1) && (a >> 12) < kBinaryOperatorCount) {
          if (const Value v = operators::number_arithmetic(heap, static_cast<BinaryOperatorCode>(a >> 12), stack.back(), result);
              v.is_some()) {
            result = Value();
            if (a & kOperatorPushFlag) {
              stack.back() = v;
            } else {
              stack.pop_back();
              slot(a & kOperatorIndexMask) = v;
            }
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_fused_operator;
      }
      // `slot OP result` whose flag says the result register holds a dead temporary: as above.
      // The plain operator (left on the stack, right in R) whose flags name dead operands: a heap
      // double answer takes over a dead operand's record, and the fused forms' rule answers the
      // other Numbers; the answer goes to R or, with kAnswerToSlot, to the word's slot. The rest
      // (strings, BigInts, conversions) is the family's (reusing_operators).
      VM_CASE(ApplyBinaryOperatorReusingOperand) {
        if ((a >> 12) >= kBinaryOperatorCount) malformed("an operator word naming no operator");
        if (frame_empty() || !result.is_some()) malformed("a binary operator without its operands");
        const auto operator_code = static_cast<BinaryOperatorCode>(a >> 12);
        Value v;
        if (__builtin_expect(tier.inline_operators, 1)) {
          v = operators::number_arithmetic_on_dead_operand(heap, operator_code, stack.back(), result, b);
          if (!v.is_some()) v = operators::number_arithmetic(heap, operator_code, stack.back(), result);
        }
        if (v.is_some()) {
          stack.pop_back();
          if (b & kAnswerToSlot) {
            result = Value();
            slot(a & kOperatorIndexMask) = v;
          } else {
            result = v;
          }
          pc = next;
          VM_NEXT();
        }
        goto vm_cold_instruction;
      }
      // An answer left in R that keys a GetValueWithExpressionKey next (`x[at + row]`) reads an
      // Array's data element at once, as ApplyBinaryOperatorToIndexWithConstant does below.
      VM_CASE(ApplyBinaryOperatorToIndexWithResult) {
        if ((b & kDeadRightOperand) && result.tag() == ValueTag::Number && tier.inline_operators &&
            (a >> 12) < kBinaryOperatorCount) {
          if (const Value v =
                  operators::number_arithmetic_on_dead_operand(heap, static_cast<BinaryOperatorCode>(a >> 12),
                                                               slot(a & kOperatorIndexMask), result, kDeadRightOperand);
              v.is_some()) {
            if (a & kOperatorPushFlag) {
              result = Value();
              push(v);
            } else {
              result = v;
            }
            pc = next;
            VM_NEXT();
          }
        }
        if (__builtin_expect(tier.inline_operators, 1) && !(a & kOperatorPushFlag) && result.is_some()) {
          if (const Value v = operators::number_arithmetic(heap, static_cast<BinaryOperatorCode>(a >> 12),
                                                           slot(a & kOperatorIndexMask), result);
              v.is_some()) {
            result = v;
            VM_READ_ELEMENT_KEYED_BY(v)
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_fused_operator;
      }
      // `slot OP constant` (`at - 1`, `x * 2.5`): two Numbers of any form, as below. An Integer
      // answer that keys a GetValueWithExpressionKey next (`x[at - 1]`) reads an Array's data
      // element at once, as that instruction's own first case reads it (not while tracing).
      VM_CASE(ApplyBinaryOperatorToIndexWithConstant) {
        if (__builtin_expect(tier.inline_operators, 1) && !(a & kOperatorPushFlag)) {
          if (const Value v = operators::number_arithmetic(heap, static_cast<BinaryOperatorCode>(a >> 12),
                                                           slot(a & kOperatorIndexMask), constant(b));
              v.is_some()) {
            result = v;
            VM_READ_ELEMENT_KEYED_BY(v)
            pc = next;
            VM_NEXT();
          }
        }
      }
#undef VM_READ_ELEMENT_KEYED_BY
      vm_fused_operator: {
        const uint16_t word = op == Instruction::ApplyBinaryOperatorWithConstant ? b : a;
        const unsigned code_bits = word >> 12;
        if (code_bits >= kBinaryOperatorCount) malformed("an operator word naming no operator");
        const auto operator_code = static_cast<BinaryOperatorCode>(code_bits);
        const bool push_flag = (word & kOperatorPushFlag) != 0;
        const uint32_t s = word & kOperatorIndexMask;
        Value left, right;
        switch (op) {
          case Instruction::ApplyBinaryOperatorWithConstant: left = result; right = constant(a); break;
          case Instruction::ApplyBinaryOperatorToIndexWithConstant: left = slot(s); right = constant(b); break;
          case Instruction::ApplyBinaryOperatorToIndexWithResult: left = slot(s); right = result; break;
          default:
            if (frame_empty()) malformed("ApplyBinaryOperatorAndMove on an empty stack");
            left = stack.back();
            right = result;
            break;
        }
        if (!left.is_some() || !right.is_some()) malformed("a fused operator without its operands");
        // Two Numbers first (a bare word), then the other fast cases (short strings).
        Value value = tier.inline_operators ? operators::number_arithmetic(heap, operator_code, left, right) : Value();
        bool fast = value.is_some();
        if (!fast && tier.inline_operators) {
          if (const std::optional<Value> v = operators::try_binary_operator_fast(heap, operator_code, left, right)) {
            value = *v;
            fast = true;
          }
        }
        if (fast) {
          if (op == Instruction::ApplyBinaryOperatorAndMove && !push_flag) stack.pop_back();
        } else {
          // An object operand's script valueOf runs on a frame and the operator runs again.
          if (tier.inline_calls && !print && (left.is_object() || right.is_object())) {
            using operand_conversions::OperandPlace;
            const OperandPlace left_place = op == Instruction::ApplyBinaryOperatorWithConstant ? OperandPlace::Result
                                            : op == Instruction::ApplyBinaryOperatorAndMove    ? OperandPlace::StackTop
                                                                                               : OperandPlace::Fixed;
            const OperandPlace right_place = op == Instruction::ApplyBinaryOperatorWithConstant ||
                                                     op == Instruction::ApplyBinaryOperatorToIndexWithConstant
                                                 ? OperandPlace::Fixed
                                                 : OperandPlace::Result;
            enter_accessor_frame(operand_conversions::enter_value_of(agent, *this, operator_code, left, left_place, right,
                                                                     right_place, pc, code_block));
          }
          // The plain sequence: left on the stack, right in result.
          ip = next;
          if (op != Instruction::ApplyBinaryOperatorAndMove) push(left);
          result = right;
          JsResult<Value> r = operators::apply_binary_operator(agent, gc, operator_code, stack.back(), result);
          stack.pop_back();
          result = Value();
          if (!r) { pc = next; error = r.error(); goto thrown; }
          value = *r;
        }
        if (op == Instruction::ApplyBinaryOperatorAndMove) {
          // The fast tier left the left operand in place; the general path popped it.
          result = Value();
          if (push_flag) {
            if (fast) stack.back() = value;
            else push(value);
          } else {
            slot(s) = value;
          }
        } else if (push_flag) {
          result = Value();
          push(value);
        } else {
          result = value;
        }
        pc = next;
        VM_NEXT();
      }

      // `(left OP right) | 0`: the Number cases at once; the rest (conversions, strings, BigInts)
      // takes the family's general path, which runs both operators' steps. A statement that
      // stores the answer into a global var (`s = (s + x) | 0`: the check and store through one
      // site follow) writes it here when the site takes a plain write, as ResolveGlobalAtSite
      // does for that pair, and steps over both.
      VM_CASE(ApplyBinaryOperatorToInt32) {
        if (__builtin_expect(tier.inline_operators && !frame_empty() && result.is_some(), 1) &&
            (a >> 12) < kBinaryOperatorCount) {
          if (const std::optional<int32_t> v = operators::try_int32_binary_operator_fast(
                  heap, static_cast<BinaryOperatorCode>(a >> 12), stack.back(), result)) {
            stack.pop_back();
            result = operators::checked_integer(*v);
            const uint8_t* const q = p + kInstructionLengths[byte(Instruction::ApplyBinaryOperatorToInt32)];
            constexpr uint32_t kPair = kInstructionLengths[byte(Instruction::ResolveGlobalAtSite)] +
                                       kInstructionLengths[byte(Instruction::PutValueAtSite)];
            if (q[0] == byte(Instruction::ResolveGlobalAtSite) && next + kPair <= code_length && tier.sites && !print &&
                q[5] == byte(Instruction::PutValueAtSite) && read_u16(q + 3) == read_u16(q + 8)) {
              const resolution::BindingSite word = resolution::BindingSite::from_raw(site_at(read_u16(q + 3)).cache);
              if (global_sites::object_site_write(agent, global_slots, roots.global_writes, word, result)) {
                reference.reset();
                result = Value();
                pc = next + kPair;
                VM_NEXT();
              }
            }
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_cold_instruction;
      }

      // --- Binary, relational and equality operators -------------------------------------------
      VM_CASE(ApplyAdditionBinaryOperator)
      VM_CASE(ApplySubtractionBinaryOperator)
      VM_CASE(ApplyMultiplicationBinaryOperator)
      VM_CASE(ApplyDivisionBinaryOperator)
      VM_CASE(ApplyRemainderBinaryOperator)
      VM_CASE(ApplyExponentialBinaryOperator)
      VM_CASE(ApplyShiftLeftBinaryOperator)
      VM_CASE(ApplyShiftRightBinaryOperator)
      VM_CASE(ApplyShiftRightZeroFillBinaryOperator)
      VM_CASE(ApplyBitwiseORBinaryOperator)
      VM_CASE(ApplyBitwiseXORBinaryOperator)
      VM_CASE(ApplyBitwiseAndBinaryOperator) {
        const BinaryOperatorCode operator_code = *operator_code_of(op);
        if (frame_empty() || !result.is_some()) malformed("a binary operator without its operands");
        if (tier.inline_operators) {
          if (std::optional<Value> v = operators::try_binary_operator_fast(heap, operator_code, stack.back(), result)) {
            stack.pop_back();
            result = *v;
            pc = next;
            VM_NEXT();
          }
        }
        // An object operand's script valueOf runs on a frame and the operator runs again.
        if (tier.inline_calls && !print && (stack.back().is_object() || result.is_object())) {
          enter_accessor_frame(operand_conversions::enter_value_of(agent, *this, operator_code, stack.back(),
                                                                   operand_conversions::OperandPlace::StackTop, result,
                                                                   operand_conversions::OperandPlace::Result, pc, code_block));
        }
        ip = next;
        JsResult<Value> r = operators::apply_binary_operator(agent, gc, operator_code, stack.back(), result);
        stack.pop_back();
        result = Value();
        pc = next;
        if (!r) { error = r.error(); goto thrown; }
        result = *r;
        continue;
      }
      VM_CASE(LessThan)
      VM_CASE(LessThanEquals)
      VM_CASE(GreaterThan)
      VM_CASE(GreaterThanEquals) {
        const Relation rel = op == Instruction::LessThan         ? Relation::LessThan
                             : op == Instruction::LessThanEquals ? Relation::LessThanEquals
                             : op == Instruction::GreaterThan    ? Relation::GreaterThan
                                                                 : Relation::GreaterThanEquals;
        if (frame_empty() || !result.is_some()) malformed("a comparison without its operands");
        std::optional<bool> fast;
        if (tier.inline_operators) fast = operators::try_relational_comparison_fast(agent, rel, stack.back(), result);
        pc = next;
        if (fast) {
          stack.pop_back();
          result = Value::boolean(*fast);
          VM_NEXT();
        }
        ip = next;
        JsResult<bool> r = operators::relational_comparison(agent, gc, rel, stack.back(), result);
        stack.pop_back();
        result = Value();
        if (!r) { error = r.error(); goto thrown; }
        result = Value::boolean(*r);
        continue;
      }
      VM_CASE(IsStrictlyEqual) {
        Value left = pop();
        result = Value::boolean(operators::strictly_equal(agent, left, take_result()));
        pc = next;
        VM_NEXT();
      }
      VM_CASE(IsStrictlyEqualConstant)
        result = Value::boolean(operators::strictly_equal(agent, take_result(), constant(a)));
        pc = next;
        VM_NEXT();
      VM_CASE(IsLooselyEqual) {
        if (frame_empty() || !result.is_some()) malformed("a comparison without its operands");
        ip = next;
        pc = next;
        if (const std::optional<bool> eq = tier.inline_operators ? operators::try_loosely_equal_fast(agent, stack.back(), result) : std::nullopt) {
          stack.pop_back();
          result = Value::boolean(*eq);
          VM_NEXT();
        }
        JsResult<bool> r = operators::loosely_equal(agent, gc, stack.back(), result);
        stack.pop_back();
        result = Value();
        if (!r) { error = r.error(); goto thrown; }
        result = Value::boolean(*r);
        continue;
      }
      VM_CASE(IsNullOrUndefined) {
        Value v = take_result();
        result = Value::boolean(v.is_null() || v.is_undefined());
        pc = next;
        VM_NEXT();
      }
      VM_CASE(IsNull) result = Value::boolean(take_result().is_null()); pc = next; VM_NEXT();
      VM_CASE(IsUndefined) result = Value::boolean(take_result().is_undefined()); pc = next; VM_NEXT();
      VM_CASE(IsObject) result = Value::boolean(take_result().is_object()); pc = next; VM_NEXT();
      VM_CASE(IsConstructor)
        result = Value::boolean(operations_on_objects::is_constructor(heap, take_result()));
        pc = next;
        VM_NEXT();

      // --- Compare-and-jump --------------------------------------------------------------------
      VM_CASE(JumpIfNotLessThan)
      VM_CASE(JumpIfNotLessThanEquals)
      VM_CASE(JumpIfNotGreaterThan)
      VM_CASE(JumpIfNotGreaterThanEquals)
      VM_CASE(JumpIfLessThan)
      VM_CASE(JumpIfLessThanEquals)
      VM_CASE(JumpIfGreaterThan)
      VM_CASE(JumpIfGreaterThanEquals) {
        const unsigned k = byte(op) - byte(Instruction::JumpIfNotLessThan);
        const bool negated = k < 4;
        const Relation rel = relation_of(k);
        if (frame_empty() || !result.is_some()) malformed("a compare-and-jump without its operands");
        std::optional<bool> fast;
        if (tier.inline_operators) fast = operators::try_relational_comparison_fast(agent, rel, stack.back(), result);
        bool holds;
        if (fast) {
          holds = *fast;
          stack.pop_back();
          result = Value();
        } else {
          ip = next;
          JsResult<bool> r = operators::relational_comparison(agent, gc, rel, stack.back(), result);
          stack.pop_back();
          result = Value();
          if (!r) { pc = next; error = r.error(); goto thrown; }
          holds = *r;
        }
        if (holds != negated) jump(next, jump_target());
        else pc = next;
        VM_NEXT();
      }
      VM_CASE(JumpIfNotStrictlyEqual)
      VM_CASE(JumpIfStrictlyEqual) {
        Value left = pop();
        bool eq = operators::strictly_equal(agent, left, take_result());
        if (eq == (op == Instruction::JumpIfStrictlyEqual)) jump(next, jump_target());
        else pc = next;
        VM_NEXT();
      }
      VM_CASE(JumpIfNotLooselyEqual)
      VM_CASE(JumpIfLooselyEqual) {
        if (frame_empty() || !result.is_some()) malformed("a compare-and-jump without its operands");
        ip = next;
        if (const std::optional<bool> eq = tier.inline_operators ? operators::try_loosely_equal_fast(agent, stack.back(), result) : std::nullopt) {
          stack.pop_back();
          result = Value();
          if (*eq == (op == Instruction::JumpIfLooselyEqual)) jump(next, jump_target());
          else pc = next;
          VM_NEXT();
        }
        JsResult<bool> r = operators::loosely_equal(agent, gc, stack.back(), result);
        stack.pop_back();
        result = Value();
        if (!r) { pc = next; error = r.error(); goto thrown; }
        if (*r == (op == Instruction::JumpIfLooselyEqual)) jump(next, jump_target());
        else pc = next;
        continue;
      }
      VM_CASE(JumpIfIndexNotLessThanConstant)
      VM_CASE(JumpIfIndexNotLessThanIndex)
      VM_CASE(JumpIfIndexNotLessThanEqualsConstant)
      VM_CASE(JumpIfIndexNotLessThanEqualsIndex)
      VM_CASE(JumpIfIndexNotGreaterThanConstant)
      VM_CASE(JumpIfIndexNotGreaterThanIndex)
      VM_CASE(JumpIfIndexNotGreaterThanEqualsConstant)
      VM_CASE(JumpIfIndexNotGreaterThanEqualsIndex)
      VM_CASE(JumpIfIndexNotStrictlyEqualConstant)
      VM_CASE(JumpIfIndexNotStrictlyEqualIndex)
      VM_CASE(JumpIfIndexStrictlyEqualConstant)
      VM_CASE(JumpIfIndexStrictlyEqualIndex)
      VM_CASE(JumpIfIndexLessThanConstant)
      VM_CASE(JumpIfIndexLessThanIndex)
      VM_CASE(JumpIfIndexLessThanEqualsConstant)
      VM_CASE(JumpIfIndexLessThanEqualsIndex)
      VM_CASE(JumpIfIndexGreaterThanConstant)
      VM_CASE(JumpIfIndexGreaterThanIndex)
      VM_CASE(JumpIfIndexGreaterThanEqualsConstant)
      VM_CASE(JumpIfIndexGreaterThanEqualsIndex)
      VM_CASE(IncrementIndexJumpIfLessThanConstant)
      VM_CASE(IncrementIndexJumpIfLessThanIndex)
      VM_CASE(IncrementIndexJumpIfLessThanEqualsConstant)
      VM_CASE(IncrementIndexJumpIfLessThanEqualsIndex)
      VM_CASE(DecrementIndexJumpIfGreaterThanConstant)
      VM_CASE(DecrementIndexJumpIfGreaterThanIndex)
      VM_CASE(DecrementIndexJumpIfGreaterThanEqualsConstant)
      VM_CASE(DecrementIndexJumpIfGreaterThanEqualsIndex) {
        const unsigned k = byte(op) - byte(Instruction::JumpIfIndexNotLessThanConstant);  // 0 .. 27
        const bool by_index = (k & 1) != 0;
        const unsigned group = k / 2;  // 0-3 not-relations, 4-5 strict, 6-9 relations, 10-13 stepping
        if (__builtin_expect(tier.inline_operators, 1)) {
          // Two Integers (the slot after its step, which stays a safe integer): the member's row
          // says which of less, equal and greater jump, with no decoding of the family and no
          // conversion. A strict (in)equality with null or undefined is a tag compare. Anything
          // else takes the general steps below, with nothing changed yet.
          Value& cell = slot(a);
          const Value right = by_index ? slot(b) : constant(b);
          if (cell.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) {
            const IndexCompareRow row = kIndexCompareRows[group];
            const int64_t x = cell.integer_value() + row.step;
            if (x >= -kMaxSafeInteger && x <= kMaxSafeInteger) {
              // A slot compared with itself sees its stepped value.
              const int64_t y = by_index && b == a ? x : right.integer_value();
              if (row.step != 0) cell = Value::integer(x);
              result = Value();
              const unsigned outcome = unsigned{x >= y} + unsigned{x > y};  // less 0, equal 1, greater 2
              if ((row.jump_on >> outcome) & 1) jump(next, jump_target());
              else pc = next;
              VM_NEXT();
            }
          } else if ((group == 4 || group == 5) && is_null_or_undefined_word(right) && cell.is_some()) {
            result = Value();
            if ((cell.tag() == right.tag()) == (group == 5)) jump(next, jump_target());
            else pc = next;
            VM_NEXT();
          } else if ((group == 4 || group == 5) && cell.is_some() &&
                     (right.tag() == ValueTag::SmallString || cell.tag() == ValueTag::SmallString)) {
            // A short string (`ch === '{'`) is always inline, so it equals only its own word.
            result = Value();
            if ((cell == right) == (group == 5)) jump(next, jump_target());
            else pc = next;
            VM_NEXT();
          } else if (group < 10 && operators::is_number_word(cell) && operators::is_number_word(right)) {
            // Two Numbers, a double among them, without a step: compared as doubles.
            const unsigned outcome = number_outcome(heap, cell, right);
            result = Value();
            if ((kIndexCompareRows[group].jump_on >> outcome) & 1) jump(next, jump_target());
            else pc = next;
            VM_NEXT();
          }
        }
        int step = 0;
        Relation rel = Relation::LessThan;
        bool negated = false, strict_eq = false, strict_want = false;
        if (group < 4) {
          negated = true;
          rel = relation_of(group);
        } else if (group < 6) {
          strict_eq = true;
          strict_want = group == 5;
        } else if (group < 10) {
          rel = relation_of(group - 6);
        } else {
          static constexpr Relation kStepRelations[4] = {Relation::LessThan, Relation::LessThanEquals,
                                                         Relation::GreaterThan, Relation::GreaterThanEquals};
          rel = kStepRelations[group - 10];
          step = group < 12 ? 1 : -1;
        }
        if (step != 0) {
          Value& cell = slot(a);
          if (tier.inline_operators && cell.tag() == ValueTag::Integer &&
              cell.integer_value() + step >= -kMaxSafeInteger && cell.integer_value() + step <= kMaxSafeInteger) {
            cell = Value::integer(cell.integer_value() + step);
          } else {
            ip = next;
            JsResult<Value> numeric = operators::to_numeric(agent, gc, slot(a));
            if (!numeric) { pc = next; error = numeric.error(); goto thrown; }
            JsResult<Value> stepped = operators::step_numeric(agent, *numeric, step);
            if (!stepped) { pc = next; error = stepped.error(); goto thrown; }
            slot(a) = *stepped;
          }
        }
        const Value left = slot(a);
        const Value right = by_index ? slot(b) : constant(b);
        bool holds;
        if (strict_eq) {
          holds = operators::strictly_equal(agent, left, right) == strict_want;
        } else {
          std::optional<bool> fast;
          if (tier.inline_operators) fast = operators::try_relational_comparison_fast(agent, rel, left, right);
          if (fast) {
            holds = *fast;
          } else {
            ip = next;
            JsResult<bool> r = general_relation(rel, left, right);
            if (!r) { pc = next; error = r.error(); goto thrown; }
            holds = *r;
          }
          if (negated) holds = !holds;
        }
        result = Value();
        if (holds) jump(next, jump_target());
        else pc = next;
        VM_NEXT();
      }
      VM_CASE(JumpIfResultComparesWithConstant) {
        // An Integer result against an Integer constant, for the relations and strict (in)equality:
        // the kind's row says which of less, equal and greater jump.
        // A strict (in)equality with null or undefined is a tag compare.
        if (a < std::size(kResultCompareJumps) && __builtin_expect(tier.inline_operators, 1)) {
          const Value right = constant(b);
          if (result.tag() == ValueTag::Integer && right.tag() == ValueTag::Integer) {
            const int64_t x = result.integer_value(), y = right.integer_value();
            result = Value();
            const unsigned outcome = unsigned{x >= y} + unsigned{x > y};  // less 0, equal 1, greater 2
            if ((kResultCompareJumps[a] >> outcome) & 1) jump(next, jump_target());
            else pc = next;
            VM_NEXT();
          }
          if (operators::is_number_word(result) && operators::is_number_word(right)) {
            const unsigned outcome = number_outcome(heap, result, right);
            result = Value();
            if ((kResultCompareJumps[a] >> outcome) & 1) jump(next, jump_target());
            else pc = next;
            VM_NEXT();
          }
          if (a >= 8 && is_null_or_undefined_word(right) && result.is_some()) {
            const bool same = result.tag() == right.tag();
            result = Value();
            if (same == (a == 8)) jump(next, jump_target());
            else pc = next;
            VM_NEXT();
          }
        }
        bool holds;
        if (a <= 7) {
          const Relation rel = relation_of(a);
          Value left = take_result();
          Value right = constant(b);
          std::optional<bool> fast;
          if (tier.inline_operators) fast = operators::try_relational_comparison_fast(agent, rel, left, right);
          if (fast) {
            holds = *fast;
          } else {
            ip = next;
            JsResult<bool> r = general_relation(rel, left, right);
            if (!r) { pc = next; error = r.error(); goto thrown; }
            holds = *r;
          }
          if (a >= 4) holds = !holds;
        } else if (a <= 9) {
          holds = operators::strictly_equal(agent, take_result(), constant(b)) == (a == 8);
        } else if (a <= 11) {
          uint16_t typeof_code;
          if (reference) {
            Reference r = take_reference();
            if (r.kind == ReferenceKind::Unresolvable) {
              typeof_code = 0;
            } else {
              ip = next;
              JsResult<Value> v = references::get_value(agent, gc, r);
              if (!v) { pc = next; error = v.error(); goto thrown; }
              typeof_code = operators::typeof_code_of(heap, *v);
            }
            result = Value();
          } else {
            typeof_code = operators::typeof_code_of(heap, take_result());
          }
          holds = (typeof_code == b) == (a == 10);
        } else {
          malformed("JumpIfResultComparesWithConstant with an unknown kind");
        }
        if (holds) jump(next, jump_target());
        else pc = next;
        VM_NEXT();
      }
      VM_CASE(JumpIfIndexNot)
      VM_CASE(JumpIfIndexTrue) {
        bool t = to_boolean(heap, slot(a));
        result = Value();
        if (t == (op == Instruction::JumpIfIndexTrue)) jump(next, jump_target());
        else pc = next;
        VM_NEXT();
      }
      VM_CASE(JumpToCase) {
        const auto& tables = store->get(executable).switch_tables;
        if (!tables || b >= tables->size()) { pc = next; VM_NEXT(); }
        const SwitchTable& t = (*tables)[b];
        const Value v = slot(a);
        if (v.tag() == ValueTag::Integer && !t.dense.empty()) {
          const int64_t i = v.integer_value() - t.minimum;
          if (i >= 0 && i < static_cast<int64_t>(t.dense.size()) && t.dense[i] != 0) jump(next, t.dense[i]);
          else pc = next;
          VM_NEXT();
        }
        bool found = false;
        for (const SwitchCase& c : t.cases) {
          if (c.constant >= constant_count) continue;
          if (operators::strictly_equal(agent, v, constants[c.constant])) {
            jump(next, c.target);
            found = true;
            break;
          }
        }
        if (!found) pc = next;
        VM_NEXT();
      }

      // --- Unary operators and conversions -----------------------------------------------------
      VM_CASE(LogicalNot) result = Value::boolean(!to_boolean(heap, take_result())); pc = next; VM_NEXT();
      VM_CASE(ToNumeric)
      VM_CASE(ToNumber)
      VM_CASE(UnaryMinus)
      VM_CASE(BitwiseNot)
      VM_CASE(Increment)
      VM_CASE(Decrement) {
        Value v = result;
        if (!v.is_some()) malformed("a unary operator with an empty result");
        if (tier.inline_operators && v.tag() == ValueTag::Integer) {
          const int64_t n = v.integer_value();
          std::optional<Value> fast;
          switch (op) {
            case Instruction::ToNumeric:
            case Instruction::ToNumber: fast = v; break;
            case Instruction::UnaryMinus: if (n != 0) fast = Value::integer(-n); break;
            case Instruction::BitwiseNot: fast = Value::integer(~static_cast<int32_t>(static_cast<uint32_t>(n))); break;
            case Instruction::Increment: if (n < kMaxSafeInteger) fast = Value::integer(n + 1); break;
            case Instruction::Decrement: if (n > -kMaxSafeInteger) fast = Value::integer(n - 1); break;
            default: break;
          }
          if (fast) { result = *fast; pc = next; VM_NEXT(); }
        }
        ip = next;
        pc = next;
        JsResult<Value> r = op == Instruction::ToNumber ? [&]() -> JsResult<Value> {
          JsResult<Number> n = type_conversion::to_number(agent, v, gc);
          if (!n) return zw::Err(n.error());
          return n->value();
        }() : operators::to_numeric(agent, gc, v);
        if (r && op != Instruction::ToNumeric && op != Instruction::ToNumber) {
          if (op == Instruction::UnaryMinus) r = operators::unary_minus(agent, *r);
          else if (op == Instruction::BitwiseNot) r = operators::bitwise_not(agent, *r);
          else r = operators::step_numeric(agent, *r, op == Instruction::Increment ? 1 : -1);
        }
        result = Value();
        if (!r) { error = r.error(); goto thrown; }
        result = *r;
        continue;
      }
      VM_CASE(ToObject) {
        // An object is its own ToObject (what an object pattern's source mostly is).
        if (result.is_object()) {
          pc = next;
          VM_NEXT();
        }
        ip = next;
        pc = next;
        JsResult<Object> o = type_conversion::to_object(agent, take_result());
        if (!o) { error = o.error(); goto thrown; }
        result = o->value();
        continue;
      }
      VM_CASE(Typeof) {
        Value v;
        pc = next;
        if (reference) {
          Reference r = take_reference();
          if (r.kind == ReferenceKind::Unresolvable) {
            v = Value::undefined();
          } else {
            ip = next;
            JsResult<Value> got = references::get_value(agent, gc, r);
            if (!got) { error = got.error(); goto thrown; }
            v = *got;
          }
        } else {
          v = take_result();
        }
        result = operators::typeof_string(agent, v);
        VM_NEXT();
      }
      VM_CASE(ConcatStrings) {
        if (frame_size() < a) malformed("ConcatStrings with fewer values than its count");
        ip = next;
        pc = next;
        std::span<const Value> parts(stack.data() + stack.size() - a, a);
        JsResult<Value> r = operators::concat_strings(agent, parts);
        if (!r) { error = r.error(); goto thrown; }
        stack.erase(stack.end() - a, stack.end());
        result = *r;
        continue;
      }
      VM_CASE(ToStringOperand)
      VM_CASE(ToStringSubstitution) {
        ip = next;
        pc = next;
        JsResult<Value> r = operators::to_string_operand(agent, gc, result, op == Instruction::ToStringSubstitution);
        if (!r) { error = r.error(); goto thrown; }
        result = *r;
        continue;
      }

      // --- typeof, delete, in, instanceof ------------------------------------------------------
      VM_CASE(HasProperty) {
        pc = next;
        ip = next;
        if (frame_empty() || !result.is_some()) malformed("HasProperty without its operands");
        Value target = result;
        if (!target.is_object()) {
          Value key = stack.back();
          (void)key;
          stack.pop_back();
          result = Value();
          std::string_view type_name = kTypeofResults[operators::typeof_code_of(heap, target)];
          error = agent.throw_exception(ErrorKind::TypeError,
                                        "right-hand side of 'in' should be an object, got " + std::string(type_name) + ".");
          goto thrown;
        }
        // `k in o` for an ordinary object and an inline key whose cache knows o's shape: a key
        // absent from the whole chain, an ordinary holder's, or an own data value (an own slot
        // without one, an accessor's, takes the general test).
        if (target.tag() == ValueTag::Object && __builtin_expect(tier.caches, 1) &&
            keyed_named_access::is_own_key_word(stack.back())) {
          const ObjectRecord* object = own_data_reads::object_of(heap, target);
          cache_fast_paths::CacheEntry e;
          if (object != nullptr &&
              cache_fast_paths::find_entry(heap, PropertyLookupCache::get(heap, PropertyKey::from_raw(stack.back().raw())),
                                           object->shape, e)) {
            const uint16_t w = e.offset_word;
            std::optional<bool> has;
            if (w & kCacheMissingBit) {
              has = false;
            } else if (cache_fast_paths::is_holder_word(w)) {
              if (e.holder != 0 && Value::from_raw(e.holder).tag() == ValueTag::Object) has = true;
            } else if (own_data_reads::entry_value(heap, *object, w, e.values_class, 0).is_some()) {
              has = true;
            }
            if (has) {
              stack.pop_back();
              result = Value::boolean(*has);
              VM_NEXT();
            }
          }
        }
        JsResult<Value> key = references::to_property_key_word(agent, gc, stack.back());
        if (!key) { stack.pop_back(); result = Value(); error = key.error(); goto thrown; }
        stack.pop_back();
        Object o = *Object::try_from_value(result);
        JsResult<bool> has = operations_on_objects::has_property(agent, o, PropertyKey::from_raw(key->raw()), gc);
        result = Value();
        if (!has) { error = has.error(); goto thrown; }
        result = Value::boolean(*has);
        continue;
      }
      VM_CASE(InstanceofOperator) {
        pc = next;
        ip = next;
        if (frame_empty() || !result.is_some()) malformed("InstanceofOperator without its operands");
        element_access::realm_memo(agent, realm_memo);
        JsResult<bool> r = operations_on_objects::instanceof_operator(agent, stack.back(), result, realm_memo.instanceof_memo, gc);
        stack.pop_back();
        result = Value();
        if (!r) { error = r.error(); goto thrown; }
        result = Value::boolean(*r);
        continue;
      }
      VM_CASE(Delete) {
        pc = next;
        ip = next;
        Reference r = take_reference();
        result = Value();
        if (r.kind == ReferenceKind::Unresolvable) {
          result = Value::boolean(true);
          VM_NEXT();
        }
        if (r.kind == ReferenceKind::Super || r.kind == ReferenceKind::SuperExpression) {
          error = agent.throw_exception_with_static_message(ErrorKind::ReferenceError, "Invalid delete involving 'super'.");
          goto thrown;
        }
        if (r.kind == ReferenceKind::Variable) {
          JsResult<bool> d = true;
          if (r.env.kind() == EnvironmentKind::Object) {
            d = object_environment::delete_binding(agent, r.env.as_object(), r.name, gc);
          } else if (r.env.kind() == EnvironmentKind::Global) {
            GlobalEnvironmentRecord& g = agent.environments().get(r.env.as_global());
            if (declarative_environment::has_binding(agent, g.declarative_record, r.name)) d = false;
            else d = object_environment::delete_binding(agent, g.object_record, r.name, gc);
          } else {
            d = false;
          }
          if (!d) { error = d.error(); goto thrown; }
          result = Value::boolean(*d);
          continue;
        }
        // A property reference.
        reference = r;  // rooted while the key converts
        JsResult<Object> o = type_conversion::to_object(agent, r.base);
        if (!o) { reference.reset(); error = o.error(); goto thrown; }
        reference->base = o->value();
        JsResult<Value> key = references::to_property_key_word(agent, gc, r.name);
        if (!key) { reference.reset(); error = key.error(); goto thrown; }
        Object obj = *Object::try_from_value(reference->base);
        reference.reset();
        JsResult<bool> d = internal_delete(agent, obj, PropertyKey::from_raw(key->raw()), gc);
        if (!d) { error = d.error(); goto thrown; }
        if (!*d && r.strict) {
          error = agent.throw_exception_with_static_message(ErrorKind::TypeError, "Cannot delete property");
          goto thrown;
        }
        result = Value::boolean(*d);
        continue;
      }

      // --- References -------------------------------------------------------------------------
      VM_CASE(ResolveBinding)
      VM_CASE(ResolveBindingWithCache) {
        pc = next;
        ip = next;
        Value name = constant(a);
        if (!name.is_string()) malformed("an identifier constant that is no String");
        PropertyLookupCache c = op == Instruction::ResolveBindingWithCache && tier.caches ? cache_at(b) : PropertyLookupCache();
        JsResult<Reference> r = references::resolve_binding(agent, gc, name, c);
        if (!r) { error = r.error(); goto thrown; }
        reference = *r;
        continue;
      }
      VM_CASE(GetValue)
      VM_CASE(GetValueWithCache)
      VM_CASE(GetValueKeepReference)
      VM_CASE(GetValueWithCacheKeepReference) {
        pc = next;
        ip = next;
        const bool keep = op == Instruction::GetValueKeepReference || op == Instruction::GetValueWithCacheKeepReference;
        if (!reference) malformed("GetValue with an empty reference register");
        // An element by an integer key (`o[i] += v` keeps the reference for its store): typed
        // arrays, Arrays and strings answer inline; an integer key needs no conversion.
        if (tier.caches && reference->kind == ReferenceKind::PropertyExpression) {
          const Value element = element_access::get(agent, reference->base, reference->name);
          if (element.is_some()) {
            if (!keep) reference.reset();
            result = element;
            VM_NEXT();
          }
        }
        // A super property (`super.m`) held as a data property by the home object's prototype
        // or its chain, through the key's cache (a miss fills it); a getter, which needs the
        // this value, and exotic links go on.
        if (tier.caches && reference->kind == ReferenceKind::Super && reference->base.tag() == ValueTag::Object &&
            (op == Instruction::GetValueWithCache || op == Instruction::GetValueWithCacheKeepReference)) {
          const Value v = super_property_reads::read(heap, *reference, cache_at(a));
          if (v.is_some()) {
            if (!keep) reference.reset();
            result = v;
            VM_NEXT();
          }
        }
        // A script getter of a property reference runs on an inline frame.
        if (tier.inline_calls) {
          const bool cached = tier.caches && (op == Instruction::GetValueWithCache || op == Instruction::GetValueWithCacheKeepReference);
          enter_accessor_frame(accessor_calls::enter_reference_getter(agent, *this, cached ? cache_at(a) : PropertyLookupCache(), op, next));
        }
        if (keep) {
          JsResult<void> ok = references::convert_expression_reference(agent, gc, *reference);
          if (!ok) { error = ok.error(); goto thrown; }
        }
        // The reference stays in the register (a root) while the read runs.
        JsResult<Value> v = references::get_value(agent, gc, *reference);
        if (!keep) reference.reset();
        if (!v) { error = v.error(); goto thrown; }
        result = *v;
        continue;
      }
      VM_CASE(PutValue)
      VM_CASE(PutValueWithCache) {
        pc = next;
        ip = next;
        if (!reference || !result.is_some()) malformed("PutValue without its reference and value");
        if (cached_put(op == Instruction::PutValueWithCache ? cache_at(a) : PropertyLookupCache())) {
          reference.reset();
          result = Value();
          VM_NEXT();
        }
        // A script setter runs on an inline frame.
        if (tier.caches && tier.inline_calls && op == Instruction::PutValueWithCache && reference->kind == ReferenceKind::Property &&
            reference->base.tag() == ValueTag::Object && !PropertyKey::from_raw(reference->name.raw()).is_private_name())
          enter_accessor_frame(accessor_calls::enter_reference_setter(agent, *this, cache_at(a), next));
        JsResult<void> ok = references::put_value(agent, gc, *reference, result);
        reference.reset();
        result = Value();
        if (!ok) { error = ok.error(); goto thrown; }
        VM_NEXT();
      }
      VM_CASE(PushReference)
        push_reference(take_reference());
        pc = next;
        VM_NEXT();
      VM_CASE(PopReference)
        if (reference_stack.empty()) malformed("PopReference on an empty reference stack");
        reference = reference_stack.back();
        reference_stack.pop_back();
        pc = next;
        VM_NEXT();
      VM_CASE(DropReference) reference.reset(); pc = next; VM_NEXT();
      VM_CASE(PushReferenceAndLoad)
        push_reference(take_reference());
        push(take_result());
        pc = next;
        VM_NEXT();
      VM_CASE(CreateMutableBinding)
      VM_CASE(CreateImmutableBinding) {
        pc = next;
        ip = next;
        Value name = constant(a);
        Environment env = agent.current_lexical_environment();
        const bool mutable_binding = op == Instruction::CreateMutableBinding;
        JsResult<void> ok = zw::Ok();
        switch (env.kind()) {
          case EnvironmentKind::Declarative:
            if (mutable_binding) declarative_environment::create_mutable_binding(agent, env.as_declarative(), name, false);
            else declarative_environment::create_immutable_binding(agent, env.as_declarative(), name);
            break;
          case EnvironmentKind::Function:
            if (mutable_binding) function_environment::create_mutable_binding(agent, env.as_function(), name, false);
            else declarative_environment::create_immutable_binding(agent, agent.environments().get(env.as_function()).declarative, name);
            break;
          case EnvironmentKind::Global:
            ok = mutable_binding ? global_environment::create_mutable_binding(agent, env.as_global(), name, false)
                                 : global_environment::create_immutable_binding(agent, env.as_global(), name);
            break;
          case EnvironmentKind::Object:
            if (!mutable_binding) malformed("CreateImmutableBinding in an object environment");
            ok = object_environment::create_mutable_binding(agent, env.as_object(), name, false, gc);
            break;
          default: malformed("a binding created without a lexical environment");
        }
        if (!ok) { error = ok.error(); goto thrown; }
        VM_NEXT();
      }
      VM_CASE(InitializeReferencedBinding) {
        pc = next;
        ip = next;
        Reference r = take_reference();
        if (r.kind != ReferenceKind::Variable) malformed("InitializeReferencedBinding of no binding reference");
        {
          JsResult<void> ok = environment::initialize_binding(agent, r.env, r.name, result, gc);
          result = Value();
          if (!ok) { error = ok.error(); goto thrown; }
        }
        VM_NEXT();
      }
      VM_CASE(EvaluatePropertyAccessWithIdentifierKey) {
        Reference r;
        r.kind = ReferenceKind::Property;
        r.strict = strict();
        r.base = take_result();
        r.name = Value::from_raw(identifier_key(heap, constant(a)).raw());
        reference = r;
        pc = next;
        VM_NEXT();
      }
      VM_CASE(EvaluatePropertyAccessWithExpressionKey) {
        Reference r;
        r.kind = ReferenceKind::PropertyExpression;
        r.strict = strict();
        r.name = take_result();
        r.base = pop();
        reference = r;
        pc = next;
        VM_NEXT();
      }
      VM_CASE(GetValueWithExpressionKey)
        // `x[i]`: an Array's data element by an Integer key, the commonest keyed read of numeric
        // code, answered before the shared steps below, which answer it the same way (a hole,
        // an index past the length or any other base goes on to them unchanged).
        if (frame_holds(1) && __builtin_expect(tier.caches, 1)) {
          if (const Value element = element_access::array_element(heap, stack.back(), result); element.is_some()) {
            stack.pop_back();
            result = element;
            pc = next;
            VM_NEXT();
          }
        }
        [[fallthrough]];
      VM_CASE(GetValueWithIndexKey) {
        pc = next;
        ip = next;
        // An element by an integer key: typed arrays, Arrays and strings answer inline.
        if (__builtin_expect(tier.caches, 1)) {
          const bool index_key = op == Instruction::GetValueWithIndexKey;
          if (!index_key && frame_empty()) malformed("GetValueWithExpressionKey without its base");
          const Value base = index_key ? result : stack.back();
          const Value key = index_key ? slot(a) : result;
          Value element = element_access::get(agent, base, key);
          // An ordinary object by an inline text key: as the named read of that key.
          if (!element.is_some()) element = keyed_named_access::get(heap, base, key);
          if (element.is_some()) {
            if (!index_key) stack.pop_back();
            result = element;
            VM_NEXT();
          }
        }
        Reference r;
        r.kind = ReferenceKind::PropertyExpression;
        r.strict = strict();
        if (op == Instruction::GetValueWithIndexKey) {
          r.name = slot(a);
          r.base = take_result();
        } else {
          r.name = take_result();
          r.base = pop();
        }
        reference = r;  // a root while the read runs
        JsResult<Value> v = references::get_value(agent, gc, *reference);
        reference.reset();
        if (!v) { error = v.error(); goto thrown; }
        result = *v;
        continue;
      }
      VM_CASE(PutValueWithExpressionKey) {
        pc = next;
        ip = next;
        if (!frame_holds(2) || !result.is_some()) malformed("PutValueWithExpressionKey without its operands");
        if (__builtin_expect(tier.caches, 1)) {
          // The base and key below the top, read through the end pointer (no count divided out).
          const Value* const top = stack.data() + stack.size();
          if (element_access::put(agent, top[-2], top[-1], result) ||
              keyed_named_access::put(heap, top[-2], top[-1], result)) {
            stack.pop_back();
            stack.pop_back();
            result = Value();
            VM_NEXT();
          }
        }
        Reference r;
        r.kind = ReferenceKind::PropertyExpression;
        r.strict = strict();
        r.name = stack[stack.size() - 1];
        r.base = stack[stack.size() - 2];
        JsResult<void> ok = references::put_value(agent, gc, r, result);
        stack.erase(stack.end() - 2, stack.end());
        result = Value();
        if (!ok) { error = ok.error(); goto thrown; }
        VM_NEXT();
      }
      // The commonest reads enter here: an ordinary object's property that the key's cache
      // finds, from a local slot or the result register, without the general read's tests of
      // the other forms and kinds. A miss goes on to the general read with nothing changed.
      VM_CASE(GetPropertyWithCache)
      VM_CASE(GetIndexPropertyWithCache)
      VM_CASE(LoadIndexPropertyWithCache) {
        if (const Value v = cached_read(op == Instruction::GetPropertyWithCache ? result : slot(read_u16(p + 5)), b);
            v.is_some()) {
          if (op == Instruction::LoadIndexPropertyWithCache) {
            push(v);
            result = Value();
          } else {
            result = v;
          }
          pc = next;
          VM_NEXT();
        }
        // A primitive string's length, its own property.
        if (op == Instruction::GetPropertyWithCache && result.is_string() && constant(a).raw() == kLengthWord.raw() &&
            __builtin_expect(tier.caches, 1)) {
          result = bare_object_reads::string_length_value(heap, result);
          pc = next;
          VM_NEXT();
        }
        goto vm_general_property_read;
      }
      // `this.x` in a method: the this memo's object and its property through the key's cache,
      // as above; an empty memo (the general read resolves this) or a miss goes on unchanged.
      VM_CASE(GetThisPropertyWithCache) {
        if (const Value v = cached_read(memoized_this(), b); v.is_some()) {
          result = v;
          pc = next;
          VM_NEXT();
        }
        goto vm_general_property_read;
      }
      // A method read for a call on it (`o.m(...)`): the receiver and the method pushed, the
      // method through the key's cache (an own property or an ordinary holder's on the chain).
      VM_CASE(LoadPropertyWithCachePushThis)
      VM_CASE(LoadIndexPropertyWithCachePushThis) {
        const Value base = op == Instruction::LoadPropertyWithCachePushThis ? result : slot(read_u16(p + 5));
        // A primitive string's method (`s.slice(...)`), from %String.prototype% at once: the key's
        // cache holds no entry of an ordinary object's for it.
        if (base.is_string() && __builtin_expect(tier.caches, 1)) {
          if (const Value v = bare_object_reads::string_property(agent, realm_memo, base, constant(a), cache_at(b));
              v.is_some()) {
            push(base);
            push(v);
            result = Value();
            pc = next;
            VM_NEXT();
          }
          goto vm_general_property_read;
        }
        if (const Value v = cached_read(base, b); v.is_some()) {
          push(base);
          push(v);
          result = Value();
          pc = next;
          VM_NEXT();
        }
        // An Array's method, %Array.prototype%'s, and a function's, its backing object's or
        // %Function.prototype%'s, through the site as an ordinary object's.
        if ((base.tag() == ValueTag::Array || base.is_function()) && __builtin_expect(tier.caches, 1) && b < cache_count) {
          const PropertyLookupCache cache = PropertyLookupCache::from_id(caches[b]);
          NamedReadSite& site = ExecutableCode::read_sites_after(caches, cache_count)[b];
          if (const Value v = base.tag() == ValueTag::Array
                                  ? bare_object_reads::array_method_at_site(agent, realm_memo, base, constant(a), cache, site)
                                  : bare_object_reads::function_method_at_site(agent, realm_memo, base, constant(a), cache, site);
              v.is_some()) {
            push(base);
            push(v);
            result = Value();
            pc = next;
            VM_NEXT();
          }
        }
        // A function's method (`f.call`, `f.apply`), a Map's, Set's or Date's, or a primitive
        // Number's or Boolean's, from its kind's prototype (general_property_reads.cpp).
        if (tier.caches) {
          if (const Value v = general_property_reads::method_of_bare_receiver(agent, base, constant(a), cache_at(b));
              v.is_some()) {
            push(base);
            push(v);
            result = Value();
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_general_property_read;
      }
      // The read of a compound assignment or update of a member (`o.x += v`, `this.n++`): the
      // value through the key's cache and the property reference kept for the store that follows.
      VM_CASE(GetThisPropertyWithCacheKeepReference)
      VM_CASE(GetIndexPropertyWithCacheKeepReference)
      VM_CASE(GetPropertyWithCacheKeepReference) {
        const Value base = op == Instruction::GetThisPropertyWithCacheKeepReference ? memoized_this()
                           : op == Instruction::GetPropertyWithCacheKeepReference   ? result
                                                                                    : slot(read_u16(p + 5));
        if (const Value v = cached_read(base, b); v.is_some()) {
          Reference& r = reference.emplace();
          r.kind = ReferenceKind::Property;
          r.strict = strict();
          r.base = base;
          r.name = identifier_key_word(heap, constant(a));
          result = v;
          pc = next;
          VM_NEXT();
        }
        goto vm_general_property_read;
      }
      VM_CASE(LoadPropertyWithCachePushReference)
      VM_CASE(GetKeptPropertyWithCache) {
      vm_general_property_read:
        pc = next;
        ip = next;
        Value base;
        switch (op) {
          case Instruction::GetKeptPropertyWithCache: {
            // The kept slot holds the captured base between runs; undefined there means it is
            // read through the binding site (a hit fills the slot, a miss reads it the general
            // way and leaves the slot for a later run).
            const uint16_t kept = read_u16(p + 5);
            BindingSite& site = site_at(read_u16(p + 7));
            base = tier.sites && kept < frame_size() ? slot(kept) : Value::undefined();
            if (base.is_undefined()) {
              const Value v = tier.sites ? site_value(site) : Value();
              if (v.is_some()) {
                if (kept < frame_size()) slot(kept) = v;
                base = v;
              } else {
                JsResult<Value> got = read_binding(site, Value::from_raw(site.name), false);
                if (!got) { error = got.error(); goto thrown; }
                base = *got;
              }
            }
            break;
          }
          case Instruction::GetThisPropertyWithCache:
          case Instruction::GetThisPropertyWithCacheKeepReference: {
            base = memoized_this();
            if (__builtin_expect(base.is_some(), 1)) break;
            JsResult<Value> t = resolve_this(agent);
            if (!t) { error = t.error(); goto thrown; }
            base = *t;
            break;
          }
          case Instruction::GetIndexPropertyWithCache:
          case Instruction::GetIndexPropertyWithCacheKeepReference:
          case Instruction::LoadIndexPropertyWithCache:
          case Instruction::LoadIndexPropertyWithCachePushThis: base = slot(read_u16(p + 5)); break;
          default: base = take_result(); break;
        }
        // An Array's length, its own data property (`a.length`, `i < a.length`), a local's
        // primitive string's (its own property too), and a typed array's whose `length` is the
        // realm's own getter (the view cache answers while the getter's memo holds, the full check
        // otherwise), for a read into the result register or pushed as an operand.
        if (constant(a).raw() == kLengthWord.raw() && tier.caches &&
            (op == Instruction::GetPropertyWithCache || op == Instruction::GetIndexPropertyWithCache ||
             op == Instruction::GetKeptPropertyWithCache || op == Instruction::LoadIndexPropertyWithCache)) {
          Value length;
          if (base.tag() == ValueTag::Array) {
            length = Value::integer(bare_object_reads::array_length(heap, base));
          } else if (base.is_string()) {
            length = bare_object_reads::string_length_value(heap, base);
          } else if (typed_array::is_typed_array(base)) {
            length = element_access::typed_array_length(agent, Object::from_value(base));
            if (!length.is_some()) length = typed_array_objects::length_if_own_getter(agent, Object::from_value(base));
          }
          if (length.is_some()) {
            if (op == Instruction::LoadIndexPropertyWithCache) {
              push(length);
              result = Value();
            } else {
              result = length;
            }
            VM_NEXT();
          }
        }
        // The rest out of the loop (general_property_reads.cpp).
        VM_TAKE_GENERAL_STEP(general_property_reads::read_property(
            agent, gc, *this, {op, base, constant(a), cache_at(b), next, code_block, tier}, error));
        VM_NEXT();
      }
      VM_CASE(PutPropertyWithCache)
      VM_CASE(PutIndexPropertyWithCache) {
        pc = next;
        ip = next;
        const bool index_form = op == Instruction::PutIndexPropertyWithCache;
        if (!result.is_some() || (!index_form && frame_empty())) malformed("a property store without its operands");
        Value base = index_form ? slot(read_u16(p + 5)) : stack.back();
        // An existing own data property inline; adding one, and the rest, the general way. A store
        // the inline one refused at an own entry (an accessor, a read-only property) is no quick
        // store or add either: it goes on to the setter or the general [[Set]].
        uint32_t refused_own = 0;
        if (tier.caches && base.tag() == ValueTag::Object) {
          const own_data_writes::Outcome quick = own_data_writes::write_or_refuse(heap, base, cache_at(b), result, refused_own);
          if (quick == own_data_writes::Outcome::Written ||
              (__builtin_expect(quick == own_data_writes::Outcome::Unknown, 1) &&
               cache_fast_paths::try_set_or_add_value(heap, OrdinaryObject::from_id(base.heap_id()), identifier_key(heap, constant(a)),
                                                     cache_at(b), result) == cache_fast_paths::SetOutcome::Stored)) {
            result = Value();
            if (!index_form) stack.pop_back();
            VM_NEXT();
          }
        }
        // The rest out of the loop (general_property_writes.cpp).
        VM_TAKE_GENERAL_STEP(general_property_writes::write_property(
            agent, gc, *this, {index_form, base, constant(a), cache_at(b), refused_own, next, code_block, tier}, error));
        VM_NEXT();
      }
      VM_CASE(StepValueWithCache) {
        // The reference just read stays in its register; result holds the value read.
        pc = next;
        ip = next;
        if (!reference || !result.is_some()) malformed("StepValueWithCache without its reference and value");
        // An Integer counter (`this.n++`) in line: ToNumeric keeps it, and its step within the
        // safe range is the Integer one further.
        if (const int64_t stepped = result.integer_value() + ((b & 1) ? -1 : 1);
            result.tag() == ValueTag::Integer && stepped >= -kMaxSafeInteger && stepped <= kMaxSafeInteger) {
          if (b & 4) push(result);
          result = Value::integer(stepped);
        } else {
          // The results live in a block of their own: the dispatch below may not jump out of
          // their scope.
          {
            JsResult<Value> numeric = operators::to_numeric(agent, gc, result);
            if (!numeric) { error = numeric.error(); goto thrown; }
            result = *numeric;
          }
          if (b & 4) push(result);
          {
            JsResult<Value> stepped_value = operators::step_numeric(agent, result, (b & 1) ? -1 : 1);
            if (!stepped_value) { error = stepped_value.error(); goto thrown; }
            result = *stepped_value;
          }
        }
        if (b & 2) push(result);
        if (cached_put(cache_at(a))) {
          reference.reset();
          result = Value();
          if (b & 6) result = pop();
          VM_NEXT();
        }
        JsResult<void> ok = references::put_value(agent, gc, *reference, result);
        reference.reset();
        result = Value();
        if (!ok) {
          if (b & 6) stack.pop_back();
          error = ok.error();
          goto thrown;
        }
        if (b & 6) result = pop();
        continue;
      }
      VM_CASE(ResolveThisBinding) {
        pc = next;
        if (const Value memo = memoized_this(); __builtin_expect(memo.is_some(), 1)) {
          // this pushed at once (the base of a member store or call) runs the Load too, which
          // leaves the result empty; the trace shows every instruction, so it keeps them apart.
          if (next < code_length && code[next] == byte(Instruction::Load) && !print) {
            push(memo);
            result = Value();
            pc = next + 1;
            VM_NEXT();
          }
          result = memo;
          VM_NEXT();
        }
        JsResult<Value> t = resolve_this(agent);
        if (!t) { error = t.error(); goto thrown; }
        result = *t;
        continue;
      }

      // A private member read (`o.#x`, and `o.#m` for a call on it) or a store of a local into a
      // field (`o.#x = v`), done at once where the name's slot in the object's shape is
      // remembered (as the full MakePrivateReference does them); anything else takes that.
      VM_CASE(MakePrivateReference) {
        if (!print && tier.caches && result.tag() == ValueTag::Object && next < code_length) {
          uint64_t name = 0;
          const uint8_t following = code[next];
          if (following == byte(Instruction::GetValue) || following == byte(Instruction::GetValueKeepReference)) {
            if (const Value* at = private_names::remembered_private_slot(agent, result, constant(a), false, name);
                at != nullptr && at->is_some()) {
              if (following == byte(Instruction::GetValueKeepReference)) {
                Reference& r = reference.emplace();
                r.kind = ReferenceKind::Property;
                r.strict = true;
                r.base = result;
                r.name = Value::from_raw(name);
              }
              result = *at;
              pc = next + static_cast<uint32_t>(length(Instruction::GetValue));
              VM_NEXT();
            }
          } else if (following == byte(Instruction::PushReference)) {
            const uint32_t load = next + static_cast<uint32_t>(length(Instruction::PushReference));
            const uint32_t pop_at = load + static_cast<uint32_t>(length(Instruction::GetValueFromIndex));
            const uint32_t put = pop_at + static_cast<uint32_t>(length(Instruction::PopReference));
            const uint32_t end = put + static_cast<uint32_t>(length(Instruction::PutValue));
            if (end <= code_length && code[load] == byte(Instruction::GetValueFromIndex) &&
                code[pop_at] == byte(Instruction::PopReference) && code[put] == byte(Instruction::PutValue) &&
                frame_holds(uint32_t{read_u16(code + load + 1)} + 1)) {
              if (Value* at = private_names::remembered_private_slot(agent, result, constant(a), true, name);
                  at != nullptr && at->is_some()) {
                *at = slot(read_u16(code + load + 1));
                result = Value();
                pc = end;
                VM_NEXT();
              }
            }
          }
        }
        goto vm_cold_instruction;
      }

      // A private field's first value, stored in place on an ordinary object (as the full
      // instruction stores it there); anything else takes that.
      VM_CASE(ClassInitializePrivateValue) {
        if (result.is_some() && frame_holds(1) && stack.back().tag() == ValueTag::Object) {
          if (const PrivateEnvironment env = agent.current_private_environment()) {
            const PrivateEnvironmentRecord& rec = agent.environments().get(env);
            if (a < rec.names.size()) {
              const PropertyKey name = PropertyKey::private_name(rec.first_id + a);
              if (Value* at = private_names::plain_private_slot(agent, stack.back(), name, true)) {
                *at = result;
                result = Value();
                pc = next;
                VM_NEXT();
              }
            }
          }
        }
        goto vm_cold_instruction;
      }

      // A spread of an Array whose elements are all data, copied at once before any record is
      // pushed, as the full instruction copies it; anything else takes that.
      VM_CASE(GetIteratorSync) {
        if (result.tag() == ValueTag::Array && !print && tier.caches && spread_batches::may_head_spread_loop(p + 1)) {
          pc = next;
          ip = next;
          bool copied = false;
          {
            JsResult<bool> done = spread_batches::spread_array_at_once_in(
                agent, *this, ColdInstruction{op, static_cast<uint32_t>(p - code), next, a, b, p + 1}, code_block->stream());
            if (!done) { error = done.error(); goto thrown; }
            copied = *done;
          }
          if (copied) {
            lim = std::max<int64_t>(lim - static_cast<int64_t>(next), 0) + ip;
            pc = ip;
            bound = VM_FAST_BOUND();
            VM_NEXT();
          }
        }
        goto vm_cold_instruction;
      }

      // A step of an array pattern over an Array walked by index (`let [a, b] = [x, y]`): its
      // next data element, or undefined past its length (the record then exhausted), as the
      // full instruction steps it; a hole, an accessor element and every other record take that.
      VM_CASE(IteratorStepValueOrUndefined) {
        if (!iterator_stack.empty() && iterator_stack.back().kind == IteratorRecordKind::ArrayValues) {
          VmIteratorRecord& r = iterator_stack.back();
          if (const Value v = array::get_fast(heap, Array::from_id(r.iterator.heap_id()), r.index); v.is_some()) {
            ++r.index;
            result = v;
            pc = next;
            VM_NEXT();
          }
          if (r.index >= bare_object_reads::array_length(heap, r.iterator)) {
            r.exhaust();
            result = Value::undefined();
            pc = next;
            VM_NEXT();
          }
        }
        // Over an array literal's values left on the stack: the next one in place.
        if (!iterator_stack.empty() && iterator_stack.back().kind == IteratorRecordKind::StackValues) {
          VmIteratorRecord& r = iterator_stack.back();
          const size_t at = size_t{frame_base} + r.stack_base + r.index;
          if (r.index < r.stack_count && at < stack.size()) {
            ++r.index;
            result = stack[at];
            pc = next;
            VM_NEXT();
          }
          if (r.index >= r.stack_count) {
            r.exhaust();
            result = Value::undefined();
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_cold_instruction;
      }

      // The close of an exhausted record (an array pattern that read past the end), which has
      // nothing to close, and the pop of a record that owns nothing (no for-in state): at once.
      VM_CASE(IteratorClose) {
        if (!iterator_stack.empty() && iterator_stack.back().kind == IteratorRecordKind::EmptySliceIterator) {
          pc = next;
          VM_NEXT();
        }
        goto vm_cold_instruction;
      }
      VM_CASE(IteratorPop) {
        if (!iterator_stack.empty() && !iterator_stack.back().properties) {
          iterator_stack.pop_back();
          pc = next;
          VM_NEXT();
        }
        goto vm_cold_instruction;
      }

      // `[]`, or a literal that starts with a spread: the empty Array without storage, as the
      // full instruction makes it; one with room, and one outside the first realm, take that.
      VM_CASE(ArrayCreate) {
        if (a == 0 && defaults_hold_in_running_realm(agent)) {
          result = Value::heap(ValueTag::Array, array::create_empty(heap).id());
          pc = next;
          VM_NEXT();
        }
        goto vm_cold_instruction;
      }
      // `[a, b, c]`: the values on the stack make the Array in their class's free room, as the
      // full instruction makes it there; growth of the class and long literals take that.
      VM_CASE(ArrayFromStack) {
        const uint32_t count = a;
        if (count != 0 && frame_holds(count)) {
          Value* const top = stack.data() + stack.size();
          if (const std::optional<Array> made = array::create_short_in_room(agent, std::span<const Value>(top - count, count))) {
            for (uint32_t i = 0; i < count; ++i) stack.pop_back();
            result = Value::heap(ValueTag::Array, made->id());
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_cold_instruction;
      }
      // A literal's next element stored in its Array's free slot, as the full instruction
      // appends it there; anything else (growth, holes, a refusing Array) takes that.
      VM_CASE(ArrayPush) {
        if (frame_holds(1) && stack.back().tag() == ValueTag::Array &&
            array::try_push_in_place(heap, Array::from_id(stack.back().heap_id()), result)) {
          result = Value();
          pc = next;
          VM_NEXT();
        }
        goto vm_cold_instruction;
      }

      // `super.name` in a method running without a function environment (this memoised on its
      // frame): the reference made at once, as the full instruction makes it there (this, then
      // the base: the prototype of the method's own home object); anything else takes that.
      VM_CASE(MakeSuperPropertyReferenceWithIdentifierKey) {
        const Value memo = memoized_this();
        const Value text = constant(a);
        const Value active = agent.active_function_object();
        if (memo.is_some() && text.tag() == ValueTag::SmallString && active.tag() == ValueTag::ECMAScriptFunction) {
          // An inline name that cannot be an integer key is its own key word.
          const auto first = static_cast<uint8_t>(text.raw() >> 8);
          const Value home = ecmascript_function::home_object(heap, ECMAScriptFunction::from_id(active.heap_id()));
          if ((first < '0' || first > '9') && first != '-' && home.tag() == ValueTag::Object) {
            const std::optional<Object> prototype = ordinary_prototype(heap, OrdinaryObject::from_id(home.heap_id()));
            Reference& r = reference.emplace();
            r.kind = ReferenceKind::Super;
            r.strict = strict();
            r.base = prototype ? prototype->value() : Value::null();
            r.name = text;
            r.this_value = memo;
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_cold_instruction;
      }

      // --- Binding sites ----------------------------------------------------------------------
      // The common site instructions first, each on its own hit path: one site probe and the
      // dispatch, with no test of which family member runs. A miss (or the site tier off) goes
      // on to the family's shared handler, which classifies, resolves and throws.
      // A captured variable's read (a depth site) first: its environment walk answers at once,
      // with no probe of the global memo. Any other word takes the global read's hit path.
      VM_CASE(GetBindingAtSite) {
        if (__builtin_expect(tier.sites, 1)) {
          const BindingSite& site = site_at(b);
          const resolution::BindingSite word = resolution::BindingSite::from_raw(site.cache);
          if (word.is_depth()) {
            site_read_value = resolution::cached_binding_value(agent, word, references::site_key(site));
            if (__builtin_expect(site_read_value.is_some(), 1)) goto vm_site_value_read;
          }
        }
        goto vm_get_global_at_site;
      }
      VM_CASE(GetGlobalAtSite)
      vm_get_global_at_site: {
        if (__builtin_expect(tier.sites, 1)) {
          // A global counter stepped for effect (i++ or --i as a statement or a loop's update:
          // the read, ToNumeric, Increment or Decrement, and the store through the same site;
          // a postfix step at script level also keeps the old value, a LoadCopy before the step
          // and a Store after the store): an integer below the safe bound is stepped in its slot
          // at once and the instructions stepped over (the trace shows each of them, so it keeps
          // them apart).
          if (p[5] == byte(Instruction::ToNumeric) && tier.inline_operators && !print) {
            const uint8_t* q = p + 5 + kInstructionLengths[byte(Instruction::ToNumeric)];
            const bool postfix = *q == byte(Instruction::LoadCopy);
            if (postfix) q += kInstructionLengths[byte(Instruction::LoadCopy)];
            const bool up = *q == byte(Instruction::Increment);
            const uint8_t* const put = q + kInstructionLengths[*q];
            uint32_t after = static_cast<uint32_t>(put - code) + kInstructionLengths[byte(Instruction::PutGlobalAtSite)];
            bool shape = (up || *q == byte(Instruction::Decrement)) && *put == byte(Instruction::PutGlobalAtSite) &&
                         after <= code_length && read_u16(put + 3) == b;
            if (shape && postfix) {
              shape = after < code_length && code[after] == byte(Instruction::Store);
              after += kInstructionLengths[byte(Instruction::Store)];
            }
            if (shape) {
              Value* const counter = global_counter_slot(site_at(b));
              if (counter && counter->tag() == ValueTag::Integer) {
                const int64_t n = counter->integer_value();
                if (up ? n < kMaxSafeInteger : n > -kMaxSafeInteger) {
                  const Value old = *counter;
                  *counter = operators::checked_integer(up ? n + 1 : n - 1);
                  reference.reset();
                  result = postfix ? old : Value();
                  pc = after;
                  VM_NEXT();
                }
              }
            }
          }
          site_read_value = global_site_value(site_at(b));
        vm_site_value_read:
          if (const Value v = site_read_value; __builtin_expect(v.is_some(), 1)) {
            reference.reset();
            // A read whose value is pushed at once (an operand) runs the Load too; the trace
            // shows every instruction, so it keeps them apart. (Load is opcode 0, as is the
            // padding after the code: the following byte must lie inside the code.)
            if (p[5] == byte(Instruction::Load) && next < code_length && !print) {
              push(v);
              pc = next + 1;
              VM_NEXT();
            }
            // An operator with a constant applied at once (`h * 31`, `r * 4099`): two Integers
            // are decided here, as that instruction's own handler decides them.
            if (p[5] == byte(Instruction::ApplyBinaryOperatorWithConstant) && v.tag() == ValueTag::Integer && !print &&
                __builtin_expect(tier.inline_operators, 1)) {
              const uint8_t* const q = p + 5;
              const uint32_t after = next + kInstructionLengths[byte(Instruction::ApplyBinaryOperatorWithConstant)];
              if (after <= code_length && integer_operator_applied(read_u16(q + 3), v, constant(read_u16(q + 1)))) {
                pc = after;
                VM_NEXT();
              }
            }
            // A loop's test of a global against a constant (i < n at script level) runs the
            // compare-and-jump too when both are Integers, as its own handler decides them.
            if (p[5] == byte(Instruction::JumpIfResultComparesWithConstant) && v.tag() == ValueTag::Integer &&
                !print && __builtin_expect(tier.inline_operators, 1)) {
              const uint8_t* const q = p + 5;
              const uint32_t after = next + kInstructionLengths[byte(Instruction::JumpIfResultComparesWithConstant)];
              const uint16_t kind = read_u16(q + 1);
              if (after <= code_length && kind < std::size(kResultCompareJumps)) {
                const Value right = constant(read_u16(q + 3));
                if (right.tag() == ValueTag::Integer) {
                  const int64_t x = v.integer_value(), y = right.integer_value();
                  result = Value();
                  const unsigned outcome = unsigned{x >= y} + unsigned{x > y};  // less 0, equal 1, greater 2
                  if ((kResultCompareJumps[kind] >> outcome) & 1) jump(after, read_u32(q + (after - next) - 4));
                  else pc = after;
                  VM_NEXT();
                }
              }
            }
            // A loop's test of a local against a global (`i <= N` in a function): two Integers
            // decide the compare-and-jump that follows, as its own handler decides them.
            if (const unsigned k = static_cast<unsigned>(p[5]) - byte(Instruction::JumpIfNotLessThan);
                k < 8 && v.tag() == ValueTag::Integer && frame_holds(1) && stack.back().tag() == ValueTag::Integer &&
                !print && __builtin_expect(tier.inline_operators, 1)) {
              const uint32_t after = next + kInstructionLengths[byte(Instruction::JumpIfNotLessThan)];
              if (after <= code_length) {
                const int64_t x = stack.back().integer_value(), y = v.integer_value();
                const unsigned outcome = unsigned{x >= y} + unsigned{x > y};  // less 0, equal 1, greater 2
                stack.pop_back();
                result = Value();
                // The family lists its negations first, the result compares their relations first.
                if ((kResultCompareJumps[k ^ 4] >> outcome) & 1) jump(after, read_u32(p + 6));
                else pc = after;
                VM_NEXT();
              }
            }
            result = v;
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_site_read;
      }
      // A global read pushed at once (an operand): the global-object site first, as the
      // compiler makes global sites.
      VM_CASE(LoadGlobalAtSite) {
        if (__builtin_expect(tier.sites, 1)) {
          const Value v = global_site_value(site_at(b));
          if (__builtin_expect(v.is_some(), 1)) {
            reference.reset();
            result = Value();
            push(v);
            // A second global read follows (the operands of `i < a.length`, `k + 40`): when its
            // site holds too, it is read here, as its own hit path would (not a counter's step,
            // which that instruction runs in the counter's slot).
            if (p[5] == byte(Instruction::GetGlobalAtSite) && !print &&
                next + kInstructionLengths[byte(Instruction::GetGlobalAtSite)] < code_length &&
                p[10] != byte(Instruction::ToNumeric)) {
              const Value w = global_site_value(site_at(read_u16(p + 8)));
              if (w.is_some()) {
                result = w;
                pc = next + kInstructionLengths[byte(Instruction::GetGlobalAtSite)];
                VM_NEXT();
              }
            }
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_site_read;
      }
      VM_CASE(ResolveGlobalAtSite) {
        if (__builtin_expect(tier.sites, 1)) {
          const resolution::BindingSite word = resolution::BindingSite::from_raw(site_at(b).cache);
          // An assignment whose value is already in the result (the store through the same site
          // follows at once): the store is made here and the PutValueAtSite stepped over, as
          // that instruction would write through the holding site. Anything else it refuses
          // (an accessor, a read-only property, a site that no longer holds) goes the long way.
          if (p[5] == byte(Instruction::PutValueAtSite) && read_u16(p + 8) == b && result.is_some() && !print &&
              global_sites::object_site_write(agent, global_slots, roots.global_writes, word, result)) {
            reference.reset();
            result = Value();
            pc = next + kInstructionLengths[byte(Instruction::PutValueAtSite)];
            VM_NEXT();
          }
          if (word.is(resolution::SiteTag::GlobalObject) && global_sites::object_site_holds(agent, global_slots, word)) {
            // An assignment's store through the same site follows at once: it needs no reference
            // while the site holds, and builds the same global one itself when it misses.
            if (p[5] == byte(Instruction::PutValueAtSite) && read_u16(p + 8) == b) reference.reset();
            else set_global_object_reference(constant(a));
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_site_read;
      }
      VM_CASE(PutBindingAtSite)
      VM_CASE(PutGlobalAtSite) {
        if (__builtin_expect(tier.sites && result.is_some(), 1) && site_store(site_at(b), result)) {
          result = Value();
          pc = next;
          VM_NEXT();
        }
        goto vm_site_write;
      }
      VM_CASE(PutValueAtSite) {
        // Written through the site when the reference the check left (if any) names a global
        // record, as the shared handler's first step.
        if (__builtin_expect(tier.sites && result.is_some(), 1) &&
            resolution::BindingSite::from_raw(site_at(b).cache).is(resolution::SiteTag::GlobalObject) &&
            (!reference || (reference->kind == ReferenceKind::Variable && reference->env.kind() == EnvironmentKind::Global)) &&
            site_store(site_at(b), result)) {
          result = Value();
          reference.reset();
          pc = next;
          VM_NEXT();
        }
        goto vm_site_write;
      }
      // A captured variable's read pushed at once (an operand): a depth site answers here, with
      // no test of which family member runs; any other word, or a miss, takes the shared handler.
      VM_CASE(LoadBindingAtSite) {
        if (__builtin_expect(tier.sites, 1)) {
          const BindingSite& site = site_at(b);
          const resolution::BindingSite word = resolution::BindingSite::from_raw(site.cache);
          if (word.is_depth()) {
            if (const Value v = resolution::cached_binding_value(agent, word, references::site_key(site));
                __builtin_expect(v.is_some(), 1)) {
              reference.reset();
              result = Value();
              push(v);
              pc = next;
              VM_NEXT();
            }
          }
        }
        goto vm_site_read;
      }
      // A read of a name the frame keeps in a slot once read (a captured name read again in a
      // loop): the slot's value answers while it holds one, with no test of which family member
      // runs; an undefined or empty slot takes the shared handler, which reads the site.
      VM_CASE(GetBindingAtSiteOnce)
      VM_CASE(LoadBindingAtSiteOnce) {
        if (const uint16_t once_slot = read_u16(p + 5); __builtin_expect(tier.sites, 1) && frame_holds(uint32_t{once_slot} + 1)) {
          if (const Value v = slot(once_slot); v.is_some() && !v.is_undefined()) {
            reference.reset();
            if (op == Instruction::LoadBindingAtSiteOnce) {
              push(v);
              result = Value();
            } else {
              result = v;
            }
            pc = next;
            VM_NEXT();
          }
        }
        goto vm_site_read;
      }
      VM_CASE(ResolveBindingAtSite)
      VM_CASE(CheckGlobalAtSite)
      vm_site_read: {
        pc = next;
        ip = next;
        BindingSite& site = site_at(b);
        const Value name = constant(a);
        const bool global = op == Instruction::ResolveGlobalAtSite || op == Instruction::CheckGlobalAtSite ||
                            op == Instruction::GetGlobalAtSite || op == Instruction::LoadGlobalAtSite;
        if (op == Instruction::ResolveBindingAtSite || op == Instruction::ResolveGlobalAtSite ||
            op == Instruction::CheckGlobalAtSite) {
          if (tier.sites) {
            const resolution::BindingSite word = resolution::BindingSite::from_raw(site.cache);
            const bool object_site_holds =
                word.is(resolution::SiteTag::GlobalObject) && global_sites::object_site_holds(agent, global_slots, word);
            if (op == Instruction::CheckGlobalAtSite &&
                (object_site_holds || references::site_check_global(agent, site))) {
              reference.reset();
              VM_NEXT();
            }
            if (object_site_holds) {
              set_global_object_reference(name);
              VM_NEXT();
            }
            if (op != Instruction::CheckGlobalAtSite) {
              if (std::optional<Reference> r = references::site_reference(agent, site, name)) {
                reference = *r;
                VM_NEXT();
              }
            }
          }
          JsResult<Reference> r = tier.sites ? references::site_miss(agent, gc, site, name, global)
                                             : references::resolve_binding(agent, gc, name, PropertyLookupCache());
          if (!r) { error = r.error(); goto thrown; }
          reference = *r;
          continue;
        }
        const bool once = op == Instruction::GetBindingAtSiteOnce || op == Instruction::LoadBindingAtSiteOnce;
        const bool load = op == Instruction::LoadBindingAtSite || op == Instruction::LoadBindingAtSiteOnce ||
                          op == Instruction::LoadGlobalAtSite;
        Value v;
        const uint16_t once_slot = read_u16(p + 5);
        if (once && once_slot < frame_size() && !slot(once_slot).is_undefined() && tier.sites) v = slot(once_slot);
        if (!v.is_some() && tier.sites) {
          v = site_value(site);
          if (v.is_some() && once && once_slot < frame_size()) slot(once_slot) = v;
        }
        if (!v.is_some()) {
          JsResult<Value> got = read_binding(site, name, global);
          if (!got) { error = got.error(); goto thrown; }
          v = *got;
        }
        reference.reset();
        if (load) {
          push(v);
          result = Value();
        } else {
          result = v;
        }
        VM_NEXT();
      }
      VM_CASE(PutBindingAtSiteAndGet)
        if (__builtin_expect(tier.sites && result.is_some(), 1) && site_store(site_at(b), result)) {
          pc = next;
          VM_NEXT();
        }
      vm_site_write: {
        // The general store (general_binding_sites.cpp).
        pc = next;
        ip = next;
        if (!result.is_some()) malformed("a binding store with an empty result");
        VM_TAKE_GENERAL_STEP(general_binding_sites::write_at_site(agent, gc, *this, op, site_at(b), constant(a), tier, error));
        VM_NEXT();
      }

      // --- Environments -----------------------------------------------------------------------
      VM_CASE(EnterDeclarativeEnvironment) {
        Environment outer = agent.current_lexical_environment();
        agent.set_current_lexical_environment(agent.environments().new_declarative_environment(outer));
        pc = next;
        VM_NEXT();
      }
      VM_CASE(EnterObjectEnvironment) {
        Value o = take_result();
        if (!o.is_object()) malformed("EnterObjectEnvironment without an object");
        Environment outer = agent.current_lexical_environment();
        agent.set_current_lexical_environment(new_object_environment(agent, o, true, outer));
        pc = next;
        VM_NEXT();
      }
      VM_CASE(ExitDeclarativeEnvironment) {
        Environment outer = environment::get_outer_env(agent, agent.current_lexical_environment());
        agent.set_current_lexical_environment(outer);
        pc = next;
        VM_NEXT();
      }

      // --- Calls ------------------------------------------------------------------------------
      VM_CASE(EvaluateCall)
      VM_CASE(EvaluateCallOnThis)
      VM_CASE(PopReferenceAndEvaluateCall) {
        if (op == Instruction::PopReferenceAndEvaluateCall) {
          if (reference_stack.empty()) malformed("PopReferenceAndEvaluateCall on an empty reference stack");
          reference = reference_stack.back();
          reference_stack.pop_back();
        }
        // A plain call of a script function with its arguments listed (no spread) enters its
        // frame before the general steps; anything else falls through to them. The receiver
        // of a call on this lies below the callee.
        const bool on_this = op == Instruction::EvaluateCallOnThis;
        if (tier.inline_calls && a != 65535 && frame_holds(uint32_t{a} + 1 + on_this)) {
          const uint32_t args_at = static_cast<uint32_t>(stack.size()) - a;
          const Value callee = stack[args_at - 1];
          if (callee.tag() == ValueTag::ECMAScriptFunction) {
            const Value this_value = on_this      ? stack[args_at - 2]
                                     : !reference ? Value::undefined()
                                                  : references::call_this_value(agent, reference);
            // A method that only answers a property of its this may be read without its frame.
            Value read;
            if (ExecutableCode* const callee_code = inline_calls::enter_plain_call(
                    agent, *this, callee, this_value, args_at - 1 - on_this, args_at, a, next, code_block, &read)) {
              // (The budget left is found once the frame is entered: the entry does not move it.)
              const int64_t remaining = std::max<int64_t>(lim - static_cast<int64_t>(next) - 8, 0);
              VM_SWITCH_CODE_TO(callee_code);
              pc = ip;  // (0, or past a body's first instructions)
              lim = static_cast<int64_t>(pc) + 8 + remaining;
              bound = VM_FAST_BOUND();
              VM_NEXT();
            }
            if (__builtin_expect(read.is_some(), 0)) {
              stack.erase(stack.begin() + (args_at - 1 - on_this), stack.end());
              reference.reset();
              result = read;
              pc = next;
              VM_NEXT();
            }
          } else if (callee.tag() == ValueTag::BuiltinFunction) {
            // A built-in with a live direct row runs its core here, as the general steps would
            // (a receiver from a reference is its only when it is a property's base); a core
            // that declines changes nothing, and the general steps take the call.
            const uint8_t n = direct_builtins::live_number(heap, callee);
            // charCodeAt, charAt, slice or substring on the receiver below the callee (`s.slice(i, j)`):
            // the string position core at once.
            if (on_this && direct_builtins::is_string_position_row(n)) {
              uint64_t units = UINT64_MAX;
              if (const Value v = direct_builtins::string_position_row(heap, n, stack[args_at - 2],
                                                                        std::span<const Value>(stack.data() + args_at, a), &units);
                  v.is_some()) {
                reference.reset();
                stack.erase(stack.begin() + (args_at - 2), stack.end());
                result = v;
                // `s.slice(i, j).length`: the cut's length (a string's own property) read at once
                // too; the trace shows every instruction, so it keeps them apart.
                if (next < code_length && code[next] == byte(Instruction::GetPropertyWithCache) && v.is_string() &&
                    !print && __builtin_expect(tier.caches, 1)) {
                  const uint32_t after = next + kInstructionLengths[byte(Instruction::GetPropertyWithCache)];
                  if (after <= code_length && constant(read_u16(code + next + 1)).raw() == kLengthWord.raw()) {
                    // A cut's length is known from its bounds.
                    result = units <= static_cast<uint64_t>(kMaxSafeInteger) ? Value::from_raw((units << 8) | Value::integer(0).raw())
                                                                             : bare_object_reads::string_length_value(heap, v);
                    pc = after;
                    ip = after;
                    VM_NEXT();
                  }
                }
                pc = next;
                ip = next;
                VM_NEXT();
              }
            } else if (n != direct_builtin::kNone &&
                (on_this || !direct_builtins::needs_receiver(n) ||
                 (reference && reference->kind == ReferenceKind::Property &&
                  !PropertyKey::from_raw(reference->name.raw()).is_private_name()))) {
              const Value this_value = on_this      ? stack[args_at - 2]
                                       : !reference ? Value::undefined()
                                                    : references::call_this_value(agent, reference);
              // f.call(...), f.apply(...) and Reflect.apply(f, thisArgument, list) of a script
              // function the lean entry takes, laid out in place and entered at once, out of the
              // loop (general_calls.cpp).
              if (general_calls::is_spliced_call(n, this_value, stack.data() + args_at, a)) {
                VM_TAKE_GENERAL_STEP_UNLESS_DECLINED(general_calls::enter_spliced_call(
                    agent, *this, n, this_value, args_at, a, args_at - 1 - on_this, next, code_block))
              }
              if (const std::optional<Value> v =
                      direct_builtins::call(agent, n, callee, this_value, std::span<const Value>(stack.data() + args_at, a))) {
                reference.reset();
                // Values need no destruction: the cut is the end pointer's move (resize is a call).
                stack.erase(stack.begin() + (args_at - 1 - on_this), stack.end());
                result = *v;
                pc = next;
                ip = next;
                VM_NEXT();
              }
            }
          } else if (callee.tag() == ValueTag::BoundFunction) {
            // A bound function whose innermost target the lean entry takes, likewise.
            VM_TAKE_GENERAL_STEP_UNLESS_DECLINED(general_calls::enter_bound_call(
                agent, *this, callee, args_at, a, args_at - 1 - on_this, next, code_block))
          }
        }
      }
        [[fallthrough]];
      VM_CASE(EvaluateNew) {
        pc = next;
        ip = next;
        size_t count = a;
        bool spread = false;
        if (a == 65535) {
          Value n = take_result();
          if (n.tag() != ValueTag::Integer || n.integer_value() < 0) malformed("a spread call without its count");
          count = static_cast<size_t>(n.integer_value());
          spread = true;
        }
        const size_t below = (op == Instruction::EvaluateCallOnThis ? 2 : 1) + (spread ? 1 : 0);
        if (frame_size() < count + below) malformed("a call with fewer values than its operands");
        const size_t args_at = stack.size() - count;
        // The spread form's counter slot sits between the callee and the arguments.
        const size_t callee_at = args_at - 1 - (spread ? 1 : 0);
        const size_t height = op == Instruction::EvaluateCallOnThis ? callee_at - 1 : callee_at;
        // A receiver from a reference is a direct built-in's only when it is a property's base.
        bool property_receiver = op == Instruction::EvaluateCallOnThis ||
                                 (reference && reference->kind == ReferenceKind::Property &&
                                  !PropertyKey::from_raw(reference->name.raw()).is_private_name());
        Value this_value = op == Instruction::EvaluateCallOnThis ? stack[callee_at - 1]
                           : !reference                           ? Value::undefined()
                                                                  : references::call_this_value(agent, reference);
        reference.reset();
        // `new` of a constructor function with listed arguments enters its frame in one step.
        if (tier.inline_calls && op == Instruction::EvaluateNew && !spread &&
            stack[callee_at].tag() == ValueTag::ECMAScriptFunction) {
          const inline_calls::ConstructEntry entered = inline_calls::enter_construct(
              agent, *this, stack[callee_at], static_cast<uint32_t>(height), static_cast<uint32_t>(args_at),
              static_cast<uint32_t>(count), next, code_block, error);
          if (entered.failed) {
            stack.resize(height);
            goto thrown;
          }
          if (entered.made.is_some()) {
            result = entered.made;
            VM_NEXT();
          }
          if (entered.code != nullptr) {
            // (The body may begin past stores made before its frame.)
            const int64_t remaining = std::max<int64_t>(lim - static_cast<int64_t>(next) - 8, 0);
            VM_SWITCH_CODE_TO(entered.code);
            pc = ip;
            lim = static_cast<int64_t>(pc) + 8 + remaining;
            bound = VM_FAST_BOUND();
            VM_NEXT();
          }
        }
        // The rest out of the loop (general_calls.cpp).
        VM_TAKE_GENERAL_STEP(general_calls::evaluate_call(
            agent, gc, *this,
            {op, spread, property_receiver, count, args_at, callee_at, height, this_value, next, lim, code_block,
             tier.inline_calls},
            error));
        VM_NEXT();
      }

      VM_CASE(InstantiateOrdinaryFunctionExpression)
      VM_CASE(InstantiateArrowFunctionExpression) {
        pc = next;
        ip = next;
        const bool arrow = op == Instruction::InstantiateArrowFunctionExpression;
        const ExecutableHeapData& rec = store->get(executable);
        NameSource source = arrow ? (a < rec.arrows.size() ? rec.arrows[a].name_source : NameSource::None)
                                  : (a < rec.functions.size() ? rec.functions[a].name_source : NameSource::None);
        // The name conversion of an object key may run script, under this run's budget. A key on
        // the stack is replaced by its converted form, which the definition that follows takes as
        // it is (its toString runs once).
        limit = static_cast<uint64_t>(std::max<int64_t>(lim, 0));
        Value name;
        if (source == NameSource::Result) name = result;
        if (source == NameSource::StackTop && !frame_empty()) {
          if (stack.back().is_object()) {
            JsResult<PropertyKey> key = type_conversion::to_property_key(agent, stack.back(), gc);
            if (!key) { error = key.error(); goto thrown; }
            stack.back() = key->to_value();
          }
          name = stack.back();
        }
        JsResult<Value> f = functions::instantiate(agent, gc, *this, arrow, a, name);
        if (!f) { error = f.error(); goto thrown; }
        result = *f;
        continue;
      }

      VM_DEFAULT_CASE {
        // The out-of-line families (cold_table.cpp): ip is written back past the instruction;
        // a handler that moves it jumps with the remaining budget unchanged.
      vm_cold_instruction:
        pc = next;
        ip = next;
        const ColdInstruction in{op, static_cast<uint32_t>(p - code), next, a, b, p + 1};
        JsResult<Continuation> c = execute_cold_instruction(agent, gc, *this, in);
        if (!c) { error = c.error(); goto thrown; }
        if (ip != next) {
          lim = std::max<int64_t>(lim - static_cast<int64_t>(next), 0) + ip;
          pc = ip;
          bound = VM_FAST_BOUND();
        }
        switch (*c) {
          case Continuation::Continue: continue;
          case Continuation::EnteredFrame:
            // The handler pushed an inline frame: the loop switches to the callee's code.
            VM_LOAD_CODE();
            bound = VM_FAST_BOUND();
            continue;
          case Continuation::Return: {
            if (agent.termination != TerminationReason::None) exit_with(ExecutionResult::thrown(agent.termination_error()));
            returning = result.is_some() ? result : Value::undefined();
            result = Value();
            goto vm_return;
          }
          case Continuation::Yield:
          case Continuation::YieldValue:
          case Continuation::Await: {
            // A yield of a generator resumed inline (or an await of an async generator resumed
            // inline) suspends its frame; the caller continues with its outcome. Async functions
            // are never called inline: any other suspension is in the Vm's own frame.
            if (depth != 0 && roots.frames.top().kind == FrameKind::ResumedGenerator &&
                (*c != Continuation::Await || generator_frames::is_async_frame(*this))) {
              const int64_t remaining = std::max<int64_t>(lim - static_cast<int64_t>(pc) - 8, 0);
              JsResult<void> yielded = generator_frames::is_async_frame(*this)
                                           ? generator_frames::suspend(agent, gc, *this, *c)
                                           : generator_frames::yield(agent, gc, *this, *c == Continuation::YieldValue);
              VM_LOAD_CODE();
              pc = ip;
              lim = static_cast<int64_t>(pc) + 8 + remaining;
              bound = VM_FAST_BOUND();
              if (!yielded) { error = yielded.error(); goto thrown; }
              continue;
            }
            if (depth != 0) engine_fault("a suspension inside an inline frame");
            ip = pc;
            exit_with(suspension::suspend(agent, *this, *c));
          }
          default:
            engine_fault("a suspension this interpreter does not run yet");
        }
      }
    }

  thrown:
    // Offer the error to the running frame's handlers, then to each caller's as the inline
    // frames are popped (a termination pops them all without offering). Where it left the code
    // is noted first, for the report of a throw nothing catches (frame_exits.cpp unwinds).
    ip = pc;
    if (agent.termination == TerminationReason::None) note_throw_site(agent, error, pc);
    switch (frame_exits::unwind(agent, gc, *this, error, lim)) {
      case frame_exits::Unwound::Uncaught:
        pc = ip;
        if (print) std::fprintf(trace, "Exiting function with error\n\n");
        exit_with(ExecutionResult::thrown(error));
      case frame_exits::Unwound::CaughtInCaller: VM_LOAD_CODE(); break;
      case frame_exits::Unwound::Caught: break;
    }
    pc = ip;
    bound = VM_FAST_BOUND();
    continue;
  }
}

#undef jump_target
#undef op
#undef a
#undef b
#undef element_load_follows
#undef VM_CASE
#undef VM_DEFAULT_CASE
#undef VEMLA_VM_INLINE_INSTRUCTIONS
#undef jump
#undef exit_with
#undef return_value
#undef enter_accessor_frame
#undef VM_NEXT
#undef VM_LOAD_CODE
#undef VM_SWITCH_CODE_TO
#undef VM_LOAD_CODE_FROM
#undef VM_FAST_BOUND
#undef VM_SUSPEND_RESUMED_FRAME
#undef VM_TAKE_GENERAL_STEP
#undef VM_INLINE
#undef VEMLA_VM_SANITIZED
#undef VM_TAKE_GENERAL_STEP_UNLESS_DECLINED

}  // namespace vemla::bytecode
