#!/usr/bin/env node
// Records how Debian chromium-headless-shell parses shadow document serialisations: reads
// testdata/shadow/oracle_pages.json (an array of HTML texts, written by the shadow round-trip
// test with ZW_SHADOW_ORACLE_PAGES set), parses each with DOMParser and writes, in place, an array
// of {"html", "tree"} where "tree" is the body's subtree in the test's dump format (one line per
// node, one space of indent per level: "<name attr=value ...>" or "#text", adjacent texts merged).
// Run once by a developer; the file is committed and the test compares vellum's trees with it.
//
//   apt-get install chromium-headless-shell
//   cd <scratch dir> && npm install puppeteer-core && cp <repo>/tools/oracle/shadow_trees.mjs .
//   ZW_SHADOW_ORACLE_PAGES=<repo>/testdata/shadow/oracle_pages.json \
//     <build>/src/shadow/zwidget_shadow_test --gtest_filter=ShadowRoundTrip.WritesOraclePages
//   node shadow_trees.mjs <repo>
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const repo = path.resolve(process.argv[2] ?? ".");
const file = path.join(repo, "testdata", "shadow", "oracle_pages.json");
const pages = JSON.parse(fs.readFileSync(file, "utf8")).map((p) => (typeof p === "string" ? p : p.html));

function dumpBody(html) {
  const doc = new DOMParser().parseFromString(html, "text/html");
  const lines = [];
  function walk(node, depth) {
    let text = null;
    const flush = () => {
      if (text !== null) lines.push(" ".repeat(depth) + "#" + text);
      text = null;
    };
    for (const child of node.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) {
        text = (text ?? "") + child.data;
        continue;
      }
      if (child.nodeType !== Node.ELEMENT_NODE) continue;
      flush();
      let head = "<" + child.localName;
      for (const a of child.attributes) head += " " + a.name + "=" + a.value;
      lines.push(" ".repeat(depth) + head + ">");
      if (child.localName === "style") {
        lines.push(" ".repeat(depth + 1) + "#(css)");
      } else {
        walk(child, depth + 1);
      }
    }
    flush();
  }
  walk(doc.body, 0);
  return lines.join("\n") + (lines.length ? "\n" : "");
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium-headless-shell",
  headless: "shell",
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
await page.goto("about:blank");
const out = [];
for (const html of pages) out.push({ html, tree: await page.evaluate(dumpBody, html) });
await browser.close();
fs.writeFileSync(file, JSON.stringify(out, null, 0) + "\n");
console.log(`${out.length} pages`);
