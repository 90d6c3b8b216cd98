#include "vemla-safe/kallix/alt_guard.h"

#include <vector>

namespace kallix {

namespace {

// More paths than this through a branch before each reads a character: no guard.
constexpr size_t kMostSteps = 64;

void add_ascii(AsciiBitmap& out, uint32_t c) {
  if (c < 128) out.add(c);
}

}  // namespace

bool first_char_guard(const Program& p, uint32_t pc, AsciiBitmap& out) {
  const std::vector<Insn>& in = p.insns;
  std::vector<uint32_t> todo{pc};
  size_t steps = 0;
  while (!todo.empty()) {
    uint32_t at = todo.back();
    todo.pop_back();
    for (;;) {
      if (++steps > kMostSteps || at >= in.size()) return false;
      const Insn& x = in[at];
      switch (x.op) {
        // Bounds of groups and assertions read nothing and only narrow what follows.
        case Op::BeginCaptureGroup:
        case Op::EndCaptureGroup:
        case Op::ResetCaptureGroup:
        case Op::StartOfLine:
        case Op::EndOfLine:
        case Op::WordBoundary:
        case Op::WordBoundaryUnicodeICase:
          ++at;
          continue;
        case Op::Jump:
          at = x.a;
          continue;
        case Op::Alt:
          todo.push_back(x.a);
          ++at;
          continue;
        case Op::Char:
          add_ascii(out, x.a);
          break;
        case Op::CharSet:
          for (size_t k = 0; k < 4; ++k) add_ascii(out, p.char_sets[size_t{x.a} * 4 + k]);
          break;
        case Op::AsciiBracket:
        case Op::Bracket:
          for (uint32_t c = 0; c < 128; ++c) {
            if (single_char_matches(p, x, c)) out.add(c);
          }
          break;
        case Op::Loop1CharBody: {
          // The body's character, or (when the run may be empty) whatever follows it.
          if (at + 1 >= in.size() || !is_single_char_op(in[at + 1].op)) return false;
          if (p.runs[x.a].min_iters == 0) todo.push_back(at + 2);
          ++at;
          continue;
        }
        case Op::EnterLoop: {
          const LoopFields& f = p.loops[x.a];
          if (f.min_iters == 0) todo.push_back(f.exit);
          ++at;
          continue;
        }
        case Op::JustFail:
          break;
        default:
          // Success, a loop's next turn, lookarounds, back-references, byte sequences, strings
          // and any-character matchers.
          return false;
      }
      break;
    }
  }
  return true;
}

void add_alt_guards(Program& p) {
  for (uint32_t pc = 0; pc < p.insns.size(); ++pc) {
    if (p.insns[pc].op != Op::Alt) continue;
    AsciiBitmap guard;
    if (!first_char_guard(p, pc + 1, guard)) continue;
    p.alt_guards.push_back(guard);
    p.insns[pc].b = static_cast<uint32_t>(p.alt_guards.size());
  }
}

}  // namespace kallix
