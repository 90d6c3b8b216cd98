// Memory grown by the built-ins' own loops counts against the heap limit: a script that makes a
// built-in store into ordinary objects, arrays, maps, sets, strings or typed arrays past the limit
// ends with the out-of-memory termination, like the same growth written as a script loop, and the
// process's memory stays bounded; another agent in the process runs on.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

constexpr uint64_t kLimit = uint64_t{4} << 20;
// What a script may add to the resident peak under the limit: twice the limit counted before a
// poll ends it, reserved element room the allocator maps lazily, and the allocator's slack.
constexpr uint64_t kResidentGrowth = uint64_t{64} << 20;
constexpr const char* kOutOfMemory = "Uncaught Error: Script terminated: out of memory";

// A size line of /proc/self/status ("VmHWM", the resident peak since the last reset_peak_rss;
// "VmRSS", the resident size now), in bytes; 0 where there is none.
uint64_t status_bytes(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  const std::string prefix = std::string(field) + ": %llu kB";
  char line[256];
  unsigned long long kib = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, prefix.c_str(), &kib) == 1) break;
  }
  std::fclose(f);
  return kib * 1024;
}
uint64_t peak_rss_bytes() { return status_bytes("VmHWM"); }
uint64_t current_rss_bytes() { return status_bytes("VmRSS"); }

// Sets the resident peak back to the present size; false where the system does not let it, or
// where a sanitizer's allocator keeps freed blocks resident (its quarantine).
bool reset_peak_rss() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#endif
#endif
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool written = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && written && peak_rss_bytes() <= current_rss_bytes() + (uint64_t{1} << 20);
}

struct GrowthCase {
  const char* name;
  const char* source;
  const char* answer = nullptr;  // none: the out-of-memory termination
};

const GrowthCase kGrowthCases[] = {
    {"fill over an array-like", "Array.prototype.fill.call({length: 4294967295}, 2, 0)"},
    // Refused before anything is allocated.
    {"fill over a sparse array", "new Array(4294967295).fill(1)", "Uncaught RangeError: Allocation too large"},
    {"fill of a long hole array", "new Array(1 << 28).fill(0)"},
    {"copyWithin over an array-like with inherited elements",
     "var o = Object.create(new Uint8Array(1 << 20)); Object.defineProperty(o, 'length', {value: 1 << 20, writable: true}); Array.prototype.copyWithin.call(o, 0, 0)"},
    {"splice shifting an array-like", 
     "var o = Object.create(new Uint8Array(1 << 20)); Object.defineProperty(o, 'length', {value: 1 << 20, writable: true}); Array.prototype.splice.call(o, 0, 0, 1)"},
    {"unshift over an array-like",
     "var o = Object.create(new Uint8Array(1 << 20)); Object.defineProperty(o, 'length', {value: 1 << 20, writable: true}); Array.prototype.unshift.call(o, 1)"},
    {"push.apply over an array-like", 
     "var o = {length: 0}; var a = new Array(65535).fill(1); for (;;) Array.prototype.push.apply(o, a)"},
    {"Object.assign into a huge target", "Object.assign({}, 'x'.repeat(1 << 21))"},
    {"Object.assign from a typed array", "Object.assign([], new Uint8Array(1 << 21))"},
    {"Map growth in forEach", "var m = new Map([[0, 0]]); var i = 1; m.forEach(function () { m.set(i++, {}); })"},
    {"Set growth in forEach", "var s = new Set([0]); var i = 1; s.forEach(function () { s.add(i++); })"},
    {"JSON.parse of a big text", "JSON.parse('[' + '[],'.repeat(1 << 20) + '[]]')"},
    {"JSON.parse of many keys", "var t = '{'; for (var i = 0; i < 200000; i++) t += '\"k' + i + '\":' + i + ','; JSON.parse(t + '\"z\":0}')"},
    {"String repeat", "'abc'.repeat(1 << 28)"},
    {"String padEnd", "''.padEnd(1 << 28, 'xy')"},
    {"Array join", "new Array(1 << 24).join('abcdefgh')"},
    {"Array.from an array-like", "Array.from({length: 1 << 26})"},
    {"Array.from a string", "Array.from('x'.repeat(1 << 21))"},
    {"split into parts", "'ab'.repeat(1 << 21).split('')"},
    {"Object.keys of a string", "Object.keys('x'.repeat(1 << 21))"},
    {"concat of a spreadable array-like",
     "var o = Object.create(new Uint8Array(1 << 20)); Object.defineProperty(o, 'length', {value: 1 << 20, writable: true}); o[Symbol.isConcatSpreadable] = true; [].concat(o, o, o, o)"},
    {"typed array of huge length", "new Float64Array(1 << 27)"},
    {"typed array from an array-like", "Uint8Array.from({length: 1 << 26})"},
    {"map over an array-like", "Array.prototype.map.call({length: 1 << 26}, function () { return 1; })"},
    // The loop's keyed stores: appends that grow an Array's storage, index keys added to an object.
    {"keyed appends to an array", "var a = []; for (var i = 0; ; i++) a[i] = i"},
    {"index keys added to an object", "var o = {}; for (var i = 0; ; i++) o[i] = i"},
    {"flat of many nested", "var a = new Array(1 << 16).fill([1, 2, 3, 4, 5, 6, 7, 8]); for (;;) a = a.flat().concat(a)"},
};

// Each script ends with the out-of-memory termination, or a refusal before the allocation, and
// the process's resident peak grows by a bounded amount (far below what the scripts would hold:
// hundreds of MiB to GiBs); an agent beside them keeps its globals and runs on.
TEST(NativeGrowth, EndsAtTheHeapLimit) {
  testing::Harness other;
  ASSERT_EQ(other.run("var kept = [1, 2, 3]; kept.length"), "3");
  for (const GrowthCase& c : kGrowthCases) {
    testing::HarnessOptions options;
    options.heap_limit = kLimit;
    malloc_trim(0);
    const bool measured = reset_peak_rss();
    const uint64_t base = current_rss_bytes();
    {
      testing::Harness h(options);
      EXPECT_EQ(h.run(c.source), c.answer ? c.answer : kOutOfMemory) << c.name;
    }
    if (measured) {
      const uint64_t peak = peak_rss_bytes();
      const uint64_t grown = peak > base ? peak - base : 0;
      EXPECT_LE(grown, kResidentGrowth) << c.name << ": peak grew by " << (grown >> 20) << " MiB";
    }
    EXPECT_EQ(other.run("kept.map(function (x) { return x * 2; }).join()"), "\"2,4,6\"") << c.name;
  }
}

}  // namespace
}  // namespace vemla::bytecode
