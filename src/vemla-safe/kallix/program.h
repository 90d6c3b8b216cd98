#pragma once
// The matcher program: a vector of 16-byte instructions run from index 0, control transfers by
// instruction index; larger payloads (the four characters of a `CharSet`, ASCII bitmaps, loop
// fields, bracket contents, back-reference lists, byte strings, string tries) live in side
// tables that the instruction indexes. A program is immutable once emitted and shared read-only
// by every match of its `Regex`.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/kallix/byte_search.h"
#include "vemla-safe/kallix/code_point_set.h"

namespace kallix {

// The instruction set, in tag order. Fields name the `Insn` slots they use.
#define KALLIX_OPS(X)                                                                                \
  X(Goal)                         /* success: end of the program or of a lookaround body */          \
  X(Char)                         /* a: the character */                                             \
  X(StartOfLine)                  /* flag kMultiline */                                              \
  X(EndOfLine)                    /* flag kMultiline */                                              \
  X(MatchAny)                                                                                        \
  X(MatchAnyExceptLineTerminator)                                                                    \
  X(EnterLoop)                    /* a: loop id = index into loops */                                \
  X(LoopAgain)                    /* a: begin, the loop's EnterLoop */                               \
  X(Loop1CharBody)                /* a: index into runs; the next instruction matches one char */    \
  X(Jump)                         /* a: target */                                                    \
  X(Alt)                          /* a: secondary, tried on backtrack; b: guard index + 1, 0: none */ \
  X(BeginCaptureGroup)            /* a: capture index */                                             \
  X(EndCaptureGroup)              /* a: capture index */                                             \
  X(ResetCaptureGroup)            /* a: capture index */                                             \
  X(BackRef)                      /* a: index into backref_lists; flag kIcase */                     \
  X(Bracket)                      /* a: index into brackets */                                       \
  X(AsciiBracket)                 /* a: index into ascii_brackets */                                 \
  X(Lookahead)                    /* a: continuation, b..c: groups of the body; flag kNegate */      \
  X(Lookbehind)                   /* the same, body read backwards */                                \
  X(WordBoundary)                 /* flag kInvert */                                                 \
  X(WordBoundaryUnicodeICase)     /* flag kInvert */                                                 \
  X(CharSet)                      /* a: index into char_sets (four characters each) */               \
  X(ByteSet2)                     /* a: the two bytes, low byte first */                             \
  X(ByteSet3)                     /* a: the three bytes */                                           \
  X(ByteSet4)                     /* a: the four bytes */                                            \
  X(ByteSeq1) X(ByteSeq2) X(ByteSeq3) X(ByteSeq4) X(ByteSeq5) X(ByteSeq6) X(ByteSeq7) X(ByteSeq8)   \
  X(ByteSeq9) X(ByteSeq10) X(ByteSeq11) X(ByteSeq12) X(ByteSeq13) X(ByteSeq14) X(ByteSeq15)          \
  X(ByteSeq16)                    /* a: offset into bytes; the length is in the name */             \
  X(JustFail)                     /* always fails */                                                 \
  X(StringSet)                    /* a: index into tries; flag kIcase (the strings of a v class) */

enum class Op : uint8_t {
#define KALLIX_X(name) name,
  KALLIX_OPS(KALLIX_X)
#undef KALLIX_X
};
const char* op_name(Op op);

// The length of a `ByteSeqN` instruction (0 for every other kind).
inline uint32_t byte_seq_length(Op op) {
  auto k = static_cast<uint32_t>(op), first = static_cast<uint32_t>(Op::ByteSeq1);
  return k >= first && k <= static_cast<uint32_t>(Op::ByteSeq16) ? k - first + 1 : 0;
}
inline Op byte_seq_op(uint32_t length) { return static_cast<Op>(static_cast<uint32_t>(Op::ByteSeq1) + length - 1); }
// Whether an instruction matches exactly one character (the body of a `Loop1CharBody`).
inline bool is_single_char_op(Op op) {
  return op == Op::Char || op == Op::CharSet || op == Op::Bracket || op == Op::AsciiBracket || op == Op::MatchAny ||
         op == Op::MatchAnyExceptLineTerminator;
}

enum InsnFlag : uint8_t {
  kInvert = 1,
  kMultiline = 2,
  kIcase = 4,
  kNegate = 8,
};

struct Insn {
  Op op;
  uint8_t flags;
  uint16_t reserved;
  uint32_t a, b, c;
};
static_assert(sizeof(Insn) == 16, "an instruction is a 16-byte record");

// The payload of `EnterLoop`; loops[loop_id].
struct LoopFields {
  uint64_t min_iters = 0;
  uint64_t max_iters = UINT64_MAX;  // UINT64_MAX: unbounded
  uint32_t exit = 0;                // the index after the loop's LoopAgain
  uint16_t loop_id = 0;
  bool greedy = true;
};

// The payload of `Loop1CharBody`.
struct RunFields {
  uint64_t min_iters = 0;
  uint64_t max_iters = UINT64_MAX;  // UINT64_MAX: unbounded
  bool greedy = true;
  // Greedy, and what follows can never match after a shorter run (it must read a character the
  // body cannot match, or it is the end of the program): a failure after the run gives nothing
  // back to try, so the run leaves no backtrack entry.
  bool possessive = false;
};

// A general class of the bracket table: sorted intervals and the invert flag, with the class's
// ASCII members as a bitmap so that the common case tests one bit.
struct BracketContents {
  bool invert = false;
  std::vector<Interval> cps;
  AsciiBitmap ascii;

  bool contains(uint32_t c) const {
    if (c < 128) return ascii.contains(c) != invert;
    size_t lo = 0, hi = cps.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (cps[mid].hi < c) lo = mid + 1;
      else hi = mid;
    }
    return (lo < cps.size() && cps[lo].lo <= c) != invert;
  }
};

// A trie of the strings of a v-flag class: node 0 is the root; each node's edges are sorted by
// character.
struct Trie {
  struct Node {
    uint32_t first_edge = 0, edge_count = 0;
    bool accept = false;
  };
  struct Edge {
    uint32_t c;
    uint32_t to;
  };
  std::vector<Node> nodes;
  std::vector<Edge> edges;
  // Child of node n by character c, or UINT32_MAX.
  uint32_t step(uint32_t n, uint32_t c) const {
    const Node& nd = nodes[n];
    size_t lo = nd.first_edge, hi = nd.first_edge + nd.edge_count;
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (edges[mid].c < c) lo = mid + 1;
      else hi = mid;
    }
    return (lo < nd.first_edge + nd.edge_count && edges[lo].c == c) ? edges[lo].to : UINT32_MAX;
  }
};

#define KALLIX_START_HINT_KINDS(X) \
  X(AnyStart)                      \
  X(FirstByte)                     \
  X(FirstByteOf2)                  \
  X(FirstByteOf3)                  \
  X(LeadingBytes)                  \
  X(FirstByteIn)                   \
  X(AnchoredStart)

enum class StartHintKind : uint8_t {
#define KALLIX_X(name) name,
  KALLIX_START_HINT_KINDS(KALLIX_X)
#undef KALLIX_X
};
const char* start_hint_kind_name(StartHintKind k);

// What the first byte of the UTF-8 form of any match looks like, or that every match begins at
// position 0. Conservative: a start it rules out cannot begin a match.
struct StartHint {
  StartHintKind kind = StartHintKind::AnyStart;
  uint8_t byte = 0;                       // FirstByte
  ByteArraySet bytes;                     // FirstByteOf2, FirstByteOf3
  std::unique_ptr<SubstrFinder> leading;  // LeadingBytes (two or more bytes)
  ByteBitmap first_in;                    // FirstByteIn (four or more bytes)

  // Whether a character can begin a match by its first UTF-8 byte (AnchoredStart: any).
  bool admits_lead(uint8_t lead) const {
    switch (kind) {
      case StartHintKind::FirstByte:
        return lead == byte;
      case StartHintKind::FirstByteOf2:
      case StartHintKind::FirstByteOf3:
        return bytes.contains(lead);
      case StartHintKind::LeadingBytes:
        return lead == static_cast<uint8_t>(leading->needle()[0]);
      case StartHintKind::FirstByteIn:
        return first_in.contains(lead);
      case StartHintKind::AnyStart:
      case StartHintKind::AnchoredStart:
        return true;
    }
    return true;
  }
  // "AnyStart", "FirstByte(97)", "FirstByteOf2(ByteArraySet([98, 99]))", "LeadingBytes(\"abc\")",
  // "FirstByteIn(ByteBitmap[...])", "AnchoredStart".
  std::string debug() const;
};

// Up to three characters, one of which begins every match.
struct LeadChars {
  static constexpr uint8_t kMost = 3;
  uint32_t chars[kMost] = {0, 0, 0};
  uint8_t count = 0;
};

struct Program {
  std::vector<Insn> insns;
  std::vector<uint32_t> char_sets;  // 4 per CharSet: the characters, unused places repeat the first
  std::vector<AsciiBitmap> ascii_brackets;
  std::vector<AsciiBitmap> alt_guards;  // by Alt field b - 1: the first characters of its primary branch
  std::vector<BracketContents> brackets;
  std::vector<LoopFields> loops;  // by loop id
  std::vector<RunFields> runs;
  std::vector<std::vector<uint32_t>> backref_lists;  // 0-based capture indexes
  std::vector<uint8_t> bytes;                        // ByteSeq payloads
  std::vector<Trie> tries;
  StartHint start_hint;
  // The program begins with an unbounded single-character run, greedy or lazy (/.*x/), at
  // `leading_run_pc` (0, or 1 after one character of the same class, as in /\w+x/; later behind
  // the capture groups that open first, as in /(\w+) x/, when the program has no back-reference):
  // after a failed attempt the scan may skip to the run's reach.
  bool leading_run = false;
  uint32_t leading_run_pc = 0;
  // A character that every match holds `offset_char_at` characters after its start, behind
  // characters that each match exactly one (/(\w)o(\w)/ holds "o" at 1); offset 0: none. Over
  // input of one unit a character (ASCII bytes, UTF-16 without u or v) a scan for it finds the
  // starts worth an attempt when the start hint admits many first characters.
  uint32_t offset_char = 0;
  uint32_t offset_char_at = 0;
  // The literal characters one of which begins every match (/\u00e9(t)/, /fox|\u00e9t/), at most
  // three; none (count 0) when something else can come first. Over UTF-16 units they are scanned
  // for as units: a non-ASCII one's UTF-8 lead byte, the start hint's, is shared by up to 64
  // characters of its block.
  LeadChars lead_chars;
  // The whole program is one greedy unbounded run of a single-character matcher, at least
  // `whole_run_min` characters long (/\s+/, /[ .]{2,}/: no groups, nothing before or after);
  // 0: it is not. A search then finds the first maximal run of the matcher that is long enough,
  // without the executor. `whole_run_body` is the matcher's index; `whole_run_low[c]` is 1 when
  // the matcher takes the character c below 256; `whole_run_high` is false when it takes none
  // from 256 on.
  uint64_t whole_run_min = 0;
  uint32_t whole_run_body = 0;
  std::array<uint8_t, 256> whole_run_low{};
  bool whole_run_high = true;

  size_t byte_size() const;
  // One line per instruction: index, name and fields.
  std::string listing() const;
};

inline bool is_line_terminator(uint32_t c) { return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029; }

// Whether the single-character instruction `in` of program p matches character c.
inline __attribute__((always_inline)) bool single_char_matches(const Program& p, const Insn& in, uint32_t c) {
  switch (in.op) {
    case Op::Char:
      return c == in.a;
    case Op::CharSet: {
      const uint32_t* s = &p.char_sets[size_t{in.a} * 4];
      return c == s[0] || c == s[1] || c == s[2] || c == s[3];
    }
    case Op::AsciiBracket:
      return p.ascii_brackets[in.a].contains(c);
    case Op::Bracket:
      return p.brackets[in.a].contains(c);
    case Op::MatchAny:
      return true;
    case Op::MatchAnyExceptLineTerminator:
      return !is_line_terminator(c);
    default:
      vemla::engine_fault("kallix: a run over an instruction that matches no character");
  }
}

}  // namespace kallix
