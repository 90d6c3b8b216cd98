// The demo's sandbox bundle alone, in the helper's script context, under a host that records
// every call and answers layout queries from a table. Each DOM operation batch the bundle sends
// is applied to a shadow document, so a case states what the widget's DOM calls make of the
// renderer's document, and which refusals (if any) the shadow document gives.

#include "engine/testing/sandbox_bundle.h"
#include "json/print.h"

namespace zwidget_engine {
namespace {

using testing::Bundle;
using testing::contains;
using zwidget_json::Json;

// The markup reaches the shadow document in the boot's batch, before any script: the roots keep
// their attributes, the style sheet its text, and what the shadow document refuses never leaves.
TEST(SandboxBundle, EstablishesTheInitialDocumentInTheBootBatch) {
  Bundle b(R"(<!doctype html><html lang="en" style="--accent:#6a1b9a"><head><title>T</title>)"
           R"(<style>p { color: red }</style><meta http-equiv="refresh" content="0"></head>)"
           R"~(<body class="b" style="--a:blue" onload="x()"><p id="p" onclick="evil()" title='a "q"'>Hi &amp; )~"
           R"~(<b>there</b>&nbsp;&#x41;&lt;</p><a href=" javascript:alert(1)" id=l>l</a><a href="https://x.y/">m</a>)~"
           R"(<iframe src="x"></iframe><img src="i.png" alt=""><svg viewBox="0 0 4 4"><rect width="4" height="4"/></svg>)"
           R"(<script>document.getElementById('p').title = 'set';</script></body></html>)");
  ASSERT_GE(b.batches.size(), 2u) << b.all_calls();
  EXPECT_EQ(b.batches[0].rfind(R"([{"op":"el","id":1,"adopt":"html","attrs":[["lang","en"],["style","--accent: #6a1b9a;"]]},)"
                               R"({"op":"el","id":2,"adopt":"head","attrs":[]},)"
                               R"({"op":"el","id":3,"adopt":"body","attrs":[["class","b"],["style","--a: blue;"]]},)", 0),
            0u) << b.batches[0];
  // The script's change comes in a batch of its own after the markup's.
  EXPECT_EQ(b.batches[1], R"([{"op":"attr","id":7,"name":"title","value":"set"}])") << b.all_calls();
  EXPECT_EQ(b.bare(),
            R"(<!DOCTYPE html><html lang="en"><head><title>T</title><style>p { color: red }</style></head>)"
            R"(<body class="b" style="--a:blue"><p id="p" title="set">Hi &amp; <b>there</b>)" "\u00a0" R"(A&lt;</p>)"
            R"(<a id="l">l</a><a href="https://x.y/">m</a><img src="i.png" alt=""><svg viewBox="0 0 4 4"><rect width="4" height="4"></rect></svg>)"
            R"(</body></html>)");
  // The html root keeps its own variable beside the document's theme.
  EXPECT_NE(b.raw().find(R"(--accent:#6a1b9a)"), std::string::npos) << b.raw();
  for (const std::string& call : b.calls) {
    EXPECT_EQ(call.find("onclick"), std::string::npos) << call;
    EXPECT_EQ(call.find("onload"), std::string::npos) << call;
    EXPECT_EQ(call.find("javascript:"), std::string::npos) << call;
    EXPECT_EQ(call.find("iframe"), std::string::npos) << call;
    EXPECT_EQ(call.find("refresh"), std::string::npos) << call;
  }
  EXPECT_TRUE(b.violations.empty()) << b.violations[0];
}

// Markup without html, head or body tags gets all three, with head elements in head; text and
// nodes after the body's end stay in the body; missing end tags are implied as a browser does.
TEST(SandboxBundle, ImpliesTheDocumentStructure) {
  struct Case {
    std::string html;
    std::string body;
  };
  const Case cases[] = {
      {"<style>b{}</style><p>a", "<body><p>a</p></body>"},
      {"<p>one<p>two<div>three</div>", "<body><p>one</p><p>two</p><div>three</div></body>"},
      {"<ul><li>a<li>b</ul><dl><dt>t<dd>d</dl>", "<body><ul><li>a</li><li>b</li></ul><dl><dt>t</dt><dd>d</dd></dl></body>"},
      {"<table><tr><td>1<td>2<tr><td>3</table>",
       "<body><table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table></body>"},
      {"<body><p>x</p></body>tail<b>!</b>", "<body><p>x</p>tail<b>!</b></body>"},
      // The form controls, which the widget profile leaves out, stay in the bundle's tree only.
      {"<br/><input value=\"v\" disabled><hr><img alt=\"v\" hidden>", R"(<body><br><hr><img alt="v" hidden=""></body>)"},
      {"<p>a < b && c</p><!-- note --><textarea>\n<b>raw</b></textarea><i>i</i>",
       "<body><p>a &lt; b &amp;&amp; c</p><i>i</i></body>"},
      {"<span a=1 b c='2'>&unknown; &#0; &#128512;</span>", "<body><span a=\"1\" b=\"\" c=\"2\">&amp;unknown; \xEF\xBF\xBD \xF0\x9F\x98\x80</span></body>"},
      {"<p>unclosed <b>bold <i>it</p>after", "<body><p>unclosed <b>bold <i>it</i></b></p>after</body>"},
      {"<div", "<body></body>"},
  };
  for (const Case& c : cases) {
    Bundle b(c.html);
    EXPECT_EQ(b.body(), c.body) << c.html;
    EXPECT_TRUE(b.violations.empty()) << c.html;
  }
}

// Each script's DOM calls and the body they leave in the shadow document.
TEST(SandboxBundle, DomCallsReachTheShadowDocument) {
  struct Case {
    std::string script;
    std::string body;
  };
  const std::string markup = R"(<div id="root"><p id="a">A</p><p id="b">B</p></div>)";
  const Case cases[] = {
      // Creation and insertion
      {"const d = document.createElement('DIV'); d.id = 'n'; d.append('x', document.createElement('i')); root.appendChild(d);",
       R"(<div id="root"><p id="a">A</p><p id="b">B</p><div id="n">x<i></i></div></div>)"},
      {"root.insertBefore(document.createTextNode('t'), b);", R"(<div id="root"><p id="a">A</p>t<p id="b">B</p></div>)"},
      {"root.insertBefore(b, a);", R"(<div id="root"><p id="b">B</p><p id="a">A</p></div>)"},
      {"root.removeChild(a); b.remove();", R"(<div id="root"></div>)"},
      {"root.replaceChildren(document.createElement('hr'), 'z');", R"(<div id="root"><hr>z</div>)"},
      {"a.before('0'); a.after('1', '2'); b.replaceWith(document.createElement('br'));",
       R"(<div id="root">0<p id="a">A</p>12<br></div>)"},
      {"root.prepend(b); root.firstElementChild.nextElementSibling.textContent = 'AA';",
       R"(<div id="root"><p id="b">B</p><p id="a">AA</p></div>)"},
      {"const f = document.createDocumentFragment(); for (let i = 0; i < 3; i++) { const s = document.createElement('span');"
       " s.textContent = i; f.appendChild(s); } root.replaceChildren(f);",
       R"(<div id="root"><span>0</span><span>1</span><span>2</span></div>)"},
      // A removed node comes back with its subtree; a node built while detached arrives whole.
      {"const keep = a; keep.remove(); keep.appendChild(document.createElement('u')); root.append(keep);",
       R"(<div id="root"><p id="b">B</p><p id="a">A<u></u></p></div>)"},
      {"const c = b.cloneNode(true); c.id = 'c'; root.append(c); root.append(a.cloneNode(false));",
       R"(<div id="root"><p id="a">A</p><p id="b">B</p><p id="c">B</p><p id="a"></p></div>)"},
      // The roots stay in place.
      {"document.body.remove(); try { document.head.append(document.body); } catch (e) { a.textContent = e.name; }",
       R"(<div id="root"><p id="a">HierarchyRequestError</p><p id="b">B</p></div>)"},
      // Text
      {"a.textContent = '<x>'; b.firstChild.data = 'b2'; b.appendChild(document.createTextNode('!'));",
       R"(<div id="root"><p id="a">&lt;x&gt;</p><p id="b">b2!</p></div>)"},
      {"root.textContent = '';", R"(<div id="root"></div>)"},
      // Markup
      {"root.innerHTML = `<ul class=\"l\">${[1, 2].map((n) => `<li data-n=\"${n}\">&lt;${n}&gt;</li>`).join('')}</ul>`;",
       R"(<div id="root"><ul class="l"><li data-n="1">&lt;1&gt;</li><li data-n="2">&lt;2&gt;</li></ul></div>)"},
      {"a.outerHTML = '<h2 id=\"h\">H</h2><h3>3</h3>';", R"(<div id="root"><h2 id="h">H</h2><h3>3</h3><p id="b">B</p></div>)"},
      {"b.insertAdjacentHTML('beforebegin', '<i>1</i>'); b.insertAdjacentHTML('beforeend', '<i>2</i>');",
       R"(<div id="root"><p id="a">A</p><i>1</i><p id="b">B<i>2</i></p></div>)"},
      {"root.innerHTML = '<img src=x onerror=\"alert(1)\"><a href=\"javascript:void 0\">j</a><script>bad()</script><b onclick=1>b</b>';",
       R"(<div id="root"><img src="x"><a>j</a><b>b</b></div>)"},
      // Attributes, classes, data, ids
      {"a.setAttribute('data-x', 'y'); a.setAttribute('onclick', 'evil()'); b.removeAttribute('id'); a.toggleAttribute('hidden');",
       R"(<div id="root"><p id="a" data-x="y" hidden="">A</p><p>B</p></div>)"},
      {"a.className = 'one two'; a.classList.add('three', 'one'); a.classList.remove('two'); a.classList.toggle('four');"
       " a.classList.toggle('three'); b.classList.replace('x', 'y'); b.classList.add('k');",
       R"(<div id="root"><p id="a" class="one four">A</p><p id="b" class="k">B</p></div>)"},
      {"a.dataset.userName = 'ann'; a.dataset.k = 1; delete a.dataset.k; a.id = 'a2';",
       R"(<div id="root"><p id="a2" data-user-name="ann">A</p><p id="b">B</p></div>)"},
      // Style
      {"a.style.backgroundColor = 'red'; a.style.setProperty('--accent', '#123'); a.style.marginTop = '4px';"
       " a.style.marginTop = ''; b.style.cssText = 'color: blue; width: 5px'; b.style.setProperty('width', '6px', 'important');",
       R"(<div id="root"><p id="a" style="background-color:red;--accent:#123">A</p><p id="b" style="color:blue;width:6px !important">B</p></div>)"},
      {"const s = document.createElement('span'); s.style.webkitTransform = 'none'; s.style.cssFloat = 'left';"
       " s.setAttribute('style', s.getAttribute('style') + ' color: red'); root.append(s);",
       R"(<div id="root"><p id="a">A</p><p id="b">B</p><span style="-webkit-transform:none;float:left;color:red"></span></div>)"},
      // A style element's text is its sheet.
      {"const st = document.createElement('style'); st.textContent = 'p { color: red }'; document.head.appendChild(st);"
       " st.appendChild(document.createTextNode(' i { }')); document.body.append(document.head.lastChild.textContent);",
       R"(<div id="root"><p id="a">A</p><p id="b">B</p></div>p { color: red } i { })"},
      {"const st = document.createElement('style'); document.body.append(st); st.append(a.firstChild, ' q { }');"
       " b.textContent = st.textContent;",
       R"(<div id="root"><p id="a"></p><p id="b">A q { }</p></div><style>A q { }</style>)"},
      // Forms: a control the widget profile leaves out never reaches the shadow document.
      {"const i = document.createElement('input'); i.value = 'v'; i.checked = true; i.type = 'checkbox'; root.append(i);",
       R"(<div id="root"><p id="a">A</p><p id="b">B</p></div>)"},
  };
  for (const Case& c : cases) {
    Bundle b(markup);
    b.run("const root = document.getElementById('root'), a = document.getElementById('a'), b = document.getElementById('b');\n" +
          c.script);
    EXPECT_EQ(b.body(), "<body>" + c.body + "</body>") << c.script << "\n" << b.all_logs();
    EXPECT_TRUE(b.violations.empty()) << c.script << ": " << b.violations[0];
    for (const std::string& call : b.calls) {
      EXPECT_EQ(call.find("onclick"), std::string::npos) << c.script;
      EXPECT_EQ(call.find("onerror"), std::string::npos) << c.script;
    }
  }
}

// What scripts read back: tree accessors, selectors, markup and errors a browser throws.
TEST(SandboxBundle, ScriptsReadTheTreeBack) {
  struct Case {
    std::string expression;
    std::string logged;
  };
  const Case cases[] = {
      {"document.documentElement.tagName + document.head.nodeName + document.body.localName", "HTMLHEADbody"},
      {"document.documentElement.getAttribute('data-t') + document.body.className", "rootbd"},
      {"document.querySelectorAll('li').length + ',' + document.querySelectorAll('ul > li.x').length", "4,2"},
      {"[...document.querySelectorAll('#list .x, p[data-k=v]')].map((e) => e.textContent).join()", "one,three,para &"},
      {"document.querySelector('li:first-child').textContent + document.querySelector('li:last-child').textContent", "onefour"},
      {"document.querySelector('li:not(.x)').textContent + document.querySelector('li:nth-child(2n+1):not(:first-child)').textContent", "twothree"},
      {"document.querySelector('[data-k]').id + document.querySelector('div p').id + String(document.querySelector('ul p'))", "pp" "null"},
      {"document.querySelector('li.x ~ li').textContent + document.querySelector('li.x + li').textContent", "twotwo"},
      {"document.querySelector('li').matches('#list > .x') + ',' + document.querySelector('li').closest('div').id", "true,wrap"},
      {"document.getElementById('list').children.length + ',' + document.getElementById('list').childNodes.length", "4,4"},
      {"const l = document.getElementById('list'); l.firstChild.nodeType + ',' + l.firstElementChild.textContent + ','"
       " + l.lastElementChild.previousElementSibling.textContent + ',' + l.firstElementChild.parentElement.id + ','"
       " + l.lastChild.previousSibling.nodeName + ',' + l.firstElementChild.nextSibling.nodeName",
       "1,one,three,list,LI,LI"},
      {"document.getElementById('p').innerHTML", "para <b class=\"z\">&amp;</b>"},
      {"document.getElementById('p').outerHTML", "<p id=\"p\" data-k=\"v\">para <b class=\"z\">&amp;</b></p>"},
      {"document.getElementById('p').textContent + '|' + document.getElementById('p').dataset.k", "para &|v"},
      {"document.getElementById('list').contains(document.querySelector('li')) + ',' + document.querySelector('li').isConnected"
       " + ',' + document.createElement('b').isConnected",
       "true,true,false"},
      {"try { document.querySelector('li[') } catch (e) { e.name }", "SyntaxError"},
      {"try { document.body.appendChild(document.body.parentNode) } catch (e) { e.name }", "HierarchyRequestError"},
      {"try { document.createElement('1x') } catch (e) { e.name }", "InvalidCharacterError"},
      {"try { document.body.removeChild(document.createElement('b')) } catch (e) { e.name }", "NotFoundError"},
      {"const d = document.createElement('div'); d.innerHTML = '<i>1</i><i>2</i>'; d.querySelectorAll('i')[1].textContent"
       " + d.getElementsByTagName('i').length",
       "22"},
      {"ZelkoraWidget.storage.local.k + ',' + innerWidth + 'x' + innerHeight + ',' + devicePixelRatio + ',' + document.readyState",
       "v,400x300,2,complete"},
      // Lookups by id follow changes of ids and of the tree (these rows change the document).
      {"document.getElementById('p'); document.getElementById('p').id = 'q';"
       " String(document.getElementById('p')) + document.getElementById('q').tagName",
       "nullP"},
      {"document.getElementById('list'); const n = document.createElement('i'); n.id = 'list'; document.body.prepend(n);"
       " (document.getElementById('list') === n) + ',' + (n.remove(), document.getElementById('list').tagName)",
       "true,UL"},
  };
  const std::string markup =
      R"(<html data-t="root"><body class="bd"><div id="wrap"><ul id="list"><li class="x">one</li><li>two</li>)"
      R"(<li class="x">three</li><li>four</li></ul> <p id="p" data-k="v">para <b class="z">&amp;</b></p></div></body></html>)";
  Bundle b(markup);
  for (const Case& c : cases) {
    b.logs.clear();
    b.run("console.log(eval(" + Json(c.expression).dump() + "))");
    EXPECT_EQ(b.all_logs(), "info:" + c.logged + "\n") << c.expression;
  }
}

// Chains of descendant and sibling combinators match as a browser matches them, and a chain that
// fails only at its far end takes time in proportion to the tree, not to its ways of matching.
TEST(SandboxBundle, MatchesCombinatorChainsWithoutBacktracking) {
  struct Case {
    std::string selector;
    std::string ids;
  };
  const Case cases[] = {
      {".a .b .c", "p1"},
      {".a > .a .c", "s1"},
      {".a .c ~ .d", "p2"},
      {".a .a .a i", ""},
      {"div.a > div > p + p", "p2"},
      {".c + .d, .a > .a > .c > i", "p2,i1"},
      {"#r .a span i", "i1"},
      {".b ~ .a i", "i1"},
      {".b + .a > span > i", "i1"},
      {".b + .a .c", "s1"},
      {".d ~ .c", ""},
      {".a ~ .a .c", ""},
  };
  Bundle b(R"(<div class="a" id="r"><div class="b"><p class="c" id="p1"></p><p class="d" id="p2"></p></div>)"
           R"(<div class="a"><span class="c" id="s1"><i id="i1"></i></span></div></div>)");
  for (const Case& c : cases) {
    b.logs.clear();
    b.run("console.log([...document.querySelectorAll(" + Json(c.selector).dump() + ")].map((e) => e.id).join())");
    EXPECT_EQ(b.all_logs(), "info:" + c.ids + "\n") << c.selector;
  }
  // A hundred nested elements of class a, and twenty-six a's under a b that is not there: a
  // search that tried every way of placing the a's would not end.
  b.logs.clear();
  b.run("let n = document.body; for (let i = 0; i < 100; i++) { const d = document.createElement('div');"
        " d.className = 'a'; n.appendChild(d); n = d; }"
        "console.log(document.querySelectorAll('.b ' + '.a '.repeat(25) + '.a').length,"
        " document.querySelectorAll('.a ' + '~ .a '.repeat(25)).length,"
        " document.querySelectorAll('.a '.repeat(26)).length)",
        10);
  EXPECT_EQ(b.all_logs(), "info:0 0 75\n");
}

// Layout answers come from the renderer's queries, one per call.
// A layout read answers for the document as the script has made it so far: the operations before
// it reach the renderer first, so an element just inserted is styled and measured, and the
// class a later line adds is a change from that style (the toast that fades in).
TEST(SandboxBundle, ALayoutReadSeesTheChangesBeforeIt) {
  Bundle* self = nullptr;
  Bundle b("<p id=p></p>", [&self](const Json& q) -> std::string {
    const bool known = self != nullptr && self->has_node(static_cast<int64_t>(q["id"].as_number()));
    if (!known) return R"({"error":"no such node"})";
    if (q["q"].as_string() == "box") return R"({"offsetWidth":200})";
    if (q["q"].as_string() == "cs") return R"({"opacity":"0"})";
    return R"({"error":"unknown query"})";
  });
  self = &b;
  b.run(R"(
    const t = document.createElement('div');
    t.className = 'toast';
    document.body.appendChild(t);
    console.log(t.offsetWidth + ' ' + getComputedStyle(t).opacity);
    t.classList.add('show');
  )");
  EXPECT_EQ(b.all_logs(), "info:200 0\n");
  // The class change comes in a batch after the one the read flushed.
  ASSERT_GE(b.batches.size(), 2u);
  EXPECT_NE(b.batches[b.batches.size() - 2].find(R"("tag":"div")"), std::string::npos) << b.all_calls();
  EXPECT_NE(b.batches.back().find(R"("value":"toast show")"), std::string::npos) << b.all_calls();
}

TEST(SandboxBundle, AsksTheRendererForLayout) {
  Bundle b(R"(<div id="box">x</div><canvas id="c"></canvas>)", [](const Json& q) -> std::string {
    const std::string kind(q["q"].as_string());
    if (kind == "rect") return R"({"x":10,"y":20,"width":30,"height":40})";
    if (kind == "box") return R"({"offsetWidth":31,"clientWidth":29})";
    if (kind == "cs" && q.get("prop") != nullptr) return R"("#abc")";
    if (kind == "cs") return R"~({"color":"rgb(1, 2, 3)","font-size":"15px"})~";
    if (kind == "matchMedia") return std::string(R"({"matches":)") + (q["query"].as_string().find("dark") != std::string_view::npos ? "true}" : "false}");
    if (kind == "measureText") return R"({"width":42.5,"fontBoundingBoxAscent":9})";
    return R"({"error":"unknown query"})";
  });
  const int64_t box = b.node("box");
  ASSERT_NE(box, 0);
  struct Case {
    std::string expression;
    std::string logged;
    std::string query;  // the query sent, empty when none
  };
  const Case cases[] = {
      {"const r = document.getElementById('box').getBoundingClientRect(); [r.left, r.top, r.right, r.bottom, r.width].join()",
       "10,20,40,60,30", R"({"q":"rect","id":)" + std::to_string(box) + "}"},
      {"const r = document.createElement('p').getBoundingClientRect(); r.width + r.height", "0", ""},
      {"document.getElementById('box').offsetWidth + document.getElementById('box').clientHeight", "31",
       R"({"q":"box","id":)" + std::to_string(box) + "}"},
      {"const s = getComputedStyle(document.getElementById('box')); s.color + '|' + s.fontSize + '|' + s.getPropertyValue('font-size')",
       "rgb(1, 2, 3)|15px|15px", R"({"q":"cs","id":)" + std::to_string(box) + "}"},
      {"getComputedStyle(document.getElementById('box')).getPropertyValue('--accent')", "#abc",
       R"({"q":"cs","id":)" + std::to_string(box) + R"(,"prop":"--accent"})"},
      {"matchMedia('(prefers-color-scheme: dark)').matches + ',' + matchMedia('(max-width: 10px)').matches", "true,false",
       R"~({"q":"matchMedia","query":"(max-width: 10px)"})~"},
      {"const x = document.getElementById('c').getContext('2d'); x.font = 'bold 12px serif'; const m = x.measureText('hi');"
       " m.width + ',' + m.fontBoundingBoxAscent + ',' + m.actualBoundingBoxDescent",
       "42.5,9,0", R"({"q":"measureText","font":"bold 12px serif","text":"hi"})"},
  };
  for (const Case& c : cases) {
    b.logs.clear();
    b.queries.clear();
    b.run("console.log(eval(" + Json(c.expression).dump() + "))");
    EXPECT_EQ(b.all_logs(), "info:" + c.logged + "\n") << c.expression;
    if (c.query.empty()) EXPECT_TRUE(b.queries.empty()) << c.expression;
    else EXPECT_TRUE(!b.queries.empty() && b.queries.back() == c.query) << c.expression << "\n" << (b.queries.empty() ? "" : b.queries.back());
  }
}

// A media query list answers for the viewport of now, and tells its change listeners when a
// viewport change flips it.
TEST(SandboxBundle, MediaQueryListsFollowTheViewport) {
  double width = 400;
  Bundle b("<p id=p></p>", [&width](const Json& q) -> std::string {
    if (q["q"].as_string() != "matchMedia") return R"({"error":"unknown query"})";
    const bool narrow = q["query"].as_string() == "(max-width: 359px)" && width <= 359;
    return std::string(R"({"matches":)") + (narrow ? "true}" : "false}");
  });
  b.run(R"(
    const narrow = globalThis.narrow = matchMedia('(max-width: 359px)');
    globalThis.quiet = matchMedia('(max-width: 359px)');
    const log = (s) => console.log(s);
    narrow.addEventListener('change', (e) => log('listener ' + e.matches + ' ' + e.media + ' ' + (e.target === narrow)));
    narrow.onchange = (e) => log('onchange ' + e.matches);
    globalThis.old = (e) => log('addListener ' + e.matches);
    narrow.addListener(old);
    narrow.addEventListener('resize', () => log('never: not a media list event'));
  )");
  struct Case {
    double width;
    std::string logged;
  };
  const Case cases[] = {
      {360, ""},
      {359, "info:listener true (max-width: 359px) true\ninfo:onchange true\ninfo:addListener true\n"},
      {280, ""},
      {400, "info:listener false (max-width: 359px) true\ninfo:onchange false\ninfo:addListener false\n"},
  };
  for (const Case& c : cases) {
    width = c.width;
    b.logs.clear();
    b.tick("viewport", R"({"innerWidth":)" + zwidget_json::number(c.width) + R"(,"innerHeight":300,"dpr":2})");
    EXPECT_EQ(b.all_logs(), c.logged) << c.width;
  }
  // `matches` is the answer of now, with or without listeners and before any viewport tick.
  width = 300;
  b.logs.clear();
  b.run("console.log(narrow.matches + ',' + quiet.matches)");
  EXPECT_EQ(b.all_logs(), "info:true,true\n");
  // Removed listeners hear nothing more.
  b.run("narrow.removeListener(old); narrow.onchange = null;");
  b.logs.clear();
  b.tick("viewport", R"({"innerWidth":300,"innerHeight":300,"dpr":2})");
  width = 400;
  b.tick("viewport", R"({"innerWidth":400,"innerHeight":300,"dpr":2})");
  EXPECT_EQ(b.all_logs(), "info:listener false (max-width: 359px) true\n");
}

// One resize at the window for each change of the width or the pixel ratio, with the new
// values already read; a viewport tick that only follows the content's height fires none.
TEST(SandboxBundle, ResizesTheWindowWhenTheMessengerChangesItsWidth) {
  Bundle b("<p id=p></p>");
  b.run(R"(
    addEventListener('resize', (e) => console.log('resize ' + innerWidth + 'x' + innerHeight + '@' + devicePixelRatio + ' ' + e.isTrusted));
    document.addEventListener('viewport', () => console.log('viewport ' + innerHeight));
  )");
  struct Case {
    const char* payload;
    std::string logged;
  };
  const Case cases[] = {
      {R"({"innerWidth":280,"innerHeight":300,"dpr":2})", "info:viewport 300\ninfo:resize 280x300@2 true\n"},
      {R"({"innerWidth":280,"innerHeight":340,"dpr":2})", "info:viewport 340\n"},
      {R"({"innerWidth":280,"innerHeight":340,"dpr":3})", "info:viewport 340\ninfo:resize 280x340@3 true\n"},
      {R"({"innerWidth":400,"innerHeight":200,"dpr":3})", "info:viewport 200\ninfo:resize 400x200@3 true\n"},
      {R"({"innerWidth":400,"innerHeight":200,"dpr":3})", "info:viewport 200\n"},
      {"not json", "info:viewport 200\n"},
  };
  for (const Case& c : cases) {
    b.logs.clear();
    b.tick("viewport", c.payload);
    EXPECT_EQ(b.all_logs(), c.logged) << c.payload;
  }
}

// A colour-scheme list tells all three kinds of listener when a theme tick flips its answer,
// and nobody when the theme is set to the one already shown.
TEST(SandboxBundle, MediaQueryListsFollowTheColourScheme) {
  bool dark = false;
  Bundle b("<p id=p></p>", [&dark](const Json& q) -> std::string {
    if (q["q"].as_string() != "matchMedia") return R"({"error":"unknown query"})";
    const bool asks_dark = q["query"].as_string() == "(prefers-color-scheme: dark)";
    return std::string(R"({"matches":)") + (asks_dark == dark ? "true}" : "false}");
  });
  b.run(R"(
    const log = (s) => console.log(s);
    const darkList = matchMedia('(prefers-color-scheme: dark)');
    darkList.addEventListener('change', (e) => log('listener ' + e.matches + ' ' + e.media));
    darkList.onchange = (e) => log('onchange ' + e.matches);
    darkList.addListener((e) => log('addListener ' + e.matches));
    matchMedia('(prefers-color-scheme: light)').onchange = (e) => log('light ' + e.matches);
  )");
  struct Case {
    bool dark;
    std::string logged;
  };
  const Case cases[] = {
      {true,
       "info:listener true (prefers-color-scheme: dark)\ninfo:onchange true\n"
       "info:addListener true\ninfo:light false\n"},
      {true, ""},
      {false,
       "info:listener false (prefers-color-scheme: dark)\ninfo:onchange false\n"
       "info:addListener false\ninfo:light true\n"},
      {false, ""},
  };
  for (const Case& c : cases) {
    dark = c.dark;
    b.logs.clear();
    const std::string theme = c.dark ? "dark" : "light";
    b.tick("theme", R"({"theme":")" + theme + R"(","themeParams":{}})");
    EXPECT_EQ(b.all_logs(), c.logged) << c.dark;
  }
}

// Renderer events reach listeners along the tree as a browser dispatches them.
TEST(SandboxBundle, DispatchesRendererEventsAlongTheTree) {
  Bundle b(R"(<div id="outer"><button id="inner">x</button></div><span id="other"></span>)");
  b.run(R"(
    const log = (s) => console.log(s);
    const inner = document.getElementById('inner'), outer = document.getElementById('outer');
    window.addEventListener('click', (e) => log('window capture ' + e.eventPhase), true);
    document.addEventListener('click', (e) => log('document bubble ' + e.target.id + ' ' + e.currentTarget.nodeName));
    outer.addEventListener('click', (e) => log('outer capture ' + e.eventPhase), { capture: true });
    outer.addEventListener('click', (e) => log('outer bubble ' + e.clientX + ' ' + e.isTrusted));
    inner.addEventListener('click', function (e) { log('inner once ' + (this === inner)); }, { once: true });
    inner.onclick = (e) => log('inner handler');
    const stop = (e) => { log('other stops'); e.stopPropagation(); };
    document.getElementById('other').addEventListener('click', stop);
    inner.addEventListener('pointerdown', (e) => { e.preventDefault(); log('down ' + e.pointerType + ' ' + e.defaultPrevented); });
    inner.addEventListener('pointerenter', () => log('enter'));
    outer.addEventListener('pointerenter', () => log('outer enter (never: it does not bubble)'));
    document.addEventListener('theme', (e) => log('theme ' + e.theme));
    inner.addEventListener('tap', () => log('tap'));
    inner.ongotpointercapture = (e) => log('captured ' + e.pointerId);
    inner.ontransitionstart = (e) => log('transition ' + e.propertyName + ' ' + e.elapsedTime);
  )");
  const std::string inner = std::to_string(b.node("inner"));
  const std::string other = std::to_string(b.node("other"));
  EXPECT_TRUE(contains(b.calls, R"(listen ["click","pointerdown","pointerenter","theme","tap"])")) << b.all_calls();
  struct Case {
    std::string payload;
    std::string logged;
  };
  const Case cases[] = {
      {R"({"type":"click","targetId":)" + inner + R"(,"clientX":7})",
       "info:window capture 1\ninfo:outer capture 1\ninfo:inner once true\ninfo:inner handler\n"
       "info:outer bubble 7 true\ninfo:document bubble inner #document\ninfo:tap\n"},
      // The once listener is gone the second time.
      {R"({"type":"click","targetId":)" + inner + "}",
       "info:window capture 1\ninfo:outer capture 1\ninfo:inner handler\ninfo:outer bubble undefined true\n"
       "info:document bubble inner #document\ninfo:tap\n"},
      {R"({"type":"click","targetId":)" + other + "}", "info:window capture 1\ninfo:other stops\n"},
      {R"({"type":"pointerdown","targetId":)" + inner + R"(,"pointerType":"touch"})", "info:down touch true\n"},
      {R"({"type":"pointerenter","targetId":)" + inner + "}", "info:enter\n"},
      {R"({"type":"gotpointercapture","targetId":)" + inner + R"(,"pointerId":2})", "info:captured 2\n"},
      {R"({"type":"transitionstart","targetId":)" + inner + R"(,"propertyName":"opacity","elapsedTime":0})",
       "info:transition opacity 0\n"},
      // The plain stream's tap names the element by its id attribute.
      {R"({"type":"tap","target":"inner"})", "info:tap\n"},
      // Unknown nodes and malformed payloads reach the document or nothing.
      {R"({"type":"click","targetId":99999})", "info:window capture 1\ninfo:document bubble undefined #document\n"},
      {"not json", ""},
      {R"({"targetId":1})", ""},
  };
  for (const Case& c : cases) {
    b.logs.clear();
    b.tick("event", c.payload);
    EXPECT_EQ(b.all_logs(), c.logged) << c.payload;
  }
  EXPECT_TRUE(contains(b.calls, "pd [\"" + inner + ":pointerdown\"]")) << b.all_calls();
  b.logs.clear();
  b.tick("theme", R"({"theme":"dark"})");
  EXPECT_EQ(b.all_logs(), "info:theme dark\n");
  // A removed listener hears nothing.
  b.run("document.getElementById('other').removeEventListener('click', stop); document.getElementById('inner').onclick = null;");
  b.logs.clear();
  b.tick("event", R"({"type":"click","targetId":)" + other + "}");
  EXPECT_EQ(b.all_logs(), "info:window capture 1\ninfo:document bubble other #document\n");
}

// Each event the renderer's animations and transitions send reaches the element's handler
// property as a trusted, bubbling event with the renderer's fields.
TEST(SandboxBundle, AnimationEventsReachTheirHandlerProperties) {
  Bundle b(R"(<div id="box"></div>)");
  const std::string box = std::to_string(b.node("box"));
  struct Case {
    const char* type;
    const char* name;  // the field that names the animation or the property
  };
  const Case cases[] = {
      {"animationstart", "animationName"}, {"animationiteration", "animationName"},
      {"animationend", "animationName"},   {"transitionrun", "propertyName"},
      {"transitionstart", "propertyName"}, {"transitionend", "propertyName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string type = c.type, name = c.name;
    b.run("document.getElementById('box').on" + type + " = (e) => console.log([e.type, e." + name +
          ", e.elapsedTime, e.isTrusted, e.bubbles].join(' '));");
    b.logs.clear();
    b.tick("event", R"({"type":")" + type + R"(","targetId":)" + box + R"(,")" + name +
                        R"(":"spin","elapsedTime":0.5})");
    EXPECT_EQ(b.all_logs(), "info:" + type + " spin 0.5 true true\n");
  }
}

// A renderer event's listeners are each followed by a microtask checkpoint, as the HTML event
// loop runs them; a dispatch from script runs every listener first. A listener's throw stops
// neither the dispatch nor its checkpoints and is reported once.
TEST(SandboxBundle, RunsMicrotasksAfterEachListenerOfARendererEvent) {
  Bundle b(R"(<div id="outer"><button id="inner">x</button></div>)");
  b.run(R"(
    const log = (s) => console.log(s);
    const later = (s, then) => queueMicrotask(() => { log(s); if (then) queueMicrotask(() => log(then)); });
    const inner = document.getElementById('inner'), outer = document.getElementById('outer');
    window.addEventListener('pointerup', () => { log('W'); later('mW'); }, true);
    inner.addEventListener('pointerup', () => { log('L1'); later('m1', 'q1'); });
    inner.addEventListener('pointerup', () => log('L2'));
    outer.addEventListener('pointerup', () => { log('a1'); Promise.resolve().then(() => log('a2')); });
    document.addEventListener('pointerup', () => { log('P'); later('mP'); });
    inner.addEventListener('click', () => { log('C'); later('mC'); });
    inner.addEventListener('tap', () => log('T'));
    outer.addEventListener('pointerdown', (e) => { log('S'); later('mS'); e.stopImmediatePropagation(); });
    outer.addEventListener('pointerdown', () => log('never: stopped'));
    inner.addEventListener('pointercancel', () => { log('X1'); later('mX'); throw new Error('x1'); });
    inner.addEventListener('pointercancel', () => { log('X2'); throw new Error('x2'); });
    inner.addEventListener('pointercancel', () => { log('X3'); later('mX3'); });
    inner.addEventListener('pointercancel', () => log('X4'));
    outer.addEventListener('dblclick', () => { log('D'); later('mD'); inner.click(); log('D end'); });
    for (let i = 1; i <= 22; i++) inner.addEventListener('contextmenu', () => { log('K' + i); later('k' + i); });
  )");
  const std::string inner = std::to_string(b.node("inner"));
  // The 22 contextmenu listeners: each of those before the last round of jobs with its
  // microtask, then the rest, then their microtasks ("K1 k1 ... K19 k19 K20 K21 K22 k20 k21 k22").
  std::string past_the_rounds;
  const auto add = [&](char c, int i) {
    past_the_rounds += (past_the_rounds.empty() ? "" : " ") + std::string(1, c) + std::to_string(i);
  };
  for (int i = 1; i < kJobRounds; ++i) {
    add('K', i);
    add('k', i);
  }
  for (int i = kJobRounds; i <= 22; ++i) add('K', i);
  for (int i = kJobRounds; i <= 22; ++i) add('k', i);
  struct Case {
    std::string type;
    std::string order;
  };
  const Case cases[] = {
      {"pointerup", "W mW L1 m1 q1 L2 a1 a2 P mP"},
      // The messenger's tap is a dispatch of its own after the click's.
      {"click", "C mC T"},
      {"pointerdown", "S mS"},
      // Each throw is reported after its listener; the ones after still get their checkpoints.
      {"pointercancel", "X1 uncaught Error: x1 (event) mX X2 uncaught Error: x2 (endTick) X3 mX3 X4"},
      // el.click() inside a listener dispatches at once, its microtasks after the listener.
      {"dblclick", "D C D end mD mC"},
      // Past the engine's rounds of jobs the listeners left run together, none lost.
      {"contextmenu", past_the_rounds},
  };
  for (const Case& c : cases) {
    b.logs.clear();
    b.tick("event", R"({"type":")" + c.type + R"(","targetId":)" + inner + "}");
    std::string order;
    for (const std::string& line : b.logs) {
      order += (order.empty() ? "" : " ") + (line.rfind("info:", 0) == 0 ? line.substr(5) : line);
    }
    EXPECT_EQ(order, c.order) << c.type;
  }
  // From script, every listener runs before the microtasks.
  b.logs.clear();
  b.run("document.getElementById('inner').click();");
  EXPECT_EQ(b.all_logs(), "info:C\ninfo:mC\n");
}

// The 2D context's calls become one canvas operation per tick and canvas, whose commands the
// shadow document's canvas runs.
TEST(SandboxBundle, DrawsCanvasCommandBatches) {
  Bundle b(R"(<canvas id="c" width="20" height="10"></canvas>)");
  b.run(R"(
    const x = document.getElementById('c').getContext('2d');
    x.save(); x.fillStyle = '#f00'; x.lineWidth = 3; x.lineWidth = -1; x.globalAlpha = 0.5; x.font = '12px sans-serif';
    x.textAlign = 'center'; x.textAlign = 'middle'; x.textBaseline = 'top';
    x.beginPath(); x.moveTo(1, 2); x.lineTo(3, 4); x.arc(5, 5, 2, 0, Math.PI, true); x.arcTo(1, 1, 2, 2, 1);
    x.rect(0, 0, 2, 2); x.quadraticCurveTo(1, 1, 2, 2); x.bezierCurveTo(1, 1, 2, 2, 3, 3); x.closePath(); x.fill(); x.stroke(); x.clip();
    const g = x.createLinearGradient(0, 0, 10, 0); g.addColorStop(0, 'red'); g.addColorStop(1, 'blue'); x.strokeStyle = g;
    const r = x.createRadialGradient(1, 1, 0, 1, 1, 5); r.addColorStop(0.5, '#fff');
    x.translate(1, 2); x.rotate(0.5); x.scale(2, 2); x.transform(1, 0, 0, 1, 0, 0); x.setTransform(1, 0, 0, 1, 0, 0);
    x.fillRect(0, 0, 5, 5); x.fillText('hi', 1, 2); x.strokeText('yo', 1, 2, 30); x.restore();
    console.log(x.fillStyle + ' ' + x.lineWidth + ' ' + x.textAlign + ' ' + (x.strokeStyle === g));
  )");
  EXPECT_EQ(b.all_logs(), "info:#000000 1 start false\n");
  const int64_t c = b.node("c");
  ASSERT_FALSE(b.batches.empty());
  EXPECT_EQ(b.batches.back(),
            R"([{"op":"canvas","id":)" + std::to_string(c) +
                R"(,"cmds":[["c","save"],["s","fillStyle","#f00"],["s","lineWidth",3],["s","globalAlpha",0.5],)"
                R"(["s","font","12px sans-serif"],["s","textAlign","center"],["s","textBaseline","top"],)"
                R"(["c","beginPath"],["c","moveTo",1,2],["c","lineTo",3,4],["c","arc",5,5,2,0,3.141592653589793,true],)"
                R"(["c","arcTo",1,1,2,2,1],["c","rect",0,0,2,2],["c","quadraticCurveTo",1,1,2,2],)"
                R"(["c","bezierCurveTo",1,1,2,2,3,3],["c","closePath"],["c","fill"],["c","stroke"],["c","clip"],)"
                R"(["g",1,"linear",0,0,10,0],["gs",1,0,"red"],["gs",1,1,"blue"],["s","strokeStyle",{"g":1}],)"
                R"(["g",2,"radial",1,1,0,1,1,5],["gs",2,0.5,"#fff"],)"
                R"(["c","translate",1,2],["c","rotate",0.5],["c","scale",2,2],["c","transform",1,0,0,1,0,0],)"
                R"(["c","setTransform",1,0,0,1,0,0],["c","fillRect",0,0,5,5],["c","fillText","hi",1,2],)"
                R"(["c","strokeText","yo",1,2,30],["c","restore"]]}])");
  // The shadow document made the canvas and ran its commands.
  EXPECT_TRUE(contains(b.document_host.calls, "run " + std::to_string(c) + " 20x10 1")) << b.document_host.calls.size();
  EXPECT_TRUE(b.violations.empty());
  // Drawing on a canvas that is not in the document waits for it; resizing resets the state.
  b.run(R"(
    const d = document.createElement('canvas'); d.id = 'd'; d.width = 8; const y = d.getContext('2d');
    y.fillStyle = 'red'; y.fillRect(0, 0, 1, 1); d.width = 9; console.log(y.fillStyle + ' ' + d.width + 'x' + d.height);
    document.body.append(d);
  )");
  EXPECT_EQ(b.all_logs(), "info:#000000 1 start false\ninfo:#000000 9x150\n");
  const int64_t d = b.node("d");
  EXPECT_NE(b.batches.back().find(R"({"op":"el","id":)" + std::to_string(d) + R"(,"tag":"canvas","attrs":[["id","d"],["width","9"]]},)"
                                  R"({"op":"canvas","id":)" + std::to_string(d) + R"(,"cmds":[["s","fillStyle","red"],["c","fillRect",0,0,1,1]]})"),
            std::string::npos)
      << b.batches.back();
}

// Timers, intervals and frames go through the engine's timer and frame requests.
TEST(SandboxBundle, RunsTimersAndFrames) {
  Bundle b("<p id=p></p>");
  b.run(R"(
    let n = 0;
    const t = setTimeout((a, c) => console.log('timeout ' + a + c), 10, 'x', 'y');
    const i = setInterval(() => { n++; console.log('interval ' + n); if (n === 2) clearInterval(i); }, 5);
    const gone = setTimeout(() => console.log('never'), 1); clearTimeout(gone);
    requestAnimationFrame((ts) => console.log('frame ' + ts)); requestAnimationFrame(() => console.log('frame 2'));
    cancelAnimationFrame(requestAnimationFrame(() => console.log('never')));
  )");
  EXPECT_TRUE(contains(b.calls, "timer [1,10]") && contains(b.calls, "timer [2,5]") && contains(b.calls, "clearTimer 3"))
      << b.all_calls();
  EXPECT_EQ(std::count(b.calls.begin(), b.calls.end(), "raf "), 1);
  b.logs.clear();
  for (const char* id : {"1", "2", "3", "2", "2"}) b.tick("timer", id);
  b.tick("frame", "16.5");
  EXPECT_EQ(b.all_logs(), "info:timeout xy\ninfo:interval 1\ninfo:interval 2\ninfo:frame 16.5\ninfo:frame 2\n");
  EXPECT_EQ(std::count(b.calls.begin(), b.calls.end(), "timer [2,5]"), 2) << b.all_calls();
  EXPECT_TRUE(contains(b.calls, "clearTimer 2"));
}

// Thousands of nodes and hostile nesting: the bundle stays within its own bounds and the shadow
// document's.
TEST(SandboxBundle, StaysWithinBoundsOnLargeAndHostileMarkup) {
  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "<div>";
  Bundle nested(deep + "x");
  EXPECT_TRUE(nested.violations.empty()) << nested.violations[0];
  ASSERT_FALSE(nested.batches.empty());
  EXPECT_NE(nested.batches[0].find(R"("data":"x")"), std::string::npos);
  std::string wide = "<ul id=l>";
  for (int i = 0; i < 3000; ++i) wide += "<li class=i>" + std::to_string(i) + "</li>";
  Bundle many(wide + "</ul>");
  many.run("const l = document.getElementById('l'); for (const li of l.querySelectorAll('li:nth-child(odd)')) li.remove();"
           "console.log(l.children.length + ' ' + l.lastElementChild.textContent);");
  EXPECT_EQ(many.all_logs(), "info:1500 2999\n");
  EXPECT_TRUE(many.violations.empty());
}

}  // namespace
}  // namespace zwidget_engine
