// The style sheet that makes chromium-headless-shell style a widget as the hosted renderer does:
// the widget profile's user-agent sheet, the light theme's --zk-theme-* variables on the root
// (from src/css/theme.cpp) and the box font (testdata/layout/box.ttf) for every family, so that
// text measures as the demo's box-font answers do.
import fs from "node:fs";
import path from "node:path";

export function widgetSheet(repo) {
  const profile = JSON.parse(
    fs.readFileSync(path.join(repo, "src", "renderer", "profile", "widget_profile.json"), "utf8"));
  const theme = fs.readFileSync(path.join(repo, "src", "css", "theme.cpp"), "utf8");
  const vars = [...theme.matchAll(/\{"\w+", "(--zk-theme-[\w-]+)", "(#[0-9a-f]+)", "#[0-9a-f]+"\}/g)]
    .map((m) => `${m[1]}:${m[2]}`).join(";");
  const font = fs.readFileSync(path.join(repo, "testdata", "layout", "box.ttf")).toString("base64");
  return "@font-face { font-family: ZwBox; src: url(data:font/ttf;base64," + font + "); }\n" +
    profile.uaStylesheet + "\n:root{" + vars + "}\n* { font-family: ZwBox !important; }";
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
