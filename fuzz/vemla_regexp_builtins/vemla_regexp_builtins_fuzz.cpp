// The RegExp built-ins and the String methods that reach them: the input gives a pattern, flags,
// a subject and a replacement template (fields split by 0xFF bytes; bytes from 0x80 stand for
// non-ASCII units: accented letters, a lone surrogate of each half, a surrogate pair's halves, the
// Kelvin sign, U+2028). The program runs exec, test, match, matchAll, replace (template and
// function), replaceAll, split (with limits) and search on the RegExp as made, on one whose own
// exec wraps the intrinsic and on a subclass instance, under a 4 MiB heap limit with a host that
// stops it after the number of interrupt polls the first byte chooses. Every outcome is a
// completion, a thrown value or a termination.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../common/vemla_fuzz_script.h"
#include "base/stack_thread.h"

namespace {

// A JavaScript string literal of the field's units.
std::string literal(std::string_view field) {
  static const char* const kUnits[16] = {"\\u00e9", "\\u00df", "\\u0130", "\\u017f", "\\u212a", "\\ud800",
                                         "\\udc00", "\\ud83d", "\\ude00", "\\u2028", "\\u03a3", "\\u00c0",
                                         "\\ufeff", "\\u0000", "\\uffff", "\\u1e9e"};
  static const char kHex[] = "0123456789abcdef";
  std::string out = "'";
  for (char ch : field) {
    const auto b = static_cast<uint8_t>(ch);
    if (b >= 0x80) {
      out += kUnits[b & 15];
    } else if (b < 0x20 || b == '\'' || b == '\\' || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
  return out + "'";
}

constexpr const char* kBody =
    "var made = [];\n"
    "try { made.push(new RegExp(P, F)); } catch (e) { made.push(/a|(b)?/g); }\n"
    "var own = new RegExp(made[0].source, made[0].flags);\n"
    "own.exec = function (s) { return RegExp.prototype.exec.call(this, s); };\n"
    "made.push(own);\n"
    "class Sub extends RegExp {}\n"
    "try { made.push(new Sub(made[0].source, made[0].flags)); } catch (e) {}\n"
    "function f(m) { return '<' + m + ':' + arguments[arguments.length - 2] + '>'; }\n"
    "var S2 = S.repeat(N);\n"
    "for (var i = 0; i < made.length; i++) {\n"
    "  var re = made[i];\n"
    "  try { re.lastIndex = L; re.exec(S2); } catch (e) {}\n"
    "  try { re.test(S2); re.test(S2); } catch (e) {}\n"
    "  try { S2.match(re); } catch (e) {}\n"
    "  try { if (re.global) for (var m of S2.matchAll(re)) {} } catch (e) {}\n"
    "  try { S2.replace(re, T); } catch (e) {}\n"
    "  try { S2.replace(re, f); } catch (e) {}\n"
    "  try { if (re.global) S2.replaceAll(re, T); } catch (e) {}\n"
    "  try { S2.split(re); S2.split(re, L); } catch (e) {}\n"
    "  try { S2.search(re); } catch (e) {}\n"
    "}\n";

// The program for one input: pattern, flags, subject and template, then two parameter bytes.
std::string program(std::string_view in) {
  std::string_view fields[4];
  for (auto& f : fields) {
    const size_t end = in.find('\xFF');
    f = in.substr(0, end);
    in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
  }
  const unsigned repeat = in.empty() ? 1u : 1u + static_cast<uint8_t>(in[0]) * 16u;
  const int last_index = in.size() < 2 ? 0 : static_cast<int8_t>(in[1]);
  return "var P = " + literal(fields[0]) + ", F = " + literal(fields[1]) + ", S = " + literal(fields[2]) +
         ", T = " + literal(fields[3]) + ", N = " + std::to_string(repeat) + ", L = " + std::to_string(last_index) +
         ";\n" + kBody;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1024) return 0;
  // The first byte: the number of interrupt polls before the stop, in steps of 8 (0: 4,096).
  const uint64_t polls = data[0] == 0 ? 4096u : 8u * data[0];
  const std::string source = program(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  zw::run_on_stack(8u * 1024 * 1024, [&] { vemla::fuzzing::run_script_until_polls(source, polls, 4u * 1024 * 1024); });
  return 0;
}
