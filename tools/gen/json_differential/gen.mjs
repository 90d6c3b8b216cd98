// Writes testdata/vemla/json_differential.jsonl: generated JSON.stringify / JSON.parse programs
// and DataView programs with node 20's answers, one JSON line a case: {"src": <expression>,
// "node": <its String value, or "error:" and the error's name>}. A seeded generator, so the
// file is the same on every run:  node tools/gen/json_differential/gen.mjs > testdata/vemla/json_differential.jsonl
let seed = 0x5eed1234;
function rnd(n) {
  // xorshift32
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed % n;
}
const pick = (a) => a[rnd(a.length)];

const numbers = ['-0', '0', '1e21', '1e-7', '0.1', '-5', '4294967295', '9007199254740993', 'NaN', 'Infinity',
                 '-Infinity', '5e-324', '1.7976931348623157e308', '123.456', '-1e21'];
const strings = ['""', '"b"', '"\\ud800"', '"\\udc00x"', '"\\ud83d\\ude00"', '"\\u2028"', '"\\u001f"', '"\\""',
                 '"\\\\"', '"é"', '"a\\nb"', '"\\u007f"'];
const keys = ['b', '-5', '4294967295', '1', '0', '01', '__proto__', 'toJSON', '\\ud800', 'a b', ''];

function value(depth) {
  const r = rnd(depth > 3 ? 4 : 9);
  switch (r) {
    case 0: return pick(numbers);
    case 1: return pick(strings);
    case 2: return pick(['true', 'false', 'null', 'undefined']);
    case 3: return pick(['(function () {})', 'Symbol()', 'new Number(3)', 'new String("s")', 'new Boolean(false)']);
    case 4: case 5: {
      const n = rnd(4);
      const items = [];
      for (let i = 0; i < n; i++) items.push(value(depth + 1));
      return '[' + items.join(', ') + ']';
    }
    case 6: return '{toJSON: function (k) { return ' + pick(['k', 'k + "!"', '[k]', 'undefined', '1n']) + '; }}';
    default: {
      const n = rnd(4);
      const items = [];
      for (let i = 0; i < n; i++) items.push(JSON.stringify(pick(keys)).replace('\\\\ud800', '\\ud800') + ': ' + value(depth + 1));
      return '{' + items.join(', ') + '}';
    }
  }
}

function replacer() {
  return pick(['undefined', 'null', '["b", "1", 1, "-5"]', '["4294967295", "a b"]',
               'function (k, v) { return typeof v === "number" ? v + 1 : v; }',
               'function (k, v) { return k === "b" ? undefined : v; }', '[]']);
}
function gap() { return pick(['undefined', '2', '12', '-1', '"\\t"', '"--"', '"abcdefghijkl"', 'new Number(3)', '"\\ud800"']); }

function answer(src) {
  try {
    return String((0, eval)(src));
  } catch (e) {
    return 'error:' + e.name;
  }
}

const out = [];
for (let i = 0; i < 10000; i++) {
  const v = value(0);
  const src = rnd(2) === 0 ? 'JSON.stringify(' + v + ', ' + replacer() + ', ' + gap() + ')'
                           : 'JSON.stringify(JSON.parse(JSON.stringify(' + v + ')))';
  out.push({ src, node: answer(src) });
}

// DataView: every method, both byte orders, random offsets and values, NaN payloads and 2^63 edges.
const kinds = [['Int8', 1], ['Uint8', 1], ['Int16', 2], ['Uint16', 2], ['Int32', 4], ['Uint32', 4],
               ['Float32', 4], ['Float64', 8], ['BigInt64', 8], ['BigUint64', 8]];
const numberValues = ['0', '-0', '1', '-1', '255', '256', '-129', '65535', '2147483648', '-2147483649', '4294967296',
                      '0.5', '-1.5', '1 / 3', 'NaN', 'Infinity', '-Infinity', '3.4028235677973366e38', '1e-45',
                      '2 ** 53', '{valueOf() { return 7; }}', '"12"', 'true', 'null', 'undefined'];
const bigValues = ['0n', '-1n', '2n ** 63n', '-(2n ** 63n)', '2n ** 63n - 1n', '2n ** 64n', '2n ** 64n + 5n',
                   '-(2n ** 64n)', '12345678901234567890n', 'true', '"7"'];
for (let i = 0; i < 2000; i++) {
  const [name, size] = pick(kinds);
  const big = name.startsWith('Big');
  const offset = rnd(12) - 1;
  const little = pick(['', ', true', ', false', ', 1', ', ""']);
  const val = big ? pick(bigValues) : pick(numberValues);
  const raw = rnd(3) === 0 ? 'v.setUint32(0, 0x7ff' + rnd(16).toString(16) + '0000); v.setUint32(4, ' + rnd(1 << 30) + '); ' : '';
  const src = '(function () { var v = new DataView(new ArrayBuffer(16)); ' + raw + 'var r = []; ' +
              'r.push(String(v.get' + name + '(0' + little + '))); ' +
              'v.set' + name + '(' + offset + ', ' + val + little + '); ' +
              'for (var i = 0; i < 16; i++) r.push(v.getUint8(i)); ' +
              'r.push(String(v.get' + name + '(' + (offset < 0 ? 0 : offset) + little + '))); return r.join(); })()';
  out.push({ src, node: answer(src) });
  void size;
}
for (const c of out) process.stdout.write(JSON.stringify(c) + '\n');
