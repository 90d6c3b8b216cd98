// The style sheet a browser gets to draw a widget as the hosted renderer styles it: the box font
// (testdata/layout/box.ttf) for every family, with the metrics the demo's platform end answers
// for it (ascent 0.8 em, descent 0.2 em and a normal line height of 1.2 em, so a line gap of
// 0.2 em), so that text measures and lines stack as they do in the demo; the widget profile's
// user-agent sheet in its cascade layer and the light theme's --zk-theme-* variables on the
// root (from src/css/theme.cpp).
import fs from "node:fs";
import path from "node:path";

export function widgetSheet(repo) {
  const profile = JSON.parse(
    fs.readFileSync(path.join(repo, "src", "renderer", "profile", "widget_profile.json"), "utf8"));
  const theme = fs.readFileSync(path.join(repo, "src", "css", "theme.cpp"), "utf8");
  const vars = [...theme.matchAll(/\{"\w+", "(--zk-theme-[\w-]+)", "(#[0-9a-f]+)", "#[0-9a-f]+"\}/g)]
    .map((m) => `${m[1]}:${m[2]}`).join(";");
  const font = fs.readFileSync(path.join(repo, "testdata", "layout", "box.ttf")).toString("base64");
  return "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + ");\n" +
    "  ascent-override: 80%; descent-override: 20%; line-gap-override: 20%; }\n" +
    profile.tables.uaStylesheet + "\n:root{" + vars + "}\n* { font-family: ZwBox !important; }";
}

// Puts the sheet first in the page's head and waits for its font.
export async function applyWidgetSheet(page, sheet) {
  await page.evaluate((text) => {
    const style = document.createElement("style");
    style.textContent = text;
    document.head.prepend(style);
  }, sheet);
  await page.evaluate(() => document.fonts.ready.then(() => true));
}
