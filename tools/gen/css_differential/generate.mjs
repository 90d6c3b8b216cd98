#!/usr/bin/env node
// Generates the differential expectations of the CSS code in testdata/css/differential from
// independent npm packages, run once; the tests replay the committed files and never run node.
//
//   tokens.json     tokens and component values (@csstools/css-tokenizer,
//                   @csstools/css-parser-algorithms) of the style sheets of the committed HTML
//                   pages, a slice of the benchmark sheet and a generated corpus
//   colors.json     colours (@csstools/css-color-parser), as 0-255 channels and alpha
//   nth.json        An+B (nth-check)
//   selectors.json  selector structure (css-what)
//   decode.json     style sheet bytes to text (node's TextDecoder) on random byte strings
//
//   cd tools/gen/css_differential && npm install && node generate.mjs
//
// Every generated input comes from a seeded generator, so a run gives the same files.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { tokenize } from "@csstools/css-tokenizer";
import {
  parseListOfComponentValues,
  parseComponentValue,
  isFunctionNode,
  isSimpleBlockNode,
  isWhitespaceNode,
  isCommentNode,
  isTokenNode,
} from "@csstools/css-parser-algorithms";
import { color, serializeRGB } from "@csstools/css-color-parser";
import { parse as nthParse } from "nth-check";
import { parse as whatParse } from "css-what";

if (process.argv.length > 2) {
  const help = process.argv[2] === "--help" && process.argv.length === 3;
  (help ? console.log : console.error)("usage: node generate.mjs (writes testdata/css/differential)");
  process.exit(help ? 0 : 2);
}

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const outDir = path.join(root, "testdata/css/differential");
fs.mkdirSync(outDir, { recursive: true });

// mulberry32: a small seeded generator.
function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const pick = (r, list) => list[Math.floor(r() * list.length)];
const int = (r, lo, hi) => lo + Math.floor(r() * (hi - lo + 1));

function write(name, value) {
  // One case per line keeps the files diffable.
  const lines = value.map((v) => JSON.stringify(v));
  fs.writeFileSync(path.join(outDir, name), "[\n" + lines.join(",\n") + "\n]\n");
  console.log(`${name}: ${value.length} cases`);
}

// The preprocessing of the engine's entry points (and of CSS Syntax): CR LF, CR and FF become LF,
// NUL becomes U+FFFD.
const preprocess = (s) => s.replace(/\r\n?|\f/g, "\n").replace(/\0/g, "\uFFFD");

// ---- tokens and component values -------------------------------------------------------------

// [kind, source text, value text, number, flag]: the value text is the name, string, URL, unit or
// delimiter; the number is set for numeric tokens; the flag is 1 for a number type "number" or a
// hash type "id".
function tokenRow(t) {
  const [kind, raw, , , data] = t;
  let value = "";
  let number = null;
  let flag = 0;
  if (data) {
    if (typeof data.value === "string") value = data.value;
    if (typeof data.value === "number") number = data.value;
    if (data.unit !== undefined) value = data.unit;
    if (data.type === "number" || data.type === "id") flag = 1;
  }
  return [kind, raw, value, number, flag];
}

// A component value as ["f", name, [...]] for a function, ["b", opener, [...]] for a simple block,
// or the source text of a token; comments are dropped and each whitespace token is " ".
function componentRows(nodes) {
  const out = [];
  for (const n of nodes) {
    if (isCommentNode(n)) continue;
    if (isWhitespaceNode(n)) {
      for (const t of n.value) if (t[0] !== "comment") out.push(" ");
    } else if (isFunctionNode(n)) {
      out.push(["f", n.getName(), componentRows(n.value)]);
    } else if (isSimpleBlockNode(n)) {
      out.push(["b", n.startToken[1], componentRows(n.value)]);
    } else if (isTokenNode(n)) {
      if (n.value[0] === "comment") continue;
      out.push(n.value[0] === "whitespace-token" ? " " : n.value[1]);
    }
  }
  return out;
}

function tokenCase(id, css) {
  const tokens = tokenize({ css }).filter((t) => t[0] !== "comment" && t[0] !== "EOF-token");
  const values = componentRows(parseListOfComponentValues(tokenize({ css })));
  return { id, css, tokens: tokens.map(tokenRow), values };
}

function pageSheets() {
  const out = [];
  const files = [
    ...fs.readdirSync(path.join(root, "testdata/pages")).map((f) => "testdata/pages/" + f),
    "testdata/html5/page.html",
    "testdata/demo/widget.html",
  ].filter((f) => f.endsWith(".html")).sort();
  for (const f of files) {
    const html = fs.readFileSync(path.join(root, f), "utf8");
    let n = 0;
    for (const m of html.matchAll(/<style[^>]*>([\s\S]*?)<\/style>/gi)) {
      out.push(tokenCase(`${f}#style${n++}`, preprocess(m[1])));
    }
    n = 0;
    for (const m of html.matchAll(/\sstyle="([^"]*)"/gi)) {
      out.push(tokenCase(`${f}#attr${n++}`, preprocess(m[1])));
    }
  }
  // The first rules of the benchmark sheet, cut at a rule's end.
  const sheet = fs.readFileSync(path.join(root, "testdata/css/bench/framework.css"), "utf8");
  const cut = sheet.indexOf("}\n", 40000) + 2;
  out.push(tokenCase("testdata/css/bench/framework.css#head", preprocess(sheet.slice(0, cut))));
  return out;
}

const fragments = [
  "a", "B", "-", "--", "--x", "_", "\\", "\\31 ", "\\0", "\\110000", "\\\n", "\\)", "\\'", "0",
  "1", "7", ".", "e", "E", "+", "5", "%", "px", "em", "url(", "URL(", "url( ", "'", "\"", "(", ")",
  "[", "]", "{", "}", "#", "@", "<!--", "-->", "<!-", "/*", "*/", " ", "\n", "\t", ",", ":", ";",
  "!", "*", ">", "~", "|", "=", "$", "^", "&", "é", "\u{1f600}", "\uFFFD", "\u0001",
  "\u007f", "rgb(", "calc(", "var(", "1e3", "-.5", "+.5", "1.", "1e", "1e+", "x(", " important",
];

function generatedCases(count) {
  const r = rng(0x5eed1);
  const out = [];
  for (let i = 0; i < count; ++i) {
    let s = "";
    const n = int(r, 1, 40);
    for (let j = 0; j < n; ++j) s += pick(r, fragments);
    out.push(tokenCase(`generated#${i}`, preprocess(s)));
  }
  return out;
}

// Edge cases of the tokenizer and the parser, written by hand.
const edgeCases = [
  "", "/* only */", "a/**/b", "a /**/ b", "1.5e3px", "7", "50.5%", "1.", "1e", "+.5", "-.5em",
  "--x", "COLOR", "url( a.png )", "url( 'a.png')", "URL(x", "url(a b)", "'a\nb'", "\\31 23",
  "\\0", "\\110000", "\\\n", "<!-- -->", "<!-", "#1a", "#ab", "# ", "a( b ,c)", "f( x )",
  "! important", "!important", "a\u00a0b", "-\u00a0", "#\u00a0", "\u00a0", "a:b;c{d}[e]",
  "1000000000000000000000000000000000000000000000e-40", "1e39", "-1e39", "1e-50", "0.1", "3.4e38",
  "(".repeat(129) + "x" + ")".repeat(129) + "y", "(".repeat(128) + "x" + ")".repeat(128), "[{(]})",
  "url(a\\)b)", "url(\u0001)", "'unterminated", "\"a\\\nb\"", "@media", "@-x", "@1", "-->",
  "-- >", "+-1", "1e+5", "1E-2", ".5.5", "5..5", "u+1f", "--", "-", "-\\", "\u{1f600}x",
];

write("tokens.json", [
  ...edgeCases.map((css, i) => tokenCase(`edge#${i}`, preprocess(css))),
  ...pageSheets(),
  ...generatedCases(2000),
]);

// ---- colours ---------------------------------------------------------------------------------

function colorInputs() {
  const r = rng(0xc0101);
  const out = ["red", "RebeccaPurple", "transparent", "TRANSPARENT", "grey", "notacolor", "#f00",
    "#0f08", "#ff000080", "#abcdef", "#ABCDEF12", "#12345", "#ggg", "#1234567"];
  const num = () => pick(r, [String(int(r, 0, 255)), String(int(r, -20, 300)),
    (r() * 255).toFixed(int(r, 0, 3)), `${int(r, 0, 100)}%`, `${(r() * 120 - 10).toFixed(1)}%`,
    "1e2", "none"]);
  const alpha = () => pick(r, ["0", "1", "0.5", (r() * 1.4 - 0.2).toFixed(2), `${int(r, 0, 100)}%`,
    "50%", "2"]);
  const hue = () => pick(r, [String(int(r, -400, 800)), `${int(r, -400, 800)}deg`,
    `${(r() * 2).toFixed(2)}turn`, `${(r() * 7).toFixed(2)}rad`, `${int(r, 0, 400)}grad`,
    (r() * 360).toFixed(2)]);
  const pct = () => pick(r, [`${int(r, 0, 100)}%`, `${(r() * 110 - 5).toFixed(1)}%`,
    String(int(r, 0, 100))]);
  for (let i = 0; i < 600; ++i) {
    const fn = pick(r, ["rgb", "rgba", "hsl", "hsla", "RGB"]);
    const isHsl = fn.toLowerCase().startsWith("hsl");
    const a = isHsl ? hue() : num();
    const b = isHsl ? pct() : num();
    const c = isHsl ? pct() : num();
    const withAlpha = r() < 0.5;
    if (r() < 0.5) {
      out.push(`${fn}(${a}, ${b}, ${c}${withAlpha ? ", " + alpha() : ""})`);
    } else {
      out.push(`${fn}(${a} ${b} ${c}${withAlpha ? " / " + alpha() : ""})`);
    }
  }
  return out;
}

function colorCase(input) {
  const node = parseComponentValue(tokenize({ css: input }));
  const c = node ? color(node) : false;
  if (!c) return [input, null];
  // The sRGB colour rounded to whole channels, out-of-range channels clipped (no gamut mapping,
  // which would move the other channels too).
  const text = serializeRGB(c, false).toString();
  const m = text.match(/^rgba?\(\s*([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)$/);
  if (!m) return [input, text];
  const a = m[4] === undefined ? 255 : Math.round(Number(m[4]) * 255);
  return [input, [Number(m[1]), Number(m[2]), Number(m[3]), a]];
}

write("colors.json", colorInputs().map(colorCase));

// ---- An+B ------------------------------------------------------------------------------------

function nthInputs() {
  const r = rng(0x4e7);
  const out = ["odd", "even", "ODD", "EvEn", "n", "-n", "+n", "2n", "2n+1", "2n-1", "-2n+3", "+5",
    "-5", "0", "0n+0", "n+0", "- n", "+ n", "2n+ 1", "2n +1", "2n + 1", "2n- 1", "2n - -1",
    "2n+-1", "n-", "3n-+2", "2N+1", "1.5n", "2n+1.5", "", "a", "2n 1", " 2n+1 ", "-n-1", "--n",
    "n--1", "2 n", "+ 5", "odd 1", "\\32 n"];
  for (let i = 0; i < 400; ++i) {
    const a = pick(r, ["", "+", "-", String(int(r, 0, 9)), `-${int(r, 0, 9)}`, `+${int(r, 0, 9)}`]);
    const n = pick(r, ["n", "N", "n", ""]);
    const sp1 = pick(r, ["", "", " "]);
    const sign = pick(r, ["+", "-", "", "+ ", "- "]);
    const b = pick(r, [String(int(r, 0, 20)), "", `-${int(r, 0, 5)}`]);
    out.push(`${a}${n}${sp1}${n && b ? sign : ""}${b}`);
  }
  return [...new Set(out)];
}

function nthCase(input) {
  try {
    const [a, b] = nthParse(input);
    return [input, [a, b]];
  } catch {
    return [input, null];
  }
}

write("nth.json", nthInputs().map(nthCase));

// ---- selectors -------------------------------------------------------------------------------

// Attributes whose values HTML documents compare ASCII case-insensitively (the HTML standard's
// list); the parser here folds them at parse time, so they count as written with "i".
const caselessAttributes = new Set(("accept accept-charset align alink axis bgcolor charset " +
  "checked clear codetype color compact declare defer dir direction disabled enctype face frame " +
  "hreflang http-equiv lang language link media method multiple nohref noresize noshade nowrap " +
  "readonly rel rev rules scope scrolling selected shape target text type valign valuetype " +
  "vlink").split(" "));

const combinatorText = { descendant: " ", child: ">", adjacent: "+", sibling: "~" };
const actionText = { exists: "", equals: "=", element: "~=", start: "^=", end: "$=", any: "*=",
  hyphen: "|=" };

// A complex selector as a list of items: "tag:x", "class:x", "id:x", "attr:name op value [i]",
// "pseudo:name" (with the nested lists of :is(), :where(), :not() and :has()), "element:name",
// and the combinators " ", ">", "+", "~"; a written "*" is left out.
function selectorRows(list) {
  return list.map((complex) => {
    const out = [];
    for (const t of complex) {
      switch (t.type) {
        // Tag names of HTML documents are ASCII case-insensitive; the parser here lower-cases
        // them, css-what keeps them as written.
        case "tag": out.push("tag:" + t.name.toLowerCase()); break;
        case "universal": break;
        case "attribute":
          if (t.name === "class" && t.action === "element") out.push("class:" + t.value);
          else if (t.name === "id" && t.action === "equals") out.push("id:" + t.value);
          else out.push(`attr:${t.name}${actionText[t.action] ?? "?"}` +
                        `${t.action === "exists" ? "" : t.value}` +
                        `${t.ignoreCase === true || (t.action !== "exists" && t.ignoreCase !== false &&
                           caselessAttributes.has(t.name)) ? " i" : ""}`);
          break;
        case "pseudo":
          out.push("pseudo:" + t.name);
          if (Array.isArray(t.data)) out.push(selectorRows(t.data));
          break;
        case "pseudo-element": out.push("element:" + t.name); break;
        default:
          if (t.type in combinatorText) out.push(combinatorText[t.type]);
          else out.push("?" + t.type);
      }
    }
    return out;
  });
}

function selectorInputs() {
  const r = rng(0x5e1);
  const out = ["div", "*", "DIV", "div p", "div > p", "a + b", "a ~ b", "a  >  b", ".a.b", "#x",
    "#x.y", "a#b.c", "[x]", "[x=y]", "[x='y z']", "[x~=y]", "[x^=y]", "[x$=y]", "[x*=y]",
    "[x|=y]", "[x=y i]", "[ x = y ]", "a:hover", "a:HOVER", "p::before", "p:before",
    "p::first-line", ":is(a, b)", ":not(.a)", ":where(#x)", ":nth-child(2n+1)", "li:first-child",
    "a, b", "a,b,c", "a b c d", ".a > .b + .c ~ .d", "a,", ",a", "a >", "> a", "a!", "[x",
    "[x=]", ".", "#", "#1a", ".1a", "a:is(", "::before::after", "p::before a", "*|a", "ns|a",
    "[ns|x]", ":root", ":empty", "a:not(b):not(c)", ":is(.a .b, .c)", "a\\:b", ".\\31 a",
    "input[type=checkbox]:checked + label", "ul li:nth-of-type(odd)", ":lang(en)",
    "a:link, a:visited", "h1 ~ p:last-child", "[data-x=\"1\"]", "é", ".é", "[x=\"\"]"];
  // Well-formed compounds: an optional type selector, subclass items, and a pseudo-element only
  // at the end of the last compound.
  const compound = (last) => {
    let s = pick(r, ["", "", "div", "p", "a", "*", "span", "LI"]);
    const items = int(r, s ? 0 : 1, 3);
    for (let k = 0; k < items; ++k) {
      s += pick(r, [".c" + int(r, 0, 9), "#i" + int(r, 0, 9), "[x]", "[y=z]", ":hover",
        ":first-child", ":not(.n)", ":is(a, .b)", ":nth-child(2n+1)", "[a~=b i]", ".A",
        ":where(p > a)", "[lang|=en]", ":not(:hover)"]);
    }
    if (last && r() < 0.2) s += pick(r, ["::before", "::after", "::first-line"]);
    return s;
  };
  const comb = () => pick(r, [" ", " > ", ">", " + ", " ~ ", "  "]);
  for (let i = 0; i < 300; ++i) {
    let s = "";
    const parts = int(r, 1, 4);
    for (let j = 0; j < parts; ++j) {
      if (j) s += comb();
      s += compound(j === parts - 1);
    }
    if (r() < 0.2) s += ", " + compound(true);
    out.push(s);
  }
  return [...new Set(out)];
}

function selectorCase(input) {
  try {
    return [input, selectorRows(whatParse(input))];
  } catch {
    return [input, null];
  }
}

write("selectors.json", selectorInputs().map(selectorCase));

// ---- decoding --------------------------------------------------------------------------------

function decodeCases() {
  const r = rng(0xdec0de);
  const interesting = [0x00, 0x41, 0x0a, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1,
    0xc2, 0xdf, 0xe0, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xf8, 0xfe, 0xff, 0xd8, 0xdc, 0x00];
  const boms = [[], [], [0xef, 0xbb, 0xbf], [0xfe, 0xff], [0xff, 0xfe], [0xef, 0xbb]];
  const out = [];
  for (let i = 0; i < 1000; ++i) {
    const bytes = [...pick(r, boms)];
    const n = int(r, 0, 24);
    for (let j = 0; j < n; ++j) bytes.push(r() < 0.6 ? pick(r, interesting) : int(r, 0, 255));
    const buf = Buffer.from(bytes);
    let encoding = "utf-8";
    if (buf[0] === 0xfe && buf[1] === 0xff) encoding = "utf-16be";
    else if (buf[0] === 0xff && buf[1] === 0xfe) encoding = "utf-16le";
    // The decoder removes a byte order mark of its own encoding, as the engine does.
    const text = new TextDecoder(encoding).decode(buf);
    out.push([buf.toString("hex"), Buffer.from(text, "utf8").toString("hex")]);
  }
  return out;
}

write("decode.json", decodeCases());
