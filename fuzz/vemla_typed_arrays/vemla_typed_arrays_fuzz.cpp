// Random typed array programs: the input picks, three bytes per step, a view (every kind, over
// fixed, resizable and shared-by-two-kinds buffers, length-tracking or not), an operation (a
// constructor form, an element read or write, set between views, a method of
// %TypedArray%.prototype, a resize or a detach) and its arguments, among which valueOf methods,
// getters, callbacks and species constructors that shrink, grow or detach the buffer in the
// middle of the operation. The program runs under a 4 MiB heap limit with a host that stops it
// after the number of interrupt polls the first byte chooses. Every outcome is a completion, a
// thrown value or a termination; no access may leave a buffer's block.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../common/vemla_fuzz_agent.h"
#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace {

constexpr const char* kPrelude =
    "var B = [new ArrayBuffer(64, {maxByteLength: 256}), new ArrayBuffer(32), new ArrayBuffer(0, {maxByteLength: 64})];\n"
    "var C = [Int8Array, Uint8Array, Uint8ClampedArray, Int16Array, Uint16Array, Int32Array, Uint32Array,"
    " BigInt64Array, BigUint64Array, Float32Array, Float64Array];\n"
    "var T = [new Int8Array(B[0]), new Float64Array(B[0], 8), new Uint16Array(B[0], 2, 8), new BigInt64Array(B[1]),"
    " new Uint8ClampedArray(B[1], 4, 8), new Float32Array(B[2]), new Int32Array([1, -2, 3, 2147483647]),"
    " new BigUint64Array([1n, 2n ** 63n])];\n"
    "function shrink() { try { B[0].resize(4); B[2].resize(0); } catch (e) {} return 1; }\n"
    "function grow() { try { B[0].resize(200); B[2].resize(64); } catch (e) {} return 2; }\n"
    "function detach() { try { B[1].transfer(); } catch (e) {} return 0; }\n"
    "var K = [0, 1, -1, 3, 1e9, -Infinity, 0.5, NaN, '2', undefined, 7n, -1n,"
    " {valueOf: shrink}, {valueOf: grow}, {valueOf: detach}, {get length() { shrink(); return 3; }, 0: 1, 1: 2, 2: 3}];\n"
    "var F = [function (a, b) { return b - a; }, function (x) { shrink(); return x; }, function (x) { grow(); return 1; },"
    " function () { detach(); return true; }, function (a, b) { return NaN; }, 'not callable',"
    " function (x, i) { return i & 1; }, function (acc, x) { return acc; }];\n"
    "var S = [function (n) { shrink(); return new Int8Array(n); }, function (n) { return new BigInt64Array(n); },"
    " function (n) { return new Uint8Array(1); }, function (n) { grow(); return new Float64Array(typeof n === 'number' ? n : 4); }];\n"
    "var R;\n";

constexpr const char* kMethods[] = {
    "at",      "copyWithin", "entries", "every",  "fill",      "filter",   "find",     "findIndex",
    "findLast", "findLastIndex", "forEach", "includes", "indexOf", "join",   "keys",     "lastIndexOf",
    "map",     "reduce",     "reduceRight", "reverse", "set",   "slice",    "some",     "sort",
    "subarray", "toLocaleString", "toReversed", "toSorted", "values", "with", "toString",
};
constexpr size_t kMethodCount = sizeof kMethods / sizeof kMethods[0];

bool takes_callback(const std::string& m) {
  return m == "every" || m == "filter" || m.rfind("find", 0) == 0 || m == "forEach" || m == "map" ||
         m == "reduce" || m == "reduceRight" || m == "some" || m == "sort" || m == "toSorted";
}

// The program for the steps of the input.
std::string program(const uint8_t* data, size_t size) {
  std::string out = kPrelude;
  for (size_t i = 0; i + 2 < size; i += 3) {
    const unsigned view = data[i] % 8u;
    const unsigned op = data[i + 1];
    const unsigned args = data[i + 2];
    const std::string t = "T[" + std::to_string(view) + "]";
    const std::string k1 = "K[" + std::to_string(args % 16u) + "]";
    const std::string k2 = "K[" + std::to_string((args / 16u) % 16u) + "]";
    const std::string f = "F[" + std::to_string(args % 8u) + "]";
    const std::string c = "C[" + std::to_string(args % 11u) + "]";
    std::string step;
    if (op < 150) {
      const std::string m = kMethods[op % kMethodCount];
      if (m == "set") step = "R = " + t + ".set(" + ((args & 1) ? "T[" + std::to_string(args % 8u) + "]" : k1) + ", " + k2 + ");";
      else step = "R = " + t + "." + m + "(" + (takes_callback(m) ? f : k1) + ", " + k2 + ");";
      if (m == "keys" || m == "entries" || m == "values") step += " for (var x of R) { if (x === 1) shrink(); }";
    } else if (op < 175) {
      step = "R = " + t + "[" + k1 + "]; " + t + "[" + k2 + "] = " + k1 + ";";
    } else if (op < 190) {
      // A species constructor for the next copy.
      step = t + ".constructor = {}; " + t + ".constructor[Symbol.species] = S[" + std::to_string(args % 4u) + "]; R = " +
             t + ".slice(0); R = " + t + ".map(F[1]); R = " + t + ".filter(F[6]);";
    } else if (op < 205) {
      // A constructor form: a length, a buffer with offset and length, a view, an array-like, an iterable.
      switch (args % 5u) {
        case 0: step = "T[" + std::to_string(view) + "] = new " + c + "(" + k1 + ");"; break;
        case 1: step = "T[" + std::to_string(view) + "] = new " + c + "(B[" + std::to_string(args % 3u) + "], " + k1 + ", " + k2 + ");"; break;
        case 2: step = "T[" + std::to_string(view) + "] = new " + c + "(" + t + ");"; break;
        case 3: step = "T[" + std::to_string(view) + "] = new " + c + "(K[15]);"; break;
        default: step = "T[" + std::to_string(view) + "] = " + c + ".from(" + t + ", F[" + std::to_string(args % 3u) + "]);"; break;
      }
    } else if (op < 220) {
      step = "B[" + std::to_string(args % 3u) + "].resize(" + std::to_string(args % 5u == 0 ? 300u : (args * 8u) % 257u) + ");";
    } else if (op < 230) {
      step = "detach();";
    } else if (op < 240) {
      step = "R = Object.keys(" + t + "); R = Reflect.ownKeys(" + t + "); R = Object.getOwnPropertyDescriptor(" + t + ", " + k1 + ");";
    } else {
      step = "Object.defineProperty(" + t + ", " + k1 + ", {value: " + k2 + "});";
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
  // The first byte: the number of interrupt polls before the stop, in steps of 16; 0 gives 65,536.
  const uint64_t polls = data[0] == 0 ? 65536u : 16u * data[0];
  const std::string source = program(data + 1, size - 1);
  zw::run_on_stack(8u * 1024 * 1024, [&] { run(source, polls); });
  return 0;
}
