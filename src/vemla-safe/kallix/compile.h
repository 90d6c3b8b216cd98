#pragma once
// The compile entry and the compiled pattern. `Regex::from_code_points` turns a RegExp's
// pattern (WTF-8) and flag byte into an immutable matcher program, a syntax error with its exact
// message, or a stop of the compile budget (its poll asked to stop, or the compile's memory
// passed the budget's limit). A `Regex` is a cheap
// shared handle: copies share one program, which no match ever changes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "vemla-safe/kallix/budget.h"
#include "vemla-safe/kallix/compile_budget.h"
#include "vemla-safe/kallix/flags.h"
#include "vemla-safe/kallix/match.h"
#include "vemla-safe/kallix/parse.h"
#include "vemla-safe/kallix/program.h"

namespace kallix {

// The combined nesting depth of "(" and "[" on the raw pattern bytes; "[" counts only with the v
// flag (without it classes do not nest). RegExp creation refuses a result above 256.
size_t pattern_nesting_depth(std::string_view pattern, bool unicode_sets);
inline constexpr size_t kMaxNestingDepth = 256;

struct Compiled {
  Program program;
  Flags flags;
  uint32_t groups = 0;
  uint32_t loops = 0;
  std::shared_ptr<const std::vector<std::string>> group_names;
};

class Regex {
 public:
  // A RegExp pattern with its flag byte (d 0x40, g 0x01, i 0x02, m 0x04, s 0x08, u 0x10,
  // v 0x80, y 0x20).
  static zw::Result<Regex, parse::Error> from_code_points(std::string_view wtf8, uint8_t flag_byte,
                                                          CompileBudget* budget = nullptr);
  // A pattern as UTF-8 text with no flags.
  static zw::Result<Regex, parse::Error> from_text(std::string_view utf8, CompileBudget* budget = nullptr);

  const Flags& flags() const { return c_->flags; }
  uint32_t groups() const { return c_->groups; }
  uint32_t loops() const { return c_->loops; }
  const std::vector<std::string>& group_names() const { return *c_->group_names; }
  const Program& program() const { return c_->program; }
  size_t byte_size() const;

  // The two budgeted entries of the RegExp objects. ASCII text is matched byte by byte; other
  // text as UTF-16 (pairs joined under u/v). A start above the length gives no match at once.
  ExecResult exec_ascii(const uint8_t* text, size_t length, size_t start, bool sticky, const ExecBudget& budget) const;
  ExecResult exec_utf16(const uint16_t* units, size_t length, size_t start, bool sticky,
                        const ExecBudget& budget) const;
  // The same runs appending a match's 2 + 2 × groups() positions to `slots` (match.h) instead of
  // making a Match (the result's `match` stays empty): nothing is allocated once `slots` has room.
  ExecResult exec_ascii_to(const uint8_t* text, size_t length, size_t start, bool sticky, const ExecBudget& budget,
                           std::vector<uint32_t>& slots) const;
  ExecResult exec_utf16_to(const uint16_t* units, size_t length, size_t start, bool sticky, const ExecBudget& budget,
                           std::vector<uint32_t>& slots) const;

  const Compiled& compiled() const { return *c_; }

  // Unbudgeted conveniences over UTF-8 (or ASCII) text, positions in bytes.
  std::optional<Match> find_ascii(std::string_view text) const;
  std::optional<Match> find(std::string_view utf8) const;
  std::vector<Match> find_all(std::string_view utf8) const;
  std::string replace(std::string_view utf8, std::string_view replacement) const;
  std::string replace_all(std::string_view utf8, std::string_view replacement) const;

 private:
  explicit Regex(std::shared_ptr<const Compiled> c) : c_(std::move(c)) {}
  static zw::Result<Regex, parse::Error> compile(std::vector<uint32_t> units, Flags flags, CompileBudget* budget);
  std::shared_ptr<const Compiled> c_;
};

// Successive budgeted runs of one program, as the exec loops of replace, split and match make
// them: the executor and its memory are set up once for the runner's life instead of once per
// run. Each run is exactly the matching exec_*_to call (its own meter with the budget's full step
// count, backtrack bound and poll; the same result and positions); the text is given per run, as
// its bytes may move between runs. A match started from a poll during a run takes exec_*_to, never
// the runner that is running.
class Runner {
 public:
  explicit Runner(const Regex& regex);
  ~Runner();
  Runner(Runner&&) noexcept;
  Runner& operator=(Runner&&) noexcept;

  ExecResult run_ascii(const uint8_t* text, size_t length, size_t start, bool sticky, const ExecBudget& budget,
                       std::vector<uint32_t>& slots);
  ExecResult run_utf16(const uint16_t* units, size_t length, size_t start, bool sticky, const ExecBudget& budget,
                       std::vector<uint32_t>& slots);

  // Whether the program is one run of a single-character matcher (Program::whole_run_min): its
  // matches are never empty and hold no groups.
  bool whole_run() const;
  // For such a program only: up to `most` successive matches, the first searched from `start`
  // and each next one from the end of the one before, each exactly the non-sticky run_* from
  // there (a meter of its own over `budget`). Appends the start and end of each to `slots`; the
  // result is that of the last run made (Matched when all `most` matched).
  ExecResult whole_runs_ascii(const uint8_t* text, size_t length, size_t start, const ExecBudget& budget, size_t most,
                              std::vector<uint32_t>& slots);
  ExecResult whole_runs_utf16(const uint16_t* units, size_t length, size_t start, const ExecBudget& budget,
                              size_t most, std::vector<uint32_t>& slots);

  // Up to `most` successive runs of a global exec loop: the first searched from `start` (at most
  // the length), each next one from the end of the match before, or, after an empty match, from
  // one character on (one code point for a u or v program, as AdvanceStringIndex steps), each
  // exactly the non-sticky run_* from there (a meter of its own over `budget`). Appends each
  // match's positions to `slots`; `found` is the number that matched and `next` the start of the
  // run after the last match (when all `most` matched) or of the last run made (when it did not
  // match or stopped). A next start past the length is a run that does not match. The result is
  // that of the last run made.
  ExecResult global_runs_ascii(const uint8_t* text, size_t length, size_t start, const ExecBudget& budget,
                               size_t most, std::vector<uint32_t>& slots, size_t& found, size_t& next);
  ExecResult global_runs_utf16(const uint16_t* units, size_t length, size_t start, const ExecBudget& budget,
                               size_t most, std::vector<uint32_t>& slots, size_t& found, size_t& next);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Escapes the fourteen syntax characters $ ( ) * + . ? [ \ ] ^ { | } with a backslash.
std::string escape(std::string_view text);

}  // namespace kallix
