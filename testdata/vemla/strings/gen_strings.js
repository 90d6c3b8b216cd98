// Generates the strings differential data from node's own answers (run once with node 20, whose
// ICU carries Unicode 17.0; the tests never run node):
//   case.txt                 toUpperCase and toLowerCase of every code point that changes
//   final_sigma.txt          toLowerCase of U+03A3 in word contexts
//   normalize.txt            NFC, NFD, NFKC and NFKD of every code point that changes in one form
//   sequences_nfc.txt        NFC and NFKC of the NormalizationTest sequences (../normalization_sequences.txt)
//   trim.txt                 the code points that trim removes
//   random_methods.expected  random_methods.js's completion value
// Usage: node gen_strings.js (in this folder).
'use strict';
const fs = require('fs');
const path = require('path');
const here = __dirname;
const units = (s) => [...Array(s.length).keys()].map((i) => s.charCodeAt(i).toString(16).toUpperCase()).join(' ');
const header = (what) => `# ${what}, from node ${process.version} (ICU ${process.versions.icu}, Unicode ${process.versions.unicode})`;

const caseLines = [header('code point;toUpperCase;toLowerCase (UTF-16 units) of every code point that changes')];
const normLines = [header('code point;NFC;NFD;NFKC;NFKD (UTF-16 units) of every code point that changes in one form')];
const trimmed = [header('code points that String.prototype.trim removes')];
for (let cp = 0; cp <= 0x10FFFF; ++cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) continue;
  const s = String.fromCodePoint(cp);
  const up = s.toUpperCase(), low = s.toLowerCase();
  if (up !== s || low !== s) caseLines.push(`${cp.toString(16).toUpperCase()};${units(up)};${units(low)}`);
  const forms = ['NFC', 'NFD', 'NFKC', 'NFKD'].map((f) => s.normalize(f));
  if (forms.some((f) => f !== s)) normLines.push(`${cp.toString(16).toUpperCase()};${forms.map(units).join(';')}`);
  if (s.trim() === '') trimmed.push(cp.toString(16).toUpperCase());
}
fs.writeFileSync(path.join(here, 'case.txt'), caseLines.join('\n') + '\n');
fs.writeFileSync(path.join(here, 'normalize.txt'), normLines.join('\n') + '\n');
fs.writeFileSync(path.join(here, 'trim.txt'), trimmed.join('\n') + '\n');

// Final_Sigma: U+03A3 between cased letters, case-ignorable marks and punctuation.
const around = ['', 'A', '\u0391', '.', '\u0301', "'", ' ', '\u00AD', '1', '\u03A3', '\uD800', 'a\u0301'];
const sigma = [header('input;toLowerCase (UTF-16 units) of U+03A3 in contexts')];
for (const a of around) for (const b of around) for (const c of around) {
  const s = a + b + '\u03A3' + c;
  sigma.push(`${units(s)};${units(s.toLowerCase())}`);
}
fs.writeFileSync(path.join(here, 'final_sigma.txt'), sigma.join('\n') + '\n');

const seq = [header('source;NFC;NFKC (code points) of the NormalizationTest sequences')];
const cps = (t) => [...t].map((c) => c.codePointAt(0).toString(16).toUpperCase()).join(' ');
for (const line of fs.readFileSync(path.join(here, '..', 'normalization_sequences.txt'), 'utf8').split('\n')) {
  if (!line || line.startsWith('#')) continue;
  const src = String.fromCodePoint(...line.split(';')[0].split(' ').map((h) => parseInt(h, 16)));
  seq.push(`${cps(src)};${cps(src.normalize('NFC'))};${cps(src.normalize('NFKC'))}`);
}
fs.writeFileSync(path.join(here, 'sequences_nfc.txt'), seq.join('\n') + '\n');

const program = fs.readFileSync(path.join(here, 'random_methods.js'), 'utf8');
fs.writeFileSync(path.join(here, 'random_methods.expected'), String((0, eval)(program)) + '\n');
console.log(caseLines.length - 1, 'case lines;', normLines.length - 1, 'normalize lines;', trimmed.length - 1,
            'trimmed;', sigma.length - 1, 'sigma contexts;', seq.length - 1, 'sequences');
