// Writes intrinsics_node20.txt: the own keys, attributes, function names and lengths of the
// intrinsics a fresh realm fills, as node 20 has them, in the layout of the engine's intrinsics
// dump (values left out). Run once with node 20 and commit the output:
//   node testdata/vemla/gen_intrinsics.js > testdata/vemla/intrinsics_node20.txt
'use strict';

const proto = Object.getPrototypeOf;
const generatorFunction = proto(function* () {});
const asyncGeneratorFunction = proto(async function* () {});
const asyncFunction = proto(async function () {});
const iteratorPrototype = proto(proto([][Symbol.iterator]()));
const typedArray = proto(Int8Array);

// The engine's dump names, in its order, with the object each names here.
const objects = [
  ['Object.prototype', Object.prototype],
  ['Boolean.prototype', Boolean.prototype],
  ['Symbol.prototype', Symbol.prototype],
  ['Error.prototype', Error.prototype],
  ['EvalError.prototype', EvalError.prototype],
  ['RangeError.prototype', RangeError.prototype],
  ['ReferenceError.prototype', ReferenceError.prototype],
  ['SyntaxError.prototype', SyntaxError.prototype],
  ['TypeError.prototype', TypeError.prototype],
  ['URIError.prototype', URIError.prototype],
  ['AggregateError.prototype', AggregateError.prototype],
  ['Number.prototype', Number.prototype],
  ['BigInt.prototype', BigInt.prototype],
  ['%StringIteratorPrototype%', proto(''[Symbol.iterator]())],
  ['RegExp.prototype', RegExp.prototype],
  ['%RegExpStringIteratorPrototype%', proto(/a/[Symbol.matchAll](''))],
  ['%ArrayIteratorPrototype%', proto([][Symbol.iterator]())],
  ...['Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array',
      'BigInt64Array', 'BigUint64Array', 'Float32Array', 'Float64Array'].map((n) => [n + '.prototype', globalThis[n].prototype]),
  ['Map.prototype', Map.prototype],
  ['%MapIteratorPrototype%', proto(new Map()[Symbol.iterator]())],
  ['Set.prototype', Set.prototype],
  ['%SetIteratorPrototype%', proto(new Set()[Symbol.iterator]())],
  ['WeakMap.prototype', WeakMap.prototype],
  ['WeakSet.prototype', WeakSet.prototype],
  ['ArrayBuffer.prototype', ArrayBuffer.prototype],
  ['DataView.prototype', DataView.prototype],
  ['JSON', JSON],
  ['WeakRef.prototype', WeakRef.prototype],
  ['FinalizationRegistry.prototype', FinalizationRegistry.prototype],
  ['Iterator.prototype', iteratorPrototype],
  ['%AsyncIteratorPrototype%', proto(proto(async function* () {}.prototype))],
  ['Promise.prototype', Promise.prototype],
  ['GeneratorFunction.prototype', generatorFunction],
  ['AsyncGeneratorFunction.prototype', asyncGeneratorFunction],
  ['%GeneratorPrototype%', generatorFunction.prototype],
  ['%AsyncGeneratorPrototype%', asyncGeneratorFunction.prototype],
  ['AsyncFunction.prototype', asyncFunction],
  ['Reflect', Reflect],
  ['Math', Math],
  ['Date.prototype', Date.prototype],
  ['String.prototype', String.prototype],
  ['Array.prototype', Array.prototype],
  ['%TypedArray.prototype%', typedArray.prototype],
  // The constructors, in slot order.
  ['Object', Object], ['Function', Function], ['Function.prototype', Function.prototype], ['Boolean', Boolean],
  ['Symbol', Symbol], ['Error', Error], ['Number', Number], ['BigInt', BigInt], ['Date', Date], ['String', String],
  ['RegExp', RegExp], ['Array', Array], ['TypedArray', typedArray],
  ...['Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array',
      'BigInt64Array', 'BigUint64Array', 'Float32Array', 'Float64Array', 'Map', 'Set', 'WeakMap', 'WeakSet',
      'ArrayBuffer', 'DataView', 'WeakRef', 'FinalizationRegistry'].map((n) => [n, globalThis[n]]),
  ['Iterator', globalThis.Iterator],
  ['Promise', Promise],
  ['GeneratorFunction', generatorFunction.constructor],
  ['AsyncGeneratorFunction', asyncGeneratorFunction.constructor],
  ['AsyncFunction', asyncFunction.constructor],
  ['Proxy', Proxy],
  ['AggregateError', AggregateError], ['EvalError', EvalError], ['RangeError', RangeError],
  ['ReferenceError', ReferenceError], ['SyntaxError', SyntaxError], ['TypeError', TypeError], ['URIError', URIError],
];

function keyText(k) {
  return typeof k === 'symbol' ? `Symbol("${k.description}")` : k;
}

function functionText(f, prefix) {
  if (typeof f !== 'function') return '';
  return ` ${prefix}name="${f.name}" length=${f.length}`;
}

let out = '';
for (const [name, object] of objects) {
  out += name + '\n';
  if (object === undefined) continue;  // absent in this version
  for (const k of Reflect.ownKeys(object)) {
    const d = Object.getOwnPropertyDescriptor(object, k);
    out += '  ' + keyText(k) + ' ';
    if ('get' in d) out += 'accessor ';
    else out += d.writable ? 'w' : '-';
    out += d.enumerable ? 'e' : '-';
    out += d.configurable ? 'c' : '-';
    if ('value' in d) out += functionText(d.value, '');
    else out += functionText(d.get, 'get:') + functionText(d.set, 'set:');
    out += '\n';
  }
}
out += 'global functions\n';
for (const n of ['eval', 'isFinite', 'isNaN', 'parseFloat', 'parseInt', 'decodeURI', 'decodeURIComponent', 'encodeURI',
                 'encodeURIComponent', 'escape', 'unescape']) {
  out += `  name="${globalThis[n].name}" length=${globalThis[n].length}\n`;
}
process.stdout.write(out);
