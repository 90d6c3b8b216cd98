#!/usr/bin/env node
// Generates testdata/pages/PAGE.parse5 for every page of testdata/pages: the tag elements of
// parse5's document in document order, one per line, with their attributes in parse5's order.
// Template contents are not walked (they belong to a separate fragment). The document tests
// compare the layout document's tag elements with these lists.
//
//   cd tools/gen/parse5_pages && npm install && node generate.mjs
//
// Line format: quoted strings separated by one space: the tag name, then per attribute its
// name (prefix:name for prefixed foreign attributes) and its value. A quoted string is UTF-8 in
// double quotes with \\ \" \n \t \r and \xNN (other control bytes) escaped.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parse } from "parse5";

const here = path.dirname(fileURLToPath(import.meta.url));
const pages = path.join(here, "..", "..", "..", "testdata", "pages");
const version = JSON.parse(
  fs.readFileSync(path.join(here, "node_modules", "parse5", "package.json"), "utf8")).version;

function quoted(s) {
  let out = '"';
  for (const b of Buffer.from(s, "utf8")) {
    if (b === 0x22) out += '\\"';
    else if (b === 0x5c) out += "\\\\";
    else if (b === 0x0a) out += "\\n";
    else if (b === 0x09) out += "\\t";
    else if (b === 0x0d) out += "\\r";
    else if (b < 0x20 || b === 0x7f) out += "\\x" + b.toString(16).padStart(2, "0");
    else out += String.fromCharCode(b);
  }
  return out + '"';
}

function elementLines(document) {
  const lines = [];
  // An explicit stack, children pushed in reverse: preorder, as the layout document numbers
  // its records.
  const stack = [...document.childNodes].reverse();
  while (stack.length) {
    const node = stack.pop();
    if (!node.tagName) continue;
    let line = quoted(node.tagName);
    for (const a of node.attrs)
      line += " " + quoted((a.prefix ? a.prefix + ":" : "") + a.name) + " " + quoted(a.value);
    lines.push(line);
    for (let i = node.childNodes.length - 1; i >= 0; i--) stack.push(node.childNodes[i]);
  }
  return lines;
}

for (const name of fs.readdirSync(pages).filter((f) => f.endsWith(".html")).sort()) {
  const text = fs.readFileSync(path.join(pages, name), "utf8");
  // The tree builder runs with scripting disabled, as the engine's parser does.
  const lines = elementLines(parse(text, { scriptingEnabled: false }));
  const head = `# parse5 ${version}: tag elements of ${name} in document order\n`;
  // Lines are byte strings (quoted() escaped by bytes), written back as latin1 to keep them.
  fs.writeFileSync(path.join(pages, name + ".parse5"),
                   Buffer.from(head + lines.join("\n") + "\n", "latin1"));
  console.log(`${name}: ${lines.length} elements`);
}
