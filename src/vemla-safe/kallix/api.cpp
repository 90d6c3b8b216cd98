// The matching entries of a compiled Regex: the budgeted exec_ascii / exec_utf16 of the RegExp
// objects and the unbudgeted find / replace conveniences.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <string_view>

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/executor.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace kallix {

const std::vector<std::string>& Match::names() const {
  static const std::vector<std::string> kNone;
  return group_names ? *group_names : kNone;
}

namespace {

template <class In>
Match build_match(const Compiled& re, const Executor<In>& ex, uint32_t start, uint32_t end) {
  Match m;
  m.range = {start, end};
  m.captures.reserve(re.groups);
  for (const GroupState& g : ex.groups()) {
    if (g.end == kUnset) m.captures.emplace_back();
    else m.captures.push_back(MatchRange{g.start, g.end});
  }
  m.group_names = re.group_names;
  return m;
}

// Moves p past one character of the input.
template <class In>
uint32_t next_position(const In& in, uint32_t p) {
  uint32_t c = 0;
  if (!in.next(p, c)) return p + 1;
  return p;
}

// The first position at or after p whose character's UTF-8 lead byte the predicate admits, or
// the input's length.
template <class In, class Admits>
KALLIX_INLINE uint32_t scan_to_lead(const In& in, uint32_t p, Admits admits) {
  if constexpr (std::is_same_v<In, AsciiInput>) {
    // ASCII text: each byte is its own lead byte.
    while (p < in.n && !admits(in.s[p])) ++p;
    return p;
  } else {
    while (p < in.n) {
      uint32_t r = p, c = 0;
      in.next(r, c);
      if (admits(utf8_lead_byte(c))) break;
      p = r;
    }
    return p;
  }
}

// Whether every one of `lead` is a unit of its own over UTF-16 units, one of them not ASCII (an
// ASCII first byte has its own scan).
bool scan_lead_units(const LeadChars& lead) {
  bool wide = false;
  for (uint8_t i = 0; i < lead.count; ++i) {
    if (lead.chars[i] > 0xFFFF) return false;
    wide = wide || lead.chars[i] >= 0x80;
  }
  return wide;
}

// The first position at or after p of a 16-bit unit equal to one of `lead` (in.n: none).
template <class In>
uint32_t find_lead_unit(const In& in, uint32_t p, const LeadChars& lead) {
  if constexpr (std::is_same_v<In, Utf16UnitsInput>) {
    const auto a = static_cast<uint16_t>(lead.chars[0]);
    const auto b = static_cast<uint16_t>(lead.count >= 2 ? lead.chars[1] : a);
    const auto c = static_cast<uint16_t>(lead.count == 3 ? lead.chars[2] : b);
    return static_cast<uint32_t>(find_unit(in.s, p, in.n, a, b, c));
  } else {
    (void)lead;
    return p;
  }
}

// The next position at or after p where a match may begin, skipping what the start hint rules
// out; false when none can (or the meter stopped while charging the skip).
template <class In>
bool next_candidate(const Compiled& re, const In& in, Executor<In>& ex, uint32_t& p, bool& none) {
  const StartHint& h = re.program.start_hint;
  none = false;
  if constexpr (std::is_same_v<In, AsciiInput> || std::is_same_v<In, Utf16UnitsInput>) {
    const uint32_t at = re.program.offset_char_at, c = re.program.offset_char;
    if (at != 0 && c <= 0xFFFF && h.kind != StartHintKind::AnchoredStart) {
      // One unit a character: a match from q holds c at q + at.
      uint32_t q = in.n;
      if (uint64_t{p} + at < in.n) {
        const auto* from = in.s + p + at;
        const auto* end = in.s + in.n;
        const auto* hit = end;
        if constexpr (std::is_same_v<In, AsciiInput>) {
          if (c < 0x80) {
            const void* m = std::memchr(from, static_cast<int>(c), static_cast<size_t>(end - from));
            if (m) hit = static_cast<const uint8_t*>(m);
          }
        } else {
          hit = std::find(from, end, static_cast<uint16_t>(c));
        }
        if (hit != end) q = static_cast<uint32_t>(hit - in.s) - at;
      }
      if (!ex.charge_skip(q - p)) return false;
      p = q;
      if (q == in.n) none = true;
      return true;
    }
  }
  switch (h.kind) {
    case StartHintKind::AnyStart:
      return true;
    case StartHintKind::AnchoredStart:
      none = p != 0;
      return true;
    default:
      break;
  }
  uint32_t q = p;
  constexpr bool kUtf16 = std::is_same_v<In, Utf16UnitsInput> || std::is_same_v<In, Utf16PairsInput>;
  const bool one_byte = h.kind == StartHintKind::FirstByte || h.kind == StartHintKind::LeadingBytes;
  const uint8_t first =
      h.kind == StartHintKind::FirstByte ? h.byte
      : h.kind == StartHintKind::LeadingBytes ? static_cast<uint8_t>(h.leading->needle()[0]) : 0;
  if (kUtf16 && one_byte && first < 0x80) {
    // 16-bit units and an ASCII first byte: an ASCII character's UTF-8 lead byte is itself and
    // any other character's is 0xC0 or above, so the scan looks for a unit equal to it.
    if constexpr (kUtf16) q = static_cast<uint32_t>(find_unit(in.s, q, in.n, first, first, first));
  } else if (std::is_same_v<In, AsciiInput> && h.kind == StartHintKind::FirstByte) {
    // ASCII text: the byte itself.
    if constexpr (std::is_same_v<In, AsciiInput>) {
      // An empty subject may have no buffer at all: memchr is given none.
      const void* m = q < in.n ? std::memchr(in.s + q, first, in.n - q) : nullptr;
      q = m ? static_cast<uint32_t>(static_cast<const uint8_t*>(m) - in.s) : in.n;
    }
  } else if (std::is_same_v<In, Utf16UnitsInput> && scan_lead_units(re.program.lead_chars)) {
    // Literals lead every match, a non-ASCII one among them: each unit is one character, so a
    // match begins only at a unit equal to one of them.
    q = find_lead_unit(in, p, re.program.lead_chars);
  } else if (h.kind == StartHintKind::LeadingBytes && std::is_same_v<In, AsciiInput>) {
    // ASCII text: the characters are the UTF-8 bytes themselves.
    std::string_view hay(reinterpret_cast<const char*>(in.s) + p, in.n - p);
    std::optional<size_t> at = h.leading->find(hay);
    q = at ? p + static_cast<uint32_t>(*at) : in.n;
  } else {
    auto scan = [&](auto admits) { q = scan_to_lead(in, p, admits); };
    switch (h.kind) {
      case StartHintKind::FirstByte:
      case StartHintKind::LeadingBytes: {
        const uint8_t b = first;
        scan([b](uint8_t lead) { return lead == b; });
        break;
      }
      case StartHintKind::FirstByteOf2: {
        const uint8_t x = h.bytes.bytes[0], y = h.bytes.bytes[1];
        scan([x, y](uint8_t lead) { return lead == x || lead == y; });
        break;
      }
      case StartHintKind::FirstByteOf3: {
        const uint8_t x = h.bytes.bytes[0], y = h.bytes.bytes[1], z = h.bytes.bytes[2];
        scan([x, y, z](uint8_t lead) { return lead == x || lead == y || lead == z; });
        break;
      }
      default: {
        const ByteBitmap set = h.first_in;
        scan([&set](uint8_t lead) { return set.contains(lead); });
        break;
      }
    }
  }
  if (!ex.charge_skip(q - p)) return false;
  p = q;
  if (q == in.n) none = true;  // every hinted match reads a first character
  return true;
}

}  // namespace

// The thread's executor memory, lent to one match call at a time. A call made while it is out
// (a poll that matches again) gets memory of its own. A backtrack stack that grew past 1 MiB is
// given back to the system after the call rather than kept.
class MemoryLease {
 public:
  MemoryLease() : memory_(std::move(spare())) {
    if (!memory_) memory_ = std::make_unique<ExecMemory>();
  }
  ~MemoryLease() {
    if (memory_->stack.capacity() > kKeptEntries) memory_->stack.release();
    if (!spare()) spare() = std::move(memory_);
  }
  MemoryLease(const MemoryLease&) = delete;
  MemoryLease& operator=(const MemoryLease&) = delete;
  ExecMemory& get() { return *memory_; }

 private:
  static constexpr size_t kKeptEntries = 65536;
  static std::unique_ptr<ExecMemory>& spare() {
    thread_local std::unique_ptr<ExecMemory> kept;
    return kept;
  }
  std::unique_ptr<ExecMemory> memory_;
};

namespace {

// Appends the positions of a match (match.h's layout).
template <class In>
void append_slots(const Executor<In>& ex, uint32_t start, uint32_t end, std::vector<uint32_t>& slots) {
  slots.push_back(start);
  slots.push_back(end);
  for (const GroupState& g : ex.groups()) {
    const bool took_part = g.end != kUnset;
    slots.push_back(took_part ? g.start : kNoPosition);
    slots.push_back(took_part ? g.end : kNoPosition);
  }
}

// The search of a program that is one run of a single-character matcher (Program::whole_run_min):
// the first maximal run at or after `start` (sticky: the run at `start`) of at least the least
// length, found without the executor: true with its bounds in `from` and `to`, false when there
// is none or the meter stopped. Charged as an attempt of the executor is: the skipped starts as
// skipped, then the scanned length and a step per instruction.
template <class In>
bool whole_run_find(const Program& prog, In in, Executor<In>& ex, uint32_t start, bool sticky, uint32_t& from,
                    uint32_t& to) {
  const Insn& body = prog.insns[prog.whole_run_body];
  const uint8_t* low = prog.whole_run_low.data();
  const bool high = prog.whole_run_high;
  const auto takes = [&](uint32_t c) { return c < 256 ? low[c] != 0 : high && single_char_matches(prog, body, c); };
  constexpr bool kOneUnit = std::is_same_v<In, AsciiInput> || std::is_same_v<In, Utf16UnitsInput>;
  const uint64_t steps = prog.insns.size() - prog.whole_run_body + 1;
  uint32_t p = start;
  for (;;) {
    uint32_t q = p;
    if (!sticky) {
      if constexpr (kOneUnit) {
        while (q < in.n && !takes(in.s[q])) ++q;
      } else {
        for (uint32_t next = q, c = 0; in.next(next, c) && !takes(c); next = q) q = next;
      }
      if (!ex.charge_skip(q - p)) return false;
    }
    uint32_t e = q;
    uint64_t length = 0;
    if constexpr (kOneUnit) {
      while (e < in.n && takes(in.s[e])) ++e;
      length = e - q;
    } else {
      for (uint32_t next = e, c = 0; in.next(next, c) && takes(c); next = e) {
        e = next;
        ++length;
      }
    }
    if (!ex.meter().charge(uint64_t{e - q} + steps, 0)) return false;
    if (length >= prog.whole_run_min) {
      from = q;
      to = e;
      return true;
    }
    if (sticky || e >= in.n) return false;
    p = e;
  }
}

// whole_run_find as one match call's result.
template <class In>
ExecResult whole_run_search(const Compiled& re, In in, Executor<In>& ex, uint32_t start, bool sticky,
                            std::vector<uint32_t>* slots) {
  ExecResult r;
  uint32_t from = 0, to = 0;
  if (whole_run_find(re.program, in, ex, start, sticky, from, to)) {
    r.kind = ExecResult::Kind::Matched;
    if (slots) {
      slots->push_back(from);
      slots->push_back(to);
    } else {
      r.match = build_match(re, ex, from, to);
    }
  } else if (ex.meter().stopped()) {
    r.kind = ExecResult::Kind::Stopped;
    r.stop = *ex.meter().stopped();
  }
  return r;
}

// One match call on a prepared executor over `in` (start <= in.n); a match becomes `r.match`, or
// its positions are appended to `slots` when given.
template <class In>
ExecResult search(const Compiled& re, In in, Executor<In>& ex, size_t start, bool sticky,
                  std::vector<uint32_t>* slots) {
  if (re.program.whole_run_min != 0) return whole_run_search(re, in, ex, static_cast<uint32_t>(start), sticky, slots);
  ExecResult r;
  uint32_t p = static_cast<uint32_t>(start), end = 0;
  bool matched = false;
  if (sticky) {
    matched = ex.attempt(p, end);
  } else {
    for (;;) {
      bool none;
      if (!next_candidate(re, in, ex, p, none)) break;
      if (none) break;
      if (ex.attempt(p, end)) {
        matched = true;
        break;
      }
      if (ex.meter().stopped() || p >= in.n) break;
      uint32_t next = next_position(in, p);
      // After a failed leading unbounded run, later starts up to its reach try a subset of the
      // same ends in the same state.
      if (re.program.leading_run && ex.run_reach() > next) next = ex.run_reach();
      p = next;
    }
  }
  if (ex.meter().stopped()) {
    r.kind = ExecResult::Kind::Stopped;
    r.stop = *ex.meter().stopped();
    return r;
  }
  if (matched) {
    r.kind = ExecResult::Kind::Matched;
    if (slots) append_slots(ex, p, end, *slots);
    else r.match = build_match(re, ex, p, end);
  }
  return r;
}

// One match call on the thread's executor memory.
template <class In>
ExecResult exec_with(const Compiled& re, In in, size_t start, bool sticky, const ExecBudget& budget,
                     std::vector<uint32_t>* slots = nullptr) {
  if (start > in.n) return ExecResult{};
  MemoryLease memory;
  Executor<In> ex(re, in, budget, memory.get());
  return search(re, in, ex, start, sticky, slots);
}

// Successive matches over UTF-8 text with the unlimited budget; an empty match moves one
// character on.
std::vector<Match> all_matches(const Compiled& re, std::string_view text, bool only_first) {
  std::vector<Match> out;
  Utf8Input in{reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())};
  ExecBudget budget = ExecBudget::unlimited();
  size_t start = 0;
  while (start <= text.size()) {
    ExecResult r = exec_with(re, in, start, false, budget);
    if (!r.matched()) break;
    Match m = std::move(*r.match);
    size_t s = m.range.start, e = m.range.end;
    out.push_back(std::move(m));
    if (only_first) break;
    if (e != s) {
      start = e;
    } else {
      if (e >= text.size()) break;
      start = next_position(in, static_cast<uint32_t>(e));
    }
  }
  return out;
}

void expand_replacement(std::string_view tpl, const Match& m, std::string_view text, std::string& out) {
  auto group_text = [&](size_t n) {
    if (n == 0) {
      out.append(text.substr(m.range.start, m.range.end - m.range.start));
    } else if (n <= m.captures.size() && m.captures[n - 1]) {
      const MatchRange& g = *m.captures[n - 1];
      out.append(text.substr(g.start, g.end - g.start));
    }
  };
  for (size_t i = 0; i < tpl.size(); ++i) {
    char c = tpl[i];
    if (c != '$' || i + 1 == tpl.size()) {
      out += c;
      continue;
    }
    char d = tpl[i + 1];
    if (d == '$') {
      out += '$';
      ++i;
    } else if (d >= '0' && d <= '9') {
      size_t j = i + 1, n = 0;
      bool over = false;
      while (j < tpl.size() && tpl[j] >= '0' && tpl[j] <= '9') {
        n = n * 10 + static_cast<size_t>(tpl[j] - '0');
        ++j;
        if (n > 65535) {
          over = true;
          break;
        }
      }
      if (!over) group_text(n);
      i = j - 1;
    } else if (d == '{') {
      size_t close = tpl.find('}', i + 2);
      if (close == std::string_view::npos) {
        out.append(tpl.substr(i));
        break;
      }
      std::string_view name = tpl.substr(i + 2, close - i - 2);
      const auto& names = m.names();
      if (!name.empty()) {
        for (size_t g = 0; g < names.size(); ++g) {
          if (names[g] == name) {
            group_text(g + 1);
            break;
          }
        }
      }
      i = close;
    } else {
      out += '$';
    }
  }
}

}  // namespace

ExecResult Regex::exec_ascii(const uint8_t* text, size_t length, size_t start, bool sticky,
                             const ExecBudget& budget) const {
  VEMLA_CHECK(length < UINT32_MAX, "kallix: subjects are shorter than 2^32 units");
  return exec_with(*c_, AsciiInput{text, static_cast<uint32_t>(length)}, start, sticky, budget);
}

ExecResult Regex::exec_utf16(const uint16_t* units, size_t length, size_t start, bool sticky,
                             const ExecBudget& budget) const {
  VEMLA_CHECK(length < UINT32_MAX, "kallix: subjects are shorter than 2^32 units");
  if (c_->flags.unicode) {
    return exec_with(*c_, Utf16PairsInput{units, static_cast<uint32_t>(length)}, start, sticky, budget);
  }
  return exec_with(*c_, Utf16UnitsInput{units, static_cast<uint32_t>(length)}, start, sticky, budget);
}

ExecResult Regex::exec_ascii_to(const uint8_t* text, size_t length, size_t start, bool sticky,
                                const ExecBudget& budget, std::vector<uint32_t>& slots) const {
  VEMLA_CHECK(length < UINT32_MAX, "kallix: subjects are shorter than 2^32 units");
  return exec_with(*c_, AsciiInput{text, static_cast<uint32_t>(length)}, start, sticky, budget, &slots);
}

ExecResult Regex::exec_utf16_to(const uint16_t* units, size_t length, size_t start, bool sticky,
                                const ExecBudget& budget, std::vector<uint32_t>& slots) const {
  VEMLA_CHECK(length < UINT32_MAX, "kallix: subjects are shorter than 2^32 units");
  if (c_->flags.unicode) {
    return exec_with(*c_, Utf16PairsInput{units, static_cast<uint32_t>(length)}, start, sticky, budget, &slots);
  }
  return exec_with(*c_, Utf16UnitsInput{units, static_cast<uint32_t>(length)}, start, sticky, budget, &slots);
}

// The runner's executor for each input kind, made on first use; one at a time holds the memory.
struct Runner::State {
  explicit State(const Regex& r) : regex(r) {}
  Regex regex;
  MemoryLease memory;
  std::optional<Executor<AsciiInput>> ascii;
  std::optional<Executor<Utf16UnitsInput>> units;
  std::optional<Executor<Utf16PairsInput>> pairs;

  template <class In>
  std::optional<Executor<In>>& slot() {
    if constexpr (std::is_same_v<In, AsciiInput>) return ascii;
    else if constexpr (std::is_same_v<In, Utf16UnitsInput>) return units;
    else return pairs;
  }

  // The executor of this input kind, ready for a match call over `in` with a fresh meter.
  template <class In>
  Executor<In>& ready(In in, const ExecBudget& budget) {
    std::optional<Executor<In>>& ex = slot<In>();
    if (ex) {
      ex->restart(in, budget);
    } else {
      // Another kind's executor gives the memory back first.
      ascii.reset();
      units.reset();
      pairs.reset();
      ex.emplace(regex.compiled(), in, budget, memory.get());
    }
    return *ex;
  }

  template <class In>
  ExecResult run(In in, size_t start, bool sticky, const ExecBudget& budget, std::vector<uint32_t>& slots) {
    if (start > in.n) return ExecResult{};
    return search(regex.compiled(), in, ready(in, budget), start, sticky, &slots);
  }

  template <class In>
  ExecResult global_runs(In in, size_t start, const ExecBudget& budget, size_t most, std::vector<uint32_t>& slots,
                         size_t& found, size_t& next) {
    ExecResult r;
    found = 0;
    next = start;
    if (most == 0) return r;
    Executor<In>* ex = nullptr;
    while (found < most) {
      if (next > in.n) return ExecResult{};
      if (ex) ex->restart(in, budget);
      else ex = &ready(in, budget);
      const size_t before = slots.size();
      r = search(regex.compiled(), in, *ex, next, false, &slots);
      if (!r.matched()) return r;
      ++found;
      const uint32_t from = slots[before], to = slots[before + 1];
      next = to != from ? to : next_position(in, to);
    }
    return r;
  }

  template <class In>
  ExecResult whole_runs(In in, size_t start, const ExecBudget& budget, size_t most, std::vector<uint32_t>& slots) {
    ExecResult r;
    if (most == 0) return r;
    const Program& prog = regex.compiled().program;
    const size_t first = slots.size();
    slots.resize(first + 2 * most);
    uint32_t* out = slots.data() + first;
    size_t found = 0;
    uint32_t at = static_cast<uint32_t>(std::min<size_t>(start, UINT32_MAX));
    bool matched = true;
    Executor<In>& ex = ready(in, budget);
    while (found < most && at <= in.n) {
      if (found > 0) ex.restart_meter(budget);
      matched = whole_run_find(prog, in, ex, at, false, out[2 * found], out[2 * found + 1]);
      if (!matched) {
        if (ex.meter().stopped()) {
          r.kind = ExecResult::Kind::Stopped;
          r.stop = *ex.meter().stopped();
        }
        break;
      }
      at = out[2 * found + 1];
      ++found;
    }
    slots.resize(first + 2 * found);
    if (matched && found > 0) r.kind = ExecResult::Kind::Matched;
    return r;
  }
};

Runner::Runner(const Regex& regex) : state_(std::make_unique<State>(regex)) {}
Runner::~Runner() = default;
Runner::Runner(Runner&&) noexcept = default;
Runner& Runner::operator=(Runner&&) noexcept = default;

ExecResult Runner::run_ascii(const uint8_t* text, size_t length, size_t start, bool sticky, const ExecBudget& budget,
                             std::vector<uint32_t>& slots) {
  VEMLA_CHECK(length < UINT32_MAX, "kallix: subjects are shorter than 2^32 units");
  return state_->run(AsciiInput{text, static_cast<uint32_t>(length)}, start, sticky, budget, slots);
}

ExecResult Runner::run_utf16(const uint16_t* units, size_t length, size_t start, bool sticky,
                             const ExecBudget& budget, std::vector<uint32_t>& slots) {
  VEMLA_CHECK(length < UINT32_MAX, "kallix: subjects are shorter than 2^32 units");
  if (state_->regex.flags().unicode) {
    return state_->run(Utf16PairsInput{units, static_cast<uint32_t>(length)}, start, sticky, budget, slots);
  }
  return state_->run(Utf16UnitsInput{units, static_cast<uint32_t>(length)}, start, sticky, budget, slots);
}

bool Runner::whole_run() const { return state_->regex.program().whole_run_min != 0; }

ExecResult Runner::whole_runs_ascii(const uint8_t* text, size_t length, size_t start, const ExecBudget& budget,
                                    size_t most, std::vector<uint32_t>& slots) {
  VEMLA_CHECK(length < UINT32_MAX, "kallix: subjects are shorter than 2^32 units");
  VEMLA_CHECK(whole_run(), "kallix: successive whole runs of a program that is not one");
  return state_->whole_runs(AsciiInput{text, static_cast<uint32_t>(length)}, start, budget, most, slots);
}

ExecResult Runner::whole_runs_utf16(const uint16_t* units, size_t length, size_t start, const ExecBudget& budget,
                                    size_t most, std::vector<uint32_t>& slots) {
  VEMLA_CHECK(length < UINT32_MAX, "kallix: subjects are shorter than 2^32 units");
  VEMLA_CHECK(whole_run(), "kallix: successive whole runs of a program that is not one");
  if (state_->regex.flags().unicode) {
    return state_->whole_runs(Utf16PairsInput{units, static_cast<uint32_t>(length)}, start, budget, most, slots);
  }
  return state_->whole_runs(Utf16UnitsInput{units, static_cast<uint32_t>(length)}, start, budget, most, slots);
}

ExecResult Runner::global_runs_ascii(const uint8_t* text, size_t length, size_t start, const ExecBudget& budget,
                                     size_t most, std::vector<uint32_t>& slots, size_t& found, size_t& next) {
  VEMLA_CHECK(length < UINT32_MAX, "kallix: subjects are shorter than 2^32 units");
  return state_->global_runs(AsciiInput{text, static_cast<uint32_t>(length)}, start, budget, most, slots, found, next);
}

ExecResult Runner::global_runs_utf16(const uint16_t* units, size_t length, size_t start, const ExecBudget& budget,
                                     size_t most, std::vector<uint32_t>& slots, size_t& found, size_t& next) {
  VEMLA_CHECK(length < UINT32_MAX, "kallix: subjects are shorter than 2^32 units");
  if (state_->regex.flags().unicode) {
    return state_->global_runs(Utf16PairsInput{units, static_cast<uint32_t>(length)}, start, budget, most, slots,
                               found, next);
  }
  return state_->global_runs(Utf16UnitsInput{units, static_cast<uint32_t>(length)}, start, budget, most, slots, found,
                             next);
}

std::optional<Match> Regex::find_ascii(std::string_view text) const {
  ExecResult r = exec_with(*c_, AsciiInput{reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())},
                           0, false, ExecBudget::unlimited());
  return std::move(r.match);
}

std::optional<Match> Regex::find(std::string_view utf8) const {
  auto all = all_matches(*c_, utf8, true);
  if (all.empty()) return std::nullopt;
  return std::move(all[0]);
}

std::vector<Match> Regex::find_all(std::string_view utf8) const { return all_matches(*c_, utf8, false); }

std::string Regex::replace(std::string_view utf8, std::string_view replacement) const {
  auto m = find(utf8);
  if (!m) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  out.append(utf8.substr(0, m->range.start));
  expand_replacement(replacement, *m, utf8, out);
  out.append(utf8.substr(m->range.end));
  return out;
}

std::string Regex::replace_all(std::string_view utf8, std::string_view replacement) const {
  std::string out;
  out.reserve(utf8.size());
  size_t copied = 0;
  for (const Match& m : all_matches(*c_, utf8, false)) {
    out.append(utf8.substr(copied, m.range.start - copied));
    expand_replacement(replacement, m, utf8, out);
    copied = m.range.end;
  }
  out.append(utf8.substr(copied));
  return out;
}

}  // namespace kallix
