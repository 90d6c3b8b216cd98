// Regenerates abstract_ops.txt from node's own operators: `node gen_abstract_ops.js` in this
// folder (node 20). Each line is one operation on named values and its result:
//   <op> <x> -> <result>          ToNumber, ToString, ToBoolean, ToPrimitive:<hint>, ToPropertyKey,
//                                 ToInt32, ToUint32, ToUint8Clamp, ToBigInt
//   <op> <x> <y> -> <result>      == === < > <= >= + SameValue SameValueZero
// Values: undefined null true false num:<String(x) or -0> str:<JSON text> big:<decimal>
// sym:<description> obj:<name>; a thrown error is "throws:<constructor name>". The objects have no
// prototype, so only their own methods (listed in kObjects, mirrored by the C++ side) run.
'use strict';
const fs = require('fs');

const symA = Symbol('a');
const symB = Symbol('b');
function bare(props) { return Object.assign(Object.create(null), props); }
const kObjects = {
  valueOf1: bare({ valueOf() { return 1; } }),
  toStringAbc: bare({ toString() { return 'abc'; } }),
  toStringNum: bare({ toString() { return '12'; } }),
  toPrimHint: bare({ [Symbol.toPrimitive](hint) { return hint; } }),
  toPrim42: bare({ [Symbol.toPrimitive]() { return 42; } }),
  toPrimObj: bare({ [Symbol.toPrimitive]() { return bare({}); } }),
  toPrimNotFn: bare({ [Symbol.toPrimitive]: 5 }),
  valueOfThrows: bare({ valueOf() { throw new RangeError('boom'); } }),
  valueOfObj: bare({ valueOf() { return bare({}); }, toString() { return '7'; } }),
  valueOfBig: bare({ valueOf() { return 5n; } }),
  valueOfSym: bare({ valueOf() { return symA; } }),
  nullProto: bare({}),
};

const values = [
  ['undefined', undefined], ['null', null], ['true', true], ['false', false],
  ...[0, -0, NaN, Infinity, -Infinity, 1, -1, 1.5, 0.1, 2 ** 53, 2 ** 53 + 2, 1e21, -(2 ** 31), 2 ** 32, 255.5, 256]
      .map((x) => [num(x), x]),
  ...['', ' ', '0', '-0', '1', '  12  ', '0x10', '0b101', '0o17', '1e3', 'abc', 'Infinity', '-Infinity', '1n',
      '12345678', 'abcdefgh', '\ud800', '\u{1f600}', '\ue000', '9007199254740993', '10', '9', '-5']
      .map((s) => ['str:' + JSON.stringify(s), s]),
  ...[0n, 1n, -1n, 16n, 9007199254740993n, -(2n ** 55n), 2n ** 55n - 1n, 2n ** 55n, 2n ** 64n].map((b) => ['big:' + b, b]),
  ['sym:a', symA], ['sym:b', symB],
  ...Object.entries(kObjects).map(([name, o]) => ['obj:' + name, o]),
];

function num(x) { return 'num:' + (Object.is(x, -0) ? '-0' : String(x)); }
function show(v) {
  switch (typeof v) {
    case 'undefined': return 'undefined';
    case 'boolean': return String(v);
    case 'number': return num(v);
    case 'string': return 'str:' + JSON.stringify(v);
    case 'bigint': return 'big:' + v;
    case 'symbol': return 'sym:' + v.description;
    default:
      if (v === null) return 'null';
      for (const [name, o] of Object.entries(kObjects)) if (o === v) return 'obj:' + name;
      return 'obj:?';
  }
}
function run(f) {
  try { return show(f()); } catch (e) { return 'throws:' + e.constructor.name; }
}

// ToPrimitive(input, hint), step by step as the language defines it (node runs the methods).
function toPrimitive(x, hint) {
  if (x === null || (typeof x !== 'object' && typeof x !== 'function')) return x;
  const exotic = x[Symbol.toPrimitive];
  if (exotic !== undefined && exotic !== null) {
    if (typeof exotic !== 'function') throw new TypeError('not a function');
    const r = exotic.call(x, hint);
    if (r !== null && (typeof r === 'object' || typeof r === 'function')) throw new TypeError('object');
    return r;
  }
  for (const name of hint === 'string' ? ['toString', 'valueOf'] : ['valueOf', 'toString']) {
    const m = x[name];
    if (typeof m === 'function') {
      const r = m.call(x);
      if (r === null || (typeof r !== 'object' && typeof r !== 'function')) return r;
    }
  }
  throw new TypeError('Could not convert to primitive');
}

const unary = {
  ToNumber: (x) => +x,
  ToString: (x) => `${x}`,
  ToBoolean: (x) => !!x,
  'ToPrimitive:default': (x) => toPrimitive(x, 'default'),
  'ToPrimitive:string': (x) => toPrimitive(x, 'string'),
  'ToPrimitive:number': (x) => toPrimitive(x, 'number'),
  ToPropertyKey: (x) => { const o = {}; o[x] = 0; return Reflect.ownKeys(o)[0]; },
  ToInt32: (x) => x | 0,
  ToUint32: (x) => x >>> 0,
  ToUint8Clamp: (x) => new Uint8ClampedArray([x])[0],
  ToBigInt: (x) => BigInt.asIntN(1024, x),
};
const binary = {
  '==': (x, y) => x == y,  // eslint-disable-line eqeqeq
  '===': (x, y) => x === y,
  '<': (x, y) => x < y,
  '>': (x, y) => x > y,
  '<=': (x, y) => x <= y,
  '>=': (x, y) => x >= y,
  '+': (x, y) => x + y,
  SameValue: (x, y) => Object.is(x, y),
  SameValueZero: (x, y) => [x].includes(y),
};

const lines = [];
for (const [op, f] of Object.entries(unary)) {
  for (const [name, x] of values) lines.push(`${op} ${name} -> ${run(() => f(x))}`);
}
for (const [op, f] of Object.entries(binary)) {
  for (const [nx, x] of values) {
    for (const [ny, y] of values) lines.push(`${op} ${nx} ${ny} -> ${run(() => f(x, y))}`);
  }
}
fs.writeFileSync('abstract_ops.txt', lines.join('\n') + '\n');
