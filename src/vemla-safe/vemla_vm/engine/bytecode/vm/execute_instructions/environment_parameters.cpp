// Binding a body's captured parameters at its call, from the arguments where they lie.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/environment_parameters.h"

#include <array>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"

namespace vemla::bytecode::environment_parameters {

namespace {

constexpr uint8_t op_byte(Instruction op) { return static_cast<uint8_t>(op); }

// The identifier constant at `p + 1` of an instruction, or none beyond the constants.
std::optional<Value> name_at(std::span<const Value> constants, const uint8_t* p) {
  const uint16_t k = read_u16(p);
  if (k >= constants.size()) return std::nullopt;
  return constants[k];
}

}  // namespace

std::optional<Prologue> find(const Agent& agent, const ExecutableCode& code) {
  if (agent.options().print_internals) return std::nullopt;
  const std::span<const uint8_t> ops = code.instructions();
  const std::span<const Value> constants = code.constants();
  // The stored stream carries padding past the instructions, so an operand read at any
  // instruction start within `ops` stays inside the stream; `at + length <= size` keeps each
  // instruction whole.
  const uint8_t* const s = code.stream().data();
  const uint32_t size = static_cast<uint32_t>(ops.size());
  Prologue p;
  uint32_t at = 0;
  auto fits = [&](Instruction op) { return at < size && s[at] == op_byte(op) && at + length(op) <= size; };
  while (fits(Instruction::LoadConstant)) {
    const std::optional<Value> v = name_at(constants, s + at + 1);
    if (!v || !v->is_undefined()) break;
    ++p.slots;
    at += length(Instruction::LoadConstant);
  }
  p.creates_at = at;
  std::array<uint64_t, kMaxParameters> created{};
  while (fits(Instruction::CreateMutableBinding)) {
    const std::optional<Value> name = name_at(constants, s + at + 1);
    if (!name || !name->is_string() || p.creates == kMaxParameters) return std::nullopt;
    created[p.creates++] = name->raw();
    at += length(Instruction::CreateMutableBinding);
  }
  if (p.creates == 0 || !fits(Instruction::BeginSimpleArrayBindingPattern)) return std::nullopt;
  // The binds initialise (the environment choice 1): parameters, not assignment targets.
  if (read_u16(s + at + 3) != 1) return std::nullopt;
  at += length(Instruction::BeginSimpleArrayBindingPattern);
  p.items_at = at;
  for (;;) {
    if (fits(Instruction::BindingPatternBind)) {
      const std::optional<Value> name = name_at(constants, s + at + 1);
      if (!name) return std::nullopt;
      bool known = false;
      for (uint32_t i = 0; i < p.creates; ++i) known |= created[i] == name->raw();
      if (!known) return std::nullopt;
      at += length(Instruction::BindingPatternBind);
    } else if (fits(Instruction::BindingPatternBindToIndex)) {
      if (read_u16(s + at + 1) >= p.slots) return std::nullopt;
      at += length(Instruction::BindingPatternBindToIndex);
    } else {
      break;
    }
    if (++p.items > kMaxParameters) return std::nullopt;
  }
  if (!fits(Instruction::FinishBindingPattern)) return std::nullopt;
  at += length(Instruction::FinishBindingPattern);
  if (!fits(Instruction::IteratorPop)) return std::nullopt;
  p.end = at + length(Instruction::IteratorPop);
  return p;
}

void enter(Agent& agent, Vm& vm, const ExecutableCode& code, const Prologue& p, DeclarativeEnvironment env,
           uint32_t count) {
  Heap& heap = agent.heap();
  std::vector<Value>& stack = vm.stack;
  // The arguments the parameters take, before the stack is cut (past them: undefined).
  std::array<Value, kMaxParameters> values;
  for (uint32_t i = 0; i < p.items; ++i) values[i] = i < count ? stack[vm.frame_base + i] : Value::undefined();
  stack.resize(vm.frame_base);
  heap.grow([&] { stack.insert(stack.end(), p.slots, Value::undefined()); });
  const uint8_t* const s = code.stream().data();
  const std::span<const Value> constants = code.constants();
  // The parameters' bindings, made in one growth of the record's columns.
  BindingMap& map = agent.environments().get(env).bindings;
  heap.grow([&] { map.reserve(map.size() + p.creates); });
  for (uint32_t i = 0, at = p.creates_at; i < p.creates; ++i, at += length(Instruction::CreateMutableBinding)) {
    declarative_environment::create_mutable_binding(agent, env, constants[read_u16(s + at + 1)], false);
  }
  uint32_t at = p.items_at;
  for (uint32_t i = 0; i < p.items; ++i) {
    if (s[at] == op_byte(Instruction::BindingPatternBind)) {
      declarative_environment::initialize_binding(agent, env, constants[read_u16(s + at + 1)], values[i]);
      at += length(Instruction::BindingPatternBind);
    } else {
      vm.frame_slot(read_u16(s + at + 1)) = values[i];
      at += length(Instruction::BindingPatternBindToIndex);
    }
  }
  vm.result = Value();
  vm.ip = p.end;
}

}  // namespace vemla::bytecode::environment_parameters
