// How long a stop request can wait, and what an idle generator costs. Reported, not asserted.
//
// Stop latency: a stop request is seen at the next check of the host's interrupt, so the worst
// wait inside a run is the longest gap between two checks (the run's start and end count as
// checks). Each case builds its operands first, then times the gaps of one statement whose work
// is a single instruction: a rest of 10^7 elements (IteratorRestIntoArray), an object spread and
// an object rest of 10^5 keys (CopyDataProperties; a source of 10^6 keys cannot be built in
// minutes: adding string keys to one object slows down sharply past ~1.3 x 10^5), a template of
// two strings near 2^30 bytes together (ConcatStrings), and a BigInt division of 1,048,576 bits
// by 524,288 bits; then array spread and the spread call at its cap, Object.assign, keys and
// entries over 10^5 keys, the Array.prototype bulk methods (indexOf, lastIndexOf, includes, fill,
// slice, concat, reverse, toReversed, copyWithin, splice, shift, unshift, flat, join and Array.from
// over 10^7 elements, sort and toSorted over 10^6), JSON.parse and stringify of 10^6 values and
// of 10^5 keys, string building and case mapping near 2^28 bytes, split, regexp
// replace loops, the typed array bulk methods over 2^28 bytes and BigInt multiplication, division
// and remainder by divisors of several sizes, shifts, decimal and radix printing, parsing and
// exponentiation at the largest operands. The target is 20 ms each. Every case runs
// three times; the best worst gap is printed (the machine may be loaded), with the statement's
// whole time beside it.
//
// Bytes per suspended generator: 100,000 generators suspended at their first yield, kept in an
// array, measured after a full collection as the engine's own count (the heap size it checks
// against its limit) and as the allocator's (mallinfo2), per generator, for a generator with
// almost no stack and for one suspended with locals, a loop and a try/finally. The target is
// 200 bytes plus the generator's stack. Likewise 100,000 async functions pending at an await,
// their result promises kept: the target is 400 bytes each with the saved state.
#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// With STOP_LATENCY_WHERE set, a watchdog thread interrupts the run whenever the current gap
// passes 15 ms (STOP_LATENCY_WHERE_MS sets another figure) and the run prints its own stack
// (again every such stretch of the same gap), to show which loop lacks a poll.
std::atomic<int64_t> g_last_check_ns{0};
std::atomic<bool> g_watch{false};
std::atomic<int64_t> g_reported_ns{0};
pthread_t g_runner;
int64_t g_where_ns = 15'000'000;

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void print_stack(int) {
  void* frames[48];
  const int n = backtrace(frames, 48);
  const char line[] = "--- a gap passed the threshold here:\n";
  (void)!write(2, line, sizeof line - 1);
  backtrace_symbols_fd(frames, n, 2);
}

void watchdog() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!g_watch.load()) continue;
    // Again every threshold's stretch while the same gap goes on.
    const int64_t now = now_ns();
    if (now - std::max(g_last_check_ns.load(), g_reported_ns.load()) > g_where_ns) {
      g_reported_ns.store(now);
      pthread_kill(g_runner, SIGPROF);
    }
  }
}

struct Gaps {
  bool armed = false;
  Clock::time_point last;
  double worst = 0;
  void check() {
    g_last_check_ns.store(now_ns());
    if (!armed) return;
    const Clock::time_point now = Clock::now();
    worst = std::max(worst, ms_between(last, now));
    last = now;
  }
};

struct LatencyCase {
  const char* name;
  const char* setup;
  const char* statement;
};

const LatencyCase kCases[] = {
    {"IteratorRestIntoArray, 10^7 elements",
     "var a = new Array(1e7); for (var i = 0; i < 1e7; i++) a[i] = i; 0", "var [...r] = a; r.length"},
    {"CopyDataProperties (spread), 10^5 keys", "var s = {}; for (var i = 0; i < 1e5; i++) s['k' + i] = i; 0",
     "var c = { ...s }; 0"},
    {"CopyDataProperties (rest), 10^5 keys", "var s = {}; for (var i = 0; i < 1e5; i++) s['k' + i] = i; 0",
     "var { k0, ...rest } = s; 0"},
    {"ConcatStrings, 2^30 - 64 bytes", "var h = 'x'.repeat(2 ** 29 - 32); 0", "var t = `${h}${h}`; t.length"},
    {"BigInt division, 1,048,576 / 524,288 bits",
     "var x = (1n << 1048575n) - 12345n; var y = (1n << 524287n) + 99n; 0", "var q = x / y; 0"},
    // Array spread and the object built-ins over huge sources.
    {"Array spread, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "var b = [...a]; b.length"},
    {"Spread call, 65535 arguments", "var a = new Array(65535).fill(1); function f() {} 0", "f(...a); 0"},
    {"Object.assign, 10^5 keys", "var s = {}; for (var i = 0; i < 1e5; i++) s['k' + i] = i; 0",
     "var c = Object.assign({}, s); 0"},
    {"Object.keys, 10^5 keys", "var s = {}; for (var i = 0; i < 1e5; i++) s['k' + i] = i; 0",
     "Object.keys(s).length"},
    {"Object.entries, 10^5 keys", "var s = {}; for (var i = 0; i < 1e5; i++) s['k' + i] = i; 0",
     "Object.entries(s).length"},
    {"Object.values, 10^5 keys", "var s = {}; for (var i = 0; i < 1e5; i++) s['k' + i] = i; 0",
     "Object.values(s).length"},
    // Array.prototype bulk methods, 10^7 elements.
    {"Array.prototype.indexOf, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.indexOf(2)"},
    {"Array.prototype.includes, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.includes(2)"},
    {"Array.prototype.fill, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.fill(2); 0"},
    {"Array.prototype.slice, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.slice().length"},
    {"Array.prototype.concat, 2 x 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.concat(a).length"},
    {"Array.prototype.reverse, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.reverse(); 0"},
    {"Array.prototype.copyWithin, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.copyWithin(1, 0); 0"},
    {"Array.prototype.flat, 10^7 elements", "var a = [new Array(1e7).fill(1)]; 0", "a.flat().length"},
    {"Array.prototype.join, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.join(',').length"},
    {"Array.prototype.sort, 10^6 numbers", "var a = []; for (var i = 0; i < 1e6; i++) a.push((i * 7919) % 1e6); 0",
     "a.sort(); 0"},
    {"Array.prototype.sort, 10^6 strings", "var a = []; for (var i = 0; i < 1e6; i++) a.push('k' + (i * 7919) % 1e6); 0",
     "a.sort(); 0"},
    {"Array.prototype.toSorted, 10^6 numbers", "var a = []; for (var i = 0; i < 1e6; i++) a.push((i * 7919) % 1e6); 0",
     "a.toSorted().length"},
    {"Array.prototype.lastIndexOf, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.lastIndexOf(2)"},
    {"Array.prototype.toReversed, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.toReversed().length"},
    {"Array.prototype.splice, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.splice(0, 1).length"},
    {"Array.prototype.shift, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.shift()"},
    {"Array.prototype.unshift, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "a.unshift(0)"},
    {"Array.from, 10^7 elements", "var a = new Array(1e7).fill(1); 0", "Array.from(a).length"},
    // The generic paths over array-likes: a plain object and a Proxy, 10^6 indices (each step a
    // property lookup that finds nothing; an Array's own storage is not involved).
    {"join, a plain array-like of 10^6", "var o = {length: 1e6}; 0", "Array.prototype.join.call(o).length"},
    {"join, a Proxy of 10^6", "var o = new Proxy({length: 1e6}, {}); 0", "Array.prototype.join.call(o).length"},
    {"reverse, a plain array-like of 10^6", "var o = {length: 1e6}; 0", "Array.prototype.reverse.call(o); 0"},
    {"reverse, a Proxy of 10^6", "var o = new Proxy({length: 1e6}, {}); 0", "Array.prototype.reverse.call(o); 0"},
    {"indexOf, a Proxy of 10^6", "var o = new Proxy({length: 1e6}, {}); 0", "Array.prototype.indexOf.call(o, 1)"},
    {"lastIndexOf, a Proxy of 10^6", "var o = new Proxy({length: 1e6}, {}); 0", "Array.prototype.lastIndexOf.call(o, 1)"},
    {"includes, a Proxy of 10^6", "var o = new Proxy({length: 1e6}, {}); 0", "Array.prototype.includes.call(o, 1)"},
    {"fill, a Proxy of 10^5", "var o = new Proxy({length: 1e5}, {}); 0", "Array.prototype.fill.call(o, 1); 0"},
    {"copyWithin, a Proxy of 10^6", "var o = new Proxy({length: 1e6}, {}); 0", "Array.prototype.copyWithin.call(o, 0, 1); 0"},
    {"splice, a Proxy of 10^6", "var o = new Proxy({length: 1e6}, {}); 0", "Array.prototype.splice.call(o, 0, 1).length"},
    {"slice, a Proxy of 10^6", "var o = new Proxy({length: 1e6}, {}); 0", "Array.prototype.slice.call(o).length"},
    // JSON, 10^6 values.
    {"JSON.parse, 10^6 numbers", "var t = JSON.stringify(new Array(1e6).fill(12345)); 0", "JSON.parse(t).length"},
    {"JSON.stringify, 10^6 numbers", "var a = new Array(1e6).fill(12345); 0", "JSON.stringify(a).length"},
    {"JSON.stringify, 10^5 keys", "var s = {}; for (var i = 0; i < 1e5; i++) s['k' + i] = i; 0",
     "JSON.stringify(s).length"},
    // String building and case mapping, 2^28 bytes.
    {"String.prototype.repeat, 2^28 bytes", "0", "'x'.repeat(2 ** 28).length"},
    {"String.prototype.padEnd, 2^28 bytes", "0", "'x'.padEnd(2 ** 28, 'ab').length"},
    {"String.prototype.padStart, 2^28 bytes", "0", "'x'.padStart(2 ** 28, 'ab').length"},
    {"String.prototype.toUpperCase, 2^28 bytes", "var h = 'x'.repeat(2 ** 28); 0", "h.toUpperCase().length"},
    {"String.prototype.toLowerCase, 2^28 bytes", "var h = 'X'.repeat(2 ** 28); 0", "h.toLowerCase().length"},
    {"String.prototype.split, 10^7 parts", "var h = 'x,'.repeat(1e7); 0", "h.split(',').length"},
    // Regular expression replace loops, 10^7 matches.
    {"RegExp replace (global), 10^7 matches", "var h = 'x'.repeat(1e7); 0", "h.replace(/x/g, 'y').length"},
    {"String.prototype.replaceAll, 10^7 matches", "var h = 'x'.repeat(1e7); 0", "h.replaceAll('x', 'yz').length"},
    {"RegExp matchAll spread, 10^6 matches", "var h = 'x'.repeat(1e6); 0", "[...h.matchAll(/x/g)].length"},
    // Typed array bulk methods, 2^28 bytes.
    {"TypedArray fill, 2^28 bytes", "var t = new Uint8Array(2 ** 28); 0", "t.fill(7); 0"},
    {"TypedArray set, 2^28 bytes", "var t = new Uint8Array(2 ** 28); var u = new Uint16Array(2 ** 28); 0",
     "u.set(t); 0"},
    {"TypedArray slice, 2^28 bytes", "var t = new Uint8Array(2 ** 28); 0", "t.slice().length"},
    {"TypedArray indexOf, 2^28 bytes", "var t = new Uint8Array(2 ** 28); 0", "t.indexOf(1)"},
    {"TypedArray reverse, 2^28 bytes", "var t = new Uint8Array(2 ** 28); 0", "t.reverse(); 0"},
    {"TypedArray sort, 2^24 floats", "var t = new Float64Array(2 ** 24); for (var i = 0; i < t.length; i++) t[i] = (i * 7919) % 65536; 0",
     "t.sort(); 0"},
    {"TypedArray join, 2^24 elements", "var t = new Uint8Array(2 ** 24); 0", "t.join(',').length"},
    {"TypedArray copyWithin, 2^28 bytes", "var t = new Uint8Array(2 ** 28); 0", "t.copyWithin(1, 0); 0"},
    {"TypedArray lastIndexOf, 2^28 bytes", "var t = new Uint8Array(2 ** 28); 0", "t.lastIndexOf(1)"},
    // BigInt arithmetic on the largest allowed operands.
    {"BigInt multiplication, 2 x 524,288 bits", "var y = (1n << 524287n) + 99n; 0", "var q = y * y; 0"},
    {"BigInt toString, 1,048,576 bits", "var x = (1n << 1048575n) - 12345n; 0", "x.toString().length"},
    {"BigInt from a decimal text, 300,000 digits", "var d = '7'.repeat(300000); 0", "var q = BigInt(d); 0"},
    {"BigInt exponentiation, 3n ** 600000n", "0", "var q = 3n ** 600000n; 0"},
    {"BigInt division, 1,048,576 / 262,144 bits",
     "var x = (1n << 1048575n) - 12345n; var y = (1n << 262143n) + 99n; 0", "var q = x / y; 0"},
    {"BigInt division, 1,048,576 / 8,192 bits",
     "var x = (1n << 1048575n) - 12345n; var y = (1n << 8191n) + 99n; 0", "var q = x / y; 0"},
    {"BigInt remainder, 1,048,576 % 786,432 bits",
     "var x = (1n << 1048575n) - 12345n; var y = (1n << 786431n) + 99n; 0", "var q = x % y; 0"},
    {"BigInt left shift, 1,000,000 bits", "var y = (1n << 524287n) + 99n; 0", "var q = y << 500000n; 0"},
    {"BigInt toString(7), 1,048,576 bits", "var x = (1n << 1048575n) - 12345n; 0", "x.toString(7).length"},
    {"BigInt from a hexadecimal text, 262,144 digits", "var d = '0x' + 'f'.repeat(262143); 0", "var q = BigInt(d); 0"},
};

void latency(const LatencyCase& c) {
  double best_gap = 1e300;
  double best_total = 1e300;
  std::string answer;
  for (int round = 0; round < 3; ++round) {
    Gaps gaps;
    vemla::bytecode::testing::HarnessOptions options;
    options.on_interrupt_check = [&gaps] { gaps.check(); };
    vemla::bytecode::testing::Harness h(options);
    answer = h.run(c.setup);
    if (answer.rfind("Uncaught", 0) == 0) break;
    const Clock::time_point start = Clock::now();
    gaps.last = start;
    gaps.armed = true;
    g_last_check_ns.store(now_ns());
    g_watch.store(true);
    answer = h.run(c.statement);
    const Clock::time_point end = Clock::now();
    gaps.check();
    g_watch.store(false);
    gaps.armed = false;
    best_gap = std::min(best_gap, gaps.worst);
    best_total = std::min(best_total, ms_between(start, end));
  }
  if (answer.rfind("Uncaught", 0) == 0) {
    std::printf("%-46s %s\n", c.name, answer.c_str());
    return;
  }
  std::printf("%-46s worst gap %8.2f ms  (statement %8.2f ms)%s\n", c.name, best_gap, best_total,
              best_gap > 20 ? "  over the 20 ms target" : "");
}

struct GeneratorCase {
  const char* name;
  const char* declaration;
  // The expression that makes one suspended body, kept in gs[i].
  const char* make = "(it = g(), it.next(), it)";
};

const GeneratorCase kGenerators[] = {
    {"a generator with almost no stack", "function* g() { yield 1; }"},
    {"locals, a loop and a try/finally",
     "function* g() { var a = 1, b = 2, c = 3, d = 4; for (var i = 0; i < 3; i++) { try { yield a + b + c + d; } "
     "finally { a++; } } }"},
    // An async function pending at an await of a promise that never settles (one shared promise,
    // so each call adds its reaction to it): its result promise, its saved state and its reaction.
    {"an async function awaiting a pending promise", "var never = new Promise(function () {}); async function g() { await never; }",
     "g()"},
};

size_t allocated() { return mallinfo2().uordblks; }

void generator_bytes(const GeneratorCase& c) {
  constexpr int kCount = 100000;
  vemla::bytecode::testing::Harness h;
  const std::string setup = std::string(c.declaration) + " var gs = new Array(" + std::to_string(kCount) + ").fill(0); 0";
  if (std::string a = h.run(setup); a.rfind("Uncaught", 0) == 0) {
    std::printf("%-46s %s\n", c.name, a.c_str());
    return;
  }
  vemla::Agent& agent = h.agent();
  auto measure = [&](uint64_t& engine, size_t& malloc_bytes) {
    agent.push_execution_context(vemla::ExecutionContext::realm_only(h.realm()));
    {
      vemla::GcScope gc = agent.heap().gc_scope();
      vemla::Realm realms[] = {h.realm()};
      agent.gc(gc, realms);
    }
    agent.pop_execution_context();
    agent.recount_heap_size();
    engine = agent.heap_size();
    malloc_bytes = allocated();
  };
  uint64_t engine_before = 0, engine_after = 0;
  size_t malloc_before = 0, malloc_after = 0;
  measure(engine_before, malloc_before);
  const std::string answer =
      h.run("var it; for (var i = 0; i < " + std::to_string(kCount) + "; i++) gs[i] = " + c.make + "; 0");
  if (answer.rfind("Uncaught", 0) == 0) {
    std::printf("%-46s %s\n", c.name, answer.c_str());
    return;
  }
  measure(engine_after, malloc_after);
  const double engine = static_cast<double>(engine_after - engine_before) / kCount;
  const double malloc_bytes =
      malloc_after > malloc_before ? static_cast<double>(malloc_after - malloc_before) / kCount : 0;
  std::printf("%-46s engine count %7.1f B, allocator %7.1f B per suspended body\n", c.name, engine, malloc_bytes);
}

}  // namespace

// With an argument, only the cases whose names contain it run; STOP_LATENCY_WHERE=1 prints the
// stack of every gap past 15 ms.
int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string only = argc > 1 ? argv[1] : "";
  if (std::getenv("STOP_LATENCY_WHERE")) {
    g_runner = pthread_self();
    if (const char* ms = std::getenv("STOP_LATENCY_WHERE_MS")) g_where_ns = std::max(1L, std::atol(ms)) * 1'000'000;
    std::signal(SIGPROF, print_stack);
    std::thread(watchdog).detach();
  }
  auto wanted = [&](const char* name) { return only.empty() || std::string(name).find(only) != std::string::npos; };
  std::printf("Worst single-instruction stop latency (best of 3 runs; target 20 ms)\n");
  for (const LatencyCase& c : kCases) {
    if (wanted(c.name)) latency(c);
  }
  std::printf("\nBytes per suspended generator or pending async function (100,000 kept; target 200 plus its stack\n"
              "for a generator, 400 with its state for an async function)\n");
  for (const GeneratorCase& c : kGenerators) {
    if (wanted(c.name)) generator_bytes(c);
  }
  return 0;
}
