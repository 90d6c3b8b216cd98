// kallix-dump: shows how the regular-expression engine compiles a pattern: the IR tree, the
// matcher program listing and the start hint; with --exec, the result of matching a subject.
//
//   kallix-dump [--flags imsuvdgy] [--exec SUBJECT] PATTERN

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/parse.h"

namespace {

const char kUsage[] =
    "usage: kallix-dump [--flags imsuvdgy] [--exec SUBJECT] PATTERN\n"
    "  Prints the IR tree, the program listing and the start hint of PATTERN;\n"
    "  with --exec, also the match of SUBJECT (UTF-8) from position 0.\n";

uint8_t flag_byte(const std::string& letters, bool& ok) {
  uint8_t b = 0;
  ok = true;
  for (char c : letters) {
    switch (c) {
      case 'd': b |= 0x40; break;
      case 'g': b |= 0x01; break;
      case 'i': b |= 0x02; break;
      case 'm': b |= 0x04; break;
      case 's': b |= 0x08; break;
      case 'u': b |= 0x10; break;
      case 'v': b |= 0x80; break;
      case 'y': b |= 0x20; break;
      default: ok = false;
    }
  }
  return b;
}

std::vector<uint16_t> to_utf16(const std::string& s) {
  std::vector<uint32_t> cps = kallix::parse::decode_pattern(s, false);
  return std::vector<uint16_t>(cps.begin(), cps.end());
}

}  // namespace

int main(int argc, char** argv) {
  std::string flags, pattern, subject;
  bool have_pattern = false, have_subject = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--flags" && i + 1 < argc) {
      flags = argv[++i];
    } else if (a == "--exec" && i + 1 < argc) {
      subject = argv[++i];
      have_subject = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      std::fputs(kUsage, stderr);
      return 2;
    } else if (!have_pattern) {
      pattern = a;
      have_pattern = true;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  bool ok;
  uint8_t byte = flag_byte(flags, ok);
  if (!have_pattern || !ok) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  kallix::Flags f = kallix::Flags::from_byte(byte);
  auto units = kallix::parse::decode_pattern(pattern, f.unicode);
  auto parsed = kallix::parse::parse_pattern(units, f, nullptr);
  if (!parsed) {
    std::printf("error: %s\n", parsed.error().message.c_str());
    return 1;
  }
  std::printf("== IR (%u groups, %u loops)\n%s", parsed->groups, parsed->loops,
              kallix::ir::dump(parsed->tree->root).c_str());
  auto re = kallix::Regex::from_code_points(pattern, byte);
  if (!re) {
    std::printf("error: %s\n", re.error().message.c_str());
    return 1;
  }
  const kallix::Program& p = re->program();
  std::printf("== program (%zu bytes)\n%s", re->byte_size(), p.listing().c_str());
  std::printf("== start hint: anchored_start=%d has_first=%d prefix=\"%s\" leading_run=%d\n", p.hint.anchored_start,
              p.hint.has_first, p.hint.prefix.c_str(), p.leading_run);
  if (have_subject) {
    auto u16 = to_utf16(subject);
    kallix::ExecResult r = re->exec_utf16(u16.data(), u16.size(), 0, byte & 0x20, kallix::ExecBudget::script_default());
    if (r.stopped()) {
      std::printf("== exec: stopped %s\n", kallix::stop_reason_name(r.stop));
    } else if (!r.matched()) {
      std::printf("== exec: no match\n");
    } else {
      std::printf("== exec: %zu..%zu", r.match->range.start, r.match->range.end);
      for (const auto& c : r.match->captures) {
        if (c) std::printf(" [%zu..%zu]", c->start, c->end);
        else std::printf(" [-]");
      }
      std::printf("\n");
    }
  }
  return 0;
}
