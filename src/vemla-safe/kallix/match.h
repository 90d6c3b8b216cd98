#pragma once
// The result of a successful match: the match range, one optional range per capture group and
// the group names (shared with the program, never copied), in units of the matched text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vemla-safe/kallix/budget.h"

namespace kallix {

struct MatchRange {
  size_t start = 0;
  size_t end = 0;
  friend bool operator==(const MatchRange& a, const MatchRange& b) { return a.start == b.start && a.end == b.end; }
};

// A match written as positions (Regex::exec_ascii_to / exec_utf16_to): start, end, then a
// (start, end) pair per group, kNoPosition in both for a group that took no part.
inline constexpr uint32_t kNoPosition = UINT32_MAX;

struct Match {
  MatchRange range;
  std::vector<std::optional<MatchRange>> captures;  // entry i is group i + 1
  // Empty, or one name per group ("" for an unnamed one).
  std::shared_ptr<const std::vector<std::string>> group_names;

  const std::vector<std::string>& names() const;
};

// A match call ends with a match, no match, or the reason the meter stopped it.
struct ExecResult {
  enum class Kind : uint8_t { Matched, NotMatched, Stopped };
  Kind kind = Kind::NotMatched;
  std::optional<Match> match;
  StopReason stop = StopReason::StepLimit;

  bool matched() const { return kind == Kind::Matched; }
  bool stopped() const { return kind == Kind::Stopped; }
};

}  // namespace kallix
