// Jump threading of a finished body (jump_threading.h).

#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/jump_threading.h"

#include <array>

#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"

namespace vemla::bytecode {

namespace {

using I = Instruction;

// What the pass does with each opcode: nothing, follow its target (the Jump family: Jump, the
// conditional jumps and the counting-loop jumps), or give up on the body (an instruction that
// can suspend it).
enum class Role : uint8_t { Other, Threads, Suspends };
constexpr std::array<Role, 256> kRoles = [] {
  std::array<Role, 256> t{};
  for (unsigned i = 0; i < kInstructionCount; ++i) {
    const I op = static_cast<I>(i);
    const std::string_view n = name(op);
    const bool jump_family = n.starts_with("Jump") || n.starts_with("IncrementIndexJump") ||
                             n.starts_with("DecrementIndexJump");
    if (jump_family && has_jump_target(op)) t[i] = Role::Threads;
  }
  for (I op : {I::Await, I::Yield, I::YieldValue, I::AsyncIteratorClose, I::AsyncIteratorCloseWithError})
    t[byte(op)] = Role::Suspends;
  return t;
}();

// Hops followed through a chain of Jumps (a longer chain stops part way, which is still right).
constexpr int kMaxHops = 8;

// Where a jump to `target` ends up once the Jumps it lands on are followed.
uint32_t final_target(std::span<const uint8_t> code, uint32_t target) {
  for (int hop = 0; hop < kMaxHops; ++hop) {
    if (target + uint64_t{length(I::Jump)} > code.size() || code[target] != byte(I::Jump)) break;
    const uint32_t next = read_u32(code.data() + target + 1);
    if (next == target) break;
    target = next;
  }
  return target;
}

}  // namespace

void thread_jumps(std::span<uint8_t> code) {
  static_assert(length(I::Return) == 1 && length(I::Jump) == 5);
  // 1. One walk: the body decodes, cannot suspend, and has a jump to thread.
  bool any = false;
  for (size_t pc = 0; pc < code.size();) {
    if (!is_defined_opcode(code[pc])) return;
    const Role role = kRoles[code[pc]];
    if (role == Role::Suspends) return;
    any = any || role == Role::Threads;
    pc += length(static_cast<I>(code[pc]));
    if (pc > code.size()) return;
  }
  if (!any) return;
  // 2. Each jump of the family lands where its chain of Jumps ends; a Jump whose chain ends at
  // a Return is that Return.
  for (size_t pc = 0; pc < code.size();) {
    const I op = static_cast<I>(code[pc]);
    const unsigned n = length(op);
    if (kRoles[code[pc]] == Role::Threads) {
      uint8_t* target_bytes = code.data() + pc + n - 4;
      const uint32_t target = final_target(code, read_u32(target_bytes));
      if (op == I::Jump && target < code.size() && code[target] == byte(I::Return)) {
        for (unsigned i = 0; i < n; ++i) code[pc + i] = byte(I::Return);
      } else {
        write_u32(target_bytes, target);
      }
    }
    pc += n;
  }
}

}  // namespace vemla::bytecode
