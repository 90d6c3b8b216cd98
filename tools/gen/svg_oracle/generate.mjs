// Expected SVG geometry, generated once and committed under testdata/svg:
// - path_oracle.tsv: for valid path data, the total length and the points at 0, ¼, ½, ¾ and the
//   whole length from npm svg-path-properties, and the commands with their absolute end points
//   from npm svg-path-parser (arc-free data, where each command is one outline verb);
// - chromium_oracle.tsv: getCTM of transformed groups inside svg viewports, and getBBox and
//   getTotalLength of text-free shapes, from headless Chromium.
// Run: npm install --prefix /tmp/svgpeer svg-path-parser svg-path-properties puppeteer-core
//      NODE_PATH=/tmp/svgpeer/node_modules node tools/gen/svg_oracle/generate.mjs
import fs from 'fs';
import path from 'path';
import { createRequire } from 'module';
const require = createRequire(import.meta.url);
const { svgPathProperties } = require('svg-path-properties');
const { parseSVG, makeAbsolute } = require('svg-path-parser');
const puppeteer = require('puppeteer-core');

const out = path.join(path.dirname(new URL(import.meta.url).pathname), '../../../testdata/svg');
const fmt = (v) => Number(v.toPrecision(9)).toString();

// Path data: hand-written cases and a seeded mix.
let seed = 7;
const rnd = () => {
  seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
  return ((seed >>> 8) % 2000) / 10 - 50;
};
const paths = [
  'M0 0 L3 4', 'M10 10 20 20', 'm10 10 20 20', 'M0 0 h10 v5 H2 V1 z', 'M1 1 C1 2 3 4 5 6 S9 9 10 10',
  'M0 0 Q5 5 10 0 T20 0', 'M0 0 q5 5 10 0 t10 0 t10 0', 'M0,0L5,5Z m1 1 l1 0', 'M-.5.5L1e1-1E+1',
  'M0 0 A10 10 0 0 1 20 0', 'M0 0 A10 10 0 1 1 0.1 0', 'M0 0 A10 10 0 0110 10', 'M0 0 A1 1 0 0 1 100 0',
  'M0 0 a20 10 30 1 0 40 40', 'M10 10 C20 0 40 40 50 10 Q70 -10 80 20 L80 80 Z',
];
for (let i = 0; i < 25; ++i) {
  let d = `M${fmt(rnd())} ${fmt(rnd())}`;
  for (let k = 0; k < 6; ++k) {
    const c = 'LlCcSsQqTtHhVv'[Math.abs(Math.floor(rnd())) % 14];
    const n = { L: 2, C: 6, S: 4, Q: 4, T: 2, H: 1, V: 1 }[c.toUpperCase()];
    d += ` ${c}` + Array.from({ length: n }, () => fmt(rnd())).join(' ');
  }
  paths.push(i % 5 === 4 ? d + ' Z' : d);
}
const lines = [];
for (const d of paths) {
  const p = new svgPathProperties(d);
  const total = p.getTotalLength();
  const pts = [0, 0.25, 0.5, 0.75, 1].map((f) => p.getPointAtLength(total * f));
  lines.push(['length', d, fmt(total), pts.map((q) => `${fmt(q.x)} ${fmt(q.y)}`).join(' ')].join('\t'));
  if (/[Aa]/.test(d)) continue;
  const cmds = makeAbsolute(parseSVG(d));
  lines.push(['parse', d, cmds.map((c) => c.code === 'Z' || c.code === 'z' ? 'Z'
      : `${c.code.toUpperCase()} ${fmt(c.x)} ${fmt(c.y)}`).join(';')].join('\t'));
}
fs.writeFileSync(path.join(out, 'path_oracle.tsv'),
                 '# kind\tpath data\texpected (npm svg-path-properties 1.x, svg-path-parser 1.1.0)\n' +
                 lines.join('\n') + '\n');

// Chromium.
const ctm = [
  ['width=200 height=100 viewBox="0 0 100 100"', 'translate(5,5) scale(2)'],
  ['width=200 height=100 viewBox="10 10 100 50" preserveAspectRatio="none"', 'rotate(30 10 10)'],
  ['width=200 height=100 viewBox="0 0 100 100" preserveAspectRatio="xMaxYMin slice"', 'skewX(20) translate(3)'],
  ['width=200 height=100 viewBox="0 0 50 100" preserveAspectRatio="xMinYMax meet"', 'matrix(1 2 3 4 5 6)'],
  ['width=300 height=150', 'rotate(45) scale(1.5 0.5)'],
  ['width=100 height=100 viewBox="-50 -50 100 100"', 'translate(5,5) foo(1) scale(2)'],
  ['width=120 height=80 viewBox="0 0 60 20" preserveAspectRatio="xMidYMid slice"', 'skewY(-15)'],
];
const shapes = [
  '<rect x="10" y="20" width="30" height="40" rx="5"/>',
  '<rect x="0" y="0" width="40" height="20" rx="30" ry="5"/>',
  '<circle cx="50" cy="40" r="25"/>',
  '<ellipse cx="30" cy="30" rx="20" ry="8"/>',
  '<line x1="1" y1="2" x2="31" y2="42"/>',
  '<polyline points="0,0 10,0 10,10 25,30"/>',
  '<polygon points="5,5 40,5 20,35"/>',
  ...paths.slice(0, 15).map((d) => `<path d="${d}"/>`),
];
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium-headless-shell',
  headless: 'shell', args: ['--no-sandbox', '--disable-gpu'],
});
const version = await browser.version();
const page = await browser.newPage();
const rows = [];
for (const [attrs, t] of ctm) {
  await page.setContent(`<body style="margin:0"><svg ${attrs}><g id=g transform="${t}"><rect width=1 height=1 /></g></svg></body>`);
  const m = await page.evaluate(() => { const m = document.getElementById('g').getCTM(); return [m.a, m.b, m.c, m.d, m.e, m.f]; });
  rows.push(['ctm', attrs, t, m.map(fmt).join(' ')].join('\t'));
}
for (const s of shapes) {
  await page.setContent(`<body style="margin:0"><svg width=300 height=300>${s}</svg></body>`);
  const r = await page.evaluate(() => {
    const e = document.querySelector('svg > *');
    const b = e.getBBox();
    return [b.x, b.y, b.width, b.height, e.getTotalLength()];
  });
  rows.push(['shape', s, r.map(fmt).join(' ')].join('\t'));
}
await browser.close();
fs.writeFileSync(path.join(out, 'chromium_oracle.tsv'),
                 `# kind\tinput\texpected (${version})\n` + rows.join('\n') + '\n');
