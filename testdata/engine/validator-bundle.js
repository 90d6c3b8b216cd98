/* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */
// A small validator bundle for tests and the demo peer: it accepts every batch of operations that
// is a JSON list and passes listeners, queries and animations on unchanged; it counts the
// "create" operations as the document's nodes. Refusals are reported through __diag.
//
// On a hosting stream it also turns the test sandbox bundle's operations into the shadow
// document's: the "mirror" operation (the widget's markup) becomes elements, texts and style
// sheets numbered from 1 under the adopted html, head and body, and the text and attribute
// operations on named elements (by their id attribute) become "data" and "attr" operations on
// those numbers, and their canvas operations canvas operations on those numbers. The markup goes
// first whatever its place in the batch.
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
    for (let at = j.indexOf(word); at >= 0; at = j.indexOf(word, at + 1)) n++;
    return n;
  }

  // --- The markup mirror ------------------------------------------------------------------------
  let nextId = 1;
  const named = {};      // element id attribute -> node number
  const textOf = {};     // node number -> its text child's number
  const roots = { html: 0, head: 0, body: 0 };
  const voids = { br: 1, hr: 1, img: 1, input: 1, meta: 1, link: 1, area: 1, base: 1, col: 1,
                  embed: 1, source: 1, track: 1, wbr: 1 };
  function isSpace(c) { return c === ' ' || c === '\t' || c === '\n' || c === '\r' || c === '\f'; }
  function root(name, out) {
    if (!roots[name]) {
      roots[name] = nextId++;
      out.push({ op: 'el', id: roots[name], adopt: name });
    }
    return roots[name];
  }
  // The attributes of a start tag's inside.
  function attributes(s) {
    const list = [];
    let i = 0;
    while (i < s.length) {
      while (i < s.length && (isSpace(s[i]) || s[i] === '/')) i++;
      let name = '';
      while (i < s.length && !isSpace(s[i]) && s[i] !== '=' && s[i] !== '/') name += s[i++];
      while (i < s.length && isSpace(s[i])) i++;
      let value = '';
      if (s[i] === '=') {
        i++;
        while (i < s.length && isSpace(s[i])) i++;
        const q = s[i];
        if (q === '"' || q === "'") {
          i++;
          while (i < s.length && s[i] !== q) value += s[i++];
          i++;
        } else {
          while (i < s.length && !isSpace(s[i])) value += s[i++];
        }
      }
      if (name) list.push([name.toLowerCase(), value]);
    }
    return list;
  }
  function mirror(html, out) {
    const body = () => root('body', out);
    const stack = [];
    const parent = () => (stack.length ? stack[stack.length - 1].id : body());
    function text(data) {
      if (data === '') return;
      const p = parent();
      if (p === roots.html) return;
      const id = nextId++;
      out.push({ op: 'text', id, data });
      out.push({ op: 'ins', id, parent: p });
      if (!(p in textOf)) textOf[p] = id;
    }
    let i = 0;
    let pending = '';
    while (i < html.length) {
      if (html[i] !== '<') { pending += html[i++]; continue; }
      const close = html.indexOf('>', i);
      if (close < 0) break;
      const inside = html.slice(i + 1, close);
      i = close + 1;
      if (inside[0] === '!' || inside[0] === '?') continue;
      if (inside[0] === '/') {
        text(pending); pending = '';
        const name = inside.slice(1).trim().toLowerCase();
        if (name === 'head' || name === 'body' || name === 'html') { stack.length = 0; continue; }
        while (stack.length) { const top = stack.pop(); if (top.tag === name) break; }
        continue;
      }
      let end = 0;
      while (end < inside.length && !isSpace(inside[end]) && inside[end] !== '/') end++;
      const tag = inside.slice(0, end).toLowerCase();
      if (tag === 'html' || tag === 'head' || tag === 'body') {
        pending = '';
        const id = root(tag, out);
        stack.length = 0;
        if (tag !== 'html') stack.push({ tag, id });
        continue;
      }
      if (tag === 'script') {
        const stop = html.toLowerCase().indexOf('</script', i);
        i = stop < 0 ? html.length : html.indexOf('>', stop) + 1;
        continue;
      }
      text(pending.trim() === '' && stack.length === 0 ? '' : pending); pending = '';
      const id = nextId++;
      const attrs = attributes(inside.slice(end));
      out.push({ op: 'el', id, tag, attrs });
      out.push({ op: 'ins', id, parent: parent() });
      for (let k = 0; k < attrs.length; k++) if (attrs[k][0] === 'id') named[attrs[k][1]] = id;
      if (tag === 'style') {
        // A style sheet is the element's text, handed over whole.
        const stop = html.toLowerCase().indexOf('</style', i);
        const to = stop < 0 ? html.length : stop;
        out.push({ op: 'css', id, text: html.slice(i, to) });
        i = stop < 0 ? html.length : html.indexOf('>', stop) + 1;
        continue;
      }
      if (!voids[tag] && inside[inside.length - 1] !== '/') stack.push({ tag, id });
    }
  }
  function nodeOf(name) {
    if (name === 'body') return roots.body;
    return named[name] || 0;
  }
  function translate(op, out) {
    if (op.op === 'mirror') return mirror('' + op.html, out);
    const id = nodeOf(op.node);
    if (!id) return;
    if (op.op === 'text') {
      if (!(id in textOf)) {
        textOf[id] = nextId++;
        out.push({ op: 'text', id: textOf[id], data: '' + op.text });
        out.push({ op: 'ins', id: textOf[id], parent: id });
      } else {
        out.push({ op: 'data', id: textOf[id], data: '' + op.text });
      }
    } else if (op.op === 'attr') {
      out.push({ op: 'attr', id, name: op.name, value: op.value });
    } else if (op.op === 'canvas') {
      out.push({ op: 'canvas', id, cmds: op.cmds });
    }
  }
  // The sandbox bundle's batch in the shadow document's terms; others pass unchanged.
  function shadowOps(j) {
    const ops = JSON.parse(j);
    let ours = false;
    for (let k = 0; k < ops.length; k++) if (ops[k] && (typeof ops[k].node === 'string' || ops[k].op === 'mirror')) ours = true;
    if (!ours) return j;
    const out = [];
    // The markup first, so that operations on its elements find them.
    for (let k = 0; k < ops.length; k++) if (ops[k] && ops[k].op === 'mirror') translate(ops[k], out);
    for (let k = 0; k < ops.length; k++) if (ops[k] && ops[k].op !== 'mirror') translate(ops[k], out);
    return JSON.stringify(out);
  }

  return {
    create(t) { theme = t; },
    setPolicy(p) { policy = p; return ''; },
    markLoaded() {},
    setTheme(t) { theme = t; return '[]'; },
    processOps(j) {
      if (!isList(j)) { __diag('ops', 'not a list'); return '[]'; }
      nodes += count(j, '"op":"create"');
      return shadowOps(j);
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
