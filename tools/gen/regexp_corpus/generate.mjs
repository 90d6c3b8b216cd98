// Generates the differential regular-expression corpus testdata/kallix/corpus.jsonl with node's
// own RegExp as the oracle (node 20, Unicode 17.0). A seeded grammar writes patterns (literals
// with surrogates and fold-sensitive letters, classes, v-flag set operations, \p, groups, names,
// lookarounds, back-references, lazy and counted quantifiers, three levels deep) and mutated,
// mostly invalid, variants; each pattern gets random flags and a few subjects of at most 24 code
// units. Every case runs in a vm context with a 200 ms timeout; a case that times out is dropped.
//
// One JSON object per line:
//   {"p": pattern, "f": flags, "ok": false}                      refused by node
//   {"p": pattern, "f": flags, "ok": true, "x": [{"s": subject, "li": lastIndex, "r": result}]}
// where result is null (no match) or [start, end, g1start, g1end, ...] with -1 for a group that
// took no part. Run: node generate.mjs [count] [seed]
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.resolve(here, '../../../testdata/kallix/corpus.jsonl');
const COUNT = +(process.argv[2] || 4000);
let seed = +(process.argv[3] || 20261216);

function rnd(n) {
  // xorshift32
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed % n;
}
const pick = (a) => a[rnd(a.length)];

const LITERALS = ['a', 'b', 'c', 'k', 'K', 's', 'S', 'x', 'y', 'z', '0', '1', '-', '_', ' ', '\n', '\r',
  '\u017F', '\u212A', '\u00DF', '\u1E9E', '\u03C3', '\u03C2', '\u03A3', '\u00E9', '\u00C9', '\u0130', '\u0131',
  '\u{1F600}', '\u{10400}', '\u{10428}', '\uD83D', '\uDE00', '\u2028', '\u00B5', '\u039C', '\u1F80', '\u1F88', '\u0345',
  '\u03B9', '\u1FBE', '\u0398', '\u03D1', '\u{1F1EB}', '\u{1F1F7}', '#', '\uFE0F', '\u20E3'];
const ESCAPED_LITERALS = ['\\.', '\\*', '\\(', '\\)', '\\[', '\\]', '\\{', '\\}', '\\/', '\\-', '\\u0041', '\\x61',
  '\\u{1F600}', '\\uD83D\\uDE00', '\\uD83D', '\\0', '\\t', '\\n', '\\cJ', '\\u212A', '\\u017F'];
const CLASS_ESC = ['\\d', '\\D', '\\w', '\\W', '\\s', '\\S'];
const PROPS = ['L', 'Lu', 'Ll', 'Lt', 'N', 'Nd', 'P', 'Sm', 'Script=Greek', 'sc=Latn', 'scx=Deva', 'Alphabetic',
  'White_Space', 'ASCII', 'Any', 'Emoji', 'Emoji_Presentation', 'ID_Start', 'Uppercase', 'Lowercase', 'gc=Cn',
  'General_Category=Letter', 'Script_Extensions=Latin', 'Cased', 'Assigned'];
const STRING_PROPS = ['RGI_Emoji', 'Emoji_Keycap_Sequence', 'RGI_Emoji_Flag_Sequence', 'Basic_Emoji'];

let names = 0;
function classAtom(mode) {
  const r = rnd(10);
  if (r < 5) {
    const c = pick(LITERALS);
    return c === ']' || c === '\\' || c === '-' || c === '^' ? 'a' : c;
  }
  if (r < 7) return pick(CLASS_ESC);
  if (r < 8 && mode !== '') return `\\${pick(['p', 'P'])}{${pick(PROPS)}}`;
  if (r < 9) return pick(['a-z', 'A-Z', '0-9', 'k-s', '\u00C0-\u00FF', '\u0391-\u03C9']);
  return pick(ESCAPED_LITERALS.filter((e) => !e.startsWith('\\u{') || mode !== ''));
}
function classSetOperand(depth) {
  const r = rnd(10);
  if (r < 3) return `[${classBody('v', depth + 1)}]`;
  if (r < 4) return `\\q{${[pick(['ab', 'a', '', 'xyz', '\u{1F600}\u{1F600}']), pick(['k', 'sS', ''])].join('|')}}`;
  if (r < 5) return `\\p{${pick(STRING_PROPS.concat(PROPS))}}`;
  if (r < 7) return pick(CLASS_ESC);
  const c = pick(LITERALS);
  return /[-()[\]{}\/|\\&!#$%*+,.:;<=>?@^`~]/.test(c) ? 'b' : c;
}
function classBody(mode, depth = 0) {
  if (mode === 'v' && depth < 2 && rnd(3) === 0) {
    const op = pick(['&&', '--']);
    const n = 2 + rnd(2);
    const ops = [];
    for (let i = 0; i < n; ++i) ops.push(classSetOperand(depth));
    return ops.join(op);
  }
  const n = rnd(4);
  let s = '';
  for (let i = 0; i < n; ++i) s += mode === 'v' ? classSetOperand(depth) : classAtom(mode);
  if (rnd(6) === 0) s = '^' + s;
  return s;
}
function atom(mode, depth) {
  const r = rnd(100);
  if (r < 35) return pick(LITERALS) === '\n' ? '\\n' : pick(LITERALS).replace(/[.*+?()[\]{}|\\^$\/]/g, '\\$&');
  if (r < 42) return pick(ESCAPED_LITERALS);
  if (r < 46) return '.';
  if (r < 52) return pick(CLASS_ESC.concat(['\\b', '\\B']));
  if (r < 60) return `[${classBody(mode)}]`;
  if (r < 63 && mode !== '') return `\\${pick(['p', 'P'])}{${pick(mode === 'v' && rnd(2) ? STRING_PROPS : PROPS)}}`;
  if (r < 66) return pick(['^', '$']);
  if (r < 70) return `\\${1 + rnd(3)}`;
  if (r < 72) return names > 0 ? `\\k<n${rnd(names)}>` : 'a';
  if (depth >= 3) return pick(LITERALS).replace(/[.*+?()[\]{}|\\^$\/]/g, '\\$&');
  const body = disjunction(mode, depth + 1);
  const g = rnd(9);
  if (g < 3) return `(${body})`;
  if (g < 4) return `(?<n${names++}>${body})`;
  if (g < 5) return `(?:${body})`;
  if (g < 6) return `(?=${body})`;
  if (g < 7) return `(?!${body})`;
  if (g < 8) return `(?<${pick(['=', '!'])}${body})`;
  return `(?${pick(['i', 'm', 's', '-i', 'i-s'])}:${body})`;
}
function quantifier() {
  const r = rnd(12);
  let q = '';
  if (r < 6) return '';
  if (r < 7) q = '*';
  else if (r < 8) q = '+';
  else if (r < 9) q = '?';
  else if (r < 10) q = `{${rnd(3)}}`;
  else if (r < 11) q = `{${rnd(3)},}`;
  else { const a = rnd(3); q = `{${a},${a + rnd(3)}}`; }
  return rnd(3) === 0 ? q + '?' : q;
}
function disjunction(mode, depth) {
  const alts = [];
  const n = 1 + (rnd(4) === 0 ? 1 + rnd(2) : 0);
  for (let i = 0; i < n; ++i) {
    let s = '';
    const terms = 1 + rnd(4);
    for (let t = 0; t < terms; ++t) s += atom(mode, depth) + quantifier();
    alts.push(s);
  }
  return alts.join('|');
}
function mutate(p) {
  const ops = [
    () => p.slice(0, rnd(p.length + 1)),
    () => { const i = rnd(p.length + 1); return p.slice(0, i) + pick(['(', ')', '[', ']', '{', '}', '\\', '*', '?', '|', '{2,1}', '(?<', '\\k', '\\p{', '\\c', '\\u{', '-', '&&']) + p.slice(i); },
    () => { const i = rnd(p.length); return p.slice(0, i) + p.slice(i + 1); },
  ];
  return pick(ops)();
}

const SUBJECT_EXTRA = ['a', 'b', 'k', 'K', 's', 'x', '\u017F', '\u212A', '\u{1F600}', '\uD83D', '\uDE00', '\n', ' ', '0', '\u00DF', '\u03C2', '\u{10428}', 'A', '_', '\u0131', '#\uFE0F\u20E3', '\u{1F1EB}\u{1F1F7}'];
function subject(pattern) {
  const lits = [...pattern].filter((c) => !'\\()[]{}|?*+^$.'.includes(c));
  let s = '';
  const len = rnd(12);
  for (let i = 0; i < len; ++i) s += rnd(3) ? (lits.length ? pick(lits) : 'a') : pick(SUBJECT_EXTRA);
  while (s.length > 24) s = s.slice(0, -1);
  return s;
}

const ctx = vm.createContext({});
function runCase(pattern, flags, subjects) {
  ctx.P = pattern; ctx.F = flags; ctx.S = subjects;
  const code = `(() => {
    let re;
    try { re = new RegExp(P, F + 'd'); } catch (e) { return JSON.stringify({ ok: false }); }
    const x = [];
    for (const [s, li] of S) {
      re.lastIndex = li;
      const m = re.exec(s);
      let r = null;
      if (m) { r = []; for (const ix of m.indices) { r.push(ix ? ix[0] : -1, ix ? ix[1] : -1); } }
      x.push({ s, li, r });
    }
    return JSON.stringify({ ok: true, x });
  })()`;
  try {
    return JSON.parse(vm.runInContext(code, ctx, { timeout: 200 }));
  } catch (e) {
    return null;  // timed out: dropped
  }
}

const lines = [];
let dropped = 0;
for (let i = 0; i < COUNT; ++i) {
  names = 0;
  const mode = pick(['', '', 'u', 'v']);
  let p = disjunction(mode, 1);
  if (rnd(5) === 0) p = mutate(p);
  let flags = '';
  for (const f of ['i', 'm', 's', 'g', 'y']) if (rnd(3) === 0) flags += f;
  flags += mode;
  const subjects = [];
  for (let k = 0; k < 4; ++k) {
    const s = subject(p);
    const li = /[gy]/.test(flags) && rnd(2) ? rnd(s.length + 2) : 0;
    subjects.push([s, li]);
  }
  const r = runCase(p, flags, subjects);
  if (!r) { ++dropped; continue; }
  lines.push(JSON.stringify(r.ok ? { p, f: flags, ok: true, x: r.x } : { p, f: flags, ok: false }));
}
fs.writeFileSync(out, lines.join('\n') + '\n');
console.log(`corpus.jsonl: ${lines.length} patterns (${dropped} dropped), node ${process.version}, Unicode ${process.versions.unicode}`);
