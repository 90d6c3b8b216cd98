// Generates the semantic differential corpus once: small programs that mix var, let, const,
// function, class, import, parameters and catch in nested blocks, as sloppy scripts, strict scripts
// and modules, each compiled (never run) by node's own engine to record whether it is accepted.
// Scripts compile through vm.Script (the script goal, as `node --check` would read a script);
// modules through vm.SourceTextModule. Writes testdata/jyr/semantic/differential.txt, one program
// per line: "<mode> <accept|reject> <source>".
//
//   node --experimental-vm-modules tools/gen/jyr_semantic/generate_differential.mjs
import { writeFileSync } from 'node:fs';
import vm from 'node:vm';

let seed = 0x5eed1234;
function random(n) {
  // xorshift32: a fixed sequence, so the corpus is the same on every run.
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed % n;
}
const names = ['a', 'b'];
const name = () => names[random(names.length)];

function statement(depth, mode, top) {
  const n = name();
  const leaf = [
    () => `var ${n};`,
    () => `let ${n};`,
    () => `const ${n} = 1;`,
    () => `function ${n}() {}`,
    () => `class ${n} {}`,
    () => `${n} = 1;`,
    () => `async function ${n}() {}`,
  ];
  const nested = [
    () => `{ ${block(depth + 1, mode)} }`,
    () => `try {} catch (${n}) { ${block(depth + 1, mode)} }`,
    () => `try {} catch ([${n}]) { ${block(depth + 1, mode)} }`,
    () => `function g(${n}, ${name()}) { ${block(depth + 1, mode)} }`,
    () => `function g(${n} = 1) { ${block(depth + 1, mode)} }`,
    () => `(${n}) => { ${block(depth + 1, mode)} };`,
    () => `for (let ${n} = 0; ; ) { ${block(depth + 1, mode)} break; }`,
    () => `switch (0) { case 0: ${block(depth + 1, mode)} }`,
    () => `if (1) function ${n}() {}`,
  ];
  const module = [() => `import ${n} from 'm';`, () => `import { x as ${n} } from 'm';`, () => `export var ${n};`,
                  () => `export function ${n}() {}`];
  let choices = leaf;
  if (depth < 3) choices = choices.concat(nested);
  if (top && mode === 'module') choices = choices.concat(module);
  return choices[random(choices.length)]();
}

function block(depth, mode, top = false) {
  const count = 1 + random(3);
  const out = [];
  for (let i = 0; i < count; i++) out.push(statement(depth, mode, top));
  return out.join(' ');
}

async function accepted(mode, source) {
  try {
    if (mode === 'module') {
      new vm.SourceTextModule(source);
    } else {
      new vm.Script(mode === 'strict' ? `'use strict'; ${source}` : source);
    }
    return true;
  } catch (e) {
    if (e instanceof SyntaxError) return false;
    throw e;
  }
}

const lines = [];
const seen = new Set();
for (const mode of ['sloppy', 'strict', 'module']) {
  let made = 0;
  while (made < 250) {
    const source = block(0, mode, true);
    if (seen.has(mode + source)) continue;
    seen.add(mode + source);
    const text = mode === 'strict' ? `'use strict'; ${source}` : source;
    lines.push(`${mode} ${(await accepted(mode, source)) ? 'accept' : 'reject'} ${text}`);
    made++;
  }
}
const out = new URL('../../../testdata/jyr/semantic/differential.txt', import.meta.url);
writeFileSync(out, lines.join('\n') + '\n');
console.log(`${lines.length} programs written`);
