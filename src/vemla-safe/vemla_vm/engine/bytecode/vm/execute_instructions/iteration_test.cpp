// for-of, spreads and the iterator protocol through the harness.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

// An iterable over a counter whose protocol calls are logged into `log`.
constexpr const char* kLogged =
    "var log = ''; function it(n, ret) { var i = 0; var o = { next: function () { log += 'n'; "
    "return i < n ? { value: i++, done: false } : { value: 'end', done: true }; } }; "
    "if (ret) o['return'] = ret; var w = {}; w[Symbol.iterator] = function () { log += 'i'; return o; }; return w; } ";

// Each row's log reads as a call trace: one 'i' per Symbol.iterator call, one 'n' per next call,
// plus whatever the row's own return method appends. The result is a temporary std::string, so the
// tests keep it in a named local: the Case rows take its c_str(), which must stay valid until
// FAMILY_TABLE has run.
std::string logged(const char* rest) { return std::string(kLogged) + rest; }

// Expected answers are written in printed form: a string result carries its own quotes, a number
// does not, so "\"\"" is the empty string and "6" is a number.
TEST(Iteration, ForOfOverArraysAndProtocols) {
  // The rows depend on not sharing globals: one stores 'p' at Array.prototype[1], and the next
  // expects the same hole to read undefined. In the growing row the body appends while the length
  // is below 5, so the lengths after the first three steps are 3, 4 and 5; two further steps add
  // nothing, and n ends at 5.
  const Case cases[] = {
      {"var s = 0; for (var x of [1, 2, 3]) s += x; s", "6"},
      {"var s = ''; for (const x of []) s += x; s", "\"\""},
      // An Array that grows during the loop: the length is read at every step.
      {"var a = [1, 2]; var n = 0; for (var x of a) { if (a.length < 5) a[a.length] = x; n++; } n", "5"},
      // A hole reads through the prototype chain.
      {"Array.prototype[1] = 'p'; var s = ''; for (var x of [0, , 2]) s += x; s", "\"0p2\""},
      {"var s = ''; for (var x of [0, , 2]) s += x; s", "\"0undefined2\""},
      {"var s = 0; for (let x of [1, 2, 3]) { if (x == 2) break; s += x; } s", "1"},
      {"var s = 0; for (let x of [1, 2, 3]) { if (x == 2) continue; s += x; } s", "4"},
      {"function f() { for (var x of [7, 8]) return x; } f()", "7"},
  };
  FAMILY_TABLE(cases);
}

TEST(Iteration, GenericIteratorProtocol) {
  // Three values need four next calls, the last one reporting done, hence "innnn". The sum 0 + 1 +
  // 2 stays the number 3 only if the 'end' value carried by the done result is dropped; adding it
  // would give "3end".
  std::string a = logged("var s = 0; for (var x of it(3)) s += x; s + log");
  // The loop breaks on its second value, so two 'n' are logged before the single 'r'. Returning an
  // object keeps the close from throwing.
  std::string b = logged("for (var x of it(3, function () { log += 'r'; return {}; })) { if (x == 1) break; } log");
  // The close happens on a break, with no error pending, so the primitive 1 from return becomes a
  // TypeError whose message is caught and appended to the log.
  std::string c = logged("try { for (var x of it(3, function () { log += 'r'; return 1; })) break; } catch (e) { log += e.message; } log");
  // Same return method as in the row before, but the body has thrown: return is still called (the
  // 'r'), its bad result is ignored and 'mine' reaches the catch.
  std::string d = logged("try { for (var x of it(3, function () { log += 'r'; return 1; })) throw 'mine'; } catch (e) { log += e; } log");
  // The iterable hands out one shared iterator object, so the explicit Symbol.iterator call
  // reaches the very object the loop will use, and logs the first 'i'. An undefined return counts
  // as no method: break then ends the loop without a call or an error, leaving "iin".
  std::string e = logged("var o = it(2); o[Symbol.iterator]().return = undefined; for (var x of o) break; log");
  // Besides the logged rows, each stage of the protocol fails in its own way here: no iterator
  // method, a method that is not callable, an iterator that is not an object, a next that is not
  // callable, and a step result that is not an object. The message tells which check fired.
  const Case cases[] = {
      {a.c_str(), "\"3innnn\""},
      // break calls return once.
      {b.c_str(), "\"innr\""},
      // A primitive from return after a normal break is a TypeError; after a throw the pending
      // error wins.
      {c.c_str(), "\"inriterator.return() returned a non-object value\""},
      {d.c_str(), "\"inrmine\""},
      {e.c_str(), "\"iin\""},
      {"var o = {}; o[Symbol.iterator] = function () { return { next: 1 }; }; try { for (var x of o); } catch (e) { e.message }",
       "\"not a function\""},
      {"var o = {}; o[Symbol.iterator] = function () { return { next: function () { return 1; } }; }; "
       "try { for (var x of o); } catch (e) { e.message }",
       "\"Iterator returned a non-object result\""},
      // A truthy done never reads value.
      {"var read = 0; var r = { done: 1 }; Reflect.defineProperty(r, 'value', { get: function () { read++; } }); "
       "var o = {}; o[Symbol.iterator] = function () { return { next: function () { return r; } }; }; for (var x of o); read",
       "0"},
      {"try { for (var x of 5); } catch (e) { e.message }", "\"Iterator method cannot be undefined\""},
      {"try { for (var x of {}); } catch (e) { e.message }", "\"Iterator method cannot be undefined\""},
      {"var o = {}; o[Symbol.iterator] = 1; try { for (var x of o); } catch (e) { e.message }", "\"not a function\""},
      {"var o = {}; o[Symbol.iterator] = function () { return 1; }; try { for (var x of o); } catch (e) { e.message }",
       "\"Iterator is not an object\""},
  };
  FAMILY_TABLE(cases);
}

TEST(Iteration, SpreadAndRest) {
  std::string a = logged("var a = [...it(3)]; a.length + ':' + a[2] + log");
  // Several rows pack two facts into one number, length times ten plus an element: [1, 2, 3, 4]
  // gives 4 * 10 + 3 = 43, and the rest [2, 3] gives 2 * 10 + 2 = 22. In the last row the iterator
  // is already exhausted when b is bound, so b is undefined and the rest is an empty Array.
  const Case cases[] = {
      {"var a = [1, ...[2, 3], 4]; a.length * 10 + a[2]", "43"},
      {"var a = [...[], 1]; a[0]", "1"},
      {a.c_str(), "\"3:2innnn\""},
      {"function f(a, ...r) { return r.length * 10 + r[1]; } f(1, 2, 3)", "23"},
      {"function f(...r) { return r.length; } f()", "0"},
      {"var [a, ...r] = [1, 2, 3]; r.length * 10 + r[0]", "22"},
      {"var [a, b, ...r] = [1]; r.length + ':' + b", "\"0:undefined\""},
  };
  FAMILY_TABLE(cases);
}

// Spreads of Arrays copied at once and the literal appends after them must be the iteration's
// outcome: every change to the protocol seen, holes read through the prototype chain, counts
// right with spreads anywhere in an argument list.
TEST(Iteration, SpreadsOfArraysAtOnce) {
  // Reports the argument count separately from the joined values, so a wrong count shows even when
  // the values look right. It reads arguments by index through join, so a row that replaces the
  // iteration protocol cannot disturb the report itself.
  constexpr const char* kArgs = "function f() { return arguments.length + ':' + [].join.call(arguments, ''); } ";
  // The 300-element row expects 301 for the literal, and 305 for the call because f returns a
  // string: "301:" is 4 characters, followed by 301 one-character arguments. In the row that
  // doubles values, before is "5,6" followed directly by "2:56", which explains "5,62:56".
  const std::string cases_src[] = {
      std::string(kArgs) + "f(...[1, 2], 3, ...[], ...[4]) + ' ' + f(...[]) + ' ' + f(0, ...[5, 6])",
      std::string(kArgs) + "var a = [1, 2, 3]; var n = [...a].length + f(...a); "
                           "Array.prototype[Symbol.iterator] = function* () { yield 'g'; }; n + ' ' + [...a].join() + ' ' + f(...a)",
      std::string(kArgs) + "var a = [1, 2]; a[Symbol.iterator] = function* () { yield 9; }; [...a].join() + ' ' + f(...a)",
      std::string(kArgs) + "var p = Object.getPrototypeOf([][Symbol.iterator]()); var next = p.next; var a = [5, 6]; "
                           "var before = [...a].join() + f(...a); "
                           "p.next = function () { var r = next.call(this); if (!r.done) r.value *= 2; return r; }; "
                           "before + ' ' + [...a].join() + ' ' + f(...a)",
      std::string(kArgs) + "Array.prototype[1] = 'p'; [...[0, , 2]].join() + ' ' + f(...[0, , 2])",
      std::string(kArgs) + "var s = [1, 2]; Object.defineProperty(s, 1, { get: function () { return 'g'; } }); "
                           "[...s].join() + ' ' + f(...s)",
      std::string(kArgs) + "var big = []; for (var i = 0; i < 300; i++) big.push(i % 10); "
                           "[...big, 'x'].length + ' ' + f(...big, 'x').length",
      std::string(kArgs) + "class A extends Array {} var x = new A(); x.push(1, 2); "
                           "var y = [3]; Object.setPrototypeOf(y, { [Symbol.iterator]: function* () { yield 'q'; } }); "
                           "[...x, ...y].join() + ' ' + f(...x, ...y)",
      "var a = [...[1], 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18]; a.length + ':' + a[17]",
      "var a = [...[1], , 3]; a.length + ':' + (1 in a) + ':' + a[2] + ':' + [...[]].length",
      "var o = {}; o[Symbol.iterator] = function () { throw 'thrown'; }; var r; "
      "try { [...[1], ...o]; } catch (e) { r = e; } try { Math.max(...[1], ...null); } catch (e) { r += ':' + (e instanceof TypeError); } r",
  };
  // Paired with cases_src by index, so a row must be inserted at the same position in both arrays.
  const char* answers[] = {
      "\"4:1234 0: 3:056\"",
      "\"33:123 g 1:g\"",
      "\"9 1:9\"",
      "\"5,62:56 10,12 2:1012\"",
      "\"0,p,2 3:0p2\"",
      "\"1,g 2:1g\"",
      "\"301 305\"",
      "\"1,2,q 3:12q\"",
      "\"18:18\"",
      "\"3:false:3:0\"",
      "\"thrown:true\"",
  };
  // Catches a row added to only one array; without it the loop below could read past the end of
  // answers.
  static_assert(std::size(cases_src) == std::size(answers));
  Case cases[std::size(cases_src)];
  for (size_t i = 0; i < std::size(cases); ++i) cases[i] = {cases_src[i].c_str(), answers[i]};
  FAMILY_TABLE(cases);
}

// The watch that answers "array iteration intact" without reading a slot must see every way
// the protocol changes after a fast use: stores through warmed store and read sites (the
// caches record no own entry of a watched holder), defines, deletes, accessors, proxies, object
// environments, prototypes swapped, an own Symbol.iterator, holes with inherited elements,
// a change undone; writes elsewhere on the holders change nothing. Each use spreads into a
// literal and an argument list, runs for-of and an array pattern.
TEST(Iteration, ProtocolChangesSeenAfterFastUse) {
  // For the untouched a, use() gives "1,2,3/3/123" and then "12" from the pattern, so
  // "1,2,3/3/12312". With dbl as next it gives "2,4,6/6/24624"; with gen as the iterator method,
  // "g/NaN/ggundefined", since Math.max('g') is NaN and the pattern's second element is missing.
  // next is captured before any change because dbl calls it. setNext, setIt and readNext exist so
  // that repeated calls go through one and the same store or read site.
  constexpr const char* kPrelude =
      "var AP = Array.prototype, p = Object.getPrototypeOf([][Symbol.iterator]()), next = p.next, values = AP[Symbol.iterator]; "
      "var a = [1, 2, 3], h = [0, , 2]; "
      "function use() { var s = [...a].join() + '/' + Math.max(...a) + '/'; for (var x of a) s += x; var [u, v] = a; return s + u + v; } "
      "function dbl() { var r = next.call(this); if (!r.done) r.value *= 2; return r; } "
      "function* gen() { yield 'g'; } "
      "function setNext(o, v) { o.next = v; } "
      "function setIt(o, v) { o[Symbol.iterator] = v; } "
      "function readNext(o) { return o.next; } "
      "var r = ''; ";
  // Each row iterates before its change, so an answer remembered from the first use would show up
  // as an unchanged second result. In the with row, next resolves to the property of p rather than
  // the global variable; were the global overwritten, dbl would call itself. The row that sets
  // AP.values expects no difference, because iteration looks up Symbol.iterator and not that name.
  // Rows alter shared prototypes for good, so each needs fresh globals.
  const char* const changes[][2] = {
      {"r = use(); for (var i = 0; i < 3; i++) setNext(p, next); r += use(); setNext(p, dbl); r + ' ' + use()",
       "\"1,2,3/3/123121,2,3/3/12312 2,4,6/6/24624\""},
      {"for (var i = 0; i < 3; i++) readNext(p); r = use(); for (var i = 0; i < 3; i++) readNext(p); setNext(p, dbl); setNext(p, dbl); r + ' ' + use()",
       "\"1,2,3/3/12312 2,4,6/6/24624\""},
      {"for (var i = 0; i < 3; i++) setIt(AP, values); r = use(); setIt(AP, values); r += use(); setIt(AP, gen); r + ' ' + use()",
       "\"1,2,3/3/123121,2,3/3/12312 g/NaN/ggundefined\""},
      {"r = use(); p.next = dbl; r + ' ' + use()",
       "\"1,2,3/3/12312 2,4,6/6/24624\""},
      {"r = use(); Object.defineProperty(AP, Symbol.iterator, { value: gen }); r + ' ' + use()",
       "\"1,2,3/3/12312 g/NaN/ggundefined\""},
      {"r = use(); Object.defineProperty(p, 'next', { get: function () { return dbl; } }); r + ' ' + use()",
       "\"1,2,3/3/12312 2,4,6/6/24624\""},
      {"r = use(); delete AP[Symbol.iterator]; try { use(); } catch (e) { r += ' ' + (e instanceof TypeError); } r",
       "\"1,2,3/3/12312 true\""},
      {"r = use(); var px = new Proxy(p, {}); px.next = dbl; r + ' ' + use()",
       "\"1,2,3/3/12312 2,4,6/6/24624\""},
      {"r = use(); with (p) next = dbl; r + ' ' + use()",
       "\"1,2,3/3/12312 2,4,6/6/24624\""},
      {"r = use(); Object.assign(AP, { [Symbol.iterator]: gen }); r + ' ' + use()",
       "\"1,2,3/3/12312 g/NaN/ggundefined\""},
      {"r = use(); Reflect.set(p, 'next', dbl); r + ' ' + use()",
       "\"1,2,3/3/12312 2,4,6/6/24624\""},
      {"r = [...h].join() + '/' + [...a, ...h]; AP[1] = 'p'; r + ' ' + [...h].join() + '/' + [...a, ...h]",
       "\"0,,2/1,2,3,0,,2 0,p,2/1,2,3,0,p,2\""},
      {"r = use(); AP.values = null; p.other = 1; r + ' ' + use()",
       "\"1,2,3/3/12312 1,2,3/3/12312\""},
      {"r = use(); delete p.next; Object.setPrototypeOf(p, { next: dbl }); r + ' ' + use()",
       "\"1,2,3/3/12312 2,4,6/6/24624\""},
      {"r = use(); Object.setPrototypeOf(a, { [Symbol.iterator]: gen }); r + ' ' + use()",
       "\"1,2,3/3/12312 g/NaN/ggundefined\""},
      {"r = use(); a[Symbol.iterator] = gen; r + ' ' + use()",
       "\"1,2,3/3/12312 g/NaN/ggundefined\""},
      {"r = use(); setIt(AP, gen); var m = use(); setIt(AP, values); r + ' ' + m + ' ' + use()",
       "\"1,2,3/3/12312 g/NaN/ggundefined 1,2,3/3/12312\""},
      {"function f() { return arguments.length + ':' + [].join.call(arguments, ''); } r = f(...a); p.next = dbl; r + ' ' + f(...a)",
       "\"3:123 3:246\""},
  };
  // Owns the joined scripts while cases holds pointers into them, so it has to live until the
  // table has run. Its size is fixed up front, so no element moves after its c_str() is taken.
  std::string sources[std::size(changes)];
  Case cases[std::size(changes)];
  for (size_t i = 0; i < std::size(changes); ++i) {
    // The string is assigned before its c_str() is stored; a later assignment to the same element
    // could leave the pointer dangling.
    sources[i] = std::string(kPrelude) + changes[i][0];
    cases[i] = {sources[i].c_str(), changes[i][1]};
  }
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
