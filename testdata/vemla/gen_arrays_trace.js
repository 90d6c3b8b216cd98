// Records random Reflect defines, sets and deletes on arrays ("length" included) and the state
// they leave, for the array replay test. Run once with node 20:
//   node testdata/vemla/gen_arrays_trace.js > testdata/vemla/arrays_trace.txt
//
// Every line is one call: OP ARGUMENTS -> RESULT. Arrays are a0..a5 (made as []), keys k0..k10
// (an index into KEYS), values and "length" values are numbers written as they are.
// Descriptors list their fields as v=VALUE,w=0|1,e=0|1,c=0|1, or "-" for none. `keys` answers
// Reflect.ownKeys joined by "|", `own` the complete descriptor of a key.
'use strict';

let seed = 0x2468ace1;
function random() {
  // xorshift32
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed / 4294967296;
}
const pick = (n) => Math.floor(random() * n);

const KEYS = ['0', '1', '2', '3', '5', '10', '100', 'length', 'x', '4294967295', '-1'];
const LENGTHS = ['0', '1', '2', '3', '5', '11', '101', '1.5', '-1', '4294967296'];
const arrays = [];
for (let i = 0; i < 6; i++) arrays.push([]);

function descText(d) {
  if (d === undefined) return '-';
  const parts = [];
  if ('value' in d) parts.push('v=' + String(d.value));
  if ('writable' in d) parts.push('w=' + (d.writable ? 1 : 0));
  if ('enumerable' in d) parts.push('e=' + (d.enumerable ? 1 : 0));
  if ('configurable' in d) parts.push('c=' + (d.configurable ? 1 : 0));
  return parts.length ? parts.join(',') : '-';
}

function randomDesc(isLength) {
  const d = {};
  if (random() < 0.7) d.value = isLength ? Number(LENGTHS[pick(LENGTHS.length)]) : pick(10);
  if (random() < 0.4) d.writable = random() < 0.6;
  if (random() < 0.3) d.enumerable = random() < 0.6;
  if (random() < 0.3) d.configurable = random() < 0.6;
  return d;
}

function run(f) {
  try {
    return String(f());
  } catch (e) {
    return e.constructor.name;
  }
}

const lines = [];
for (let n = 0; n < 20000; n++) {
  const ai = pick(arrays.length);
  const a = arrays[ai];
  const ki = pick(KEYS.length);
  const key = KEYS[ki];
  const r = random();
  if (r < 0.35) {
    const d = randomDesc(key === 'length');
    lines.push(`define a${ai} k${ki} ${descText(d)} -> ${run(() => Reflect.defineProperty(a, key, d))}`);
  } else if (r < 0.65) {
    const v = key === 'length' ? Number(LENGTHS[pick(LENGTHS.length)]) : pick(10);
    lines.push(`set a${ai} k${ki} ${v} -> ${run(() => Reflect.set(a, key, v))}`);
  } else if (r < 0.8) {
    lines.push(`delete a${ai} k${ki} -> ${run(() => Reflect.deleteProperty(a, key))}`);
  } else if (r < 0.81) {
    lines.push(`prevent a${ai} -> ${run(() => Reflect.preventExtensions(a))}`);
  } else if (r < 0.9) {
    lines.push(`own a${ai} k${ki} -> ${descText(Reflect.getOwnPropertyDescriptor(a, key))}`);
  } else {
    lines.push(`keys a${ai} -> ${Reflect.ownKeys(a).join('|')}`);
  }
  // Start afresh now and then, so the arrays do not all end read-only.
  if (pick(400) === 0) {
    arrays[ai] = [];
    lines.push(`reset a${ai}`);
  }
}
process.stdout.write(lines.join('\n') + '\n');
