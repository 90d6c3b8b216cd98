#include "vemla-safe/kallix/ir.h"

#include <algorithm>
#include <cstdio>

namespace kallix::ir {

const char* kind_name(Kind k) {
  switch (k) {
#define KALLIX_X(name) \
  case Kind::name:     \
    return #name;
    KALLIX_IR_KINDS(KALLIX_X)
#undef KALLIX_X
  }
  return "?";
}

namespace {

void reverse_walk(Node* n, bool backwards) {
  if (n->kind == Kind::Cat && backwards) std::reverse(n->kids.begin(), n->kids.end());
  bool inner = n->kind == Kind::LookaroundAssertion ? n->backwards : backwards;
  for (Node* k : n->kids) reverse_walk(k, inner);
}

std::string cp_text(uint32_t c) {
  char buf[16];
  if (c >= 0x21 && c < 0x7F) {
    buf[0] = '\'';
    buf[1] = static_cast<char>(c);
    buf[2] = '\'';
    buf[3] = 0;
  } else {
    std::snprintf(buf, sizeof buf, "U+%04X", c);
  }
  return buf;
}

void dump_into(const Node* n, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += kind_name(n->kind);
  char buf[96];
  switch (n->kind) {
    case Kind::Char:
      out += " " + cp_text(n->chars[0]);
      break;
    case Kind::CharSet:
      for (int i = 0; i < n->nchars; ++i) out += " " + cp_text(n->chars[i]);
      break;
    case Kind::Anchor:
      out += n->anchor == AnchorKind::StartOfLine ? " StartOfLine" : " EndOfLine";
      if (n->multiline) out += " multiline";
      break;
    case Kind::WordBoundary:
      if (n->invert) out += " invert";
      if (n->unicode_icase) out += " unicode_icase";
      break;
    case Kind::CaptureGroup:
      std::snprintf(buf, sizeof buf, " %u", n->id);
      out += buf;
      if (!n->x->name.empty()) out += " name=" + n->x->name;
      break;
    case Kind::BackRef:
      for (uint32_t g : n->x->groups) {
        std::snprintf(buf, sizeof buf, " %u", g);
        out += buf;
      }
      if (n->icase) out += " icase";
      break;
    case Kind::Bracket: {
      if (n->invert) out += " invert";
      size_t shown = 0;
      for (const Interval& iv : n->x->set.intervals()) {
        if (++shown > 8) {
          out += " ...";
          break;
        }
        out += " " + cp_text(iv.lo);
        if (iv.hi != iv.lo) out += "-" + cp_text(iv.hi);
      }
      break;
    }
    case Kind::StringSet:
      std::snprintf(buf, sizeof buf, " %zu strings", n->x->strings.size());
      out += buf;
      if (n->icase) out += " icase";
      break;
    case Kind::LookaroundAssertion:
      out += n->backwards ? " behind" : " ahead";
      if (n->negate) out += " negate";
      std::snprintf(buf, sizeof buf, " groups %u..%u", n->start_group, n->end_group);
      out += buf;
      break;
    case Kind::Loop:
      if (n->max == kInfinite) std::snprintf(buf, sizeof buf, " {%u,}", n->min);
      else std::snprintf(buf, sizeof buf, " {%u,%u}", n->min, n->max);
      out += buf;
      out += n->greedy ? " greedy" : " lazy";
      if (n->end_group > n->start_group) {
        std::snprintf(buf, sizeof buf, " groups %u..%u", n->start_group, n->end_group);
        out += buf;
      }
      break;
    default:
      break;
  }
  out += '\n';
  for (const Node* k : n->kids) dump_into(k, depth + 1, out);
}

}  // namespace

void reverse_lookbehinds(Node* root) { reverse_walk(root, false); }

std::string dump(const Node* root) {
  std::string out;
  dump_into(root, 0, out);
  return out;
}

}  // namespace kallix::ir
