// The sandbox bundle of the widget engine's tests over the real script context. It speaks the
// engine's protocol and nothing more: __zwDispatch hands out the descriptions the test queued in
// globalThis.__scripts through "nextScript" and passes every other tick to the test's handler
// globalThis.__on[name] (payload, host, hostBinary), whose value it answers. The test's prelude,
// evaluated in the same script before this text, sets both; with globalThis.__noDispatch set the
// bundle defines no dispatcher.
(function (g) {
  'use strict';
  const host = g.__host;
  const hostBinary = g.__hostBinary;
  const scripts = g.__scripts || [];
  const on = g.__on || {};
  let next = 0;
  if (g.__noDispatch) return;
  g.__zwDispatch = function (name, payload) {
    if (name === 'nextScript') return next < scripts.length ? scripts[next++] : '';
    const handler = on[name];
    return handler ? handler(payload, host, hostBinary) : undefined;
  };
})(globalThis);
