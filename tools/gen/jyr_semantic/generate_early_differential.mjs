// Generates the early-error differential corpus once: every early-error construct (labels and
// jumps, strict names and literals, super, new.target, private names, redeclarations, await and
// yield as names) placed in every context that changes its verdict (loops, labels, functions,
// arrows, object and class methods, constructors with and without extends, fields, static blocks,
// generators and async functions), as a sloppy script, a strict script and a module. Each program
// is compiled (never run) by node's own engine to record whether it is accepted: scripts through
// vm.Script, modules through vm.SourceTextModule. Writes testdata/jyr/semantic/early_differential.txt,
// one program per line: "<mode> <accept|reject> <source>".
//
//   node --experimental-vm-modules tools/gen/jyr_semantic/generate_early_differential.mjs
import { writeFileSync } from 'node:fs';
import vm from 'node:vm';

const constructs = [
  'break;', 'continue;', 'break L;', 'continue L;', 'L: ;', 'L: { break L; }', 'M: while (1) { continue M; }',
  'var eval;', 'eval = 1;', 'arguments++;', '[arguments] = [];', 'var static;', 'var let;', 'let [let] = [];',
  'delete x;', 'with (o) {}', '010;', "'\\07';", "'\\9';", 'function f(eval) {}', 'x = arguments;',
  'super.x;', 'super();', '() => super.x;', 'new.target;', '() => new.target;', 'import.meta;',
  'this.#x;', '#x in o;', 'this.#y;',
  'let a; var a;', 'function a() {} let a;', '{ function a() {} function a() {} }', 'class a {} var a;',
  '{ function a() {} async function a() {} }', 'function a() {} function a() {}',
  'var await;', 'await;', 'var yield;', 'yield;',
  'if (1) function h() {}', 'while (0) function h() {}', 'L: function h() {}',
  'for (var i = 0 in o);', 'for (let i of o, p);', 'switch (0) { default: default: }',
  '({ __proto__: 1, __proto__: 2 });', 'using u = null;', 'label: label: ;',
];

const contexts = [
  (x) => x,
  (x) => `while (1) { ${x} }`,
  (x) => `L: while (1) { ${x} }`,
  (x) => `L: { ${x} }`,
  (x) => `switch (0) { case 0: ${x} }`,
  (x) => `function f() { ${x} }`,
  (x) => `() => { ${x} };`,
  (x) => `function* g() { ${x} }`,
  (x) => `async function f() { ${x} }`,
  (x) => `({ m() { ${x} } });`,
  (x) => `({ m: function () { ${x} } });`,
  (x) => `class C extends B { constructor() { ${x} } }`,
  (x) => `class C { constructor() { ${x} } }`,
  (x) => `class C { #x; m() { ${x} } }`,
  (x) => `class C { #x; static { ${x} } }`,
  (x) => `class C { #x; y = () => { ${x} }; }`,
  (x) => `L: while (1) { (function () { ${x} }); }`,
];

function accepted(mode, source) {
  try {
    if (mode === 'module') {
      new vm.SourceTextModule(source);
    } else {
      new vm.Script(source);
    }
    return true;
  } catch (e) {
    if (e instanceof SyntaxError) return false;
    throw e;
  }
}

const lines = [];
for (const mode of ['sloppy', 'strict', 'module']) {
  for (const construct of constructs) {
    for (const context of contexts) {
      const body = context(construct);
      const source = mode === 'strict' ? `'use strict'; ${body}` : body;
      lines.push(`${mode} ${accepted(mode, source) ? 'accept' : 'reject'} ${source}`);
    }
  }
}
const out = new URL('../../../testdata/jyr/semantic/early_differential.txt', import.meta.url);
writeFileSync(out, lines.join('\n') + '\n');
console.log(`${lines.length} programs written`);
