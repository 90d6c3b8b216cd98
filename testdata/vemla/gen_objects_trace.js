// Records 20,000 random Reflect calls over plain objects and their results, for the object
// model's replay test. Run once with node 20:
//   node testdata/vemla/gen_objects_trace.js > testdata/vemla/objects_trace.txt
//
// Every line is one call: OP ARGUMENTS -> RESULT. Objects are o0..o11 (made with a null
// prototype), keys k0..k15 (an index into KEYS), values iN (an integer) or u (undefined),
// getters g0..g3 (reading one answers GN) and setters s0..s3 (they do nothing). Descriptors list
// their fields as v=VALUE,w=0|1,e=0|1,c=0|1,g=GETTER|u,s=SETTER|u, or "-" for none.
'use strict';

let seed = 0x12345678;
function random() {
  // xorshift32
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed / 4294967296;
}
const pick = (n) => Math.floor(random() * n);

const symbols = [Symbol('one'), Symbol('two')];
const KEYS = ['a', 'b', 'c', 'longer_key_name', '0', '1', '2', '10', '4294967294', '4294967295', '-1',
              '9007199254740991', symbols[0], symbols[1], 'x', 'yy'];
const objects = [];
for (let i = 0; i < 12; i++) objects.push(Object.create(null));
const getters = [0, 1, 2, 3].map((n) => function () { return 'G' + n; });
const setters = [0, 1, 2, 3].map(() => function () {});

function valueName(v) {
  if (v === undefined) return 'u';
  if (typeof v === 'number') return 'i' + v;
  if (typeof v === 'string') return v;  // a getter's answer
  const g = getters.indexOf(v);
  if (g >= 0) return 'g' + g;
  const s = setters.indexOf(v);
  if (s >= 0) return 's' + s;
  const o = objects.indexOf(v);
  if (o >= 0) return 'o' + o;
  if (v === null) return 'null';
  throw new Error('unexpected value');
}
function keyName(k) {
  const i = KEYS.indexOf(typeof k === 'symbol' ? k : String(k));
  if (i < 0) throw new Error('unexpected key ' + String(k));
  return 'k' + i;
}
function descriptorName(d) {
  if (d === undefined) return '-';
  const parts = [];
  if ('value' in d) parts.push('v=' + valueName(d.value));
  if ('writable' in d) parts.push('w=' + (d.writable ? 1 : 0));
  if ('get' in d) parts.push('g=' + valueName(d.get));
  if ('set' in d) parts.push('s=' + valueName(d.set));
  if ('enumerable' in d) parts.push('e=' + (d.enumerable ? 1 : 0));
  if ('configurable' in d) parts.push('c=' + (d.configurable ? 1 : 0));
  return parts.length ? parts.join(',') : '-';
}
function randomValue() { return pick(8) === 0 ? undefined : pick(100); }
function randomDescriptor() {
  const d = {};
  const bit = () => pick(2) === 1;
  switch (pick(4)) {
    case 0:
    case 1:
      if (bit()) d.value = randomValue();
      if (bit()) d.writable = bit();
      break;
    case 2:
      if (bit()) d.get = pick(5) === 0 ? undefined : getters[pick(4)];
      if (bit()) d.set = pick(5) === 0 ? undefined : setters[pick(4)];
      break;
    default: break;  // generic
  }
  if (pick(3) > 0) d.enumerable = bit();
  if (pick(3) > 0) d.configurable = pick(4) > 0;
  return d;
}

const lines = [];
for (let step = 0; step < 20000; step++) {
  const oi = pick(objects.length);
  const o = objects[oi];
  const ki = pick(KEYS.length);
  const k = KEYS[ki];
  const O = 'o' + oi, K = 'k' + ki;
  switch (pick(12)) {
    case 0:
    case 1: {
      const d = randomDescriptor();
      lines.push(`define ${O} ${K} ${descriptorName(d)} -> ${Reflect.defineProperty(o, k, d)}`);
      break;
    }
    case 2:
    case 3: {
      const ri = pick(4) === 0 ? pick(objects.length) : oi;
      lines.push(`get ${O} ${K} o${ri} -> ${valueName(Reflect.get(o, k, objects[ri]))}`);
      break;
    }
    case 4:
    case 5: {
      const ri = pick(4) === 0 ? pick(objects.length) : oi;
      const v = randomValue();
      lines.push(`set ${O} ${K} ${valueName(v)} o${ri} -> ${Reflect.set(o, k, v, objects[ri])}`);
      break;
    }
    case 6: lines.push(`has ${O} ${K} -> ${Reflect.has(o, k)}`); break;
    case 7: lines.push(`delete ${O} ${K} -> ${Reflect.deleteProperty(o, k)}`); break;
    case 8: lines.push(`keys ${O} -> [${Reflect.ownKeys(o).map(keyName).join(',')}]`); break;
    case 9: lines.push(`own ${O} ${K} -> ${descriptorName(Reflect.getOwnPropertyDescriptor(o, k))}`); break;
    case 10: {
      const p = pick(objects.length + 1) - 1;
      const target = p < 0 ? null : objects[p];
      lines.push(`proto ${O} ${p < 0 ? 'null' : 'o' + p} -> ${Reflect.setPrototypeOf(o, target)}`);
      lines.push(`getproto ${O} -> ${valueName(Reflect.getPrototypeOf(o))}`);
      break;
    }
    default:
      if (pick(16) === 0) {
        lines.push(`seal ${O} -> ${Reflect.preventExtensions(o)}`);
      } else {
        lines.push(`extensible ${O} -> ${Reflect.isExtensible(o)}`);
      }
      break;
  }
}
process.stdout.write(lines.join('\n') + '\n');
