// The table of out-of-line instruction handlers: one row per opcode, X(opcode name, handler).
// A family adds its rows here and its handlers in a file of its own.

#include <array>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

// Family headers (one per family file).
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/arguments_object.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/class_elements.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/class_instantiation.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/default_constructor.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/for_in.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/int32_operators.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/iteration.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/literals.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/meta_properties.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/patterns.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/private_names.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/regexp_literal.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/reusing_operators.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/direct_eval.h"

namespace vemla::bytecode {

// X(Instruction name, handler function)
#define VEMLA_COLD_INSTRUCTIONS(X) \
  VEMLA_FAMILY_INSTRUCTIONS(X) VEMLA_EVAL_INSTRUCTIONS(X) \
  VEMLA_CLASS_ELEMENT_INSTRUCTIONS(X) VEMLA_DEFAULT_CONSTRUCTOR_INSTRUCTIONS(X) VEMLA_INT32_OPERATOR_INSTRUCTIONS(X) \
  VEMLA_REUSING_OPERATOR_INSTRUCTIONS(X)

// Direct eval, new.target, import() and import.meta.
#define VEMLA_EVAL_INSTRUCTIONS(X) \
  X(DirectEvalCall, direct_eval::direct_eval_call_instruction) X(GetNewTarget, meta_properties::get_new_target) \
  X(ImportCall, meta_properties::import_call) X(ImportMeta, meta_properties::import_meta)

// The instruction families of iteration, literals and patterns.
#define VEMLA_FAMILY_INSTRUCTIONS(X) \
  VEMLA_ITERATION_INSTRUCTIONS(X)  VEMLA_LITERAL_INSTRUCTIONS(X) VEMLA_PATTERN_INSTRUCTIONS(X) \
  VEMLA_CLASS_INSTRUCTIONS(X)
// Iteration, for-in and the arguments object.
#define VEMLA_ITERATION_INSTRUCTIONS(X)                                             \
  X(GetIteratorSync, iteration::get_iterator_sync)                                  \
  X(GetIteratorOverStackValues, iteration::get_iterator_over_stack_values)          \
  X(GetIteratorAsync, iteration::get_iterator_async)                                \
  X(AsyncIteratorClose, iteration::async_iterator_close)                            \
  X(AsyncIteratorCloseWithError, iteration::async_iterator_close_with_error)        \
  X(IteratorStepValue, iteration::iterator_step_value)                              \
  X(IteratorStepValueOrUndefined, iteration::iterator_step_value_or_undefined)      \
  X(IteratorCallNextMethod, iteration::iterator_call_next_method)                   \
  X(IteratorComplete, iteration::iterator_complete)                                 \
  X(IteratorValue, iteration::iterator_value)                                       \
  X(IteratorThrow, iteration::iterator_throw)                                       \
  X(IteratorReturn, iteration::iterator_return)                                     \
  X(IteratorRestIntoArray, iteration::iterator_rest_into_array)                     \
  X(IteratorClose, iteration::iterator_close)                                       \
  X(IteratorCloseWithError, iteration::iterator_close_with_error)                   \
  X(IteratorPop, iteration::iterator_pop)                                           \
  X(VerifyIsObject, iteration::verify_is_object)                                    \
  X(EnumerateObjectProperties, for_in::enumerate_object_properties)                 \
  X(CreateUnmappedArgumentsObject, arguments_object::create_unmapped_arguments_object)                \
  X(KeepArgumentsBelowFrame, arguments_object::keep_arguments_below_frame)                           \
  X(GetArgumentsLength, arguments_object::get_arguments_length)                                      \
  X(GetArgumentWithKey, arguments_object::get_argument_with_key)
// Array and object literals.
#define VEMLA_LITERAL_INSTRUCTIONS(X)                                               \
  X(ArrayCreate, literals::array_create)                                            \
  X(ArrayFromStack, literals::array_from_stack)                                     \
  X(ArrayPush, literals::array_push)                                                \
  X(ArrayElision, literals::array_elision)                                          \
  X(ObjectCreate, literals::object_create)                                          \
  X(ObjectCreateWithShape, literals::object_create_with_shape)                      \
  X(ObjectDefineProperty, literals::object_define_property)                         \
  X(ToPropertyKey, literals::to_property_key)                                       \
  X(ObjectDefineMethod, literals::object_define_method)                             \
  X(ObjectDefineGetter, literals::object_define_method)                             \
  X(ObjectDefineSetter, literals::object_define_method)                             \
  X(ObjectSetPrototype, literals::object_set_prototype)                             \
  X(CopyDataProperties, literals::copy_data_properties)                             \
  X(CopyDataPropertiesIntoObject, literals::copy_data_properties_into_object)      \
  X(InstantiateRegExpLiteral, regexp_literal::instantiate_reg_exp_literal)
// Destructuring binding patterns.
#define VEMLA_PATTERN_INSTRUCTIONS(X)                                               \
  X(BeginSimpleObjectBindingPattern, patterns::begin_simple_object_binding_pattern) \
  X(BeginSimpleArrayBindingPattern, patterns::begin_simple_array_binding_pattern)   \
  X(BindArguments, patterns::bind_arguments)
// Private names and class definition.
#define VEMLA_CLASS_INSTRUCTIONS(X)                                                       \
  X(EnterPrivateEnvironment, private_names::enter_private_environment)                    \
  X(ExitPrivateEnvironment, private_names::exit_private_environment)                      \
  X(MakePrivateReference, private_names::make_private_reference)                          \
  X(HasPrivateElement, private_names::has_private_element)                                \
  X(ClassDefineConstructor, class_instantiation::class_define_constructor)                \
  X(ClassDefinePrivateMethod, class_instantiation::class_define_private_method)           \
  X(ClassDefinePrivateProperty, class_instantiation::class_define_private_property)       \
  X(ClassInitializePrivateElements, class_instantiation::class_initialize_private_elements) \
  X(ClassInitializePrivateValue, class_instantiation::class_initialize_private_value)

// Both this switch and the enum are generated from VEMLA_CONTINUATIONS, so a name added to that
// list gains its enumerator and its text together and the two cannot drift apart. The answer is a
// string literal: it lives as long as the program and the caller does not free it.
const char* continuation_name(Continuation c) {
  switch (c) {
// The # operator turns the enumerator's name into its text, so X(Yield) becomes "case
// Continuation::Yield: return "Yield";". Renaming an enumerator therefore changes the text
// returned here as well.
#define VEMLA_CONTINUATION_NAME(name) \
  case Continuation::name:            \
    return #name;
    VEMLA_CONTINUATIONS(VEMLA_CONTINUATION_NAME)
#undef VEMLA_CONTINUATION_NAME
  }
  // Reached only by a value that is no enumerator. The list has seven names, numbered 0 to 6, so a
  // byte of 7 cast to Continuation ends here and still gets a printable answer.
  return "unknown continuation";
}

namespace {

// Runs at compile time, so the table exists before any dynamic initialiser and needs no set-up
// call. The size of 256 covers every value of a uint8_t: the lookups cast the opcode to that type
// and need no bounds check.
constexpr std::array<ColdHandler, 256> make_cold_table() {
  // The empty braces set every entry to null. That null is what marks an opcode without a row, and
  // both lookups below depend on it.
  std::array<ColdHandler, 256> t{};
// Each row becomes one assignment, so if two rows name the same opcode the later one silently
// wins. The reverse is allowed: ObjectDefineMethod, ObjectDefineGetter and ObjectDefineSetter
// share literals::object_define_method, which receives the opcode in its ColdInstruction. A
// handler whose signature does not match ColdHandler fails to compile here.
#define VEMLA_COLD_ROW(op, handler) t[static_cast<uint8_t>(Instruction::op)] = &handler;
  // The nested family lists are expanded only at this point, which is why VEMLA_COLD_INSTRUCTIONS
  // can name lists that are defined below it. Every list must be defined before this line.
  VEMLA_COLD_INSTRUCTIONS(VEMLA_COLD_ROW)
#undef VEMLA_COLD_ROW
  return t;
}
// Being constexpr, the table is never written after the build, so all agents can read it without
// locking.
constexpr std::array<ColdHandler, 256> kColdTable = make_cold_table();

}  // namespace

// Answers null for an opcode without a row, so a caller can ask whether a handler exists without
// raising the engine fault that execute_cold_instruction raises.
ColdHandler cold_handler(Instruction op) { return kColdTable[static_cast<uint8_t>(op)]; }

// Picks the handler by in.op alone and passes the same `in` on, so op must agree with the operands
// decoded beside it. An ArrayPush, for example, goes to literals::array_push.
JsResult<Continuation> execute_cold_instruction(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  ColdHandler h = kColdTable[static_cast<uint8_t>(in.op)];
  // Instructions of families this interpreter does not run yet: the compiler that emits them
  // lands with their handlers.
  if (!h) engine_fault("an instruction this interpreter does not run yet");
  // The handler's answer, error included, goes back unchanged. Nothing here touches the Vm after
  // the call, so a handler that moved vm.ip or pushed a frame keeps its effect.
  return h(agent, gc, vm, in);
}

// Called when a batch is full, after the counter has been lowered, so the next batch starts
// correctly whatever this answers. tick() restarts at 0, while tick_many() keeps the excess: a
// count of 250 plus 10 makes 260, which gives one poll and leaves 4. With n at most 256 the sum is
// at most 511, so one subtraction is enough.
JsResult<void> BatchPoll::poll() {
  VmRoots& roots = vm_roots(agent_);
  // The counter is optional, and a null pointer means nobody is counting. It is raised before the
  // poll, so a poll that ends in a termination is counted too. 1000 ticks from a new BatchPoll add
  // 3, at ticks 256, 512 and 768.
  if (roots.poll_counter) ++*roots.poll_counter;
  // The agent's answer is passed on as it is: success lets the native loop start its next batch,
  // and an error has to end that loop.
  return agent_.poll_interrupt_now();
}

}  // namespace vemla::bytecode
