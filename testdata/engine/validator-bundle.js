/* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */
// A small validator bundle for tests and the demo peer: it accepts every batch of operations that
// is a JSON list and passes listeners, queries and animations on unchanged; it counts the
// "create" operations as the document's nodes. Refusals are reported through __diag. It needs
// only language features: texts are read by index.
globalThis.__zwValidator = (function () {
  'use strict';
  let nodes = 0;
  let theme = 'light';
  let policy = 'strict';
  function first(j) {
    for (let i = 0; i < j.length; i++) {
      const c = j[i];
      if (c !== ' ' && c !== '\n' && c !== '\r' && c !== '\t') return c;
    }
    return '';
  }
  const isList = (j) => typeof j === 'string' && first(j) === '[';
  function count(j, word) {
    let n = 0;
    for (let i = 0; i + word.length <= j.length; i++) {
      let same = true;
      for (let k = 0; k < word.length && same; k++) same = j[i + k] === word[k];
      if (same) n++;
    }
    return n;
  }
  return {
    create(t) { theme = t; },
    setPolicy(p) { policy = p; return ''; },
    markLoaded() {},
    setTheme(t) { theme = t; return '[]'; },
    processOps(j) {
      if (!isList(j)) { __diag('ops', 'not a list'); return '[]'; }
      nodes += count(j, '"op":"create"');
      return j;
    },
    validateQuery(j) { return j; },
    validateListen(j) { return isList(j) ? j : '[]'; },
    validatePreventDefault(j) { return isList(j) ? j : '[]'; },
    validateAnim(j) { return j; },
    rewriteMediaQuery(q) { return q; },
    nodeCount() { return nodes; },
    get policy() { return policy; },
    get theme() { return theme; },
  };
})();
