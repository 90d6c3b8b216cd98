// The peer of the path-parsing benchmark: npm svg-path-parser (1.1.0) under node 20 on the same
// data as path_data.h. Run by hand with NODE_PATH pointing at an install under /tmp:
//   npm install --prefix /tmp/svgpeer svg-path-parser
//   NODE_PATH=/tmp/svgpeer/node_modules node bench/vellum_svg/path_parser_peer.mjs
import { createRequire } from 'module';
const require = createRequire(import.meta.url);
const { parseSVG } = require('svg-path-parser');

function benchPathData(bytes) {
  let seed = 12345;
  const next = () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed >>> 8) % 1000;
  };
  const num = () => {
    const v = next();
    return `${Math.floor(v / 10)}.${v % 10}`;
  };
  let s = 'M0 0';
  while (s.length < bytes) {
    switch (next() % 6) {
      case 0: s += ` L${num()} ${num()}`; break;
      case 1: s += ` l${num()},${num()}`; break;
      case 2: s += ` C${num()} ${num()} ${num()} ${num()} ${num()} ${num()}`; break;
      case 3: s += ` s${num()} ${num()} ${num()} ${num()}`; break;
      case 4: s += ` A${num()} ${num()} 0 0 1 ${num()} ${num()}`; break;
      default: s += ` q${num()} ${num()} ${num()} ${num()}`; break;
    }
  }
  return s;
}

const data = benchPathData(1 << 20);
let best = Infinity;
for (let i = 0; i < 7; ++i) {
  const t0 = process.hrtime.bigint();
  const cmds = parseSVG(data);
  const t1 = process.hrtime.bigint();
  if (!cmds.length) throw new Error('no commands');
  best = Math.min(best, Number(t1 - t0) / 1e9);
}
console.log(`svg-path-parser: ${data.length} bytes, best of 7 ${(best * 1e3).toFixed(1)} ms, ` +
            `${(data.length / best / 1e6).toFixed(2)} MB/s`);
