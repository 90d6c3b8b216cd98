// The generic paths of the Array methods over array-likes too long to finish (a plain object or a
// Proxy with a length of 10^9 or 2^53 - 1, whose every step is a Get, Has, Set or Delete that
// finds nothing) end at the first check of the host's interrupt after a stop is asked: the stop
// lands at the very check that asked it, however late in the loop, and nothing checks again.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

TEST(GenericLoopStops, AStopAtAnyCheckEndsTheLoop) {
  const char* calls[] = {
      "Array.prototype.join.call(new Proxy({length: 1e9}, {}))",
      "Array.prototype.join.call({length: 1e9})",
      "Array.prototype.toString.call({length: 1e9, join: Array.prototype.join})",
      "Array.prototype.toLocaleString.call(new Proxy({length: 1e8}, {}))",
      "Array.prototype.reverse.call({length: 2 ** 53 - 1})",
      "Array.prototype.reverse.call(new Proxy({length: 2 ** 53 - 1}, {}))",
      "Array.prototype.indexOf.call({length: 2 ** 53 - 1}, 1)",
      "Array.prototype.indexOf.call(new Proxy({length: 2 ** 53 - 1}, {}), 1)",
      "Array.prototype.lastIndexOf.call({length: 2 ** 53 - 1}, 1)",
      "Array.prototype.lastIndexOf.call(new Proxy({length: 2 ** 53 - 1}, {}), 1)",
      "Array.prototype.includes.call({length: 2 ** 53 - 1}, 1)",
      "Array.prototype.includes.call(new Proxy({length: 2 ** 53 - 1}, {}), 1)",
      "Array.prototype.fill.call({length: 2 ** 53 - 1}, 0)",
      "Array.prototype.fill.call(new Proxy({length: 2 ** 53 - 1}, {}), 0)",
      "Array.prototype.copyWithin.call({length: 2 ** 53 - 1}, 0, 1)",
      "Array.prototype.copyWithin.call(new Proxy({length: 2 ** 53 - 1}, {}), 1, 0)",
      "Array.prototype.splice.call({length: 2 ** 53 - 1}, 0, 1)",
      "Array.prototype.splice.call(new Proxy({length: 2 ** 53 - 2}, {}), 0, 0, 1)",
      "Array.prototype.slice.call({length: 1e7})",
      "Array.prototype.slice.call(new Proxy({length: 1e7}, {}))",
      "Array.prototype.shift.call({length: 2 ** 53 - 1})",
      "Array.prototype.unshift.call(new Proxy({length: 2 ** 53 - 2}, {}), 1)",
      "Array.prototype.every.call({length: 2 ** 53 - 1}, function () { return false; })",
      "Array.prototype.concat.call([], {length: 2 ** 32 - 2, [Symbol.isConcatSpreadable]: true})",
  };
  for (const uint64_t stop_at : {uint64_t{1}, uint64_t{80}, uint64_t{300}}) {
    for (const char* call : calls) {
      uint64_t checks = 0;
      testing::HarnessOptions options;
      options.interrupt_after_polls = stop_at;
      options.on_interrupt_check = [&] { ++checks; };
      testing::Harness h(options);
      EXPECT_EQ(h.run(call), "Uncaught Error: Script terminated: interrupted") << call << " at " << stop_at;
      EXPECT_EQ(checks, stop_at) << call;
    }
  }
}

}  // namespace
}  // namespace vemla::bytecode
