#include "vemla-safe/kallix/emit.h"

#include <algorithm>
#include <cstdio>

#include "base/fatal.h"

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

bool is_single_char_node(const ir::Node* n) {
  switch (n->kind) {
    case ir::Kind::Char:
    case ir::Kind::CharSet:
    case ir::Kind::Bracket:
    case ir::Kind::MatchAny:
    case ir::Kind::MatchAnyExceptLineTerminator:
      return true;
    default:
      return false;
  }
}

namespace {

ClassTable make_class(const CodePointSet& set) {
  ClassTable t;
  for (const Interval& iv : set.intervals()) {
    for (uint32_t c = iv.lo; c <= iv.hi && c < 128; ++c) t.ascii[c >> 6] |= uint64_t{1} << (c & 63);
    if (iv.hi >= 128) t.ranges.push_back({std::max<uint32_t>(iv.lo, 128), iv.hi});
  }
  return t;
}

class Emitter {
 public:
  Emitter(Flags flags, Program& p, CompileBudget* budget) : flags_(flags), p_(p), budget_(budget) {}

  bool emit(const ir::Node* n, bool backward) {
    if (budget_ && !budget_->charge(1)) return false;
    using ir::Kind;
    switch (n->kind) {
      case Kind::Empty:
        return true;
      case Kind::Goal:
        add(Op::Goal);
        return true;
      case Kind::Char:
      case Kind::CharSet:
      case Kind::Bracket:
      case Kind::MatchAny:
      case Kind::MatchAnyExceptLineTerminator:
        emit_char(n);
        return true;
      case Kind::Cat:
        for (const ir::Node* k : n->kids) {
          if (!emit(k, backward)) return false;
        }
        return true;
      case Kind::Alt: {
        std::vector<size_t> jumps;
        for (size_t i = 0; i < n->kids.size(); ++i) {
          size_t split = SIZE_MAX;
          if (i + 1 < n->kids.size()) {
            split = add(Op::Split);
            p_.insns[split].a = here();
          }
          if (!emit(n->kids[i], backward)) return false;
          if (i + 1 < n->kids.size()) {
            jumps.push_back(add(Op::Jump));
            p_.insns[split].b = here();
          }
        }
        for (size_t j : jumps) p_.insns[j].a = here();
        return true;
      }
      case Kind::Anchor: {
        size_t i = add(n->anchor == ir::AnchorKind::StartOfLine ? Op::AssertStart : Op::AssertEnd);
        if (n->multiline) p_.insns[i].flags |= kMultiline;
        return true;
      }
      case Kind::WordBoundary: {
        size_t i = add(Op::WordBoundary);
        if (n->invert) p_.insns[i].flags |= kInvert;
        if (n->unicode_icase) p_.insns[i].flags |= kUnicodeIcase;
        return true;
      }
      case Kind::CaptureGroup:
        p_.insns[add(Op::Open)].a = n->id;
        if (!emit(n->kids[0], backward)) return false;
        p_.insns[add(Op::Close)].a = n->id;
        return true;
      case Kind::BackRef: {
        size_t i = add(Op::BackRef);
        p_.insns[i].a = static_cast<uint32_t>(p_.backref_lists.size());
        p_.backref_lists.push_back(n->x->groups);
        if (n->icase) p_.insns[i].flags |= kIcase;
        return true;
      }
      case Kind::StringSet: {
        size_t i = add(Op::StringSet);
        p_.insns[i].a = static_cast<uint32_t>(p_.tries.size());
        if (n->icase) p_.insns[i].flags |= kIcase;
        p_.tries.push_back(build_trie(n->x->strings, backward));
        return !budget_ || budget_->charge(p_.tries.back().nodes.size());
      }
      case Kind::LookaroundAssertion: {
        size_t i = add(Op::Look);
        p_.insns[i].b = n->start_group;
        p_.insns[i].c = n->end_group;
        if (n->negate) p_.insns[i].flags |= kNegate;
        if (n->backwards) p_.insns[i].flags |= kBackwards;
        if (!emit(n->kids[0], n->backwards)) return false;
        add(Op::LookEnd);
        p_.insns[i].a = here();
        return true;
      }
      case Kind::Loop:
        return emit_loop(n, backward);
    }
    zw::fatal("kallix: emitter met an unknown node kind");
  }

 private:
  uint32_t here() const { return static_cast<uint32_t>(p_.insns.size()); }
  size_t add(Op op) {
    p_.insns.push_back(Insn{op, 0, 0, 0, 0, 0});
    return p_.insns.size() - 1;
  }

  void emit_char(const ir::Node* n) {
    using ir::Kind;
    switch (n->kind) {
      case Kind::Char:
        p_.insns[add(Op::Char)].a = n->chars[0];
        break;
      case Kind::CharSet: {
        size_t i = add(Op::CharSet);
        p_.insns[i].a = static_cast<uint32_t>(p_.char_sets.size() / 4);
        for (int k = 0; k < 4; ++k) p_.char_sets.push_back(n->chars[k < n->nchars ? k : 0]);
        break;
      }
      case Kind::Bracket: {
        size_t i = add(Op::Bracket);
        p_.insns[i].a = static_cast<uint32_t>(p_.classes.size());
        if (n->invert) p_.insns[i].flags |= kInvert;
        p_.classes.push_back(make_class(n->x->set));
        break;
      }
      case Kind::MatchAny:
        add(Op::Any);
        break;
      default:
        add(Op::AnyExceptLineTerminator);
        break;
    }
  }

  bool emit_loop(const ir::Node* n, bool backward) {
    const ir::Node* body = n->kids[0];
    uint32_t fields = static_cast<uint32_t>(p_.loops.size());
    p_.loops.push_back(LoopFields{n->min, n->max, n->greedy});
    if (is_single_char_node(body)) {
      p_.insns[add(Op::Run)].a = fields;
      emit_char(body);
      return true;
    }
    p_.insns[add(Op::LoopEnter)].a = n->id;
    size_t head = add(Op::LoopHead);
    p_.insns[head].a = n->id;
    p_.insns[head].c = fields;
    p_.insns[add(Op::LoopIter)].a = n->id;
    if (n->end_group > n->start_group) {
      size_t c = add(Op::ClearGroups);
      p_.insns[c].a = n->start_group;
      p_.insns[c].b = n->end_group;
    }
    if (!emit(body, backward)) return false;
    size_t back = add(Op::LoopBack);
    p_.insns[back].a = n->id;
    p_.insns[back].b = static_cast<uint32_t>(head);
    p_.insns[back].c = fields;
    p_.insns[head].b = here();
    return true;
  }

  Trie build_trie(const std::vector<std::vector<uint32_t>>& strings, bool backward) {
    // Built as nested maps first, then flattened with sorted edges.
    struct Tmp {
      std::vector<std::pair<uint32_t, uint32_t>> kids;
      bool accept = false;
    };
    std::vector<Tmp> tmp(1);
    Trie t;
    for (const auto& s : strings) {
      uint32_t node = 0;
      t.max_depth = std::max<uint32_t>(t.max_depth, static_cast<uint32_t>(s.size()));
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

  Flags flags_;
  Program& p_;
  CompileBudget* budget_;
};

}  // namespace

bool emit_program(const ir::Node* root, Flags flags, Program& out, CompileBudget* budget) {
  Emitter e(flags, out, budget);
  if (!e.emit(root, false)) return false;
  const Insn& first = out.insns[0];
  // A leading unbounded run, greedy or lazy: a failed attempt has tried every end up to its reach.
  out.leading_run = first.op == Op::Run && out.loops[first.a].max == ir::kInfinite;
  return true;
}

size_t Program::byte_size() const {
  size_t n = sizeof(Program) + insns.capacity() * sizeof(Insn) + char_sets.capacity() * 4 +
             loops.capacity() * sizeof(LoopFields) + hint.first.ranges.capacity() * sizeof(Interval) + hint.prefix.capacity();
  for (const auto& c : classes) n += sizeof(ClassTable) + c.ranges.capacity() * sizeof(Interval);
  for (const auto& b : backref_lists) n += sizeof(b) + b.capacity() * 4;
  for (const auto& t : tries) n += sizeof(Trie) + t.nodes.capacity() * sizeof(Trie::Node) + t.edges.capacity() * sizeof(Trie::Edge);
  return n;
}

std::string Program::listing() const {
  std::string out;
  char buf[160];
  for (size_t i = 0; i < insns.size(); ++i) {
    const Insn& in = insns[i];
    std::snprintf(buf, sizeof buf, "%4zu %s", i, op_name(in.op));
    out += buf;
    switch (in.op) {
      case Op::Char:
        std::snprintf(buf, sizeof buf, " U+%04X", in.a);
        break;
      case Op::CharSet:
        std::snprintf(buf, sizeof buf, " U+%04X U+%04X U+%04X U+%04X", char_sets[in.a * 4], char_sets[in.a * 4 + 1],
                      char_sets[in.a * 4 + 2], char_sets[in.a * 4 + 3]);
        break;
      case Op::Bracket:
      case Op::BackRef:
      case Op::StringSet:
        std::snprintf(buf, sizeof buf, " #%u", in.a);
        break;
      case Op::Open:
      case Op::Close:
      case Op::Jump:
      case Op::LoopEnter:
      case Op::LoopIter:
        std::snprintf(buf, sizeof buf, " %u", in.a);
        break;
      case Op::Split:
      case Op::ClearGroups:
        std::snprintf(buf, sizeof buf, " %u %u", in.a, in.b);
        break;
      case Op::Look:
        std::snprintf(buf, sizeof buf, " end=%u groups %u..%u", in.a, in.b, in.c);
        break;
      case Op::LoopHead:
      case Op::LoopBack:
        std::snprintf(buf, sizeof buf, " %u %u {%u,%d}%s", in.a, in.b, loops[in.c].min,
                      loops[in.c].max == UINT32_MAX ? -1 : static_cast<int>(loops[in.c].max),
                      loops[in.c].greedy ? "" : " lazy");
        break;
      case Op::Run:
        std::snprintf(buf, sizeof buf, " {%u,%d}%s", loops[in.a].min,
                      loops[in.a].max == UINT32_MAX ? -1 : static_cast<int>(loops[in.a].max),
                      loops[in.a].greedy ? "" : " lazy");
        break;
      default:
        buf[0] = 0;
        break;
    }
    out += buf;
    static const char* const kFlagNames[] = {" invert", " multiline", " unicode_icase", " icase", " negate", " backwards"};
    for (int f = 0; f < 6; ++f) {
      if (in.flags & (1 << f)) out += kFlagNames[f];
    }
    out += '\n';
  }
  return out;
}

}  // namespace kallix
