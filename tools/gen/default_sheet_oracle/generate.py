#!/usr/bin/env python3
"""Records getComputedStyle of chromium-headless-shell, on a blank page without author styles,
for every element the engine default style sheet lists: display, margins, font size, weight and
style, text decoration line, list style type and white-space.
Writes testdata/renderer/default_sheet_oracle.json; run once, commit the result, tests replay it.

Usage: generate.py [OUT]   (needs chromium-headless-shell on PATH)
"""
import json
import os
import re
import subprocess
import sys
import tempfile

PROPERTIES = ["display", "margin-top", "margin-right", "margin-bottom", "margin-left",
              "font-size", "font-weight", "font-style", "text-decoration-line",
              "list-style-type", "white-space"]

HEAD = ("<meta id=meta charset=utf-8><title id=title>t</title><link id=link rel=x href=#>"
        "<style id=style></style><script id=script></script>")

# The body: every listed element with an id; the raw-text and list-nesting cases in their
# contexts; plaintext last, since it takes the rest of the document as text.
BODY = ("<p id=p>p</p><center id=center>c</center>"
        + "".join(f"<h{i} id=h{i}>h</h{i}>" for i in range(1, 7))
        + "".join(f"<{t} id={t}>{t}</{t}>" for t in [
            "div", "article", "aside", "footer", "header", "hgroup", "main", "nav", "search",
            "section", "address", "figure", "form", "blockquote", "pre",
            "b", "strong", "i", "em", "cite", "var", "dfn", "ins", "u", "del", "s", "strike",
            "span", "tt", "code", "kbd", "samp", "small", "big", "mark", "sub", "sup",
            "button", "keygen", "isindex"])
        + "<figure><figcaption id=figcaption>f</figcaption></figure>"
        "<dl id=dl><dt id=dt>t</dt><dd id=dd>d</dd></dl>"
        "<abbr id=abbr title=t>a</abbr><acronym id=acronym title=t>a</acronym>"
        "<abbr id=abbr_plain>a</abbr>"
        "<a id=a_link href=#x>a</a><a id=a_plain>a</a>"
        "<br id=br><br id=br_all clear=all>"
        "<img id=img alt=i><img id=img_right align=right alt=i><img id=img_left align=left alt=i>"
        "<hr id=hr>"
        "<table id=table><caption id=caption>c</caption><thead id=thead><tr><th id=th>h</th>"
        "</tr></thead><tbody id=tbody><tr id=tr><td id=td>d</td><td id=td_nowrap nowrap>n</td>"
        "</tr></tbody><tfoot id=tfoot><tr><th id=th_nowrap nowrap>f</th></tr></tfoot></table>"
        "<table id=table_border border=1><tr><td id=td_border>d</td></tr></table>"
        "<table id=table_center align=center><tr><td>d</td></tr></table>"
        "<ul id=ul><li id=li>l<ul id=ul_ul><li>l<ul id=ul_ul_ul><li>l</li></ul>"
        "<ol id=ul_ul_ol><li>l</li></ol></li></ul><menu id=ul_menu><li>m</li></menu></li></ul>"
        "<ol id=ol><li>l<ul id=ol_ul><li>l<ul id=ol_ul_ul><li>l</li></ul></li></ul>"
        "<ol id=ol_ol><li>l<ul id=ol_ol_ul><li>l</li></ul></li></ol></li></ol>"
        "<menu id=menu><li>m</li></menu><dir id=dir><li>d</li></dir>"
        "<select id=select><option id=option>o</option></select>"
        "<input id=input><input id=input_hidden type=hidden><textarea id=textarea>t</textarea>"
        "<xmp id=xmp>x</xmp><listing id=listing>l</listing>"
        "<pre id=__out></pre><plaintext id=plaintext>p")

ELEMENTS = (["html", "head", "body", "meta", "title", "link", "style", "script"]
            + re.findall(r"id=([a-z0-9_]+)", BODY))
ELEMENTS = [e for e in ELEMENTS if e != "__out"]

SCRIPT = ("document.addEventListener('DOMContentLoaded',()=>{const props=" + json.dumps(PROPERTIES)
          + ";const ids=" + json.dumps(ELEMENTS) + ";const out=[];"
          "for(const id of ids){const e=document.getElementById(id);"
          "if(!e){out.push([id,'missing','']);continue;}const s=getComputedStyle(e);"
          "for(const p of props)out.push([id,p,s.getPropertyValue(p)]);}"
          "document.getElementById('__out').textContent=JSON.stringify(out);});")


def markup():
    return ("<!DOCTYPE html><html id=html><head id=head>" + HEAD + "</head><body id=body>"
            + BODY)


def run(html):
    with tempfile.NamedTemporaryFile("w", suffix=".html", delete=False, encoding="utf-8") as f:
        f.write(html)
        path = f.name
    try:
        dom = subprocess.run(["chromium-headless-shell", "--no-sandbox", "--disable-gpu",
                              "--dump-dom", "file://" + path],
                             capture_output=True, text=True, timeout=120).stdout
    finally:
        os.unlink(path)
    m = re.search(r'<pre id="__out">(.*?)</pre>', dom, re.S)
    return json.loads(m.group(1).replace("&quot;", '"').replace("&amp;", "&"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "../../../testdata/renderer/default_sheet_oracle.json")
    page = markup()
    # The script runs in the browser only; the engine builds the same page without it.
    with_script = page.replace("<script id=script></script>",
                               "<script id=script>" + SCRIPT + "</script>")
    records = [{"element": e, "property": p, "value": v} for e, p, v in run(with_script)]
    doc = {"markup": page, "records": records}
    with open(out, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"{len(records)} records of {len(ELEMENTS)} elements -> {out}")


if __name__ == "__main__":
    main()
