#!/usr/bin/env python3
"""Generates testdata/html5/page.html, a large page shaped like a real news site (head with
metadata, styles and scripts, navigation, articles with inline markup, lists, tables, forms,
inline SVG icons, comments and character references), for the parser benchmark.

    python3 tools/gen/html5_page/generate.py
"""
import os
import random

rng = random.Random(20261216)
WORDS = ("the of and to in is for on that with as widget by this from at are be or an it was "
         "chat message layout render style update window network secure token view frame "
         "engine parse element table column user theme colour pixel swipe gesture reply "
         "sticker channel group history preview search settings profile privacy").split()


def words(n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def sentence():
    s = words(rng.randint(6, 18))
    return s[0].upper() + s[1:] + rng.choice([".", ".", ".", "?", "!"])


def inline_text():
    parts = []
    for _ in range(rng.randint(2, 6)):
        r = rng.random()
        if r < 0.15:
            parts.append('<a href="/article/%d?ref=inline&amp;src=feed" title="%s">%s</a>'
                         % (rng.randint(1, 99999), words(3), words(rng.randint(1, 4))))
        elif r < 0.25:
            parts.append("<strong>%s</strong>" % words(rng.randint(1, 3)))
        elif r < 0.33:
            parts.append("<em>%s</em>" % words(rng.randint(1, 3)))
        elif r < 0.38:
            parts.append("<code>%s()</code>" % rng.choice(WORDS))
        elif r < 0.42:
            parts.append("&ldquo;%s&rdquo; &mdash; %s &copy; 2026" % (words(3), words(2)))
        else:
            parts.append(sentence())
    return " ".join(parts)


ICON = ('<svg class="icon" viewBox="0 0 24 24" width="16" height="16" aria-hidden="true">'
        '<path d="M12 2L2 7l10 5 10-5-10-5zm0 13l-10-5v6l10 5 10-5v-6l-10 5z" fill="currentColor"/>'
        '</svg>')


def article(i):
    out = ['<article class="story story--%s" id="story-%d" data-index="%d">' % (rng.choice(["lead", "wide", "compact"]), i, i)]
    out.append('  <header class="story__header"><h2 class="story__title"><a href="/story/%d">%s</a></h2>' % (i, sentence()))
    out.append('    <p class="byline">By <span class="author">%s</span> &middot; <time datetime="2026-12-%02dT%02d:%02d:00Z">%d hours ago</time></p></header>'
               % (words(2).title(), rng.randint(1, 28), rng.randint(0, 23), rng.randint(0, 59), rng.randint(1, 23)))
    if rng.random() < 0.6:
        out.append('  <figure><img src="/img/%d.jpg" alt="%s" width="640" height="360" loading="lazy"><figcaption>%s</figcaption></figure>'
                   % (rng.randint(1000, 9999), words(4), sentence()))
    for _ in range(rng.randint(3, 7)):
        out.append("  <p>%s</p>" % inline_text())
    if rng.random() < 0.3:
        out.append("  <ul class=\"points\">")
        for _ in range(rng.randint(3, 6)):
            out.append("    <li>%s %s" % (ICON, inline_text()))
        out.append("  </ul>")
    if rng.random() < 0.2:
        out.append('  <table class="data"><caption>%s</caption><thead><tr><th>Item<th>Value<th>Change</tr></thead><tbody>' % words(3))
        for _ in range(rng.randint(4, 10)):
            out.append("    <tr><td>%s</td><td>%d.%02d</td><td class=\"%s\">%+.1f%%</td></tr>"
                       % (words(2), rng.randint(0, 999), rng.randint(0, 99), rng.choice(["up", "down"]), rng.uniform(-9, 9)))
        out.append("  </tbody></table>")
    if rng.random() < 0.1:
        out.append("  <blockquote cite=\"https://example.org/q\"><p>%s</p></blockquote>" % inline_text())
    out.append('  <footer class="story__footer"><button type="button" class="share" data-id="%d">Share</button>'
               '<a class="comments" href="/story/%d#comments">%d comments</a></footer>' % (i, i, rng.randint(0, 500)))
    out.append("</article>")
    out.append("<!-- story %d -->" % i)
    return "\n".join(out)


def page(target_bytes):
    head = ['<!DOCTYPE html>', '<html lang="en">', '<head>', '<meta charset="utf-8">',
            '<meta name="viewport" content="width=device-width, initial-scale=1">',
            '<title>Front page &ndash; The Daily Widget</title>',
            '<link rel="stylesheet" href="/static/site.css">',
            '<link rel="icon" href="/favicon.ico">',
            '<style>',
            'body{margin:0;font:16px/1.5 system-ui,sans-serif;color:#222}',
            '.story{padding:12px 16px;border-bottom:1px solid #eee}',
            '.story__title a{color:inherit;text-decoration:none}',
            '.icon{vertical-align:-3px} table.data td,table.data th{padding:2px 6px}',
            '</style>',
            '<script>window.__cfg = {"region": "eu", "ab": [1, 2, 3]}; if (1 < 2 && 3 > 2) { /* ok */ }</script>',
            '</head>', '<body class="front">',
            '<nav class="top"><ul>']
    for s in ["News", "World", "Business", "Technology", "Science", "Sport", "Culture", "Opinion"]:
        head.append('<li><a href="/%s">%s %s</a></li>' % (s.lower(), ICON, s))
    head.append('</ul><form class="search" action="/search" method="get"><input type="search" name="q" placeholder="Search&hellip;"><button>Go</button></form></nav>')
    head.append('<main id="content">')
    body = []
    size = sum(len(x) + 1 for x in head)
    i = 0
    while size < target_bytes:
        a = article(i)
        body.append(a)
        size += len(a) + 1
        i += 1
    tail = ['</main>', '<aside class="sidebar"><h3>Most read</h3><ol>']
    for k in range(10):
        tail.append('<li><a href="/story/%d">%s</a>' % (k, sentence()))
    tail += ['</ol></aside>', '<footer class="site"><p>&copy; 2026 The Daily Widget. All rights reserved.</p></footer>',
             '<script src="/static/app.js" defer></script>', '</body>', '</html>', '']
    return "\n".join(head + body + tail)


if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
    path = os.path.join(root, "testdata", "html5", "page.html")
    text = page(1_000_000)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote %d bytes to %s" % (len(text.encode("utf-8")), os.path.relpath(path)))
