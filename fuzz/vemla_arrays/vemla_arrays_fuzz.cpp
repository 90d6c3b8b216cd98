// Random Array method sequences: the input picks, three bytes per step, a receiver (a dense,
// holey, frozen, sparse or mixed Array, an array-like object, a Proxy of an Array), a method of
// Array.prototype or a mutation (length writes, index writes, a polluted prototype) and its
// arguments (indexes at and past the ends, comparators, callbacks that mutate the receiver). The
// program runs under a 4 MiB heap limit with a host that stops it after the number of interrupt
// polls the first byte chooses. Every outcome is a completion, a thrown value or a termination.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../common/vemla_fuzz_agent.h"
#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace {

constexpr const char* kPrelude =
    "var A = [[1, 2, 3, 4, 5, 6, 7, 8], [1, , 3, , 5], Object.freeze([3, 1, 2]),"
    " {length: 5, 0: 'a', 2: 'c', 4: 'e'}, new Proxy([5, 4, 3, 2, 1], {}),"
    " (function () { var a = []; a[100] = 1; return a; })(), ['b', 'a', undefined, 'c', , '\\uD800'],"
    " [NaN, -0, 0, 1e21, -Infinity, 2, 1], [[1, [2, [3]]], [4]], []];\n"
    "var K = [0, 1, -1, 2, 3, 1e9, -1e9, undefined, 4294967295, 0.5];\n"
    "var F = [function (a, b) { return a < b ? -1 : a > b ? 1 : 0; }, function (x) { return x; },"
    " function (x, i, o) { o.length = 1; return true; }, function (x, i, o) { o.push(i); return i & 1; },"
    " function () { throw 1; }, 'not callable', function (a, b) { return NaN; },"
    " function (acc, x) { return acc + x; }];\n"
    "var R;\n";

constexpr const char* kMethods[] = {
    "push",    "pop",         "shift",    "unshift",  "slice",   "splice",  "concat",     "join",
    "reverse", "sort",        "indexOf",  "lastIndexOf", "includes", "map",  "filter",     "forEach",
    "some",    "every",       "reduce",   "reduceRight", "find",  "findIndex", "findLast", "findLastIndex",
    "fill",    "copyWithin",  "flat",     "flatMap",  "at",      "keys",    "entries",    "values",
    "toReversed", "toSorted", "toSpliced", "with",    "toString", "toLocaleString",
};
constexpr size_t kMethodCount = sizeof kMethods / sizeof kMethods[0];

// The program for the steps of the input.
std::string program(const uint8_t* data, size_t size) {
  std::string out = kPrelude;
  for (size_t i = 0; i + 2 < size; i += 3) {
    const unsigned receiver = data[i] % 10u;
    const unsigned op = data[i + 1];
    const unsigned args = data[i + 2];
    const std::string a = "A[" + std::to_string(receiver) + "]";
    const std::string k1 = "K[" + std::to_string(args % 10u) + "]";
    const std::string k2 = "K[" + std::to_string((args / 10u) % 10u) + "]";
    const std::string f = "F[" + std::to_string(args % 8u) + "]";
    std::string step;
    if (op < 200) {
      const std::string m = kMethods[op % kMethodCount];
      // Callback methods take F, the others K values.
      const bool callback = m == "map" || m == "filter" || m == "forEach" || m == "some" || m == "every" ||
                            m == "reduce" || m == "reduceRight" || m.rfind("find", 0) == 0 || m == "sort" ||
                            m == "toSorted" || m == "flatMap";
      step = "R = Array.prototype." + m + ".call(" + a + ", " + (callback ? f : k1) + ", " + k2 + ");";
      if (m == "keys" || m == "entries" || m == "values") step += " for (var x of R) {}";
    } else if (op < 215) {
      step = a + ".length = " + k1 + ";";
    } else if (op < 230) {
      step = a + "[" + k1 + "] = " + k2 + ";";
    } else if (op < 240) {
      step = "Array.prototype[" + std::to_string(args % 6u) + "] = 'p';";
    } else if (op < 248) {
      step = "delete Array.prototype[" + std::to_string(args % 6u) + "];";
    } else {
      step = "A[" + std::to_string(receiver) + "] = Array.from(" + a + ");";
    }
    out += "try { " + step + " } catch (e) {}\n";
  }
  return out;
}

struct StopAfter final : vemla::HostHooks {
  uint64_t left = 0;
  bool check_interrupt() override { return left == 0 || --left == 0; }
};

void run(const std::string& source, uint64_t polls) {
  StopAfter hooks;
  hooks.left = polls;
  vemla::fuzzing::run_in_fuzz_agent(
      hooks, [&](vemla::Agent& agent, vemla::GcScope& gc, vemla::Realm) { (void)vemla::script::run_script(agent, gc, source); },
      4u * 1024 * 1024);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 3 * 256) return 0;
  // The first byte: the number of interrupt polls before the stop, in steps of 16; 0 gives 4,096,
  // which lets most programs end on their own while bounding a loop over a huge length (65,536
  // let a callback loop over an array-like of length 2^32 - 1 run for minutes under the
  // sanitizers before its stop).
  const uint64_t polls = data[0] == 0 ? 4096u : 16u * data[0];
  const std::string source = program(data + 1, size - 1);
  zw::run_on_stack(8u * 1024 * 1024, [&] { run(source, polls); });
  return 0;
}
