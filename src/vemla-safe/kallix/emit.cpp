#include "vemla-safe/kallix/emit.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/kallix/alt_guard.h"
#include "vemla-safe/kallix/start_hint.h"

namespace kallix {

const char* op_name(Op op) {
  switch (op) {
#define KALLIX_X(name) \
  case Op::name:       \
    return #name;
    KALLIX_OPS(KALLIX_X)
#undef KALLIX_X
  }
  return "?";
}

namespace {

using ir::Kind;
using ir::Node;

uint64_t bound(uint32_t max) { return max == ir::kInfinite ? UINT64_MAX : max; }

// What an entry of the work list does.
enum class Action : uint8_t {
  Emit,           // emit `node`
  CatNext,        // emit child `index` of the Cat `node`, then the rest
  AltBranch,      // emit branch `index` of the Alt `node`; `at`: the chain of its Jumps
  AltJump,        // after branch `index`: its Jump, then patch the branch's Alt (`at`)
  AltDone,        // after the last branch: patch the chain of Jumps (`at`)
  EndGroup,       // after a capture group's body
  LoopDone,       // after a loop's body: LoopAgain, patch the EnterLoop at `at`
  LookDone,       // after a lookaround's body: Goal, patch the Lookahead/Lookbehind at `at`
};

struct Work {
  Action action;
  bool backwards;  // LookDone: the flag to restore
  uint32_t index;
  uint32_t at;
  uint32_t chain;
  const Node* node;
};

class Emitter {
 public:
  Emitter(Program& p, emit::Emitted& info, CompileBudget* budget) : p_(p), info_(info), budget_(budget) {}

  bool run(const Node* root) {
    work_.push_back(Work{Action::Emit, false, 0, 0, 0, root});
    while (!work_.empty()) {
      Work w = work_.back();
      work_.pop_back();
      switch (w.action) {
        case Action::Emit:
          if (budget_ && !budget_->charge(1)) return false;
          emit_node(w.node);
          break;
        case Action::CatNext:
          if (w.index + 1 < w.node->nkids) work_.push_back(Work{Action::CatNext, false, w.index + 1, 0, 0, w.node});
          push_emit(w.node->kid_array[w.index]);
          break;
        case Action::AltBranch:
          alt_branch(w);
          break;
        case Action::AltJump: {
          // After a branch: a Jump to the end (chained through its target until patched), and
          // the branch's Alt goes to the next branch on backtrack.
          uint32_t jump = add(Op::Jump, w.chain);
          patch(w.at, Op::Alt, "kallix: should be an Alt instruction").a = here();
          work_.push_back(Work{Action::AltBranch, false, w.index + 1, 0, jump + 1, w.node});
          break;
        }
        case Action::AltDone:
          for (uint32_t link = w.chain; link != 0;) {
            Insn& j = patch(link - 1, Op::Jump, "kallix: should be a Jump instruction");
            link = j.a;
            j.a = here();
          }
          break;
        case Action::EndGroup:
          add(Op::EndCaptureGroup, w.index);
          break;
        case Action::LoopDone:
          add(Op::LoopAgain, w.at);
          patch(w.at, Op::EnterLoop, "kallix: should be an EnterLoop instruction");
          p_.loops[p_.insns[w.at].a].exit = here();
          break;
        case Action::LookDone: {
          add(Op::Goal);
          Insn& look = p_.insns[w.at];
          if (look.op != Op::Lookahead && look.op != Op::Lookbehind) vemla::engine_fault("kallix: should be a lookaround instruction");
          look.a = here();
          backwards_ = w.backwards;
          break;
        }
      }
    }
    return true;
  }

 private:
  uint32_t here() const { return static_cast<uint32_t>(p_.insns.size()); }
  uint32_t add(Op op, uint32_t a = 0, uint8_t flags = 0) {
    p_.insns.push_back(Insn{op, flags, 0, a, 0, 0});
    return here() - 1;
  }
  Insn& patch(uint32_t at, Op op, const char* what) {
    if (p_.insns[at].op != op) vemla::engine_fault(what);
    return p_.insns[at];
  }
  void push_emit(const Node* n) { work_.push_back(Work{Action::Emit, false, 0, 0, 0, n}); }

  void alt_branch(const Work& w) {
    const Node* n = w.node;
    if (w.index + 1 == n->nkids) {
      work_.push_back(Work{Action::AltDone, false, 0, 0, w.chain, n});
      push_emit(n->kid_array[w.index]);
      return;
    }
    uint32_t alt = add(Op::Alt);
    work_.push_back(Work{Action::AltJump, false, w.index, alt, w.chain, n});
    push_emit(n->kid_array[w.index]);
  }

  void emit_node(const Node* n) {
    switch (n->kind) {
      case Kind::Empty:
        return;
      case Kind::Goal:
        add(Op::Goal);
        return;
      case Kind::Char:
      case Kind::CharSet:
      case Kind::Bracket:
      case Kind::MatchAny:
      case Kind::MatchAnyExceptLineTerminator:
        emit_char(n);
        return;
      case Kind::Anchor:
        add(n->anchor == ir::AnchorKind::StartOfLine ? Op::StartOfLine : Op::EndOfLine, 0,
            n->multiline ? kMultiline : 0);
        return;
      case Kind::WordBoundary:
        add(n->unicode_icase ? Op::WordBoundaryUnicodeICase : Op::WordBoundary, 0, n->invert ? kInvert : 0);
        return;
      case Kind::Cat:
        // One child at a time, so the work list stays as short as the tree is deep.
        if (n->nkids > 0) work_.push_back(Work{Action::CatNext, false, 0, 0, 0, n});
        return;
      case Kind::Alt:
        if (n->nkids == 0) return;
        work_.push_back(Work{Action::AltBranch, false, 0, 0, 0, n});
        return;
      case Kind::CaptureGroup: {
        ++info_.groups;
        add(Op::BeginCaptureGroup, n->id);
        work_.push_back(Work{Action::EndGroup, false, n->id, 0, 0, n});
        push_emit(n->body());
        return;
      }
      case Kind::BackRef: {
        std::vector<uint32_t> list;
        for (uint32_t g : n->x->groups) list.push_back(g - 1);
        add(Op::BackRef, static_cast<uint32_t>(p_.backref_lists.size()), n->icase ? kIcase : 0);
        p_.backref_lists.push_back(std::move(list));
        return;
      }
      case Kind::StringSet:
        if (n->x->strings.empty()) {
          add(Op::JustFail);
          return;
        }
        add(Op::StringSet, static_cast<uint32_t>(p_.tries.size()), n->icase ? kIcase : 0);
        p_.tries.push_back(build_trie(n->x->strings, backwards_));
        if (budget_) budget_->charge(p_.tries.back().nodes.size());
        return;
      case Kind::LookaroundAssertion: {
        uint32_t look = add(n->backwards ? Op::Lookbehind : Op::Lookahead, 0, n->negate ? kNegate : 0);
        p_.insns[look].b = n->start_group;
        p_.insns[look].c = n->end_group;
        work_.push_back(Work{Action::LookDone, backwards_, 0, look, 0, n});
        backwards_ = n->backwards;
        push_emit(n->body());
        return;
      }
      case Kind::Loop: {
        if (info_.loops >= UINT16_MAX + 1u) vemla::engine_fault("kallix: more than 65,536 loops");
        uint16_t id = static_cast<uint16_t>(info_.loops++);
        uint32_t enter = add(Op::EnterLoop, id);
        p_.loops.push_back(LoopFields{n->min, bound(n->max), 0, id, n->greedy});
        for (uint32_t g = n->start_group; g < n->end_group; ++g) add(Op::ResetCaptureGroup, g);
        work_.push_back(Work{Action::LoopDone, false, 0, enter, 0, n});
        push_emit(n->body());
        return;
      }
      case Kind::Loop1Char:
        add(Op::Loop1CharBody, static_cast<uint32_t>(p_.runs.size()));
        p_.runs.push_back(RunFields{n->min, bound(n->max), n->greedy});
        emit_char(n->body());
        if (!is_single_char_op(p_.insns.back().op)) vemla::engine_fault("kallix: a single-character loop over a non-character");
        return;
    }
    vemla::engine_fault("kallix: emitter met an unknown node kind");
  }

  void emit_char(const Node* n) {
    switch (n->kind) {
      case Kind::Char:
        add(Op::Char, n->chars[0]);
        return;
      case Kind::CharSet:
        if (n->nchars == 0) {
          add(Op::JustFail);
          return;
        }
        if (n->nchars > 4) vemla::engine_fault("kallix: a CharSet holds at most four characters");
        add(Op::CharSet, static_cast<uint32_t>(p_.char_sets.size() / 4));
        for (int k = 0; k < 4; ++k) p_.char_sets.push_back(n->chars[k < n->nchars ? k : 0]);
        return;
      case Kind::Bracket: {
        const std::vector<Interval>& ivs = n->x->set.intervals();
        if (!n->invert && (ivs.empty() || ivs.back().hi < 128)) {
          AsciiBitmap bits;
          for (const Interval& iv : ivs) {
            for (uint32_t c = iv.lo; c <= iv.hi; ++c) bits.add(c);
          }
          add(Op::AsciiBracket, static_cast<uint32_t>(p_.ascii_brackets.size()));
          p_.ascii_brackets.push_back(bits);
          return;
        }
        BracketContents b;
        b.invert = n->invert;
        b.cps = ivs;
        for (const Interval& iv : ivs) {
          for (uint32_t c = iv.lo; c <= iv.hi && c < 128; ++c) b.ascii.add(c);
        }
        add(Op::Bracket, static_cast<uint32_t>(p_.brackets.size()));
        p_.brackets.push_back(std::move(b));
        return;
      }
      case Kind::MatchAny:
        add(Op::MatchAny);
        return;
      case Kind::MatchAnyExceptLineTerminator:
        add(Op::MatchAnyExceptLineTerminator);
        return;
      default:
        vemla::engine_fault("kallix: not a single-character node");
    }
  }

  Trie build_trie(const std::vector<std::vector<uint32_t>>& strings, bool backward) {
    // Built with unsorted edges first, then flattened with sorted edges.
    struct Tmp {
      std::vector<std::pair<uint32_t, uint32_t>> kids;
      bool accept = false;
    };
    std::vector<Tmp> tmp(1);
    Trie t;
    for (const auto& s : strings) {
      uint32_t node = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = backward ? s[s.size() - 1 - i] : s[i];
        uint32_t next = UINT32_MAX;
        for (auto& [kc, kn] : tmp[node].kids) {
          if (kc == c) next = kn;
        }
        if (next == UINT32_MAX) {
          next = static_cast<uint32_t>(tmp.size());
          tmp[node].kids.push_back({c, next});
          tmp.emplace_back();
        }
        node = next;
      }
      tmp[node].accept = true;
    }
    t.nodes.resize(tmp.size());
    for (size_t i = 0; i < tmp.size(); ++i) {
      auto& kids = tmp[i].kids;
      std::sort(kids.begin(), kids.end());
      t.nodes[i].first_edge = static_cast<uint32_t>(t.edges.size());
      t.nodes[i].edge_count = static_cast<uint32_t>(kids.size());
      t.nodes[i].accept = tmp[i].accept;
      for (auto& [c, to] : kids) t.edges.push_back({c, to});
    }
    return t;
  }

 private:
  Program& p_;
  emit::Emitted& info_;
  CompileBudget* budget_;
  std::vector<Work> work_;
  bool backwards_ = false;
};

// Whether two single-character instructions match the same characters.
bool same_matcher(const Program& p, const Insn& x, const Insn& y) {
  if (x.op != y.op) return false;
  switch (x.op) {
    case Op::Char:
      return x.a == y.a;
    case Op::CharSet:
      return std::equal(&p.char_sets[x.a * 4], &p.char_sets[x.a * 4] + 4, &p.char_sets[y.a * 4]);
    case Op::AsciiBracket:
      return p.ascii_brackets[x.a] == p.ascii_brackets[y.a];
    case Op::Bracket:
      return p.brackets[x.a].invert == p.brackets[y.a].invert && p.brackets[x.a].cps == p.brackets[y.a].cps;
    default:
      return true;  // MatchAny, MatchAnyExceptLineTerminator
  }
}

// The characters a Char or CharSet instruction matches; empty for the other kinds.
std::vector<uint32_t> listed_chars(const Program& p, const Insn& in) {
  if (in.op == Op::Char) return {in.a};
  if (in.op == Op::CharSet) return {&p.char_sets[size_t{in.a} * 4], &p.char_sets[size_t{in.a} * 4] + 4};
  return {};
}

// Whether no character matches both single-character instructions; false when unsure (neither
// lists its characters).
bool disjoint_matchers(const Program& p, const Insn& x, const Insn& y) {
  std::vector<uint32_t> chars = listed_chars(p, y);
  const Insn* other = &x;
  if (chars.empty()) {
    chars = listed_chars(p, x);
    other = &y;
  }
  if (chars.empty()) return false;
  return std::none_of(chars.begin(), chars.end(), [&](uint32_t c) { return single_char_matches(p, *other, c); });
}

// Marks the greedy runs that need no backtrack entry: after the run (and any capture group
// bounds, which read nothing) comes the end of the program or of a lookaround body (lookarounds
// are atomic), or one character that the run's body never matches. Ending the run earlier would
// put one of the body's characters where that character must be, so every shorter run fails.
void mark_possessive_runs(Program& p) {
  const std::vector<Insn>& in = p.insns;
  for (size_t pc = 0; pc + 2 < in.size(); ++pc) {
    if (in[pc].op != Op::Loop1CharBody) continue;
    RunFields& run = p.runs[in[pc].a];
    if (!run.greedy || run.min_iters == run.max_iters) continue;
    size_t next = pc + 2;
    while (next < in.size() && (in[next].op == Op::BeginCaptureGroup || in[next].op == Op::EndCaptureGroup)) ++next;
    if (next == in.size()) continue;
    const Insn& body = in[pc + 1];
    const Insn& follower = in[next];
    if (follower.op == Op::Goal ||
        (is_single_char_op(follower.op) && is_single_char_op(body.op) && disjoint_matchers(p, body, follower))) {
      run.possessive = true;
    }
  }
}

// Marks a program that is k copies of one single-character matcher, then a greedy unbounded run
// of it, then the end (/x+/ is emitted as x, x*): a match is a maximal run of the matcher, and the
// leftmost one of at least k + the run's minimum characters is the leftmost match.
void mark_whole_run(Program& p) {
  const std::vector<Insn>& in = p.insns;
  if (in.size() < 3 || in.back().op != Op::Goal) return;
  const size_t run = in.size() - 3;
  if (in[run].op != Op::Loop1CharBody) return;
  const RunFields& f = p.runs[in[run].a];
  const Insn& body = in[run + 1];
  if (!f.greedy || f.max_iters != UINT64_MAX || !is_single_char_op(body.op)) return;
  for (size_t k = 0; k < run; ++k) {
    if (!is_single_char_op(in[k].op) || !same_matcher(p, in[k], body)) return;
  }
  const uint64_t least = f.min_iters + run;
  if (least == 0 || least < f.min_iters) return;
  p.whole_run_min = least;
  p.whole_run_body = static_cast<uint32_t>(run + 1);
  for (uint32_t c = 0; c < 256; ++c) {
    p.whole_run_low[c] = single_char_matches(p, body, c) ? 1 : 0;
  }
  switch (body.op) {
    case Op::Char:
      p.whole_run_high = body.a >= 256;
      break;
    case Op::CharSet: {
      const uint32_t* set = &p.char_sets[size_t{body.a} * 4];
      p.whole_run_high = std::any_of(set, set + 4, [](uint32_t c) { return c >= 256; });
      break;
    }
    case Op::AsciiBracket:
      p.whole_run_high = false;
      break;
    case Op::Bracket: {
      const BracketContents& b = p.brackets[body.a];
      p.whole_run_high = b.invert || (!b.cps.empty() && b.cps.back().hi >= 256);
      break;
    }
    default:
      p.whole_run_high = true;
  }
}

}  // namespace

namespace emit {

bool emit(const ir::Regex& tree, Flags flags, Program& out, Emitted& info, CompileBudget* budget) {
  (void)flags;
  out.start_hint = compute_start_hint(tree.root, flags);
  if (out.start_hint.kind == StartHintKind::AnyStart || out.start_hint.kind == StartHintKind::FirstByteIn) {
    const OffsetChar oc = offset_char(tree.root);
    out.offset_char = oc.c;
    out.offset_char_at = oc.at;
  }
  if (out.start_hint.kind == StartHintKind::FirstByte || out.start_hint.kind == StartHintKind::LeadingBytes ||
      out.start_hint.kind == StartHintKind::FirstByteOf2 || out.start_hint.kind == StartHintKind::FirstByteOf3) {
    out.lead_chars = lead_chars(tree.root);
  }
  out.insns.reserve(tree.node_count() + 1);
  Emitter e(out, info, budget);
  if (!e.run(tree.root)) return false;
  // The reservation is close to exact for literal-heavy patterns; a shrink would copy it.
  if (out.insns.capacity() - out.insns.size() > out.insns.size() / 4 + 64) out.insns.shrink_to_fit();
  // Entry i names capture group i + 1; no entries when no group has a name.
  const std::vector<std::string>& names = tree.group_names;
  if (std::any_of(names.begin(), names.end(), [](const std::string& s) { return !s.empty(); })) {
    info.group_names = names;
    info.group_names.resize(info.groups);
  }
  // A leading unbounded run, greedy or lazy, maybe after one character of its own class (an
  // unrolled /x+/): a failed attempt has tried every end up to its reach. The run may sit inside
  // capture groups that open first (/(\w+) x/) when nothing reads a capture back: the rest of the
  // pattern then sees only the run's end, the same from a later start.
  const std::vector<Insn>& in = out.insns;
  size_t at = 0;
  if (out.backref_lists.empty()) {
    while (at < in.size() && in[at].op == Op::BeginCaptureGroup) ++at;
  }
  auto unbounded_run = [&](size_t k) {
    return in.size() > k + 1 && in[k].op == Op::Loop1CharBody && out.runs[in[k].a].max_iters == UINT64_MAX;
  };
  if (unbounded_run(at)) {
    out.leading_run = true;
    out.leading_run_pc = static_cast<uint32_t>(at);
  } else if (in.size() > at && is_single_char_op(in[at].op) && unbounded_run(at + 1) &&
             same_matcher(out, in[at], in[at + 2])) {
    out.leading_run = true;
    out.leading_run_pc = static_cast<uint32_t>(at + 1);
  }
  mark_possessive_runs(out);
  mark_whole_run(out);
  add_alt_guards(out);
  return !budget || budget->charge_memory(static_cast<int64_t>(out.byte_size()));
}

}  // namespace emit

size_t Program::byte_size() const {
  size_t n = sizeof(Program) + insns.capacity() * sizeof(Insn) + char_sets.capacity() * 4 +
             (ascii_brackets.capacity() + alt_guards.capacity()) * sizeof(AsciiBitmap) + loops.capacity() * sizeof(LoopFields) +
             runs.capacity() * sizeof(RunFields) + bytes.capacity();
  if (start_hint.leading) n += sizeof(SubstrFinder) + start_hint.leading->needle().capacity();
  for (const auto& c : brackets) n += sizeof(BracketContents) + c.cps.capacity() * sizeof(Interval);
  for (const auto& b : backref_lists) n += sizeof(b) + b.capacity() * 4;
  for (const auto& t : tries) n += sizeof(Trie) + t.nodes.capacity() * sizeof(Trie::Node) + t.edges.capacity() * sizeof(Trie::Edge);
  return n;
}

std::string Program::listing() const {
  std::string out;
  char buf[200];
  auto max_text = [](uint64_t m) { return m == UINT64_MAX ? std::string("inf") : std::to_string(m); };
  for (size_t i = 0; i < insns.size(); ++i) {
    const Insn& in = insns[i];
    std::snprintf(buf, sizeof buf, "%4zu %s", i, op_name(in.op));
    out += buf;
    buf[0] = 0;
    switch (in.op) {
      case Op::Char:
        std::snprintf(buf, sizeof buf, " U+%04X", in.a);
        break;
      case Op::CharSet:
        std::snprintf(buf, sizeof buf, " U+%04X U+%04X U+%04X U+%04X", char_sets[in.a * 4], char_sets[in.a * 4 + 1],
                      char_sets[in.a * 4 + 2], char_sets[in.a * 4 + 3]);
        break;
      case Op::EnterLoop: {
        const LoopFields& f = loops[in.a];
        std::snprintf(buf, sizeof buf, " loop=%u min=%" PRIu64 " max=%s exit=%u %s", f.loop_id, f.min_iters,
                      max_text(f.max_iters).c_str(), f.exit, f.greedy ? "greedy" : "lazy");
        break;
      }
      case Op::LoopAgain:
        std::snprintf(buf, sizeof buf, " begin=%u", in.a);
        break;
      case Op::Loop1CharBody: {
        const RunFields& f = runs[in.a];
        std::snprintf(buf, sizeof buf, " min=%" PRIu64 " max=%s %s", f.min_iters, max_text(f.max_iters).c_str(),
                      f.greedy ? "greedy" : "lazy");
        break;
      }
      case Op::Jump:
        std::snprintf(buf, sizeof buf, " target=%u", in.a);
        break;
      case Op::Alt:
        std::snprintf(buf, sizeof buf, " secondary=%u", in.a);
        break;
      case Op::BeginCaptureGroup:
      case Op::EndCaptureGroup:
      case Op::ResetCaptureGroup:
        std::snprintf(buf, sizeof buf, " %u", in.a);
        break;
      case Op::BackRef: {
        std::string groups;
        for (uint32_t g : backref_lists[in.a]) groups += (groups.empty() ? "" : "|") + std::to_string(g);
        std::snprintf(buf, sizeof buf, " group=%s", groups.c_str());
        break;
      }
      case Op::Bracket: {
        // The table index, the invert flag and the first intervals.
        const BracketContents& b = brackets[in.a];
        std::string ivs;
        for (size_t k = 0; k < b.cps.size() && k < 6; ++k) {
          char iv[32];
          std::snprintf(iv, sizeof iv, " U+%04X-U+%04X", b.cps[k].lo, b.cps[k].hi);
          ivs += iv;
        }
        if (b.cps.size() > 6) ivs += " ... (" + std::to_string(b.cps.size()) + " intervals)";
        std::snprintf(buf, sizeof buf, " #%u%s%s", in.a, b.invert ? " invert" : "", ivs.c_str());
        break;
      }
      case Op::AsciiBracket:
        std::snprintf(buf, sizeof buf, " %s", ascii_brackets[in.a].debug().c_str());
        break;
      case Op::Lookahead:
      case Op::Lookbehind:
        std::snprintf(buf, sizeof buf, " continuation=%u groups=%u..%u", in.a, in.b, in.c);
        break;
      case Op::ByteSet2:
      case Op::ByteSet3:
      case Op::ByteSet4: {
        std::string bytes;
        uint32_t count = static_cast<uint32_t>(in.op) - static_cast<uint32_t>(Op::ByteSet2) + 2;
        for (uint32_t k = 0; k < count; ++k) bytes += " " + std::to_string((in.a >> (8 * k)) & 0xFF);
        std::snprintf(buf, sizeof buf, "%s", bytes.c_str());
        break;
      }
      case Op::StringSet:
        std::snprintf(buf, sizeof buf, " #%u", in.a);
        break;
      default:
        if (uint32_t len = byte_seq_length(in.op)) {
          std::string hex = " 0x";
          for (uint32_t k = 0; k < len; ++k) {
            char h[4];
            std::snprintf(h, sizeof h, "%02x", bytes[in.a + k]);
            hex += h;
          }
          std::snprintf(buf, sizeof buf, "%s", hex.c_str());
        }
        break;
    }
    out += buf;
    static const char* const kFlagNames[] = {" invert", " multiline", " icase", " negate"};
    for (int f = 0; f < 4; ++f) {
      if (in.flags & (1 << f)) out += kFlagNames[f];
    }
    out += '\n';
  }
  return out;
}

}  // namespace kallix
