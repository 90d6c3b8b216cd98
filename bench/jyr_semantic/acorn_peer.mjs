// The peer of the semantic benchmark: acorn 8 (which tracks scopes for its own redeclaration
// errors) parses each library repeatedly; prints "NAME MB/s" (per CPU second) per library.
import { readFileSync } from 'node:fs';
import { parse } from 'acorn';

const root = process.argv[2];
const libraries = [
  ['jquery', 'testdata/jyr/jquery-3.7.1.js', 'script'],
  ['lodash', 'testdata/jyr/lodash-4.17.21.js', 'script'],
  ['underscore', 'testdata/jyr/underscore-1.13.6-esm.mjs', 'module'],
];
for (const [name, file, sourceType] of libraries) {
  const text = readFileSync(`${root}/${file}`, 'utf8');
  const bytes = Buffer.byteLength(text);
  for (let i = 0; i < 5; i++) parse(text, { ecmaVersion: 'latest', sourceType });
  // CPU time, as the C++ side measures it, so that a loaded machine affects both alike.
  let runs = 0;
  const start = process.cpuUsage();
  let elapsed = 0;
  while (elapsed < 1.0) {
    parse(text, { ecmaVersion: 'latest', sourceType });
    runs++;
    const used = process.cpuUsage(start);
    elapsed = (used.user + used.system) / 1e6;
  }
  console.log(`${name} ${((bytes * runs) / elapsed / 1e6).toFixed(2)}`);
}
