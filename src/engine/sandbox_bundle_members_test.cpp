// Members of the bundle's DOM that libraries test or call the way a browser offers them: the
// style's property names, the event fields over the event's own state, the node lists, tree
// order between nodes, and the TypeErrors of a wrong argument. Each expected text is what
// Chromium gives for the same expression.

#include "engine/testing/sandbox_bundle.h"
#include "json/print.h"

namespace zwidget_engine {
namespace {

using testing::Bundle;
using zwidget_json::Json;

// Runs JavaScript snippets inside a booted bundle and compares the whole console output with a
// fixed text. Each test builds its own Bundle over a small markup and walks a table of cases
// through expect_logged, which evaluates the expression and checks the one line it logs. The cases
// of a table share that Bundle, so whatever a case does to the document is still there for the
// next one, and the order of a table can matter. The dispatch test also sends an event in as a
// tick, and the geometry test passes a callback that plays the renderer.
struct Case {
  std::string expression;
  std::string logged;
};

// The expression goes through eval, so a case may hold several statements: the value logged is
// that of the last one to yield a value, even inside a try or catch block. An eval also has its
// own scope for const and let, which lets many cases declare the same s, e or d on one bundle.
void expect_logged(Bundle& b, const Case& c) {
  // The comparison below covers the complete log, so lines left by an earlier case or by the
  // test's own scripts would make this one fail.
  b.logs.clear();
  // Dumping the expression as JSON turns it into a quoted string literal with its inner quotes and
  // backslashes escaped. Markup such as value="b" inside a case therefore reaches eval unchanged.
  b.run("console.log(eval(" + Json(c.expression).dump() + "))");
  // Equality rather than a search: an additional warning or a second line fails the case too. The
  // expression is printed on failure because the tables carry no case names.
  EXPECT_EQ(b.all_logs(), "info:" + c.logged + "\n") << c.expression;
}

// There is no whitespace between the tags, so root has exactly two child nodes and "a" has two,
// the text "A" and the b element. The expected counts, indexes and positions depend on this. The
// error test also compares the serialized body with this very string, so it must stay in the form
// the bundle writes back.
const std::string kListsMarkup = R"(<div id="root"><p id="a">A<b id="in">i</b></p><p id="b">B</p></div>)";

// A library tests for a property of the style with `in` (and for a vendor's prefix only after
// the plain name failed); an unknown name reads undefined, a known unset one "".
TEST(SandboxBundleMembers, TheStyleHasEveryPropertyItOffers) {
  Bundle b(kListsMarkup);
  // Dashed names match only in lower case and camel case must be exact: 'background-color' is
  // found, 'Background-color' and 'backgroundcolor' are not. An index is a property only while a
  // declaration stands there, so '0' is absent from the untouched body style. After two
  // assignments on "a", '0' is present, '2' is not, and index 0 names opacity, the first one set.
  const Case cases[] = {
      {"const s = document.body.style; ['backgroundColor', 'opacity', 'transform', 'transitionDuration', 'cssFloat',"
       " 'float', 'background-color', '-webkit-transform', 'webkitTransform', 'WebkitTransform', 'webkitUserSelect',"
       " 'cssText', 'length', 'setProperty', 'getPropertyValue'].map((k) => k in s).join()",
       "true,true,true,true,true,true,true,true,true,true,true,true,true,true,true"},
      {"const s = document.body.style; ['MozTransform', 'msTransform', 'OTransform', 'mozTransform', 'colour', '--x',"
       " 'Background-color', 'backgroundcolor', '0'].map((k) => k in s).join()",
       "false,false,false,false,false,false,false,false,false"},
      {"const s = document.body.style; typeof s.MozTransform + ' ' + JSON.stringify(s.opacity) + ' ' + typeof s.colour",
       "undefined \"\" undefined"},
      {"const d = document.getElementById('a'); d.style.opacity = '0.5'; d.style.WebkitTransform = 'none';"
       " [d.style.opacity, d.style.webkitTransform, d.style.transform, '0' in d.style, '2' in d.style, d.style[0]].join()",
       "0.5,none,,true,false,opacity"},
  };
  for (const Case& c : cases) expect_logged(b, c);
}

// The event's fields are accessors of Event.prototype: a listener's own property over one of
// them, as a framework's delegated events define currentTarget, changes what scripts read from
// that event and never the dispatch.
TEST(SandboxBundleMembers, AListenersOwnEventFieldNeverDisturbsTheDispatch) {
  Bundle b(kListsMarkup);
  // The window listener captures, so it runs first and puts its own currentTarget and target on
  // the event before the other two see it. Those then read both sides: e.currentTarget gives the
  // overriding BODY, while field() takes the getter from Event.prototype and calls it on the event
  // to reach the dispatch's own state. The array hangs on globalThis so that the later script can
  // add to it.
  b.run(R"(
    const seen = globalThis.seen = [];
    const field = (name) => Object.getOwnPropertyDescriptor(Event.prototype, name).get;
    window.addEventListener('click', (e) => {
      Object.defineProperty(e, 'currentTarget', { configurable: true, get() { return document.body; } });
      Object.defineProperty(e, 'target', { configurable: true, value: 'mine' });
      seen.push('window ' + e.currentTarget.nodeName + ' ' + e.target);
    }, true);
    document.getElementById('in').addEventListener('click', (e) => {
      seen.push('in ' + field('currentTarget').call(e).id + ' ' + e.eventPhase + ' ' + e.currentTarget.nodeName);
    });
    document.getElementById('a').addEventListener('click', (e) => {
      seen.push('a ' + field('currentTarget').call(e).id + ' ' + field('target').call(e).id + ' ' + e.eventPhase);
      e.preventDefault();
    });
  )");
  // The first click comes from outside the scripts, as a tick that names its target by node
  // number. The script below repeats it with dispatchEvent, and both ways must leave the same
  // three entries.
  b.tick("event", R"({"type":"click","targetId":)" + std::to_string(b.node("in")) + "}");
  // The listeners from the first script are still attached. The event must bubble to reach the one
  // on "a", and must be cancelable for the preventDefault there to count.
  b.run(R"(
    seen.push('|');
    const e = new Event('click', { bubbles: true, cancelable: true });
    const result = document.getElementById('in').dispatchEvent(e);
    seen.push(result + ' ' + e.defaultPrevented + ' ' + Object.getOwnPropertyDescriptor(Event.prototype, 'eventPhase').get.call(e));
    console.log(seen.join(', '));
  )");
  // In "in in 2 BODY" the true current target is "in" at phase 2, the target itself; in "a a in 3"
  // the event has bubbled to "a" while its true target is still "in". The closing "false true 0"
  // is dispatchEvent's result after preventDefault, then defaultPrevented, then the phase, which
  // is back to 0 once the dispatch is over.
  EXPECT_EQ(b.all_logs(),
            "info:window BODY mine, in in 2 BODY, a a in 3, |, window BODY mine, in in 2 BODY, a a in 3, false true 0\n");
  // The click listeners above stay attached, so these cases use other event types. Object.keys
  // shows just isTrusted because the remaining fields live on the prototype. In the last case
  // "ping" is sent to "a" and heard on body, which needs the bubbles argument of initEvent, and
  // got is already set when it is read because dispatchEvent runs its listeners before it returns.
  const Case cases[] = {
      {"['type', 'target', 'currentTarget', 'eventPhase', 'defaultPrevented', 'bubbles', 'cancelable', 'timeStamp',"
       " 'composed', 'srcElement', 'returnValue', 'cancelBubble']"
       ".map((k) => typeof Object.getOwnPropertyDescriptor(Event.prototype, k).get).join()",
       "function,function,function,function,function,function,function,function,function,function,function,function"},
      {"const e = new CustomEvent('x', { detail: 7, bubbles: true }); Object.keys(e).join() + ' ' + e.type + ' ' + e.detail"
       " + ' ' + e.bubbles + ' ' + (e.target === null) + ' ' + Event.AT_TARGET + ' ' + e.BUBBLING_PHASE",
       "isTrusted x 7 true true 2 3"},
      {"try { Object.getOwnPropertyDescriptor(Event.prototype, 'type').get.call({}); } catch (e) { e.name + ': ' + e.message }",
       "TypeError: Illegal invocation"},
      {"try { document.dispatchEvent({ type: 'x' }); } catch (e) { e.name + ': ' + e.message }",
       "TypeError: Failed to execute 'dispatchEvent' on 'EventTarget': parameter 1 is not of type 'Event'."},
      {"const e = document.createEvent('Event'); e.initEvent('ping', true, true); let got = '';"
       " document.body.addEventListener('ping', (ev) => { got = ev.type + ev.bubbles; }); document.getElementById('a').dispatchEvent(e); got",
       "pingtrue"},
  };
  for (const Case& c : cases) expect_logged(b, c);
}

// childNodes and querySelectorAll give NodeLists, children and getElementsBy... HTMLCollections.
TEST(SandboxBundleMembers, NodeListsAndHtmlCollectionsAreTheirOwnKinds) {
  Bundle b(kListsMarkup);
  // querySelectorAll('p, b') answers in tree order, hence "ainb" and not the selector's order a,
  // b, in. "#text02" is the node name, index 0 and list length 2. The select begins with options a
  // and b, b selected at index 1; add(c, 0) gives c, a, b and remove(2) drops b, so the values
  // "ca", keys "01" and length 2 join to "ca012". Setting length to 0 then removes the option
  // elements themselves.
  const Case cases[] = {
      {"const r = document.getElementById('root'); [r.childNodes instanceof NodeList, r.children instanceof HTMLCollection,"
       " document.querySelectorAll('p') instanceof NodeList, r.getElementsByTagName('p') instanceof HTMLCollection,"
       " r.getElementsByClassName('x') instanceof HTMLCollection, Array.isArray(r.childNodes)].join()",
       "true,true,true,true,true,false"},
      {"const l = document.querySelectorAll('p, b'); l.length + ' ' + l.item(1).id + ' ' + l[2].id + ' ' + l.item(9)"
       " + ' ' + [...l].map((e) => e.id).join('') + ' ' + typeof l.map + ' ' + Object.keys(l).join('')",
       "3 in b null ainb undefined 012"},
      {"const out = []; document.getElementById('a').childNodes.forEach((n, i, list) => out.push(n.nodeName + i + (list.length)));"
       " out.join() + ' ' + [...document.getElementById('a').childNodes.keys()].join('')",
       "#text02,B12 01"},
      {"const c = document.getElementById('root').children; c.length + ' ' + c.namedItem('b').id + ' ' + c.item(0).id"
       " + ' ' + typeof c.forEach + ' ' + Array.from(c).length + ' ' + String(c.namedItem('zz'))",
       "2 b a undefined 2 null"},
      // A select's options are a live list of its option elements.
      {"const s = document.createElement('select'); s.innerHTML = '<option>a</option><optgroup><option value=\"b\" selected>B</option></optgroup>';"
       " const o = s.options; const before = [o instanceof HTMLOptionsCollection, o instanceof HTMLCollection, o.length, o[1].value,"
       " o.item(0).textContent, o.selectedIndex, o === s.options, 1 in o, 2 in o].join();"
       " const c = document.createElement('option'); c.value = 'c'; o.add(c, 0); o.remove(2);"
       " const after = [...o].map((x) => x.value).join('') + Object.keys(o).join('') + o.length; o.length = 0;"
       " before + ' ' + after + ' ' + s.querySelectorAll('option').length + ' ' + typeof document.body.options",
       "true,true,2,b,a,1,true,true,false ca012 0 undefined"},
      {"try { new NodeList(); } catch (e) { e.name + ': ' + e.message }",
       "TypeError: Failed to construct 'NodeList': Illegal constructor"},
      {"try { new HTMLCollection(); } catch (e) { e.name + ': ' + e.message }",
       "TypeError: Failed to construct 'HTMLCollection': Illegal constructor"},
  };
  for (const Case& c : cases) expect_logged(b, c);
}

// compareDocumentPosition and the node type constants.
TEST(SandboxBundleMembers, ComparesDocumentPositionsInTreeOrder) {
  Bundle b(kListsMarkup);
  // The results are bit sums. "in" lies inside "a" and after its start, so it is 16 + 4 = 20 from
  // "a", and the reverse is 8 + 2 = 10. For two unconnected elements the order is the
  // implementation's choice, so the case masks the bits: 1 and 32 must be set, the two directions
  // must be opposite (2 + 4 = 6), and asking again must give the same answer.
  const Case cases[] = {
      {"const $ = (id) => document.getElementById(id); [$('a').compareDocumentPosition($('b')),"
       " $('b').compareDocumentPosition($('a')), $('a').compareDocumentPosition($('in')), $('in').compareDocumentPosition($('a')),"
       " $('in').compareDocumentPosition($('b')), $('b').compareDocumentPosition($('in').firstChild),"
       " $('a').compareDocumentPosition($('a')), document.compareDocumentPosition($('b')),"
       " $('root').compareDocumentPosition(document)].join()",
       "4,2,20,10,4,2,0,20,10"},
      {"const x = document.createElement('i'), y = document.createElement('u'); const a = x.compareDocumentPosition(y),"
       " c = y.compareDocumentPosition(x); [a & 1, a & 32, c & 1, c & 32, (a & 6) + (c & 6), a === x.compareDocumentPosition(y)].join()",
       "1,32,1,32,6,true"},
      {"[Node.DOCUMENT_POSITION_DISCONNECTED, Node.DOCUMENT_POSITION_PRECEDING, Node.DOCUMENT_POSITION_FOLLOWING,"
       " Node.DOCUMENT_POSITION_CONTAINS, Node.DOCUMENT_POSITION_CONTAINED_BY, Node.DOCUMENT_POSITION_IMPLEMENTATION_SPECIFIC,"
       " document.body.DOCUMENT_POSITION_FOLLOWING, Node.ELEMENT_NODE, Node.TEXT_NODE, Node.COMMENT_NODE, Node.DOCUMENT_NODE,"
       " Node.DOCUMENT_FRAGMENT_NODE, document.body.ELEMENT_NODE].join()",
       "1,2,4,8,16,32,4,1,3,8,9,11,1"},
      {"try { document.body.compareDocumentPosition(null); } catch (e) { e.name + ': ' + e.message }",
       "TypeError: Failed to execute 'compareDocumentPosition' on 'Node': parameter 1 is not of type 'Node'."},
  };
  for (const Case& c : cases) expect_logged(b, c);
}

// A node method given what is no node throws a browser's TypeError, naming the method and the
// parameter, never a field of the bundle's own.
TEST(SandboxBundleMembers, NodeMethodsThrowABrowsersErrors) {
  Bundle b(kListsMarkup);
  // The expressions stand bare here; the loop below wraps them. A value that is no node gives a
  // TypeError, while a real node in the wrong place gives a DOM error instead: "in" is a
  // descendant of body but not its child, so NotFoundError, and putting root into its own
  // descendant "a" is a HierarchyRequestError. A wrong receiver is reported as an illegal
  // invocation.
  const Case cases[] = {
      {"document.body.appendChild(undefined)",
       "TypeError: Failed to execute 'appendChild' on 'Node': parameter 1 is not of type 'Node'."},
      {"document.body.appendChild('text')",
       "TypeError: Failed to execute 'appendChild' on 'Node': parameter 1 is not of type 'Node'."},
      {"document.body.insertBefore(null, null)",
       "TypeError: Failed to execute 'insertBefore' on 'Node': parameter 1 is not of type 'Node'."},
      {"document.body.insertBefore(document.createElement('i'), {})",
       "TypeError: Failed to execute 'insertBefore' on 'Node': parameter 2 is not of type 'Node'."},
      {"document.body.insertBefore(document.createElement('i'), document.getElementById('in'))",
       "NotFoundError: Failed to execute 'insertBefore' on 'Node': The node before which the new node is to be inserted "
       "is not a child of this node."},
      {"document.body.removeChild(undefined)",
       "TypeError: Failed to execute 'removeChild' on 'Node': parameter 1 is not of type 'Node'."},
      {"document.body.removeChild(document.getElementById('in'))",
       "NotFoundError: Failed to execute 'removeChild' on 'Node': The node to be removed is not a child of this node."},
      {"document.body.replaceChild(document.createElement('i'), 3)",
       "TypeError: Failed to execute 'replaceChild' on 'Node': parameter 2 is not of type 'Node'."},
      {"document.body.replaceChild(document.createElement('i'), null)",
       "TypeError: Failed to execute 'replaceChild' on 'Node': parameter 2 is not of type 'Node'."},
      {"document.getElementById('a').appendChild(document.getElementById('root'))",
       "HierarchyRequestError: Failed to execute 'appendChild' on 'Node': The new child element contains the parent."},
      {"document.body.insertAdjacentElement('beforeend', 'x')",
       "TypeError: Failed to execute 'insertAdjacentElement' on 'Element': parameter 2 is not of type 'Element'."},
      {"document.importNode(undefined)",
       "TypeError: Failed to execute 'importNode' on 'Document': parameter 1 is not of type 'Node'."},
      {"document.adoptNode({})", "TypeError: Failed to execute 'adoptNode' on 'Document': parameter 1 is not of type 'Node'."},
      {"getComputedStyle(document)",
       "TypeError: Failed to execute 'getComputedStyle' on 'Window': parameter 1 is not of type 'Element'."},
      {"Node.prototype.appendChild.call({}, document.body)", "TypeError: Illegal invocation"},
      {"Object.getOwnPropertyDescriptor(Node.prototype, 'firstChild').get.call(undefined)", "TypeError: Illegal invocation"},
      {"Object.getOwnPropertyDescriptor(Node.prototype, 'childNodes').get.call({})", "TypeError: Illegal invocation"},
  };
  for (const Case& c : cases) {
    // The 'no error' string is the value of the try block when the call does not throw, so a call
    // that wrongly succeeds shows up plainly in the failure.
    expect_logged(b, {"try { " + c.expression + "; 'no error' } catch (e) { e.name + ': ' + e.message }", c.logged});
  }
  // The failed calls changed nothing.
  EXPECT_EQ(b.body(), "<body>" + kListsMarkup + "</body>");
}

// An SVG element's geometry comes from the renderer's "svg" query.
TEST(SandboxBundleMembers, SvgGeometryComesFromTheRenderer) {
  // The callback receives the bundle's parsed query and returns its answer as JSON text. The path
  // runs from (0,0) to (30,40), which is where the box of 30 by 40 and the length of 50 come from.
  Bundle b(R"(<svg><path id="p" d="M0 0L30 40"></path><text id="t">x</text></svg><div id="d"></div>)",
           [](const Json& q) -> std::string {
             // Nothing here looks at which element is asked about. A getBBox query for the div
             // would be answered with width 30, so the zeros expected in the second case show that
             // the bundle did not use such an answer.
             if (q["q"].as_string() != "svg") return R"({"error":"unknown query"})";
             const std::string method(q["method"].as_string());
             if (method == "getBBox") return R"({"x":1,"y":2,"width":30,"height":40})";
             if (method == "getTotalLength") return "50";
             if (method == "getComputedTextLength") return "7.5";
             // x is computed from the argument, 10 * 0.6 = 6, which proves that the length asked
             // for reached the renderer; y is a constant 4.
             if (method == "getPointAtLength") return R"({"x":)" + zwidget_json::number(q["args"].at(0).as_number() * 0.6) + R"(,"y":4})";
             return R"({"error":"unsupported"})";
           });
  // The first case reads the callback's replies back through four methods. The second expects
  // zeros from an element that is no SVG element and from an SVG path that was created but never
  // inserted.
  const Case cases[] = {
      {"const p = document.getElementById('p'), r = p.getBBox(); [r.x, r.y, r.width, r.height, p.getTotalLength(),"
       " p.getPointAtLength(10).x, p.getPointAtLength(10).y, document.getElementById('t').getComputedTextLength()].join()",
       "1,2,30,40,50,6,4,7.5"},
      // An element the renderer does not answer for, or no SVG element, measures nothing.
      {"const d = document.getElementById('d'), r = d.getBBox(); [r.width, d.getTotalLength(),"
       " document.createElementNS('http://www.w3.org/2000/svg', 'path').getTotalLength()].join()",
       "0,0,0"},
  };
  for (const Case& c : cases) expect_logged(b, c);
}

}  // namespace
}  // namespace zwidget_engine
