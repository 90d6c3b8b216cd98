#!/usr/bin/env python3
"""Writes a news front page of about 1.6 MB, shaped as large news sites serve theirs.

    python3 tools/gen/html_documents/news_page.py > testdata/html5/documents/news.html

Deterministic (a fixed seed). The page has what such pages carry: a head of meta, preload and
icon links, a large inline style sheet, structured data and inline scripts (with comparisons,
string literals holding markup and escaped end tags), a navigation menu, sections of teasers with
responsive pictures, inline SVG icons, data attributes and times, a markets table, a live blog,
an embedded frame, a newsletter form and a long footer. Like real pages it leaves optional end
tags out (li, p, option, td), writes some attributes unquoted and some in capitals, and uses
named and numeric character references.
"""
import random

R = random.Random(20261231)
WORDS = ("the of and to in a is that for on with as was by at from it an be this are which or "
         "has have had not but were its after new first one two three more about over year years "
         "government minister council city market markets report said says week people police "
         "court election vote voters party leader plan plans budget energy prices price rise fall "
         "bank rates inflation growth company companies shares investors trade talks deal climate "
         "storm weather flood heat summer winter school students health hospital doctors patients "
         "research scientists study space mission launch team season match final league cup coach "
         "players win wins lost draw record film festival music album tour book author museum art "
         "night morning residents town village river bridge road rail station airport flights "
         "strike workers union pay jobs housing rent homes building project local national world "
         "europe asia africa america region coast border officials agency service data online "
         "technology software phone app users privacy security attack network power grid water "
         "farmers crops food supply chain ports ships fuel car cars electric battery factory "
         "opens closes delays warns calls backs rejects approves announces reveals faces expects").split()
SECTIONS = ["World", "Politics", "Business", "Markets", "Technology", "Science", "Health",
            "Climate", "Sport", "Culture", "Travel", "Opinion", "Local", "Education"]
ICON = ('<svg class="icon" viewBox="0 0 24 24" width="16" height="16" aria-hidden="true">'
        '<path d="M12 2a10 10 0 1 0 0 20a10 10 0 0 0 0-20zm1 15h-2v-6h2zm0-8h-2V7h2z"/></svg>')


def words(n, cap=True):
    w = [R.choice(WORDS) for _ in range(n)]
    if cap:
        w[0] = w[0].capitalize()
    return " ".join(w)


def sentence():
    s = words(R.randint(8, 22))
    if R.random() < 0.15:
        s += " &mdash; " + words(R.randint(3, 8), False)
    if R.random() < 0.1:
        s += ", &ldquo;" + words(R.randint(3, 9), False) + "&rdquo;"
    if R.random() < 0.08:
        s += " (&#8364;%d.%dbn)" % (R.randint(1, 99), R.randint(0, 9))
    return s + R.choice([".", ".", ".", "?", "!"])


def slug(text):
    return "-".join(text.lower().split()[:6])


def head(out):
    out.append('<!DOCTYPE html>\n<html lang="en-GB" class="no-js" data-theme=light>\n<head>')
    out.append('<meta charset="utf-8">\n<meta name="viewport" content="width=device-width, '
               'initial-scale=1">\n<title>The Daily Ledger &ndash; News, analysis and opinion</title>')
    for k in range(12):
        out.append('<meta property="og:tag:%d" content="%s">' % (k, words(3, False)))
    for k in range(8):
        out.append('<link rel=preload as=font href="/fonts/ledger-%d.woff2" type="font/woff2" '
                   'crossorigin>' % k)
    out.append('<link rel="icon" href="/favicon.ico" sizes="any">')
    out.append("<style>")
    for k in range(600):
        out.append(".c%d{margin:%dpx %dpx;padding:0 %dpx;color:#%06x}.c%d>a:hover{text-decoration:"
                   "underline}@media (min-width:%dpx){.c%d{display:grid;grid-template-columns:"
                   "repeat(%d,1fr)}}" % (k, R.randint(0, 24), R.randint(0, 24), R.randint(0, 16),
                                         R.randint(0, 0xFFFFFF), k, R.choice([600, 900, 1200]),
                                         k, R.randint(2, 4)))
    out.append("</style>")
    out.append('<script type="application/ld+json">{"@context":"https://schema.org","@type":'
               '"NewsMediaOrganization","name":"The Daily Ledger","url":"https://ledger.example/",'
               '"sameAs":[%s]}</script>' % ",".join('"https://social.example/%d"' % k
                                                      for k in range(20)))
    out.append("<script>\n(function(d,w){var c=d.documentElement;c.className=c.className.replace"
               "('no-js','js');if(w.innerWidth<600&&w.devicePixelRatio>1){c.classList.add('hd')}"
               "var q=[];w.ledger={push:function(x){q.push(x);return q.length<=64}};"
               "d.write('<div id=\"ad-slot\"><\\/div>');for(var i=0;i<10&&q.length<3;i++){q.push"
               "({slot:'top-'+i,html:'<span class=\"ad\">'+i+'</span>'})}})(document,window);\n"
               "</script>")
    out.append("</head>")


def nav(out):
    out.append('<body class="front">\n<a class="skip" href="#main">Skip to content</a>')
    out.append('<header class="masthead"><div class=brand><a href="/">' + ICON +
               ' The Daily Ledger</a></div>\n<nav aria-label="Sections"><ul class="menu">')
    for s in SECTIONS:
        out.append('<li class="menu__item"><a href="/%s/">%s</a>\n<ul class="menu__sub">' %
                   (s.lower(), s))
        for _ in range(10):
            t = words(2)
            out.append('<li><a href="/%s/%s/">%s</a>' % (s.lower(), slug(t), t))
        out.append("</ul>")
    out.append("</ul></nav>\n<form class=search action=/search role=search><input type=search "
               "name=q placeholder=\"Search the Ledger\" aria-label=Search><button>Go</button>"
               "</form></header>")


def teaser(out, section, n, big):
    title = words(R.randint(6, 13))
    href = "/%s/2026/12/31/%s-%d" % (section.lower(), slug(title), n)
    out.append('<article class="teaser%s c%d" data-id="%d" data-section="%s" data-position=%d>' %
               (" teaser--lead" if big else "", R.randint(0, 599), 100000 + n, section.lower(), n))
    if R.random() < 0.8:
        base = "https://img.ledger.example/%d/%s" % (n, slug(title))
        out.append('<a href="%s" tabindex=-1><picture>' % href)
        for w in (480, 800, 1200):
            out.append('<source media="(min-width:%dpx)" srcset="%s-%dw.webp 1x, %s-%dw@2x.webp 2x" '
                       'type="image/webp">' % (w, base, w, base, w))
        out.append('<img src="%s-480w.jpg" alt="%s" width=480 height=270 loading=lazy '
                   'decoding=async></picture></a>' % (base, words(R.randint(4, 10))))
    out.append('<h3 class="teaser__title"><a href="%s">%s</a></h3>' % (href, title))
    for _ in range(R.randint(1, 3) + (3 if big else 0)):
        out.append('<p class="teaser__summary">' + " ".join(sentence() for _ in range(R.randint(1, 3))))
    out.append('<footer class="teaser__meta"><time datetime="2026-12-31T%02d:%02d:00Z">%d:%02d'
               '</time> <span class="tag">%s</span> <a class="comments" href="%s#comments">%s %d'
               '</a></footer>' % (R.randint(0, 23), R.randint(0, 59), R.randint(1, 12),
                                  R.randint(0, 59), section, href, ICON, R.randint(0, 900)))
    if R.random() < 0.3:
        out.append('<ul class="related">')
        for _ in range(R.randint(2, 4)):
            t = words(R.randint(5, 10))
            out.append('<li><a href="/%s/%s">%s</a>' % (section.lower(), slug(t), t))
        out.append("</ul>")
    out.append("</article>")


def markets(out):
    out.append('<section class="markets" aria-labelledby="mk"><h2 id=mk>Markets</h2>\n<table '
               'class="quotes"><thead><tr><th scope=col>Index<th scope=col>Last<th scope=col>'
               'Change<th scope=col>%</thead>\n<tbody>')
    for k in range(160):
        change = R.uniform(-80, 80)
        out.append('<tr class="%s"><td><a href="/markets/q/%d">%s</a><td>%0.2f<td>%+0.2f<td>%+0.2f%%' %
                   ("up" if change >= 0 else "down", k, words(2), R.uniform(100, 40000), change,
                    change / 40))
    out.append("</tbody></table></section>")


def live_blog(out):
    out.append('<section class="live" id="live" aria-live="polite"><h2>Live: %s</h2>' % words(7))
    for k in range(120):
        out.append('<div class="live__entry" id="e%d"><time>%02d:%02d</time>' %
                   (k, 23 - k // 6, 59 - (k * 7) % 60))
        out.append("<p>" + " ".join(sentence() for _ in range(R.randint(1, 4))))
        if k % 9 == 0:
            out.append('<blockquote class="social"><p lang="en" dir="ltr">%s &#x1F4F0; '
                       '<a href="https://social.example/s/%d">pic.social/%d</a></p>&mdash; %s '
                       '(@%s)</blockquote>' % (sentence(), k, k, words(2), R.choice(WORDS)))
        if k % 25 == 0:
            out.append('<iframe src="https://video.example/embed/%d" width="640" height="360" '
                       'allowfullscreen title="%s"></iframe>' % (k, words(4)))
        out.append("</div>")
    out.append("</section>")


def newsletter(out):
    out.append('<aside class="newsletter"><form method=post action="/newsletter"><fieldset>'
               '<legend>Get the morning briefing</legend><label>Email <input type=email '
               'name=email required autocomplete=email></label><label>Edition <select name=ed>')
    for s in SECTIONS:
        out.append("<option value=%s>%s" % (s.lower(), s))
    out.append('</select></label><label><input type=checkbox name=terms CHECKED> I agree to the '
               '<a href="/terms">terms</a></label><BUTTON TYPE=submit>Sign up</BUTTON></fieldset>'
               '</form></aside>')


def footer(out):
    out.append('<footer class="site-footer"><div class="footer__cols">')
    for s in SECTIONS:
        out.append('<div class="footer__col"><h4>%s</h4><ul>' % s)
        for _ in range(14):
            t = words(2)
            out.append('<li><a href="/%s/%s/">%s</a>' % (s.lower(), slug(t), t))
        out.append("</ul></div>")
    out.append('</div><p class="legal">&copy; 2026 The Daily Ledger Ltd. All rights reserved. '
               'Registered in England &amp; Wales.</p></footer>')
    out.append("<script>window.ledger&&ledger.push({event:'loaded',t:Date.now()});"
               "if(document.readyState!=='complete'&&1<2){console.log('</scr'+'ipt>')}</script>")
    out.append("</body>\n</html>")


def main():
    out = []
    head(out)
    nav(out)
    out.append('<main id="main">')
    n = 0
    for round_ in range(5):
        for s in SECTIONS:
            out.append('<section class="front-section" data-section="%s"><h2><a href="/%s/">%s'
                       '</a></h2><div class="grid c%d">' % (s.lower(), s.lower(), s, round_))
            for k in range(R.randint(8, 14)):
                teaser(out, s, n, k == 0)
                n += 1
            out.append("</div></section>")
        if round_ == 1:
            markets(out)
        if round_ == 2:
            live_blog(out)
        if round_ == 3:
            newsletter(out)
    out.append("</main>")
    footer(out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
