// The text form of a differential case's answer, shared by the interpreter's case generators:
// a completion value as the test harness prints it, or "Uncaught <Kind>" (null when node's run
// timed out, so the case is dropped).
'use strict';
const vm = require('vm');

function quote(s) {
  let out = '"';
  for (let i = 0; i < s.length; i++) {
    const u = s.charCodeAt(i);
    if (u >= 0x20 && u < 0x7f && u !== 0x22 && u !== 0x5c) out += s[i];
    else out += '\\u' + u.toString(16).padStart(4, '0');
  }
  return out + '"';
}
function render(v) {
  switch (typeof v) {
    case 'string': return quote(v);
    case 'number': return Object.is(v, -0) ? '-0' : String(v);
    case 'bigint': return String(v) + 'n';
    case 'symbol': return 'Symbol()';
    case 'undefined': return 'undefined';
    case 'boolean': return String(v);
    case 'function': return '[function]';
    default: return v === null ? 'null' : '[object]';
  }
}
// `keep(v)` may refuse a completion value (answer null) before it is rendered.
function answer(src, keep) {
  try {
    const v = vm.runInNewContext(src, {}, { timeout: 1000 });
    if (keep && !keep(v)) return null;
    return render(v);
  } catch (e) {
    if (e && e.code === 'ERR_SCRIPT_EXECUTION_TIMEOUT') return null;
    return 'Uncaught ' + (e && e.name ? e.name : render(e));
  }
}

module.exports = { quote, render, answer };
