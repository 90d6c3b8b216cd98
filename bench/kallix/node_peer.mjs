// The peer of kallix_bench: runs the same cases with node's RegExp (run it as
// `node --jitless node_peer.mjs DIR`, DIR holding cases.json and the inputs the bench wrote) and
// prints "name ns-per-call matches" per case.
import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
const cases = JSON.parse(fs.readFileSync(path.join(dir, 'cases.json'), 'utf8'));
const inputs = new Map();

// CPU time of the process in milliseconds, as the bench measures its own.
function cpuMs() {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
}

function timePerCall(fn, minMs) {
  let n = 0;
  const t0 = cpuMs();
  let elapsed = 0;
  do {
    fn(n++);
    elapsed = cpuMs() - t0;
  } while (elapsed < minMs);
  return (elapsed * 1e6) / n;
}

for (const c of cases) {
  if (c.kind === 'compile') {
    const ns = timePerCall((i) => new RegExp(c.pattern + '|q' + i, c.flags).exec(''), c.min_ms);
    console.log(`${c.name} ${ns} 0`);
    continue;
  }
  if (!inputs.has(c.input)) inputs.set(c.input, fs.readFileSync(path.join(dir, c.input), 'utf8'));
  const text = inputs.get(c.input);
  const re = new RegExp(c.pattern, c.flags);
  let count = 0;
  const ns = timePerCall(() => {
    count = 0;
    re.lastIndex = 0;
    let m;
    while ((m = re.exec(text)) !== null) {
      ++count;
      if (m[0].length === 0) re.lastIndex++;
    }
  }, c.min_ms);
  console.log(`${c.name} ${ns} ${count}`);
}
