// Fuzzes compile and match: byte 0 is the flag byte, byte 1 the start position, then the
// pattern up to the first 0xFF byte and the subject (UTF-8) after it. Each compiled pattern runs
// on the subject through both paths under 10^6 steps and a small budget; checks: exec_ascii and
// exec_utf16 agree on ASCII subjects, and the small budget gives the same answer or a stop.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/parse.h"

namespace {

bool same(const kallix::ExecResult& a, const kallix::ExecResult& b) {
  if (a.kind != b.kind) return false;
  if (!a.matched()) return true;
  return a.match->range == b.match->range && a.match->captures == b.match->captures;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint8_t flags = data[0];
  size_t start = data[1] % 32;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t cut = rest.find('\xFF');
  std::string_view pattern = rest.substr(0, cut);
  std::string_view subject = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  auto re = kallix::Regex::from_code_points(pattern, flags);
  if (!re) return 0;
  std::vector<uint32_t> units = kallix::parse::decode_pattern(subject, false);
  std::vector<uint16_t> u16(units.begin(), units.end());
  bool ascii = true;
  for (uint16_t u : u16) ascii = ascii && u < 0x80;
  bool sticky = flags & 0x20;
  kallix::ExecBudget full;
  full.max_steps = 1000000;
  full.poll_interval = 4096;
  full.max_backtrack_entries = 1 << 20;
  kallix::ExecResult r16 = re->exec_utf16(u16.data(), u16.size(), start, sticky, full);
  if (r16.matched()) {
    ZW_ASSERT(r16.match->range.start <= r16.match->range.end && r16.match->range.end <= u16.size(), "match out of range");
    ZW_ASSERT(r16.match->captures.size() == re->groups(), "not one capture per group");
  }
  if (ascii) {
    std::vector<uint8_t> bytes(u16.begin(), u16.end());
    kallix::ExecResult r8 = re->exec_ascii(bytes.data(), bytes.size(), start, sticky, full);
    if (!r8.stopped() && !r16.stopped()) ZW_ASSERT(same(r8, r16), "exec_ascii and exec_utf16 disagree");
  }
  if (!r16.stopped()) {
    kallix::ExecBudget small = full;
    small.max_steps = 1 + data[1] * 8;
    small.max_backtrack_entries = 1 + (data[0] & 31);
    kallix::ExecResult rs = re->exec_utf16(u16.data(), u16.size(), start, sticky, small);
    ZW_ASSERT(rs.stopped() || same(rs, r16), "a smaller budget changed the answer");
  }
  return 0;
}
