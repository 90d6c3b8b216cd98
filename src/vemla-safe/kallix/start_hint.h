#pragma once
// The start hint of a program: what the first byte of the UTF-8 form of any match can be, or
// that every match begins at position 0. Beside the kinds that carry no first byte of their own
// (anchors, lookarounds, loops that may match nothing), a literal `Char` gives its UTF-8 bytes,
// consecutive `Char`s of a concatenation give a literal prefix, and a set (`CharSet`, `Bracket`,
// the strings of a case-sensitive v class) gives the lead bytes of its members. The hint is
// conservative: a position it rules out cannot begin a match, so the scan may skip it.

#include <string>

#include "vemla-safe/kallix/byte_search.h"
#include "vemla-safe/kallix/flags.h"
#include "vemla-safe/kallix/ir.h"
#include "vemla-safe/kallix/program.h"

namespace kallix {

// What every match of one node begins with.
struct StartBytes {
  enum class Kind : uint8_t {
    AnyByte,     // nothing known
    Prefix,      // every match begins with `prefix` (never empty)
    FirstBytes,  // every match begins with a byte of `first`
    ZeroWidth,   // a lookaround (or a concatenation of them): what follows decides
  };
  Kind kind = Kind::AnyByte;
  std::string prefix;
  ByteBitmap first;
};

// Whether every match must begin at position 0 (a leading non-multiline "^" on every path).
bool anchored_at_start(const ir::Node* n);
StartBytes start_bytes(const ir::Node* n);
// The first bytes of the UTF-8 forms of every code point of the intervals.
ByteBitmap utf8_lead_bytes(const std::vector<Interval>& intervals);

// The hint of a whole pattern.
StartHint compute_start_hint(const ir::Node* root, Flags flags);

// The first literal character of a pattern's leading concatenation that only single-character
// nodes (captures of one included) precede, and how many precede it: the program's
// `offset_char` and `offset_char_at`. None (at 0) when a literal leads, when something of another
// width comes first, or past 16 characters.
struct OffsetChar {
  uint32_t c = 0;
  uint32_t at = 0;
};
OffsetChar offset_char(const ir::Node* root);

// The literal characters one of which begins every match of a pattern: the first of its
// leading concatenation, through capture groups, and of each alternative; none (count 0) when
// something else (a set, an assertion, a loop, an empty alternative) can come first, or when
// there would be more than three.
LeadChars lead_chars(const ir::Node* root);

}  // namespace kallix
