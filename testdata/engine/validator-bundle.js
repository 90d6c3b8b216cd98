/* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */
// A small validator bundle for tests and the demo peer: it accepts every batch of operations
// whose entries are objects with a known "op", and passes listeners, queries and animations on
// unchanged. Refusals are reported through __diag.
globalThis.__zwValidator = (function () {
  'use strict';
  const known = new Set(['text', 'create', 'append', 'remove', 'attr', 'style', 'canvas']);
  let nodes = 0;
  let theme = 'light';
  let policy = 'strict';
  const list = (j) => { try { const v = JSON.parse(j); return Array.isArray(v) ? v : null; } catch (e) { return null; } };
  return {
    create(t) { theme = t; },
    setPolicy(p) { policy = p; return ''; },
    markLoaded() {},
    setTheme(t) { theme = t; return '[]'; },
    processOps(j) {
      const ops = list(j);
      if (!ops) { __diag('ops', 'not a list'); return '[]'; }
      const accepted = ops.filter((o) => o && typeof o === 'object' && known.has(o.op));
      nodes += accepted.filter((o) => o.op === 'create').length;
      if (accepted.length !== ops.length) __diag('ops', 'dropped ' + (ops.length - accepted.length));
      return JSON.stringify(accepted);
    },
    validateQuery(j) { return j; },
    validateListen(j) { return list(j) ? j : '[]'; },
    validatePreventDefault(j) { return list(j) ? j : '[]'; },
    validateAnim(j) { return j; },
    rewriteMediaQuery(q) { return q; },
    nodeCount() { return nodes; },
  };
})();
