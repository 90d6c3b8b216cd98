/*
 * Renders a tree as one line of text by recursion, so a test can compare a whole tree with a
 * string literal. `shape` builds the children's text first, joined by commas, then wraps it in the
 * form of the node's own kind, with `cp` writing the characters. Nothing is escaped and some
 * fields are left out, so two different trees can give the same text.
 */
#pragma once
// Test helper: a one-line form of an IR tree, for tables of pattern -> tree. Cat(a,b), Alt(..),
// {A,a} for a CharSet, [a-z] and [^a] for brackets, G0<name>(..) for groups,
// Loop{1,inf}?(..) and Loop1Char{0,2}(..) for loops, (?<=..) for lookarounds.

#include <cstdio>
#include <string>
#include <vector>

#include "vemla-safe/kallix/ir.h"

namespace kallix::testing {

// Space, control characters and code points from 0x7F up are written in hex with at least four
// digits: 0x20 gives U+0020, 0x10FFFF gives U+10FFFF.
inline std::string cp(uint32_t c) {
  if (c > 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", c);
  return buf;
}

inline std::string shape(const ir::Node* n, const std::vector<std::string>& names = {}) {
  using ir::Kind;
  std::string kids;
  // Leaves have nkids 0, so the loop never reads kid_array for the kinds whose union slot holds
  // `x` instead.
  for (size_t i = 0; i < n->nkids; ++i) kids += (i ? "," : "") + shape(n->kid_array[i], names);
  switch (n->kind) {
    case Kind::Empty: return "Empty";
    case Kind::Goal: return "Goal";
    case Kind::Char: return cp(n->chars[0]);
    case Kind::CharSet: {
      std::string s = "{";
      for (int i = 0; i < n->nchars; ++i) s += (i ? "," : "") + cp(n->chars[i]);
      return s + "}";
    }
    case Kind::Cat: return "Cat(" + kids + ")";
    case Kind::Alt: return "Alt(" + kids + ")";
    case Kind::MatchAny: return "Any";
    case Kind::MatchAnyExceptLineTerminator: return "Dot";
    case Kind::Anchor:
      return std::string(n->anchor == ir::AnchorKind::StartOfLine ? "^" : "$") + (n->multiline ? "m" : "");
    case Kind::WordBoundary: return n->invert ? "\\B" : "\\b";
    case Kind::CaptureGroup:
      // The index check lets a caller pass no names, as the default argument does.
      return "G" + std::to_string(n->id) + (n->id < names.size() && !names[n->id].empty() ? "<" + names[n->id] + ">" : "") +
             "(" + kids + ")";
    case Kind::BackRef: {
      std::string s = "\\";
      for (size_t i = 0; i < n->x->groups.size(); ++i) s += (i ? "|" : "") + std::to_string(n->x->groups[i]);
      return s + (n->icase ? "i" : "");
    }
    case Kind::Bracket: {
      std::string s = n->invert ? "[^" : "[";
      for (const Interval& iv : n->x->set.intervals()) s += iv.lo == iv.hi ? cp(iv.lo) : cp(iv.lo) + "-" + cp(iv.hi);
      return s + "]";
    }
    // Shows only how many strings there are: sets holding just "ab" or just "cd" both give
    // Strings1.
    case Kind::StringSet: return "Strings" + std::to_string(n->x->strings.size());
    case Kind::LookaroundAssertion:
      return std::string("(?") + (n->backwards ? "<" : "") + (n->negate ? "!" : "=") + kids + ")";
    case Kind::Loop1Char:
    case Kind::Loop:
      return std::string(n->kind == Kind::Loop ? "Loop" : "Loop1Char") + "{" + std::to_string(n->min) + "," + (n->max == ir::kInfinite ? "inf" : std::to_string(n->max)) + "}" +
             (n->greedy ? "" : "?") + "(" + kids + ")";
  }
  return "?";
}

}  // namespace kallix::testing
