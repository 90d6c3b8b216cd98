#include "vemla-safe/kallix/start_hint.h"

#include <algorithm>

namespace kallix {
namespace {

struct First {
  CodePointSet set;
  bool any = false;       // any character (or no useful bound)
  bool nullable = false;  // can match without reading a character
};

class HintWalker {
 public:
  explicit HintWalker(CompileBudget* budget) : budget_(budget) {}
  bool ok = true;

  First first(const ir::Node* n) {
    First f;
    if (!ok || (budget_ && !budget_->charge(1))) {
      ok = false;
      f.any = true;
      return f;
    }
    using ir::Kind;
    switch (n->kind) {
      case Kind::Empty:
      case Kind::Anchor:
      case Kind::WordBoundary:
      case Kind::LookaroundAssertion:
        f.nullable = true;
        return f;
      case Kind::Goal:
      case Kind::BackRef:
      case Kind::MatchAny:
        f.any = true;
        f.nullable = n->kind != Kind::MatchAny;
        return f;
      case Kind::Char:
        f.set.add(n->chars[0]);
        return f;
      case Kind::CharSet:
        for (int i = 0; i < n->nchars; ++i) f.set.add(n->chars[i]);
        return f;
      case Kind::Bracket:
        f.set = n->invert ? n->x->set.inverted() : n->x->set;
        return f;
      case Kind::MatchAnyExceptLineTerminator:
        f.set.add({0, 0x10FFFF});
        f.set = f.set.subtracted([] {
          CodePointSet lt;
          lt.add(0x0A);
          lt.add(0x0D);
          lt.add({0x2028, 0x2029});
          return lt;
        }());
        return f;
      case Kind::StringSet:
        if (n->icase) {
          f.any = true;
          return f;
        }
        for (const auto& s : n->x->strings) {
          if (s.empty()) f.nullable = true;
          else f.set.add(s[0]);
        }
        return f;
      case Kind::CaptureGroup:
        return first(n->kids[0]);
      case Kind::Loop: {
        f = first(n->kids[0]);
        if (n->min == 0) f.nullable = true;
        return f;
      }
      case Kind::Cat:
        for (const ir::Node* k : n->kids) {
          First g = first(k);
          f.any |= g.any;
          f.set.add_set(g.set);
          if (!g.nullable) return f;
        }
        f.nullable = true;
        return f;
      case Kind::Alt:
        for (const ir::Node* k : n->kids) {
          First g = first(k);
          f.any |= g.any;
          f.nullable |= g.nullable;
          if (f.any) return f;
          f.set.add_set(g.set);
        }
        return f;
    }
    f.any = true;
    return f;
  }

  static bool anchored(const ir::Node* n) {
    using ir::Kind;
    switch (n->kind) {
      case Kind::Anchor:
        return n->anchor == ir::AnchorKind::StartOfLine && !n->multiline;
      case Kind::Cat:
        return !n->kids.empty() && anchored(n->kids[0]);
      case Kind::Alt:
        return std::all_of(n->kids.begin(), n->kids.end(), [](const ir::Node* k) { return anchored(k); });
      case Kind::CaptureGroup:
        return anchored(n->kids[0]);
      case Kind::Loop:
        return n->min >= 1 && anchored(n->kids[0]);
      default:
        return false;
    }
  }

 private:
  CompileBudget* budget_;
};

}  // namespace

bool compute_start_hint(const ir::Node* root, StartHint& out, CompileBudget* budget) {
  HintWalker w(budget);
  out.anchored_start = HintWalker::anchored(root);
  First f = w.first(root);
  if (!w.ok) return false;
  if (!f.any && !f.nullable) {
    out.has_first = true;
    for (const Interval& iv : f.set.intervals()) {
      for (uint32_t c = iv.lo; c <= iv.hi && c < 128; ++c) out.first.ascii[c >> 6] |= uint64_t{1} << (c & 63);
      if (iv.hi >= 128) out.first.ranges.push_back({std::max<uint32_t>(iv.lo, 128), iv.hi});
    }
  }
  // Literal ASCII prefix: leading Char nodes of the top concatenation.
  const ir::Node* top = root;
  if (top->kind == ir::Kind::Cat) {
    for (const ir::Node* k : top->kids) {
      if (k->kind != ir::Kind::Char || k->chars[0] >= 128) break;
      out.prefix += static_cast<char>(k->chars[0]);
    }
  } else if (top->kind == ir::Kind::Char && top->chars[0] < 128) {
    out.prefix += static_cast<char>(top->chars[0]);
  }
  return true;
}

}  // namespace kallix
