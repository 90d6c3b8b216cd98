#!/usr/bin/env python3
"""Writes the flex, grid, positioned and table pages of the layout oracle into testdata/layout
(flex-*, grid-*, pos-*, table-*): small pages, each one feature with a few values, laid out by
both engines at 800 px. Run once; the pages and the browser's boxes (generate.mjs) are committed.

    make_layout2_pages.py <repo>"""
import pathlib
import sys

PAGE = ("<!DOCTYPE html>\n<html><head><title>{name}</title><style>{css}</style></head>"
        "<body>{body}</body></html>\n")


def items(n, style="", text=""):
    return "".join(f"<div id=i{k} style='{style}'>{text or 'x' * (k + 1)}</div>" for k in range(n))


def pages():
    out = {}
    # Flex: direction, wrap, justify, align, grow and shrink, basis, order, gaps, margins.
    for d in ["row", "row-reverse", "column", "column-reverse"]:
        out[f"flex-direction-{d}"] = ("", f"<div id=c style='display:flex;flex-direction:{d};width:300px;height:120px'>{items(3, 'width:40px;height:20px')}</div>")
    for j in ["flex-start", "flex-end", "center", "space-between", "space-around", "space-evenly"]:
        out[f"flex-justify-{j}"] = ("", f"<div id=c style='display:flex;justify-content:{j};width:300px'>{items(3, 'width:40px;height:20px')}</div>")
    for a in ["stretch", "flex-start", "flex-end", "center", "baseline"]:
        out[f"flex-align-{a}"] = ("", f"<div id=c style='display:flex;align-items:{a};width:300px;height:80px'><div style='font-size:20px'>big</div><div>small</div><div style='height:50px'>tall</div></div>")
    for ac in ["flex-start", "flex-end", "center", "space-between", "space-around", "stretch"]:
        out[f"flex-align-content-{ac}"] = ("", f"<div id=c style='display:flex;flex-wrap:wrap;align-content:{ac};width:100px;height:200px'>{items(5, 'width:40px;height:20px')}</div>")
    out["flex-wrap"] = ("", f"<div style='display:flex;flex-wrap:wrap;width:130px;column-gap:10px;row-gap:5px'>{items(5, 'width:60px;height:10px;flex-shrink:0')}</div>")
    out["flex-wrap-reverse"] = ("", f"<div style='display:flex;flex-wrap:wrap-reverse;width:130px;height:100px'>{items(5, 'width:60px;height:10px')}</div>")
    out["flex-grow"] = ("", "<div style='display:flex;width:300px'><div style='flex-grow:1;flex-basis:0;height:10px'></div><div style='flex-grow:1;flex-basis:50px;height:10px'></div></div>")
    out["flex-grow-half"] = ("", "<div style='display:flex;width:200px'><div style='flex:0.5 1 100px;height:10px'></div></div>")
    out["flex-grow-max"] = ("", "<div style='display:flex;width:300px'><div style='flex-grow:1;flex-basis:0;max-width:100px;height:10px'></div><div style='flex-grow:1;flex-basis:50px;height:10px'></div></div>")
    out["flex-shrink"] = ("", "<div style='display:flex;width:200px'><div style='width:200px;flex-shrink:1;height:10px'></div><div style='width:200px;flex-shrink:3;height:10px'></div></div>")
    out["flex-shrink-min"] = ("", "<div style='display:flex;width:100px'><div style='width:200px;height:10px'>wordword</div><div style='width:200px;height:10px'></div></div>")
    out["flex-basis"] = ("", "<div style='display:flex;width:400px'><div style='flex-basis:100px;height:10px'></div><div style='flex-basis:25%;height:10px'></div><div style='flex-basis:auto;width:30px;height:10px'></div><div style='flex-basis:content;height:10px'>abc</div></div>")
    out["flex-order"] = ("", "<div style='display:flex'><div style='order:2;width:10px;height:10px'></div><div style='order:1;width:20px;height:10px'></div><div style='order:1;width:30px;height:10px'></div></div>")
    out["flex-auto-margins"] = ("", "<div style='display:flex;width:300px;height:60px'><div style='margin:auto;width:40px;height:20px'></div><div style='margin-left:auto;width:40px;height:20px'></div></div>")
    out["flex-column-auto-height"] = ("", f"<div style='display:flex;flex-direction:column;width:200px'>{items(3, 'flex-grow:1', 'line')}</div>")
    out["flex-column-fixed-height"] = ("", "<div style='display:flex;flex-direction:column;width:200px;height:200px'><div style='flex:1'>a</div><div style='flex:2'>b</div><div style='height:20px'>c</div></div>")
    out["flex-text-items"] = ("", "<div style='display:flex;width:300px'>hello <span>world</span><div>block</div> tail</div>")
    out["flex-nested"] = ("", "<div style='display:flex;width:400px'><div style='display:flex;flex-direction:column;flex:1'><div>a</div><div>bb</div></div><div style='flex:2;display:flex'><div style='flex:1'>c</div><div>ddd</div></div></div>")
    out["flex-padding-border"] = ("", "<div style='display:flex;width:300px;padding:5px;border:3px solid'><div style='flex:1;padding:4px;border:2px solid'>a</div><div style='flex:1;box-sizing:border-box;padding:4px;width:50px'>b</div></div>")
    out["flex-gap-percent"] = ("", f"<div style='display:flex;width:300px;column-gap:10%'>{items(3, 'width:20px;height:10px')}</div>")
    out["flex-cards"] = ("", "<div style='display:flex;gap:8px;width:600px'><div style='flex:1;padding:8px;border:1px solid'><div>Weather</div><p>21 C</p></div><div style='flex:1;padding:8px;border:1px solid'><p>3 new messages</p></div><div style='flex:2;padding:8px;border:1px solid'><p>Stand-up at 10:30</p></div></div>")
    # Grid: fixed, fr, auto tracks, line placement, auto-placement, gaps, alignment.
    out["grid-fixed"] = ("", f"<div style='display:grid;grid-template-columns:100px 50px 80px'>{items(6, 'height:10px')}</div>")
    out["grid-fr"] = ("", f"<div style='display:grid;grid-template-columns:1fr 2fr;width:300px'>{items(4, 'height:10px')}</div>")
    out["grid-fr-gap"] = ("", f"<div style='display:grid;grid-template-columns:1fr 1fr 1fr;column-gap:15px;row-gap:5px;width:300px'>{items(6, 'height:10px')}</div>")
    out["grid-auto-columns"] = ("", "<div style='display:grid;grid-template-columns:auto auto;width:300px'><div>a</div><div>bbbbbbbb</div></div>")
    out["grid-mixed"] = ("", "<div style='display:grid;grid-template-columns:100px 1fr auto;width:400px'><div>a</div><div>b</div><div>ccc</div></div>")
    out["grid-lines"] = ("", "<div style='display:grid;grid-template-columns:50px 50px 50px;grid-auto-rows:20px'><div style='grid-column:2/4'>a</div><div style='grid-column:1;grid-row:2'>b</div><div style='grid-column:3;grid-row:1/3'>c</div></div>")
    out["grid-negative-lines"] = ("", "<div style='display:grid;grid-template-columns:50px 50px 50px;grid-auto-rows:20px'><div style='grid-column:-2'>a</div><div style='grid-column:1/-1'>b</div></div>")
    out["grid-span"] = ("", "<div style='display:grid;grid-template-columns:repeat(3, 60px);grid-auto-rows:20px'><div style='grid-column:span 2'>a</div><div style='grid-column:span 2'>b</div><div>c</div></div>")
    out["grid-auto-place"] = ("", f"<div style='display:grid;grid-template-columns:repeat(4, 40px);grid-auto-rows:15px'>{items(10)}</div>")
    out["grid-template-rows"] = ("", f"<div style='display:grid;grid-template-columns:100px;grid-template-rows:30px 50px'>{items(3)}</div>")
    out["grid-auto-rows"] = ("", f"<div style='display:grid;grid-template-columns:100px;grid-auto-rows:10px 30px'>{items(4)}</div>")
    out["grid-auto-fill"] = ("", f"<div style='display:grid;grid-template-columns:repeat(auto-fill, 70px);width:300px;column-gap:10px'>{items(6, 'height:10px')}</div>")
    out["grid-justify-center"] = ("", f"<div style='display:grid;grid-template-columns:100px 100px;justify-content:center;width:400px'>{items(2, 'height:10px')}</div>")
    out["grid-justify-end"] = ("", f"<div style='display:grid;grid-template-columns:100px 100px;justify-content:end;width:400px'>{items(2, 'height:10px')}</div>")
    out["grid-justify-items"] = ("", "<div style='display:grid;grid-template-columns:200px;justify-items:center'><div>abc</div><div style='justify-self:end'>de</div><div style='justify-self:start'>f</div></div>")
    out["grid-align-items"] = ("", "<div style='display:grid;grid-template-columns:100px 100px;grid-template-rows:60px;align-items:end'><div>a</div><div style='align-self:center'>b</div></div>")
    out["grid-stretch"] = ("", "<div style='display:grid;grid-template-columns:100px 100px'><div>a</div><div style='height:50px'>b</div></div>")
    out["grid-padding"] = ("", f"<div style='display:grid;grid-template-columns:1fr 1fr;padding:10px;border:2px solid;width:200px'>{items(2, 'padding:3px;border:1px solid')}</div>")
    # Positioned, fixed and sticky boxes.
    out["pos-absolute-offsets"] = ("", "<div style='position:relative;width:300px;height:200px'><div style='position:absolute;left:10px;top:20px;width:50px;height:30px'></div><div style='position:absolute;right:10px;bottom:20px;width:50px;height:30px'></div></div>")
    out["pos-absolute-stretch"] = ("", "<div style='position:relative;width:300px;height:200px'><div style='position:absolute;left:10px;right:30px;top:5px;bottom:15px'></div></div>")
    out["pos-absolute-auto-margins"] = ("", "<div style='position:relative;width:300px;height:100px'><div style='position:absolute;left:10px;right:10px;width:100px;height:10px;margin:0 auto'></div></div>")
    out["pos-absolute-shrink"] = ("", "<div style='position:relative;width:300px'><div style='position:absolute;left:5px'>shrink to fit</div></div>")
    out["pos-absolute-static"] = ("", "<div style='position:relative;width:300px'><div style='height:30px'></div><div style='position:absolute;width:10px;height:10px'></div><div style='height:10px'></div></div>")
    out["pos-absolute-padding"] = ("", "<div style='position:relative;width:300px;height:100px;padding:10px;border:5px solid'><div style='position:absolute;right:0;top:0;width:50px;height:20px'></div></div>")
    out["pos-absolute-grandparent"] = ("", "<div style='position:relative;width:300px;height:100px;padding:7px'><div style='margin:20px'><div style='position:absolute;left:0;top:0;width:10px;height:10px'></div></div></div>")
    out["pos-absolute-percent"] = ("", "<div style='position:relative;width:400px;height:200px'><div style='position:absolute;left:25%;top:10%;width:50%;height:50%'></div></div>")
    out["pos-absolute-max-width"] = ("", "<div style='position:relative;width:300px;height:100px'><div style='position:absolute;left:0;right:0;max-width:50%;height:10px'></div></div>")
    out["pos-absolute-root"] = ("", "<div style='position:absolute;bottom:0;right:0;width:20px;height:20px'></div>")
    out["pos-zindex"] = ("", "<div style='position:relative;width:100px;height:100px'><div style='position:absolute;z-index:5;left:0;top:0;width:50px;height:50px'></div><div style='position:absolute;z-index:1;left:10px;top:10px;width:50px;height:50px'></div></div>")
    out["pos-fixed"] = ("", "<div style='height:50px'></div><div style='position:fixed;top:10px;right:10px;width:30px;height:30px'></div><div style='position:fixed;bottom:0;left:0;right:0;height:20px'></div>")
    out["pos-sticky"] = ("", "<div style='height:50px'></div><div style='position:sticky;top:0;height:20px'></div><div style='height:50px'></div>")
    out["pos-relative-in-flex"] = ("", "<div style='display:flex;position:relative;width:200px'><div style='position:absolute;right:0;width:10px;height:10px'></div><div style='flex:1;height:20px'></div></div>")
    out["pos-absolute-flex"] = ("", "<div style='position:relative;width:300px;height:100px'><div style='position:absolute;left:10px;display:flex'><div>a</div><div>bb</div></div></div>")
    # Tables: fixed layout, separate and collapsed borders, captions, spans.
    out["table-fixed"] = ("", "<table style='table-layout:fixed;width:300px;border-spacing:0'><tr><td style='width:100px'>a</td><td style='width:20%'>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr></table>")
    out["table-fixed-spacing"] = ("", "<table style='table-layout:fixed;width:300px;border-spacing:5px'><tr><td style='width:50px'>a</td><td>b</td></tr></table>")
    out["table-fixed-border"] = ("", "<table style='table-layout:fixed;width:300px;border:3px solid;border-spacing:2px'><tr><td style='width:100px;border:1px solid'>a</td><td style='border:1px solid'>b</td></tr></table>")
    out["table-separate"] = ("", "<table style='border-spacing:4px 6px;border:2px solid'><tr><td style='width:50px'>a</td><td style='width:80px'>b</td></tr><tr><td>c</td><td>d</td></tr></table>")
    out["table-collapse"] = ("", "<table style='border-collapse:collapse;border:4px solid;width:300px;table-layout:fixed'><tr><td style='border:2px solid;width:100px'>a</td><td style='border:6px solid'>b</td></tr><tr><td style='border:1px solid'>c</td><td style='border:1px solid'>d</td></tr></table>")
    out["table-caption-top"] = ("", "<table style='border:2px solid;border-spacing:0;width:200px;table-layout:fixed'><caption style='height:20px'>cap</caption><tr><td>a</td></tr></table>")
    out["table-caption-bottom"] = ("", "<table style='border-spacing:0;width:200px;table-layout:fixed'><caption style='caption-side:bottom'>cap</caption><tr><td>a</td></tr></table>")
    out["table-colspan-fixed"] = ("", "<table style='table-layout:fixed;width:300px;border-spacing:0'><tr><td style='width:100px'>a</td><td style='width:100px'>b</td><td>c</td></tr><tr><td colspan=2>d</td><td>e</td></tr></table>")
    out["table-rowspan-fixed"] = ("", "<table style='table-layout:fixed;width:300px;border-spacing:0'><tr><td rowspan=2 style='width:100px'>a</td><td>b</td></tr><tr><td>c</td></tr></table>")
    out["table-row-height"] = ("", "<table style='table-layout:fixed;width:200px;border-spacing:0'><tr style='height:40px'><td>a</td></tr><tr><td style='height:25px'>b</td></tr></table>")
    out["table-height"] = ("", "<table style='table-layout:fixed;width:200px;height:100px;border-spacing:0'><tr><td>a</td></tr><tr><td>b</td></tr></table>")
    out["table-padding-cells"] = ("", "<table style='table-layout:fixed;width:200px;border-spacing:0'><tr><td style='padding:5px'>a</td><td style='padding:2px 8px'>b</td></tr></table>")
    out["table-auto-simple"] = ("", "<table style='border-spacing:0'><tr><td>a</td><td>bbbb</td></tr></table>")
    out["table-auto-width"] = ("", "<table style='border-spacing:0;width:300px'><tr><td>a</td><td>bbb</td></tr></table>")
    out["table-vertical-align"] = ("", "<table style='table-layout:fixed;width:200px;border-spacing:0'><tr><td style='height:50px;vertical-align:bottom'>a</td><td style='vertical-align:middle'>b</td></tr></table>")
    return out


def main():
    repo = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    for name, (css, body) in pages().items():
        (repo / "testdata" / "layout" / f"{name}.html").write_text(
            PAGE.format(name=name, css=css, body=body))
    print(len(pages()))


if __name__ == "__main__":
    main()
