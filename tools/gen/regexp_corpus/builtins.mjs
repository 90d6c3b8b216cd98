// Generates testdata/kallix/builtins.node20.jsonl: node's answers to every RegExp protocol on the
// cases of the regexp corpus (testdata/kallix/corpus.jsonl) that node accepts. Each subject runs
// outcome() of testdata/kallix/regexp_outcome.js (the same script the engine's test runs) on a
// fresh RegExp in a vm context with a one-second timeout; a subject that times out is dropped.
//
// One JSON object per accepted case, all text outside ASCII escaped:
//   {"l": corpus line, "p": pattern, "f": flags, "x": [{"s": subject, "li": lastIndex, "o": outcome}]}
// Run with node 20: node builtins.mjs
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const testdata = path.resolve(here, '../../../testdata/kallix');
const corpus = fs.readFileSync(path.join(testdata, 'corpus.jsonl'), 'utf8').split('\n');
const context = vm.createContext({});
vm.runInContext(fs.readFileSync(path.join(testdata, 'regexp_outcome.js'), 'utf8'), context);

const ascii = (text) => text.replace(/[\u007f-\uffff]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
const out = [];
let dropped = 0;
corpus.forEach((text, i) => {
  if (!text) return;
  const c = JSON.parse(text);
  if (!c.ok) return;
  const x = [];
  for (const subject of c.x) {
    Object.assign(context, { P: c.p, F: c.f, S: subject.s, LI: subject.li });
    try {
      const o = vm.runInContext('J(outcome(new RegExp(P, F), S, LI, false))', context, { timeout: 1000 });
      x.push({ s: subject.s, li: subject.li, o: JSON.parse(o) });
    } catch (e) {
      ++dropped;
    }
  }
  out.push(ascii(JSON.stringify({ l: i + 1, p: c.p, f: c.f, x })));
});
fs.writeFileSync(path.join(testdata, 'builtins.node20.jsonl'), out.join('\n') + '\n');
console.log(`${out.length} cases, ${dropped} subjects dropped (timeout)`);
