#!/usr/bin/env node
// Records, for generated declarations of every shorthand the style code expands, the longhand
// values that a browser's CSSOM reports (element.style.getPropertyValue of each longhand after
// setting the declaration as the element's style), and writes them as JSON. Run once with
// Debian's chromium-headless-shell; the output is committed and replayed by
// src/vellum/style/shorthands_oracle_test.cpp, which lists every deviation with its reason.
//
//   npm install && node generate.mjs OUT.json [BROWSER]
import fs from "node:fs";
import puppeteer from "puppeteer-core";

const usage = "usage: node generate.mjs OUT.json [BROWSER]";
const [out, browserPath = "/usr/bin/chromium-headless-shell"] = process.argv.slice(2);
if (out === "--help") {
  console.log(usage);
  process.exit(0);
}
if (!out || out.startsWith("-")) {
  console.error(usage);
  process.exit(2);
}

// Every combination of one item from each list, the empty item leaving the part out.
function combine(...lists) {
  let values = [[]];
  for (const list of lists) values = values.flatMap((v) => list.map((item) => (item ? [...v, item] : v)));
  return values.map((v) => v.join(" ")).filter((v) => v.length > 0);
}
const sides = ["1px", "2px 3px", "1px 2px 3px", "1px 2px 3px 4px", "1px 2px 3px 4px 5px", "auto", "-1px", "10%", "0"];
const borderParts = combine(["", "1px", "thick"], ["", "solid", "dashed"], ["", "red", "#00f"]);

const shorthands = {
  margin: sides,
  padding: sides,
  inset: sides,
  "border-width": ["thin", "1px thick", "medium 2px 3px", "1px 2px 3px 4px", "10%", "solid"],
  "border-style": ["solid", "dotted dashed", "none hidden double", "groove ridge inset outset", "wavy"],
  "border-color": ["red", "red blue", "#000 #111 #222", "red green blue yellow", "10px"],
  border: [...borderParts, "red blue", "solid dotted", "1px 2px"],
  "border-top": borderParts.slice(0, 8),
  "border-right": ["2px dotted", "red", "thick"],
  "border-bottom": ["1px solid red", "none"],
  "border-left": ["dashed #00f", "3px"],
  outline: ["2px dashed", "red", "thin dotted red", "1px 2px"],
  "border-radius": ["10px", "10px / 20px", "1px 2px 3px", "1px 2px 3px 4px / 5px", "10px /", "-1px", "50%"],
  "border-spacing": ["2px", "1px 2px", "10%", "-1px"],
  "border-top-left-radius": ["1px", "1px 2px", "10%", "1px 2px 3px", "-1px"],
  "border-bottom-right-radius": ["3px 4%", "auto"],
  "list-style": ["none", "square", "square inside", "url(a.png)", "none none", "none none square", "url(a.png) none", "inside disc", "square none"],
  font: ["12px serif", "bold italic 12px/1.5 Arial, sans-serif", "italic", "12px", "caption", "small-caps 10px/20px 'A B'",
         "normal normal normal 1em/normal monospace", "600 2em/1 x", "italic bold 12px serif", "12px/ serif"],
  "text-decoration": ["underline", "red", "underline wavy", "overline line-through red 2px", "none", "dotted"],
  "text-emphasis": ["'x'", "red", "filled circle", "'x' blue", "open dot red"],
  flex: ["2", "none", "auto", "10px 2", "2 3", "2 3 10%", "content", "1 1 1 1", "-1", "0 0 auto"],
  "flex-flow": ["wrap", "column", "row-reverse wrap-reverse", "wrap column", "row column"],
  gap: ["10px", "1px 2px", "normal 5%", "-1px", "auto"],
  "grid-gap": ["3px", "1px 2px", "normal"],
  grid: ["auto-flow 40px / 1fr 1fr", "none", "10px / 20px", "auto-flow dense / 1fr", "none / auto-flow 1fr"],
  "grid-template": ["none", "10px / 20px", "1fr 2fr / auto", "'a' / 1fr", "1px"],
  overflow: ["hidden", "hidden scroll", "auto visible", "clip", "bogus"],
  "place-items": ["center", "auto center", "start end", "baseline", "safe center"],
  "place-self": ["auto", "start", "center end", "stretch"],
  "place-content": ["normal", "center", "center stretch", "space-between flex-end", "bogus"],
  "background-position": ["top", "left top", "10px 20%", "right bottom, 10px 20%", "center", "left 10px top"],
  background: ["red", "url(a.png)", "url(a.png) center / cover no-repeat", "url(a.png), red", "red, url(a.png)",
               "fixed repeat-y", "content-box padding-box", "none", "linear-gradient(red, blue)", "no-repeat 10px 20px"],
};

const browser = await puppeteer.launch({ executablePath: browserPath, headless: true,
                                          args: ["--no-sandbox", "--disable-gpu"] });
const page = await browser.newPage();
await page.setContent("<!doctype html><div id=d></div>");
const records = [];
for (const [shorthand, values] of Object.entries(shorthands)) {
  for (const value of values) {
    const result = await page.evaluate((shorthand, value) => {
      const d = document.getElementById("d");
      d.removeAttribute("style");
      d.style.cssText = `${shorthand}: ${value}`;
      const longhands = {};
      for (let i = 0; i < d.style.length; ++i) {
        const name = d.style.item(i);
        longhands[name] = d.style.getPropertyValue(name);
      }
      return longhands;
    }, shorthand, value);
    records.push({ shorthand, value, longhands: result });
  }
}
await browser.close();
fs.writeFileSync(out, JSON.stringify({ browser: "chromium-headless-shell", records }, null, 1) + "\n");
console.log(`${records.length} declarations`);
