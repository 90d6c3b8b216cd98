// The node side of widget_context_bench: a vm context that runs the sandbox bundle and its boot
// tick (milliseconds per cold start), then atob and btoa over 1 MiB (MB/s). One "name value"
// line each. Run as `node --jitless node_peer.js BUNDLE HTML`.
'use strict';
const fs = require('fs');
const vm = require('vm');
const bundle = fs.readFileSync(process.argv[2], 'utf8');
const html = fs.readFileSync(process.argv[3], 'utf8');
const boot = JSON.stringify({ html, config: { storage: { local: {}, session: {} } } });
function coldStart() {
  const ctx = vm.createContext({ __host: () => '', __hostBinary: () => undefined });
  vm.runInContext(bundle, ctx);
  ctx.__zwDispatch('boot', boot);
  for (let s = ctx.__zwDispatch('nextScript', ''); s; s = ctx.__zwDispatch('nextScript', '')) {
    vm.runInContext(JSON.parse(s).code, ctx);
  }
}
let n = 0;
const t0 = process.hrtime.bigint();
while (Number(process.hrtime.bigint() - t0) < 2e9 || n < 5) { coldStart(); n++; }
console.log(`cold_start_ms ${(Number(process.hrtime.bigint() - t0) / 1e6 / n).toFixed(3)}`);
let latin = '';
for (let i = 0; i < 1 << 20; i++) latin += String.fromCharCode(i & 0x7f);
const encoded = btoa(latin);
for (const [name, f, bytes] of [['btoa_mb_s', () => btoa(latin), latin.length], ['atob_mb_s', () => atob(encoded), encoded.length]]) {
  let runs = 0;
  const t = process.hrtime.bigint();
  while (Number(process.hrtime.bigint() - t) < 1e9) { f(); runs++; }
  console.log(`${name} ${(bytes * runs / (Number(process.hrtime.bigint() - t) / 1e9) / 1e6).toFixed(1)}`);
}
