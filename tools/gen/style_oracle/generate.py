#!/usr/bin/env python3
"""Records getComputedStyle of chromium-headless-shell for single-feature pages: one property
family per page, the same reset sheet on both sides (ours takes it as its user-agent sheet).
Writes testdata/style/computed_oracle.json; run once, commit the result, tests replay it.

Usage: generate.py [OUT]   (needs chromium-headless-shell on PATH)
"""
import json
import os
import re
import subprocess
import sys
import tempfile

RESET = ("html,body,div,p,ul,section{display:block}li{display:list-item}"
         "body,p,ul{margin:0;padding:0}table{display:table;border-spacing:0}"
         "tbody{display:table-row-group}tr{display:table-row}th,td{display:table-cell}"
         "th{text-align:-internal-th-center}")

# (family, sheet, body markup, [(element id, [properties])])
FAMILIES = [
    ("font-size-keywords",
     "#a{font-size:xx-small}#b{font-size:x-small}#c{font-size:small}#d{font-size:medium}"
     "#e{font-size:large}#f{font-size:x-large}#g{font-size:xx-large}"
     "#p{font-size:20px}#h{font-size:smaller}#i{font-size:larger}",
     "<div id=a></div><div id=b></div><div id=c></div><div id=d></div><div id=e></div>"
     "<div id=f></div><div id=g></div><div id=p><div id=h></div><div id=i></div></div>",
     [(i, ["font-size"]) for i in "abcdefghi"]),
    ("font-size-relative",
     "html{font-size:12px}#p{font-size:10px}#pc{font-size:150%}#em{font-size:2em}"
     "#rem{font-size:2rem}#calc{font-size:calc(1em + 2px)}#vw{font-size:2pt}",
     "<div id=p><div id=pc></div><div id=em></div><div id=rem></div><div id=calc></div>"
     "<div id=vw></div></div>",
     [(i, ["font-size"]) for i in ["pc", "em", "rem", "calc", "vw"]]),
    ("font-size-monospace",
     "#m{font-family:monospace}#m3{font-size:16px}#q{font-family:'monospace'}"
     "#serif{font-family:serif}#list{font-family:monospace, serif}",
     "<div id=m><div id=m2></div><div id=m3></div><div id=serif></div></div>"
     "<div id=q></div><div id=list></div>",
     [(i, ["font-size"]) for i in ["m", "m2", "m3", "q", "serif", "list"]]),
    ("font-weight",
     "#w4{font-weight:400}#w6{font-weight:600}#w7{font-weight:700}#w9{font-weight:900}"
     "#b1,#b2,#b3,#b4{font-weight:bolder}#l1,#l2,#l3{font-weight:lighter}#bold{font-weight:bold}",
     "<div id=w4><div id=b1></div><div id=l1></div></div><div id=w6><div id=b2></div>"
     "<div id=l2></div></div><div id=w7><div id=b3></div><div id=l3></div></div>"
     "<div id=w9><div id=b4></div></div><div id=bold></div>",
     [(i, ["font-weight"]) for i in ["b1", "b2", "b3", "b4", "l1", "l2", "l3", "bold"]]),
    ("line-height",
     "#n{font-size:20px;line-height:1.5}#nc{font-size:10px}#pc{font-size:20px;line-height:150%}"
     "#pcc{font-size:10px}#px{line-height:17px}#em{font-size:10px;line-height:2em}",
     "<div id=n><div id=nc></div></div><div id=pc><div id=pcc></div></div><div id=px></div>"
     "<div id=em></div>",
     [(i, ["line-height"]) for i in ["n", "nc", "pc", "pcc", "px", "em"]]),
    ("border-width",
     "div{border-left-style:solid}#a{border-left-width:.3px}#b{border-left-width:.7px}"
     "#c{border-left-width:1.2px}#d{border-left-width:1.74px}#e{border-left-width:2em}"
     "#f{border-left-width:thin}#g{border-left-width:thick}#h{border-left:5px none}"
     "#i{border-left:5px hidden}#j{border-left-style:solid}",
     "<div id=a></div><div id=b></div><div id=c></div><div id=d></div><div id=e></div>"
     "<div id=f></div><div id=g></div><div id=h></div><div id=i></div><div id=j></div>",
     [(i, ["border-left-width"]) for i in "abcdefghij"]),
    ("outline",
     "#a{outline:solid .3px}#b{outline:solid 1.7px}#c{outline:none 5px}#d{outline:solid .5px}"
     "#e{outline-style:solid;color:rgb(1,2,3)}#f{outline:solid 1px;outline-offset:1em}",
     "<div id=a></div><div id=b></div><div id=c></div><div id=d></div><div id=e></div>"
     "<div id=f></div>",
     [("a", ["outline-width"]), ("b", ["outline-width"]), ("c", ["outline-width"]),
      ("d", ["outline-width"]), ("e", ["outline-width", "outline-color"]),
      ("f", ["outline-offset"])]),
    ("colors",
     "#r{color:red;border-left-color:currentcolor;background-color:currentcolor}"
     "#c{color:blue;border-left-color:inherit}#u{color:currentcolor}"
     "#bg{background-color:rgba(10,20,30,.5)}#t{text-decoration:underline}",
     "<div id=r><div id=c></div><div id=u></div></div><div id=bg></div><div id=t></div>",
     [("r", ["color", "border-left-color", "background-color", "border-top-color"]),
      ("c", ["border-left-color", "color"]), ("u", ["color"]), ("bg", ["background-color"]),
      ("t", ["text-decoration-color"])]),
    ("display-fixups",
     "#n{display:none;float:left;position:absolute}#as{position:absolute}"
     "#al{position:absolute;display:list-item}#af{position:absolute;display:inline-flex}"
     "#ft{float:left;display:table-cell}#fit{float:right;display:inline-table}"
     "#fx{display:flex}#gx{display:grid}#ig{display:inline-grid}",
     "<div id=n></div><span id=as></span><div id=al></div><div id=af></div>"
     "<div id=ft></div><div id=fit></div><img id=img><span id=sp></span>"
     "<div id=fx><span id=fi></span><span id=ig></span></div><div id=gx><span id=gi></span></div>",
     [("n", ["display", "float"]), ("as", ["display"]), ("al", ["display"]),
      ("af", ["display"]), ("ft", ["display"]), ("fit", ["display"]), ("img", ["display"]),
      ("sp", ["display"]), ("fi", ["display"]), ("ig", ["display"]), ("gi", ["display"])]),
    ("box-lengths",
     "#a{font-size:10px;margin-left:2em;padding-top:3px;margin-right:-5px;text-indent:1.5em;"
     "width:10em;height:2rem;border-bottom:solid 2px;left:1em;position:relative}"
     "#b{letter-spacing:.1em;word-spacing:3px;font-size:20px}",
     "<div id=a></div><div id=b></div>",
     [("a", ["margin-left", "padding-top", "margin-right", "text-indent", "width", "height",
             "border-bottom-width", "left"]),
      ("b", ["letter-spacing", "word-spacing"])]),
    ("effects-and-order",
     "#o{opacity:.25}#z{z-index:5;position:relative}#fg{display:flex}#i1{flex-grow:2;order:3}"
     "#gap{display:flex;row-gap:1em;column-gap:7px;font-size:10px}",
     "<div id=o></div><div id=z></div><div id=fg><div id=i1></div></div><div id=gap></div>",
     [("o", ["opacity"]), ("z", ["z-index"]), ("i1", ["flex-grow", "order"]),
      ("gap", ["row-gap", "column-gap"])]),
    ("direction-and-alignment",
     "#rt{text-align:right}",
     "<p id=d1 dir=auto> <b>\u05e9</b></p><p id=d2 dir=auto>abc</p>"
     "<table><tbody><tr id=rt><th id=th>x</th></tr><tr><th id=th2>y</th></tr></tbody></table>",
     [("d1", ["direction"]), ("d2", ["direction"]), ("th", ["text-align"]),
      ("th2", ["text-align"])]),
]


def page(sheet, body, wanted):
    script = ("const wanted=" + json.dumps(wanted) + ";const out=[];"
              "for(const [id,props] of wanted){const s=getComputedStyle(document.getElementById(id));"
              "for(const p of props)out.push([id,p,s.getPropertyValue(p)]);}"
              "document.getElementById('__out').textContent=JSON.stringify(out);")
    return ("<!DOCTYPE html><html><head><style>" + RESET + "</style><style>" + sheet +
            "</style></head><body>" + body + "<pre id=__out></pre><script>" + script +
            "</script></body></html>")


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
        os.path.dirname(__file__), "../../../testdata/style/computed_oracle.json")
    records = []
    for family, sheet, body, wanted in FAMILIES:
        for element, prop, value in run(page(sheet, body, wanted)):
            records.append({"family": family, "element": element, "property": prop,
                            "value": value})
    doc = {"reset": RESET,
           "pages": [{"family": f, "sheet": s, "body": b} for f, s, b, _ in FAMILIES],
           "records": records}
    with open(out, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"{len(records)} records of {len(FAMILIES)} families -> {out}")


if __name__ == "__main__":
    main()
