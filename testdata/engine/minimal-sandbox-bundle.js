/* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */
// A small sandbox bundle for engine tests. It speaks the engine's protocol: it keeps
// the host functions the engine registers before it runs (the engine deletes the globals right
// after), defines __zwDispatch, hands out the widget's inline scripts one at a time through
// "nextScript", and gives the widget a minimal document (with a 2D canvas context that sets the
// font and fill and fills rectangles and texts), timers, console and the ZelkoraWidget SDK.
// Besides language features and the host functions it uses only JSON and a few String
// methods (no RegExp, Map or Promise); its scan of the html is its own.
(function (g) {
  'use strict';
  const host = g.__host;
  const hostBinary = g.__hostBinary;

  // --- Text helpers ----------------------------------------------------------------------------
  function cut(s, from, to) { return s.slice(from, to); }
  const upper = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
  const lower = 'abcdefghijklmnopqrstuvwxyz';
  const lowerOf = {};
  for (let i = 0; i < 26; i++) lowerOf[upper[i]] = lower[i];
  function lowerChar(c) { return lowerOf[c] || c; }
  // Whether `word` (lower case) stands at `at` in `s`, letters compared without case.
  function wordAt(s, at, word) {
    if (at + word.length > s.length) return false;
    for (let j = 0; j < word.length; j++) if (lowerChar(s[at + j]) !== word[j]) return false;
    return true;
  }
  // The first place of `word` (ASCII, lower case) in `s` at or after `from`, letters compared
  // without case. The lowered copy is searched while it keeps the places of `s` (lowering other
  // text may change its length); the words searched hold no letter that other text lowers to.
  let lowered = '';
  let loweredFrom = '';
  function find(s, word, from) {
    if (s !== loweredFrom) {
      loweredFrom = s;
      lowered = s.toLowerCase();
    }
    if (lowered.length === s.length) return lowered.indexOf(word, from);
    for (let i = from; i + word.length <= s.length; i++) if (wordAt(s, i, word)) return i;
    return -1;
  }
  function isSpace(c) { return c === ' ' || c === '\t' || c === '\n' || c === '\r'; }

  // --- JSON ----------------------------------------------------------------------------------
  function quote(s) { return JSON.stringify(s); }
  function isList(v) { return typeof Array === 'function' && v instanceof Array; }
  function stringify(v) {
    if (v === null || v === undefined) return 'null';
    if (typeof v === 'string') return quote(v);
    if (typeof v === 'number') return v === v && v !== Infinity && v !== -Infinity ? '' + v : 'null';
    if (typeof v === 'boolean') return v ? 'true' : 'false';
    if (typeof v === 'function') return 'null';
    if (v.isList === true || isList(v)) {
      let out = '[';
      for (let i = 0; i < v.length; i++) out += (i ? ',' : '') + stringify(v[i]);
      return out + ']';
    }
    let out = '{';
    let first = true;
    for (const k in v) {
      if (k === 'isList' || typeof v[k] === 'function' || v[k] === undefined) continue;
      out += (first ? '' : ',') + quote(k) + ':' + stringify(v[k]);
      first = false;
    }
    return out + '}';
  }
  // A list the writer knows as one: index properties, a length and a marker the writer skips.
  function list(items) {
    const l = { isList: true, length: 0 };
    for (let i = 0; i < items.length; i++) l[l.length++] = items[i];
    return l;
  }
  function append(l, v) { l[l.length++] = v; }
  function parse(text) { return JSON.parse(text); }

  const call = (method, value) => host(method, typeof value === 'string' ? value : stringify(value));

  // --- The widget's world ---------------------------------------------------------------------
  let config = null;
  const scripts = list([]);
  let scriptHead = 0;
  let nextScriptId = 1;
  let ops = list([]);
  const timers = {};
  let nextTimerId = 1;
  const listeners = {};
  const answers = {};
  let nextCallId = 1;
  let rafQueue = list([]);

  // The widget's markup without its scripts, handed over once at the end of the first batch of
  // operations (or at the load), for a validator that mirrors it into a document.
  let mirror = null;
  function withoutScripts(html) {
    let out = '';
    let from = 0;
    let at = find(html, '<script', 0);
    while (at >= 0) {
      out += cut(html, from, at);
      const end = find(html, '</script', at);
      if (end < 0) return out;
      const close = find(html, '>', end);
      from = close < 0 ? html.length : close + 1;
      at = find(html, '<script', from);
    }
    return out + cut(html, from, html.length);
  }
  function flushOps() {
    if (ops.length === 0) return;
    if (mirror !== null) {
      append(ops, { op: 'mirror', html: mirror });
      mirror = null;
    }
    call('ops', ops);
    ops = list([]);
  }

  // The quoted value of attribute `name` in `attrs`, or null.
  function attribute(attrs, name) {
    let at = find(attrs, name, 0);
    while (at >= 0) {
      let j = at + name.length;
      while (j < attrs.length && isSpace(attrs[j])) j++;
      if (attrs[j] === '=' && (at === 0 || isSpace(attrs[at - 1]))) {
        j++;
        while (j < attrs.length && isSpace(attrs[j])) j++;
        const q = attrs[j];
        if (q === '"' || q === "'") {
          let end = j + 1;
          while (end < attrs.length && attrs[end] !== q) end++;
          return cut(attrs, j + 1, end);
        }
      }
      at = find(attrs, name, at + 1);
    }
    return null;
  }
  // The scripts of the widget's html, in document order: inline code, or an external src.
  function collectScripts(html) {
    let at = find(html, '<script', 0);
    while (at >= 0) {
      const close = find(html, '>', at);
      if (close < 0) return;
      const attrs = cut(html, at + 7, close);
      const end = find(html, '</script', close + 1);
      if (end < 0) return;
      const description = { id: nextScriptId++ };
      const src = attribute(attrs, 'src');
      const type = attribute(attrs, 'type');
      if (src !== null) description.src = src;
      else description.code = cut(html, close + 1, end);
      if (type === 'module') description.type = 'module';
      append(scripts, description);
      at = find(html, '<script', end + 8);
    }
  }

  function listen(type, fn) {
    if (!(type in listeners)) {
      listeners[type] = list([]);
      const types = list([]);
      for (const t in listeners) append(types, t);
      call('listen', types);
    }
    append(listeners[type], fn);
  }
  // A canvas's 2D drawing: each call becomes one canvas operation holding one command.
  function context(id) {
    const draw = (cmd) => append(ops, { op: 'canvas', node: id, cmds: list([list(cmd)]) });
    return {
      set font(f) { draw(['s', 'font', '' + f]); },
      set fillStyle(c) { draw(['s', 'fillStyle', '' + c]); },
      fillRect(x, y, w, h) { draw(['c', 'fillRect', +x, +y, +w, +h]); },
      fillText(t, x, y) { draw(['c', 'fillText', '' + t, +x, +y]); },
    };
  }
  // Elements the widget looks up by id; each change becomes a DOM operation.
  const elements = {};
  function element(id) {
    if (id in elements) return elements[id];
    const e = {
      id,
      set textContent(text) { append(ops, { op: 'text', node: id, text: '' + text }); },
      setAttribute(name, v) { append(ops, { op: 'attr', node: id, name, value: '' + v }); },
      addEventListener: listen,
      getContext(kind) { return kind === '2d' ? context(id) : null; },
    };
    elements[id] = e;
    return e;
  }
  const document = {
    body: element('body'),
    getElementById: element,
    addEventListener: listen,
  };

  function bridge(method, args) {
    const message = list([method]);
    for (let i = 0; i < args.length; i++) append(message, args[i]);
    call('bridge', message);
  }
  // An answer the widget waits for: a thenable settled by the "bridge" tick that answers it.
  function ask(method, args) {
    const id = nextCallId++;
    const waiting = { done: false, result: undefined, error: undefined, then: list([]) };
    answers[id] = waiting;
    const withId = list([id]);
    for (let i = 0; i < args.length; i++) append(withId, args[i]);
    bridge(method, withId);
    return {
      then(ok, failed) {
        if (waiting.done) (waiting.error !== undefined ? failed : ok)(waiting.error !== undefined ? waiting.error : waiting.result);
        else append(waiting.then, list([ok, failed]));
      },
    };
  }
  function settle(message) {
    const waiting = answers[message.id];
    if (!waiting) return;
    delete answers[message.id];
    waiting.done = true;
    if ('error' in message) waiting.error = { name: 'Error', message: '' + message.error };
    else waiting.result = message.result;
    for (let i = 0; i < waiting.then.length; i++) {
      const pair = waiting.then[i];
      const fn = waiting.error !== undefined ? pair[1] : pair[0];
      if (typeof fn === 'function') fn(waiting.error !== undefined ? waiting.error : waiting.result);
    }
  }

  const ZelkoraWidget = {
    ready() { bridge('ready', []); },
    openLink(url) { bridge('openLink', [url]); },
    copyText(text) { bridge('copyText', [text]); },
    haptic(kind, style) { style === undefined ? bridge('haptic', [kind]) : bridge('haptic', [kind, style]); },
    setResizeAnchor(anchor) { bridge('setResizeAnchor', [anchor]); },
    request(data, options) { return options === undefined ? ask('request', [data]) : ask('request', [data, options]); },
    storage: {
      local: {},
      session: {},
      commit() { call('storage', { local: this.local, session: this.session }); },
    },
    get config() { return config; },
  };

  function setTimeout(fn, delay) {
    const id = nextTimerId++;
    timers[id] = fn;
    call('timer', list([id, +delay || 0]));
    return id;
  }
  function clearTimeout(id) {
    delete timers[id];
    host('clearTimer', '' + id);
  }
  function requestAnimationFrame(fn) {
    append(rafQueue, fn);
    host('raf', '');
  }
  function logger(level) {
    return function (...parts) {
      let text = level + ':';
      for (let i = 0; i < parts.length; i++) text += (i ? ' ' : '') + parts[i];
      host('log', text);
    };
  }
  function copy(from) {
    const to = {};
    for (const k in from) to[k] = from[k];
    return to;
  }

  g.document = document;
  g.ZelkoraWidget = ZelkoraWidget;
  g.setTimeout = setTimeout;
  g.clearTimeout = clearTimeout;
  g.requestAnimationFrame = requestAnimationFrame;
  g.console = { log: logger('info'), warn: logger('warn'), error: logger('error') };
  g.performance = { now: () => host('now', '') };

  function runFrame(time) {
    const queue = rafQueue;
    rafQueue = list([]);
    for (let i = 0; i < queue.length; i++) queue[i](time);
  }
  function deliver(type, payload) {
    const event = payload ? parse(payload) : {};
    const l = listeners[type] || [];
    for (let i = 0; i < l.length; i++) l[i](event);
  }

  g.__zwDispatch = function (name, payload) {
    switch (name) {
      case 'boot': {
        const boot = parse(payload);
        config = boot.config;
        ZelkoraWidget.storage.local = copy(config.storage.local);
        ZelkoraWidget.storage.session = copy(config.storage.session);
        collectScripts(boot.html);
        mirror = withoutScripts(boot.html);
        return '';
      }
      case 'nextScript':
        return scriptHead < scripts.length ? stringify(scripts[scriptHead++]) : '';
      case 'scriptDone':
        return '';
      case 'loaded':
        // A widget that changed nothing still hands its markup over.
        if (mirror !== null) {
          append(ops, { op: 'mirror', html: mirror });
          mirror = null;
        }
        return '';
      case 'endTick':
        flushOps();
        return '';
      case 'timer': {
        const id = +payload;
        const fn = timers[id];
        delete timers[id];
        if (fn) fn();
        return '';
      }
      case 'frame':
        runFrame(+payload);
        return '';
      case 'bridge': {
        const message = parse(payload);
        if (message.type === 'answer') settle(message);
        return '';
      }
      case 'event':
        deliver('tap', payload);
        return '';
      default:
        deliver(name, payload);
        return '';
    }
  };
  void hostBinary;
})(globalThis);
