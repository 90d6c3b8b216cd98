#!/usr/bin/env python3
"""Turns a manual page, as groff lays it out for a terminal, into one HTML page.

    zcat /usr/share/man/man1/bash.1.gz | groff -man -Tutf8 -rLL=100n -P-c | man_to_html.py TITLE

The layout's overstrikes become <b> (bold) and <i> (underlined) runs, lines flush left become
section headings with a table of contents, a line at the section indent that stands alone becomes
a term with its indented text in a definition, and other runs of lines become paragraphs indented
as the layout indents them. Names of other pages, like ls(1), become links.
"""
import html
import re
import sys


def spans(line):
    """The line's text with its overstrikes turned into <b> and <i> runs."""
    out, cur, buf = [], None, []
    i = 0
    chars = []
    while i < len(line):
        if i + 2 < len(line) and line[i + 1] == "\x08":
            kind = "i" if line[i] == "_" and line[i + 2] != "_" else "b"
            chars.append((line[i + 2], kind))
            i += 3
        else:
            chars.append((line[i], None))
            i += 1
    for ch, kind in chars + [("", "end")]:
        if kind != cur:
            if buf:
                text = html.escape("".join(buf), quote=False)
                out.append("<%s>%s</%s>" % (cur, text, cur) if cur else text)
            buf, cur = [], kind
        buf.append(ch)
    text = "".join(out)
    return re.sub(r"\b([a-z][a-z0-9_.-]*)\((\d)\)", r'<a href="\1.\2.html">\1(\2)</a>', text)


def plain(line):
    return re.sub(".\x08", "", line)


def main():
    title = sys.argv[1] if len(sys.argv) > 1 else "manual page"
    lines = sys.stdin.read().split("\n")
    body, toc, para, para_indent = [], [], [], None

    def flush():
        nonlocal para, para_indent
        if para:
            body.append('<p style="margin-left:%dch">%s</p>' % (para_indent, "\n".join(para)))
        para, para_indent = [], None

    for n, raw in enumerate(lines):
        text = plain(raw)
        if not text.strip():
            flush()
            continue
        indent = len(text) - len(text.lstrip(" "))
        if n == 0 or n == len(lines) - 2:
            continue  # the running header and footer
        if indent == 0:
            flush()
            anchor = "s%d" % len(toc)
            toc.append('<li><a href="#%s">%s</a></li>' % (anchor, html.escape(text.strip())))
            body.append('<h2 id="%s">%s</h2>' % (anchor, spans(raw.strip())))
            continue
        if indent == 3:
            flush()
            body.append("<h3>%s</h3>" % spans(raw.strip()))
            continue
        nxt = plain(lines[n + 1]) if n + 1 < len(lines) else ""
        nxt_indent = len(nxt) - len(nxt.lstrip(" "))
        if not para and nxt.strip() and nxt_indent > indent:
            body.append('<dl style="margin-left:%dch"><dt>%s</dt></dl>' % (indent, spans(raw.strip())))
            continue
        if para_indent is not None and indent != para_indent:
            flush()
        if para_indent is None:
            para_indent = indent
        para.append(spans(raw.strip()))
    flush()
    print("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">")
    print("<title>%s</title>" % html.escape(title))
    print("<style>body{font-family:serif;max-width:110ch;margin:auto}h2{font-size:1.2em}"
          "p,dl{margin-top:.4em;margin-bottom:.4em}dt{font-weight:bold}</style>\n</head>\n<body>")
    print("<h1>%s</h1>\n<nav><ul>\n%s\n</ul></nav>" % (html.escape(title), "\n".join(toc)))
    print("\n".join(body))
    print("</body>\n</html>")


if __name__ == "__main__":
    main()
