// Every RegExp protocol on one RegExp and subject, as a list of plain values compared as JSON:
// exec (index, captures, groups), exec with the d flag added (indices), test, match, matchAll,
// replace with a template, a plain string and a function, replaceAll, split with and without a
// limit, and search, each followed by lastIndex after it (set to `li` before each).
// Run by the engine's tests and by tools/gen/regexp_corpus/builtins.mjs under node; with
// `messages` false a thrown error shows its name only (the texts are each engine's own).
var log = [];
function J(x) { return JSON.stringify(x); }
function shown(m) { return m && [m.index].concat(Array.from(m), [m.groups]); }
function outcome(re, s, li, messages) {
  var out = [];
  // matchAll and split run on a copy made by the species constructor: a subclass's copy logs its
  // calls, a plain RegExp's does not, so their calls are left out of the logs.
  function step(f, species) {
    re.lastIndex = li;
    var logged = log.length;
    try { out.push(f()); } catch (e) { out.push('E:' + e.name + (messages ? ':' + e.message : '')); }
    out.push(re.lastIndex);
    if (species) log.length = logged;
  }
  step(function () { return shown(re.exec(s)); });
  step(function () {
    var d = new RegExp(re.source, re.flags + 'd');
    d.lastIndex = li;
    var m = d.exec(s);
    return m && [m.indices, m.indices.groups];
  });
  step(function () { return re.test(s); });
  step(function () { return s.match(re); });
  step(function () { return re.global ? Array.from(s.matchAll(re), shown) : ''; }, true);
  step(function () { return s.replace(re, '[$&|$1|$`|$\'|$<n0>]'); });
  step(function () { return s.replace(re, 'plain'); });
  step(function () { return s.replace(re, function () { return J(Array.from(arguments)); }); });
  step(function () { return re.global ? s.replaceAll(re, '<$&$2>') : ''; });
  step(function () { return [s.split(re), s.split(re, 2)]; }, true);
  step(function () { return s.search(re); });
  return out;
}
