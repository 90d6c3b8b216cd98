#include "vemla-safe/kallix/start_hint.h"

#include "base/utf8.h"

#include <algorithm>

namespace kallix {

const char* start_hint_kind_name(StartHintKind k) {
  switch (k) {
#define KALLIX_X(name)        \
  case StartHintKind::name:   \
    return #name;
    KALLIX_START_HINT_KINDS(KALLIX_X)
#undef KALLIX_X
  }
  return "?";
}

std::string StartHint::debug() const {
  std::string out = start_hint_kind_name(kind);
  switch (kind) {
    case StartHintKind::FirstByte:
      return out + "(" + std::to_string(byte) + ")";
    case StartHintKind::FirstByteOf2:
    case StartHintKind::FirstByteOf3:
      return out + "(" + bytes.debug() + ")";
    case StartHintKind::LeadingBytes:
      return out + "(\"" + leading->needle() + "\")";
    case StartHintKind::FirstByteIn:
      return out + "(" + first_in.debug() + ")";
    default:
      return out;
  }
}

namespace {

using ir::Kind;
using ir::Node;
using SB = StartBytes::Kind;

// A longer literal prefix would not skip more start positions than this one does.
constexpr size_t kMaxPrefix = 64;

StartBytes any() { return StartBytes{}; }

StartBytes first_bytes(ByteBitmap set) {
  StartBytes r;
  r.kind = SB::FirstBytes;
  r.first = set;
  return r;
}

// The merge of the two branches of an alternation.
StartBytes merge(StartBytes l, StartBytes r) {
  // 1. Either is zero-width: nothing known.  2. Left unknown: nothing known.
  if (l.kind == SB::ZeroWidth || r.kind == SB::ZeroWidth || l.kind == SB::AnyByte) return any();
  // 3. Right is a set: the left's first byte or set joins it.
  if (r.kind == SB::FirstBytes) {
    if (l.kind == SB::Prefix) r.first.add(static_cast<uint8_t>(l.prefix[0]));
    else r.first.add_all(l.first);
    return r;
  }
  // 4. Right unknown: nothing known.
  if (r.kind == SB::AnyByte) return any();
  // 5. Right a prefix, left a set: the prefix's first byte joins the set.
  if (l.kind == SB::FirstBytes) {
    l.first.add(static_cast<uint8_t>(r.prefix[0]));
    return l;
  }
  // 6. Two prefixes: their common start, else a set of their two first bytes.
  size_t k = 0;
  while (k < l.prefix.size() && k < r.prefix.size() && l.prefix[k] == r.prefix[k]) ++k;
  if (k > 0) {
    l.prefix.resize(k);
    return l;
  }
  ByteBitmap set;
  set.add(static_cast<uint8_t>(l.prefix[0]));
  set.add(static_cast<uint8_t>(r.prefix[0]));
  return first_bytes(set);
}

}  // namespace

bool anchored_at_start(const Node* n) {
  switch (n->kind) {
    case Kind::Cat:
      return n->nkids > 0 && anchored_at_start(n->kid_array[0]);
    case Kind::Alt:
      return n->nkids > 0 && std::all_of(n->kids().begin(), n->kids().end(), [](const Node* k) { return anchored_at_start(k); });
    case Kind::CaptureGroup:
      return anchored_at_start(n->body());
    case Kind::Anchor:
      return n->anchor == ir::AnchorKind::StartOfLine && !n->multiline;
    default:
      return false;
  }
}

ByteBitmap utf8_lead_bytes(const std::vector<Interval>& intervals) {
  ByteBitmap set;
  auto lead_range = [&](uint32_t lo, uint32_t hi, uint32_t from, uint32_t to) {
    lo = std::max(lo, from);
    hi = std::min(hi, to);
    if (lo > hi) return;
    for (uint32_t b = utf8_lead_byte(lo); b <= utf8_lead_byte(hi); ++b) set.add(static_cast<uint8_t>(b));
  };
  for (const Interval& iv : intervals) {
    lead_range(iv.lo, iv.hi, 0, 0x7F);           // 1. ASCII
    lead_range(iv.lo, iv.hi, 0x80, 0x7FF);       // 2. two-byte forms
    lead_range(iv.lo, iv.hi, 0x800, 0xFFFF);     // 3. three-byte forms
    lead_range(iv.lo, iv.hi, 0x10000, iv.hi);    // 4. four-byte forms
  }
  return set;
}

StartBytes start_bytes(const Node* n) {
  switch (n->kind) {
    case Kind::Char: {
      StartBytes r;
      r.kind = SB::Prefix;
      zw::append_utf8(r.prefix, n->chars[0]);
      return r;
    }
    case Kind::CharSet: {
      ByteBitmap set;
      for (int i = 0; i < n->nchars; ++i) set.add(utf8_lead_byte(n->chars[i]));
      return first_bytes(set);
    }
    case Kind::Bracket:
      return first_bytes(utf8_lead_bytes(n->invert ? n->x->set.inverted().intervals() : n->x->set.intervals()));
    case Kind::StringSet: {
      // The strings' first characters; under ignore case the subject's character is folded
      // before it is compared, so any of its case variants may begin a match.
      if (n->icase) return any();
      ByteBitmap set;
      for (const auto& s : n->x->strings) {
        if (s.empty()) return any();
        set.add(utf8_lead_byte(s[0]));
      }
      return first_bytes(set);
    }
    case Kind::Cat: {
      // The starts of items that may match nothing (/\r?\n/, /(ab)*c/) join the start of
      // what follows them; a few of them at most.
      constexpr size_t kMostOptional = 8;
      StartBytes optional[kMostOptional];
      size_t optionals = 0;
      auto joined = [&](StartBytes r) {
        for (size_t k = optionals; k-- > 0;) r = merge(std::move(optional[k]), std::move(r));
        return r;
      };
      size_t i = 0;
      while (i < n->nkids) {
        const Node* kid = n->kid_array[i];
        if ((kid->kind == Kind::Loop || kid->kind == Kind::Loop1Char) && kid->min == 0) {
          StartBytes body = start_bytes(kid->body());
          if (optionals == kMostOptional || body.kind == SB::AnyByte || body.kind == SB::ZeroWidth) return any();
          optional[optionals++] = std::move(body);
          ++i;
          continue;
        }
        StartBytes r = start_bytes(kid);
        if (r.kind == SB::ZeroWidth) {
          ++i;
          continue;
        }
        // A literal prefix runs on over the characters that follow it (up to a useful length).
        if (kid->kind == Kind::Char) {
          while (++i < n->nkids && n->kid_array[i]->kind == Kind::Char && r.prefix.size() < kMaxPrefix) {
            zw::append_utf8(r.prefix, n->kid_array[i]->chars[0]);
          }
        }
        return joined(std::move(r));
      }
      // Only optional items, or none: what follows the concatenation decides.
      if (optionals != 0) return any();
      StartBytes z;
      z.kind = SB::ZeroWidth;
      return z;
    }
    case Kind::Alt: {
      if (n->nkids == 0) return any();
      // Alternatives nest to the right: the last two merge first.
      StartBytes acc = start_bytes(n->kid_array[n->nkids - 1]);
      for (size_t i = n->nkids - 1; i-- > 0;) acc = merge(start_bytes(n->kid_array[i]), std::move(acc));
      return acc;
    }
    case Kind::CaptureGroup:
      return start_bytes(n->body());
    case Kind::Loop:
    case Kind::Loop1Char:
      return n->min == 0 ? any() : start_bytes(n->body());
    // Assertions read nothing: what follows decides.
    case Kind::Anchor:
    case Kind::WordBoundary:
    case Kind::LookaroundAssertion: {
      StartBytes z;
      z.kind = SB::ZeroWidth;
      return z;
    }
    default:
      return any();
  }
}

namespace {

// Whether a node always matches exactly one character.
bool one_character(const Node* n) {
  switch (n->kind) {
    case Kind::Char:
    case Kind::CharSet:
    case Kind::Bracket:
    case Kind::MatchAny:
    case Kind::MatchAnyExceptLineTerminator:
      return true;
    case Kind::CaptureGroup:
      return one_character(n->body());
    default:
      return false;
  }
}

// Walks concatenations in order, counting single characters in `at`; false once the walk ends
// (found, or something else met).
bool find_offset_char(const Node* n, OffsetChar& out, uint32_t& at) {
  constexpr uint32_t kMostBefore = 16;
  if (n->kind == Kind::Cat) {
    for (const Node* k : n->kids()) {
      if (!find_offset_char(k, out, at)) return false;
    }
    return true;
  }
  if (n->kind == Kind::Char && at > 0) {
    out = OffsetChar{n->chars[0], at};
    return false;
  }
  if (!one_character(n) || ++at > kMostBefore) return false;
  return true;
}

}  // namespace

OffsetChar offset_char(const Node* root) {
  OffsetChar out;
  uint32_t at = 0;
  find_offset_char(root, out, at);
  return out;
}

namespace {

// Adds the characters that begin every match of `n` to `out`; false when some match can begin
// otherwise or there are too many. `depth` bounds the walk (nesting is bounded already).
bool add_lead_chars(const Node* n, LeadChars& out, int depth) {
  if (depth > 64) return false;
  switch (n->kind) {
    case Kind::Char: {
      const uint32_t c = n->chars[0];
      for (uint8_t i = 0; i < out.count; ++i) {
        if (out.chars[i] == c) return true;
      }
      if (out.count == LeadChars::kMost) return false;
      out.chars[out.count++] = c;
      return true;
    }
    case Kind::CaptureGroup:
      return add_lead_chars(n->body(), out, depth + 1);
    case Kind::Cat:
      return !n->kids().empty() && add_lead_chars(n->kids()[0], out, depth + 1);
    case Kind::Alt:
      if (n->kids().empty()) return false;
      for (const Node* k : n->kids()) {
        if (!add_lead_chars(k, out, depth + 1)) return false;
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

LeadChars lead_chars(const Node* root) {
  LeadChars out;
  if (!add_lead_chars(root, out, 0)) return LeadChars{};
  return out;
}

StartHint compute_start_hint(const Node* root, Flags flags) {
  StartHint h;
  // 1. Anchored on every path, without the multiline flag.
  if (!flags.multiline && anchored_at_start(root)) {
    h.kind = StartHintKind::AnchoredStart;
    return h;
  }
  // 2. Otherwise classify the root's start bytes.
  StartBytes s = start_bytes(root);
  if (s.kind == SB::Prefix) {
    if (s.prefix.size() == 1) {
      h.kind = StartHintKind::FirstByte;
      h.byte = static_cast<uint8_t>(s.prefix[0]);
    } else if (s.prefix.size() >= 2) {
      h.kind = StartHintKind::LeadingBytes;
      h.leading = std::make_unique<SubstrFinder>(s.prefix);
    }
  } else if (s.kind == SB::FirstBytes) {
    std::vector<uint8_t> members = s.first.members();
    if (members.size() == 1) {
      h.kind = StartHintKind::FirstByte;
      h.byte = members[0];
    } else if (members.size() == 2 || members.size() == 3) {
      h.kind = members.size() == 2 ? StartHintKind::FirstByteOf2 : StartHintKind::FirstByteOf3;
      h.bytes.count = static_cast<uint8_t>(members.size());
      std::copy(members.begin(), members.end(), h.bytes.bytes.begin());
    } else if (members.size() >= 4) {
      h.kind = StartHintKind::FirstByteIn;
      h.first_in = s.first;
    }
  }
  return h;
}

}  // namespace kallix
