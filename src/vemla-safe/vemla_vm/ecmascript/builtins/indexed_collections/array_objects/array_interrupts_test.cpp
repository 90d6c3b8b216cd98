// A stop request ends every generic Array loop within 2,048 of its indices: one row per method
// with a loop, run on an array-like of 10,000 elements in two forms. In the first its elements
// live on a Proxy in its prototype chain; in the second the receiver is itself a Proxy. The
// proxies' traps are built-in functions (no bytecode runs, so no interpreter poll can stand in
// for the loop's own), which count the indices the loop touches and ask the host to stop at the
// first one. A loop that never polls runs through all 10,000 indices and fails its row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla {
namespace {

constexpr int64_t kLength = 10000;
constexpr int64_t kPollInterval = Agent::kPollInterval;

// `like` reaches its elements through a counting Proxy in its chain; `proxied` is a counting Proxy
// over an array-like. Both are concat-spreadable and have no @@iterator.
constexpr const char* kPrelude =
    "var traps = { has: __has, get: __get, set: __set, deleteProperty: __delete };\n"
    "var like = Object.setPrototypeOf({ length: 10000 }, new Proxy({}, traps));\n"
    "var proxied = new Proxy({ length: 10000 }, traps);\n";

class ArrayInterrupts : public testing_support::ScriptCaseTest {
 protected:
  ArrayInterrupts() : ScriptCaseTest(kPrelude) {
    const Value spreadable = Value::heap(ValueTag::Symbol, Heap::well_known(WellKnownSymbol::IsConcatSpreadable).id());
    auto define = [&](const char* name, Value (*answer)(Value key, Value spreadable, int64_t)) {
      put(realm::global_object(heap, realm), name,
          function(name, [this, answer, spreadable](Agent&, Value, std::span<const Value> args, GcScope&) -> JsResult<Value> {
            const Value key = args.size() > 1 ? args[1] : Value::undefined();
            touch(key);
            return answer(key, spreadable, kLength);
          }).value());
    };
    // Every index is present and holds its own number; "length" is the array-like's length.
    define("__has", [](Value, Value, int64_t) { return Value::boolean(true); });
    define("__get", [](Value key, Value spreadable, int64_t length) {
      if (key.raw() == spreadable.raw()) return Value::boolean(true);
      if (!key.is_string()) return Value::undefined();
      return Value::integer(length);  // "length", and every element (a number, so no text conversions run script)
    });
    define("__set", [](Value, Value, int64_t) { return Value::boolean(true); });
    define("__delete", [](Value, Value, int64_t) { return Value::boolean(true); });
    define_flag("__true", true);
    define_flag("__false", false);
  }

  void define_flag(const char* name, bool value) {
    put(realm::global_object(heap, realm), name, returning(name, Value::boolean(value)).value());
  }

  // An index key seen by a trap while armed: counted, and the first asks the host to stop.
  void touch(Value key) {
    if (!armed_ || !key.is_string()) return;
    const std::string text = String::try_from(key)->to_string_lossy(heap);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return;
    touched_.insert(std::stoll(text));
    hooks.stop = true;
  }

  // Runs one call with a fresh poll countdown (the worst case: a whole interval to go) and
  // answers its completion; the indices it touched are left in touched_.
  std::string run_armed(const std::string& call) {
    touched_.clear();
    hooks.stop = false;
    agent.termination = TerminationReason::None;
    agent.poll_countdown = Agent::kPollInterval;
    armed_ = true;
    std::string answer = run(call);
    armed_ = false;
    hooks.stop = false;
    agent.termination = TerminationReason::None;
    return answer;
  }

  // Runs one call with a stop already asked for and a whole poll interval to go, and answers its
  // completion (a loop that polls ends with the interrupt); the stop is then cleared.
  std::string run_stopped(const std::string& call, uint32_t countdown = Agent::kPollInterval) {
    hooks.stop = true;
    agent.termination = TerminationReason::None;
    agent.poll_countdown = countdown;
    std::string answer = run(call);
    hooks.stop = false;
    agent.termination = TerminationReason::None;
    return answer;
  }

  std::set<int64_t> touched_;
  bool armed_ = false;
};

TEST_F(ArrayInterrupts, EveryGenericLoopStopsWithinAnInterval) {
  struct Row {
    const char* call;  // `$` stands for the receiver
    // The distinct indices one step of the loop touches (a move reads one index and writes
    // another; reverse swaps a pair).
    int64_t indices_per_step;
  };
  const Row rows[] = {
      {"Array.prototype.concat.call([], $)", 1},
      {"Array.prototype.copyWithin.call($, 0, 5000)", 2},
      {"Array.prototype.every.call($, __true)", 1},
      {"Array.prototype.fill.call($, 0)", 1},
      {"Array.prototype.filter.call($, __false)", 1},
      {"Array.prototype.find.call($, __false)", 1},
      {"Array.prototype.findIndex.call($, __false)", 1},
      {"Array.prototype.findLast.call($, __false)", 1},
      {"Array.prototype.findLastIndex.call($, __false)", 1},
      {"Array.prototype.flat.call($)", 1},
      {"Array.prototype.flatMap.call($, __false)", 1},
      {"Array.prototype.forEach.call($, __false)", 1},
      {"Array.prototype.includes.call($, -1)", 1},
      {"Array.prototype.indexOf.call($, -1)", 1},
      {"Array.prototype.join.call($)", 1},
      {"Array.prototype.lastIndexOf.call($, -1)", 1},
      {"Array.prototype.map.call($, __false)", 1},
      {"Array.prototype.push.apply($, Array.prototype.fill.call(new Array(10000), 0))", 1},
      {"Array.prototype.reduce.call($, __false, 0)", 1},
      {"Array.prototype.reduceRight.call($, __false, 0)", 1},
      {"Array.prototype.reverse.call($)", 2},
      {"Array.prototype.shift.call($)", 2},
      {"Array.prototype.slice.call($)", 1},
      {"Array.prototype.some.call($, __false)", 1},
      {"Array.prototype.sort.call($)", 1},
      {"Array.prototype.splice.call($, 0, 1)", 2},
      {"Array.prototype.toLocaleString.call($)", 1},
      {"Array.prototype.toReversed.call($)", 1},
      {"Array.prototype.toSorted.call($)", 1},
      {"Array.prototype.toSpliced.call($, 0, 1)", 1},
      {"Array.prototype.unshift.call($, 0)", 2},
      {"Array.prototype.with.call($, 0, 0)", 1},
      {"Array.from($)", 1},
  };
  for (const char* receiver : {"like", "proxied"}) {
    for (const Row& row : rows) {
      std::string call = row.call;
      call.replace(call.find('$'), 1, receiver);
      const std::string answer = run_armed(call);
      const std::string where = std::string(receiver) + ": " + call;
      EXPECT_EQ(answer, "Error: Script terminated: interrupted") << where;
      // The index that asked to stop, then at most one interval of steps.
      EXPECT_LE(static_cast<int64_t>(touched_.size()), row.indices_per_step * (kPollInterval + 1)) << where;
      EXPECT_GT(static_cast<int64_t>(touched_.size()), 0) << where;
    }
  }
}

// The fast passes over a dense Array's slots (the scans, fill, copyWithin, reverse, shift and
// unshift, the copies of slice, concat, toReversed and with, the default sort's key conversions,
// comparisons and write-back, toSorted's result) and a typed array's bytes (fill, reverse, the
// searches, set from another buffer, the default sort, slice, join) go slice by slice, each
// slice charged first: a stop asked for before the call ends the pass at its first slice instead
// of after the whole array. So do split's pieces and the entries and values of an object's keys.
TEST_F(ArrayInterrupts, DenseArrayPassesStopAtTheirFirstSlice) {
  const char* calls[] = {"big.indexOf(-1)",      "big.includes(-1)",     "big.lastIndexOf(-1)", "big.fill(0)",
                         "big.copyWithin(0, 1)", "big.copyWithin(1, 0)", "big.reverse()",       "bytes.fill(7)",
                         "doubles.fill(0.5)",    "bytes.reverse()",      "doubles.reverse()",   "bytes.indexOf(1)",
                         "doubles.lastIndexOf(1)", "doubles.includes(NaN)", "doubles.set(bytes.subarray(0, 1 << 20))",
                         "bytes.sort()",         "doubles.sort()",       "doubles.toSorted()",  "bytes.slice()",
                         "doubles.slice(1)",     "bytes.join()",         "big.sort()",          "big.toSorted()",
                         "texts.sort()",         "bytes.copyWithin(1, 0)", "bytes.copyWithin(0, 1)", "big.shift()",
                         "big.unshift(0, 1)",    "big.slice()",          "big.slice(1, -1)",    "big.concat(big)",
                         "[0].concat(big)",      "big.toReversed()",     "big.toSorted((x, y) => 0)",
                         "line.split(',')",      "Object.entries(keyed)", "Object.values(keyed)",
                         "[].concat(big)",       "big.with(0, 2)"};
  for (const char* call : calls) {
    run("var big = new Array(1000000).fill(1), bytes = new Uint8Array(1 << 23), doubles = new Float64Array(1 << 20);"
        "var texts = Array.from({length: 100000}, (_, i) => 'k' + (i * 7919) % 100000); var line = 'x,'.repeat(100000);"
        "var keyed = {}; for (var i = 0; i < 10000; i++) keyed['k' + i] = i; 0");
    EXPECT_EQ(run_stopped(call), "Error: Script terminated: interrupted") << call;
  }
}

// Sliced passes give the whole pass's answer on arrays of many slices.
TEST_F(ArrayInterrupts, DenseArrayPassesAcrossSlicesAreWhole) {
  const std::pair<const char*, const char*> cases[] = {
      {"var a = Array.from({length: 100001}, (_, i) => i); [a.indexOf(100000), a.includes(70000), a.lastIndexOf(3), a.indexOf(-1)].join()",
       "100000,true,3,-1"},
      {"var a = Array.from({length: 100001}, (_, i) => i); a.reverse(); [a[0], a[50000], a[100000], a.length].join()",
       "100000,50000,0,100001"},
      {"var a = Array.from({length: 100000}, (_, i) => i); a.copyWithin(1, 0); [a[0], a[1], a[40000], a[99999]].join()",
       "0,0,39999,99998"},
      {"var a = Array.from({length: 100000}, (_, i) => i); a.copyWithin(0, 1); [a[0], a[40000], a[99998], a[99999]].join()",
       "1,40001,99999,99999"},
      {"var a = Array.from({length: 100000}, (_, i) => i); a.copyWithin(5, 70000, 99000); [a[4], a[5], a[29004], a[29005]].join()",
       "4,70000,98999,29005"},
      {"var a = new Array(100000).fill(1); a.fill(2, 10, 90000); [a[9], a[10], a[89999], a[90000]].join()", "1,2,2,1"},
      {"var t = new Uint8Array(3 << 20); t.fill(9, 1, (3 << 20) - 1); [t[0], t[1], t[(3 << 20) - 2], t[(3 << 20) - 1]].join()",
       "0,9,9,0"},
      {"var t = new Float64Array(300001); t.fill(0.25, 3); [t[2], t[3], t[300000], t.length].join()", "0,0.25,0.25,300001"},
      {"var t = new Float64Array(300001); t[3] = 5; t[250000] = 5;"
       "[t.indexOf(5), t.indexOf(5, 4), t.lastIndexOf(5), t.lastIndexOf(5, 200000), t.includes(NaN), (t[299999] = NaN, t.includes(NaN))].join()",
       "3,250000,250000,3,false,true"},
      {"var t = new Uint8Array(3 << 20); t[2 << 20] = 4; [t.indexOf(4), t.lastIndexOf(4), t.lastIndexOf(4, 100), t.includes(4, (2 << 20) + 1)].join()",
       "2097152,2097152,-1,false"},
      {"var a = Array.from({length: 100001}, (_, i) => i); var f = a.shift(); [f, a.length, a[0], a[50000], a[99999], 100000 in a].join()",
       "0,100000,1,50001,100000,false"},
      {"var a = Array.from({length: 100000}, (_, i) => i); var n = a.unshift(-2, -1); [n, a[0], a[1], a[2], a[70001], a[100001]].join()",
       "100002,-2,-1,0,69999,99999"},
      // The copies of slice, concat and toReversed: whole, holes kept as holes.
      {"var a = Array.from({length: 100001}, (_, i) => i); var s = a.slice(3, 99000); [s.length, s[0], s[40000], s[98996]].join()",
       "98997,3,40003,98999"},
      {"var a = new Array(100000); a[5] = 1; a[99999] = 2; var s = a.slice(1); [s.length, 3 in s, s[4], s[99998], 99998 in s].join()",
       "99999,false,1,2,true"},
      {"var a = Array.from({length: 70000}, (_, i) => i); var c = a.concat(a, [7]); [c.length, c[69999], c[70000], c[139999], c[140000]].join()",
       "140001,69999,0,69999,7"},
      {"var a = new Array(70000); a[1] = 1; var c = [5].concat(a, a); [c.length, c[0], 1 in c, c[2], 70002 in c, c[70002]].join()",
       "140001,5,false,1,true,1"},
      {"var a = Array.from({length: 100001}, (_, i) => i); var r = a.toReversed(); [r.length, r[0], r[50000], r[100000], a[0]].join()",
       "100001,100000,50000,0,0"},
      {"var a = Array.from({length: 100000}, (_, i) => (i * 7919) % 100000); var s = a.toSorted();"
       "[s.length, s[0], s[1], s[50000], s[99999], a[1]].join()",
       "100000,0,1,54999,99999,7919"},
      {"var s = 'ab,'.repeat(100000).split(','); [s.length, s[0], s[99999], s[100000] === ''].join()", "100001,ab,ab,true"},
      {"var s = 'a\u00e9,'.repeat(70000).split(',', 65537); [s.length, s[65536]].join()", "65537,a\u00e9"},
      // copyWithin over several slices, both ways, overlapping.
      {"var t = new Uint8Array(3 << 20); for (var i = 0; i < t.length; i += 4099) t[i] = i % 251; var u = t.slice();"
       "t.copyWithin(5, 0); var up = true; for (var i = 0; i < u.length - 5; i += 4099) if (t[i + 5] !== u[i]) up = false;"
       "t.set(u); t.copyWithin(0, 7); var down = true; for (var i = 7; i < u.length; i += 4099) if (t[i - 7] !== u[i]) down = false;"
       "[up, down, t[t.length - 1] === u[u.length - 1]].join()",
       "true,true,true"},
      {"var b = new Uint8Array(3 << 20); b[0] = 1; b[(3 << 20) - 1] = 2; var w = new Float32Array((3 << 20) + 2); w.set(b, 1);"
       "[w[0], w[1], w[2], w[3 << 20], w[(3 << 20) + 1]].join()",
       "0,1,0,2,0"},
      {"var t = new Uint16Array(1 << 20); for (var i = 0; i < t.length; i++) t[i] = i; t.reverse();"
       "[t[0], t[1], t[(1 << 19)], t[(1 << 20) - 1]].join()",
       "65535,65534,65535,0"},
      // Copies of many slices: slice, concat (the first item and a later one), toReversed (odd
      // and even lengths) and with; the sources stay as they were.
      {"var a = Array.from({length: 100001}, (_, i) => i); var s = a.slice(3, 99999);"
       "[s.length, s[0], s[32768], s[99995], a[3], a.length].join()",
       "99996,3,32771,99998,3,100001"},
      {"var a = Array.from({length: 70000}, (_, i) => i); var c = a.concat(a, [7]);"
       "[c.length, c[0], c[69999], c[70000], c[139999], c[140000], a.length].join()",
       "140001,0,69999,0,69999,7,70000"},
      {"var a = Array.from({length: 100001}, (_, i) => i); var r = a.toReversed();"
       "[r.length, r[0], r[50000], r[32768], r[100000], a[0], a[100000]].join()",
       "100001,100000,50000,67232,0,0,100000"},
      {"var a = Array.from({length: 100000}, (_, i) => i); var r = a.toReversed();"
       "[r.length, r[0], r[49999], r[50000], r[99999]].join()",
       "100000,99999,50000,49999,0"},
      {"var a = Array.from({length: 100000}, (_, i) => i); var w = a.with(-1, 'z');"
       "[w.length, w[0], w[65536], w[99999], a[99999]].join()",
       "100000,0,65536,z,99999"},
  };
  for (const auto& [source, expected] : cases) EXPECT_EQ(run(source), expected) << source;
}

// Long texts (repeat, padStart, padEnd) are written a slice at a time with a poll before each: a
// stop asked for before the call ends it at its first slice, and texts of many slices come out
// whole, surrogate pairs joined at their seams as copy-by-copy appends would join them.
TEST_F(ArrayInterrupts, LongStringBuildersStopAtTheirFirstSlice) {
  const char* calls[] = {"'ab'.repeat(1 << 22)", "''.padEnd(1 << 23, 'x')", "'x'.padStart(1 << 23, 'abc')",
                         "'\\uDE00\\uD83D'.repeat(1 << 20)", "'ab'.repeat(5 << 20)", "'x'.padEnd(9 << 20, '\\u00e9')"};
  for (const char* call : calls) {
    EXPECT_EQ(run_stopped(call), "Error: Script terminated: interrupted") << call;
  }
  const std::pair<const char*, const char*> cases[] = {
      {"var s = 'abc'.repeat(1000001); [s.length, s.slice(-4), s.indexOf('cab'), s.lastIndexOf('abc')].join()",
       "3000003,cabc,2,3000000"},
      {"var s = 'x'.padEnd(5 << 20, 'yz'); [s.length, s.slice(0, 3), s.slice(-3)].join()", "5242880,xyz,yzy"},
      {"var s = 'x'.padStart(5 << 20, 'yz'); [s.length, s.slice(0, 3), s.slice(-3)].join()", "5242880,yzy,zyx"},
      {"var s = '\\uDE00\\uD83D'.repeat(600000); [s.length, s.codePointAt(0), s.codePointAt(1), s.codePointAt(s.length - 1)].join()",
       "1200000,56832,128512,55357"},
      {"var s = '\\uD83D'.padEnd(3 << 20, '\\uDE00x'); [s.length, s.codePointAt(0), s.charCodeAt(2), s.charCodeAt(3)].join()",
       "3145728,128512,120,56832"},
  };
  for (const auto& [source, expected] : cases) EXPECT_EQ(run(source), expected) << source;
}

// Texts past one copy chunk (8 MiB) are looked up in the string table a chunk at a time, and the
// long builders and joins know their UTF-16 lengths: equal texts still come out as one string,
// and lengths and code units read as a scan of the text would give them.
TEST_F(ArrayInterrupts, LongTextsKeepTheirIdentityAndLengths) {
  const std::pair<const char*, const char*> cases[] = {
      // Equal long texts made two ways are equal, and a later equal one finds the first.
      {"var a = 'ab'.repeat(5 << 20), b = 'ab'.padEnd(10 << 20, 'ab'); [a === b, a.length, b.length, (a + '') === b].join()",
       "true,10485760,10485760,true"},
      {"var a = 'ab'.repeat(5 << 20), b = 'ab'.repeat(5 << 20).slice(0, -1) + 'c'; [a === b, a < b].join()", "false,true"},
      {"var u = 'x'.repeat(9 << 20).toUpperCase(); [u.length, u === 'X'.repeat(9 << 20), u.charAt(5)].join()",
       "9437184,true,X"},
      // Two- and four-byte code points: units, not bytes.
      {"var e = '\\u00e9'.repeat(5 << 20); var t = e + e; [e.length, t.length, t.charCodeAt(t.length - 1)].join()",
       "5242880,10485760,233"},
      {"var f = '\\uD83D\\uDE00'.repeat(3 << 20); var t = f + 'z' + f; [f.length, t.length, t.codePointAt(6291456)].join()",
       "6291456,12582913,122"},
      {"var p = 'y'.padStart(9 << 20, '\\u00e9\\uD83D\\uDE00'); [p.length, p.charCodeAt(0), p.charCodeAt(p.length - 1)].join()",
       "9437184,233,121"},
      // A lone lead at the end of one long part and a lone trail at the start of the other join
      // into a pair: the length stays the sum of the parts'.
      {"var a = 'x'.repeat(9 << 20) + '\\uD83D', b = '\\uDE00' + 'y'.repeat(9 << 20); var t = a + b;"
       "[t.length, t.codePointAt(9 << 20), t.charCodeAt((9 << 20) + 2)].join()",
       "18874370,128512,121"},
  };
  for (const auto& [source, expected] : cases) EXPECT_EQ(run(source), expected) << source;
  // A stop asked for before a long case mapping or replacement ends it.
  const char* calls[] = {"'x'.repeat(9 << 20).toUpperCase()", "'x'.repeat(1 << 20).replaceAll('x', 'yz')",
                         "'x,'.repeat(1 << 20).split(',')"};
  for (const char* call : calls) {
    EXPECT_EQ(run_stopped(call), "Error: Script terminated: interrupted") << call;
  }
}

// splice moves a plain Array's elements in runs, each ending short of the next poll: a stop asked
// for before the call ends both move loops within an interval, the array left as far as the
// loop got (moved indices hold their new values, the rest and the length are untouched).
TEST_F(ArrayInterrupts, SpliceRunsOnAnArrayStopAtThePoll) {
  run("var big = []; for (var i = 0; i < 10000; i++) big.push(i);");
  struct Row {
    const char* call;
    const char* moved;     // true for index i when the loop has moved it
    const char* unmoved;   // true for index i when it has not
  };
  const Row rows[] = {
      {"big.splice(0, 1)", "big[i] === i + 1", "big[i] === i"},
      {"big.splice(0, 0, 'x')", "big[i] === i - 1", "big[i] === i"},
  };
  for (const Row& row : rows) {
    run("big.length = 0; for (var i = 0; i < 10000; i++) big.push(i);");
    EXPECT_EQ(run_stopped(row.call), "Error: Script terminated: interrupted") << row.call;
    // The moved indices form one run at the loop's start (the bottom when deleting, the top when
    // inserting), shorter than an interval.
    const bool deleting = std::string(row.call) == "big.splice(0, 1)";
    const std::string script = deleting
        ? "var i = 0; while (i < big.length && (" + std::string(row.moved) + ")) i++; var k = i;"
          "while (i < big.length && (" + std::string(row.unmoved) + ")) i++; [big.length, k, i].join()"
        : "var i = big.length - 1; while (i > 0 && (" + std::string(row.moved) + ")) i--; var k = big.length - 1 - i;"
          "while (i >= 0 && (" + std::string(row.unmoved) + ")) i--; [big.length, k, i].join()";
    const std::string state = run(script);
    int64_t length = 0, moved = 0, stop = 0;
    ASSERT_EQ(std::sscanf(state.c_str(), "%ld,%ld,%ld", &length, &moved, &stop), 3) << row.call << ": " << state;
    EXPECT_GT(moved, 0) << row.call;
    EXPECT_LE(moved, kPollInterval) << row.call;
    if (deleting) {
      EXPECT_EQ(length, 10000) << row.call;
      EXPECT_EQ(stop, 10000) << row.call;  // every index past the run is unmoved
    } else {
      EXPECT_EQ(stop, -1) << row.call;
    }
  }
}

// A splice whose steps reach one poll: asked to stop there, it ends where the standard steps end
// (taken for a start of -0, which is no Integer), with the same elements and length; let go on,
// it is whole. For a deleting splice, an inserting one (whose first move
// already made the array longer) and a poll near the last step.
TEST_F(ArrayInterrupts, SpliceWithOnePollWithinStopsAtItsStep) {
  struct Row {
    const char* call;
    uint32_t countdown;
  };
  const Row rows[] = {
      {"t.splice(s, 1)", 100}, {"t.splice(s, 0, 'x')", 100}, {"t.splice(s + 3, 2, 'x')", 700},
      {"t.splice(s, 1)", 1500},
  };
  // The array's length, its elements as a checksum and where they start to differ from 0, 1, ...
  const std::string state =
      "var h = 0, d = -1; for (var i = 0; i < t.length; i++) { h = (h * 31 + (i in t ? String(t[i]).length + (t[i] | 0) : 7)) | 0;"
      " if (d < 0 && t[i] !== i) d = i; } [t.length, h, d].join()";
  for (const Row& row : rows) {
    std::string states[2];
    for (int plain = 0; plain < 2; ++plain) {
      run("var t = []; for (var i = 0; i < 1500; i++) t.push(i); var s = " + std::string(plain ? "0;" : "-0;"));
      const std::string answer = run_stopped(row.call, row.countdown);
      EXPECT_EQ(answer, "Error: Script terminated: interrupted") << row.call << " " << row.countdown;
      states[plain] = run(state);
    }
    EXPECT_EQ(states[1], states[0]) << row.call << " " << row.countdown;
    // Let go on, the poll changes nothing.
    run("var t = []; for (var i = 0; i < 1500; i++) t.push(i); var s = 0;");
    agent.poll_countdown = row.countdown;
    run(row.call);
    const std::string whole = run(state);
    run("var t = []; for (var i = 0; i < 1500; i++) t.push(i); var s = -0;");
    run(row.call);
    EXPECT_EQ(whole, run(state)) << row.call << " " << row.countdown;
  }
}

}  // namespace
}  // namespace vemla
