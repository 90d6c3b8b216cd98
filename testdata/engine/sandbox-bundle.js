/* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */
// A small sandbox bundle for tests and the demo peer. It speaks the engine's protocol: it keeps
// the host functions the engine registers before it runs (the engine deletes the globals right
// after), defines __zwDispatch, hands out the widget's inline scripts one at a time through
// "nextScript", and gives the widget a minimal document, timers and the ZelkoraWidget SDK.
(function (g) {
  'use strict';
  const host = g.__host;
  const hostBinary = g.__hostBinary;
  const call = (method, value) => host(method, typeof value === 'string' ? value : JSON.stringify(value));

  let config = null;
  const scripts = [];
  let nextScriptId = 1;
  let ops = [];
  const timers = new Map();
  let nextTimerId = 1;
  const listeners = new Map();
  const answers = new Map();
  let nextCallId = 1;
  let rafQueue = [];

  function flushOps() {
    if (ops.length === 0) return;
    call('ops', ops);
    ops = [];
  }

  // The inline scripts of the widget's html, in document order; external ones by their src.
  function collectScripts(html) {
    const re = /<script\b([^>]*)>([\s\S]*?)<\/script\s*>/gi;
    let m;
    while ((m = re.exec(html)) !== null) {
      const attrs = m[1];
      const src = /\bsrc\s*=\s*["']([^"']*)["']/i.exec(attrs);
      const module = /\btype\s*=\s*["']module["']/i.test(attrs);
      const description = { id: nextScriptId++ };
      if (src) description.src = src[1];
      else description.code = m[2];
      if (module) description.type = 'module';
      scripts.push(description);
    }
  }

  const document = {
    body: {
      set textContent(text) { ops.push({ op: 'text', node: 'body', text: String(text) }); },
      addEventListener(type, fn) {
        if (!listeners.has(type)) {
          listeners.set(type, []);
          call('listen', [...listeners.keys()]);
        }
        listeners.get(type).push(fn);
      },
    },
  };

  function bridge(method, ...args) { call('bridge', [method, ...args]); }
  function ask(method, ...args) {
    const id = nextCallId++;
    return new Promise((resolve, reject) => {
      answers.set(id, { resolve, reject });
      bridge(method, id, ...args);
    });
  }

  const ZelkoraWidget = {
    ready() { bridge('ready'); },
    openLink(url) { bridge('openLink', url); },
    copyText(text) { bridge('copyText', text); },
    haptic(kind, style) { style === undefined ? bridge('haptic', kind) : bridge('haptic', kind, style); },
    setResizeAnchor(anchor) { bridge('setResizeAnchor', anchor); },
    request(data, options) { return options === undefined ? ask('request', data) : ask('request', data, options); },
    storage: {
      local: {},
      session: {},
      commit() { call('storage', { local: this.local, session: this.session }); },
    },
    get config() { return config; },
  };

  function setTimeout(fn, delay) {
    const id = nextTimerId++;
    timers.set(id, fn);
    call('timer', [id, Number(delay) || 0]);
    return id;
  }
  function clearTimeout(id) {
    timers.delete(id);
    host('clearTimer', String(id));
  }
  function requestAnimationFrame(fn) {
    rafQueue.push(fn);
    host('raf', '');
  }

  Object.assign(g, {
    document, ZelkoraWidget, setTimeout, clearTimeout, requestAnimationFrame,
    console: {
      log: (...a) => host('log', 'info:' + a.join(' ')),
      warn: (...a) => host('log', 'warn:' + a.join(' ')),
      error: (...a) => host('log', 'error:' + a.join(' ')),
    },
    performance: { now: () => host('now', '') },
  });

  function deliver(type, payload) {
    const event = JSON.parse(payload || '{}');
    for (const fn of listeners.get(type) || []) fn(event);
  }

  g.__zwDispatch = function (name, payload) {
    switch (name) {
      case 'boot': {
        const boot = JSON.parse(payload);
        config = boot.config;
        ZelkoraWidget.storage.local = Object.assign({}, config.storage.local);
        ZelkoraWidget.storage.session = Object.assign({}, config.storage.session);
        collectScripts(boot.html);
        return '';
      }
      case 'nextScript':
        return scripts.length ? JSON.stringify(scripts.shift()) : '';
      case 'scriptDone':
      case 'loaded':
        return '';
      case 'endTick':
        flushOps();
        return '';
      case 'timer': {
        const id = Number(payload);
        const fn = timers.get(id);
        timers.delete(id);
        if (fn) fn();
        return '';
      }
      case 'frame': {
        const queue = rafQueue;
        rafQueue = [];
        for (const fn of queue) fn(Number(payload));
        return '';
      }
      case 'bridge': {
        const message = JSON.parse(payload);
        if (message.type === 'answer' && answers.has(message.id)) {
          const { resolve, reject } = answers.get(message.id);
          answers.delete(message.id);
          if ('error' in message) reject(new Error(message.error));
          else resolve(message.result);
        }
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
})(globalThis);
