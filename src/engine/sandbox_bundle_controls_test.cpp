// The demo's sandbox bundle's controls, details elements and script scrolling, under the
// recording host of the bundle's tests.

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "engine/testing/sandbox_bundle.h"
#include "json/print.h"

namespace zwidget_engine {
namespace {

using testing::Bundle;
using testing::contains;

// The bundle's timers as its host calls set and clear them. fire() runs every timer pending, in
// the order they were set, as the host does once their delays have passed; one that an earlier
// callback cleared does not run, and one set meanwhile waits for the next fire().
class Timers {
 public:
  void fire(Bundle& b) {
    for (const std::string& id : pending(b)) {
      const std::vector<std::string> now = pending(b);
      if (std::find(now.begin(), now.end(), id) == now.end()) continue;
      fired_[id] = b.calls.size();
      b.tick("timer", id);
    }
  }

 private:
  // The ids set and neither cleared nor fired since, in the order they were set.
  std::vector<std::string> pending(const Bundle& b) const {
    static const std::regex set(R"(^timer \[(\d+),)"), clear(R"(^clearTimer (\d+)$)");
    std::map<std::string, size_t> armed;  // id -> the number of calls up to its last setting
    for (size_t i = 0; i < b.calls.size(); ++i) {
      std::smatch m;
      if (std::regex_search(b.calls[i], m, set)) armed[m[1]] = i + 1;
      else if (std::regex_search(b.calls[i], m, clear)) armed.erase(m[1]);
    }
    std::vector<std::pair<size_t, std::string>> order;
    for (const auto& [id, at] : armed) {
      const auto fired = fired_.find(id);
      if (fired == fired_.end() || at > fired->second) order.emplace_back(at, id);
    }
    std::sort(order.begin(), order.end());
    std::vector<std::string> ids;
    for (auto& [at, id] : order) ids.push_back(std::move(id));
    return ids;
  }

  std::map<std::string, size_t> fired_;  // id -> the number of calls when it last fired
};

// The form controls the widget profile leaves out are dropped with their subtree: none reaches
// the shadow document, while the widget's script reads and changes them in its own tree.
TEST(SandboxBundleControls, ControlsStayInTheScriptsTreeOnly) {
  Bundle b(R"(<div id="f"><label for="c">L</label><input id="c" type="checkbox" checked>)"
           R"(<input id="r" type="range" min="0" max="10" value="3"><select id="s"><option>a</option>)"
           R"(<option selected>b</option><optgroup><option>c</option></optgroup></select>)"
           R"(<textarea id="t">)" "\n" R"(<b>raw</b></textarea><fieldset><p>in</p></fieldset>)"
           R"(<progress value="1"></progress><meter value="1"></meter><button id="go">Go</button></div>)");
  EXPECT_EQ(b.body(), R"(<body><div id="f"><label for="c">L</label><button id="go">Go</button></div></body>)");
  EXPECT_TRUE(b.violations.empty()) << b.violations[0];
  b.run(R"(
    const s = document.getElementById('s'), c = document.getElementById('c');
    const read = () => [c.checked, document.getElementById('r').value, s.selectedIndex, s.value,
                        document.getElementById('t').value, document.querySelectorAll('input:checked').length].join();
    console.log(read());
    s.selectedIndex = 2; c.checked = false;
    console.log(read());
    s.selectedIndex = 7;
    console.log(s.selectedIndex + ' ' + document.getElementById('f').selectedIndex);
  )");
  EXPECT_EQ(b.all_logs(), "info:true,3,1,b,<b>raw</b>,1\ninfo:false,3,2,c,<b>raw</b>,0\ninfo:0 undefined\n");
  // Changing them sends nothing.
  EXPECT_EQ(b.body(), R"(<body><div id="f"><label for="c">L</label><button id="go">Go</button></div></body>)");
}

// A details element's open state follows every change of its attribute, and each change
// queues one toggle task carrying both states; changes before the task runs fold into it.
TEST(SandboxBundleControls, DetailsKeepTheirStateAndQueueToggle) {
  Bundle b(R"(<details id="a" open><summary>A</summary>x</details>)"
           R"(<details id="b"><summary id="bs">B</summary>y</details><p id="p" open></p>)");
  b.run(R"(
    const a = document.getElementById('a'), d = document.getElementById('b');
    globalThis.a = a; globalThis.d = d;
    const log = (e) => console.log(e.target.id + ' ' + e.oldState + '>' + e.newState + ' ' + e.target.open + ' ' +
                                   e.target.hasAttribute('open') + ' ' + (e instanceof ToggleEvent) + ' ' + e.bubbles);
    a.addEventListener('toggle', log);
    d.ontoggle = log;
    document.addEventListener('toggle', () => console.log('never: toggle does not bubble'));
    document.getElementById('p').addEventListener('toggle', () => console.log('never: not a details element'));
  )");
  const std::string details_b = std::to_string(b.node("b"));
  struct Case {
    std::string tick, payload;  // empty tick: run payload as a script
    std::string logged;
  };
  const Case cases[] = {
      // The markup's open attribute queued the first task.
      {"timer", "", "info:a closed>open true true true false\n"},
      // The renderer's toggle of a summary tap: the tree takes the state at once, the event follows.
      {"event", R"({"type":"toggle","targetId":)" + details_b + R"(,"open":true,"clientX":0})", ""},
      {"", "console.log(d.open + ' ' + d.hasAttribute('open'))", "info:true true\n"},
      {"timer", "", "info:b closed>open true true true false\n"},
      // Script changes: three flips fold into one task with the first old state.
      {"", "a.open = false; a.open = true; a.removeAttribute('open');", ""},
      // Every pending timer fires: a task of each change's own would log three toggles.
      {"timer", "", "info:a open>closed false false true false\n"},
      {"", "d.open = true; d.setAttribute('open', 'x');", ""},
      {"event", R"({"type":"toggle","targetId":)" + details_b + R"(,"open":false})", ""},
      {"timer", "", "info:b open>closed false false true false\n"},
      // A script's click on the summary opens it as a tap does; a prevented one does nothing.
      {"", "document.getElementById('bs').click(); console.log(d.open)", "info:true\n"},
      {"timer", "", "info:b closed>open true true true false\n"},
      {"", "d.addEventListener('click', (e) => e.preventDefault(), { once: true });"
           "document.getElementById('bs').click(); console.log(d.open)", "info:true\n"},
  };
  Timers timers;
  for (const Case& c : cases) {
    b.logs.clear();
    if (c.tick.empty()) b.run(c.payload);
    else if (c.tick == "timer") timers.fire(b);
    else b.tick(c.tick, c.payload);
    EXPECT_EQ(b.all_logs(), c.logged) << c.tick << " " << c.payload;
  }
  // The script's changes reach the shadow document; the renderer's toggle is not sent back.
  EXPECT_EQ(b.body(), R"(<body><details id="a"><summary>A</summary>x</details>)"
                      R"(<details id="b" open=""><summary id="bs">B</summary>y</details><p id="p" open=""></p></body>)");
}

// scrollTop and scrollLeft are accessors over the renderer's offsets: a write is an element call
// the renderer carries out, and a read asks the renderer after the operations before it;
// scrollTo, scrollBy and scroll take numbers or an options object, and the renderer's scroll
// event reaches the element without bubbling.
TEST(SandboxBundleControls, ScrollingGoesThroughTheRenderer) {
  // The renderer's side: a 200 px box over 924 px of rows, which takes the scroll calls of the
  // batches sent before each question (scrollIntoView brings its row to 100).
  const Bundle* self = nullptr;
  size_t seen = 0;
  double top = 0, left = 0;
  auto renderer = [&](const zwidget_json::Json& q) -> std::string {
    for (; self != nullptr && seen < self->batches.size(); ++seen) {
      for (const zwidget_json::Json& op : testing::parse(self->batches[seen]).items()) {
        if (op["op"].as_string() != "call") continue;
        if (op["method"].as_string() == "scrollIntoView") top = 100;
        if (op["method"].as_string() != "scrollTo") continue;
        const zwidget_json::Json& args = op["args"];
        if (args.at(0).is_number()) left = 0;  // the box has no horizontal range
        if (args.at(1).is_number()) top = std::clamp(args.at(1).as_number(), 0.0, 724.0);
      }
    }
    if (q["q"].as_string() != "box") return R"({"error":"unknown query"})";
    return R"({"clientHeight":200,"scrollHeight":924,"clientWidth":300,"scrollWidth":300,"scrollTop":)" +
           zwidget_json::number(top) + R"(,"scrollLeft":)" + zwidget_json::number(left) + "}";
  };
  Bundle b(R"(<div id="list"><p id="row">r</p></div>)", renderer);
  self = &b;
  const std::string list = std::to_string(b.node("list"));
  b.run(R"(
    const list = document.getElementById('list');
    globalThis.list = list;
    list.addEventListener('scroll', (e) => console.log('scroll ' + e.target.id + ' ' + e.bubbles + ' ' + list.scrollTop));
    list.onscroll = () => console.log('onscroll');
    document.addEventListener('scroll', () => console.log('never: scroll does not bubble'));
  )");
  EXPECT_TRUE(contains(b.calls, R"(listen ["scroll"])")) << b.all_calls();
  struct Case {
    std::string script;
    std::string logged;
    std::string calls;  // the scroll calls sent, as their args (or the method), in order
  };
  const Case cases[] = {
      {"console.log(list.scrollTop)", "info:0\n", ""},
      // An accessor, not a property of the element's own; the read sees the write.
      {"list.scrollTop = 300; console.log(list.scrollTop + ' ' + Object.getOwnPropertyNames(list).includes('scrollTop'))",
       "info:300 false\n", "[null,300]"},
      {"list.scrollTop = 5000; console.log(list.scrollTop)", "info:724\n", "[null,5000]"},
      {"list.scrollBy(0, -100); list.scrollBy({ top: -24 }); console.log(list.scrollTop)", "info:600\n", "[0,624] [0,600]"},
      {"list.scrollTo({ top: 10 }); console.log(list.scrollTop)", "info:10\n", "[null,10]"},
      {"list.scroll(0, NaN); list.scrollLeft = Infinity; console.log(list.scrollTop + ' ' + list.scrollLeft)", "info:0 0\n",
       "[0,0] [0,null]"},
      {"document.getElementById('row').scrollIntoView(); console.log(list.scrollTop)", "info:100\n", "scrollIntoView"},
  };
  static const std::regex call(R"~("id":(\d+),"method":"(scrollTo|scrollIntoView)","args":(\[[^\]]*\]))~");
  for (const Case& c : cases) {
    b.logs.clear();
    const size_t batches = b.batches.size();
    b.run(c.script);
    EXPECT_EQ(b.all_logs(), c.logged) << c.script;
    std::string sent;
    for (size_t i = batches; i < b.batches.size(); ++i) {
      for (std::sregex_iterator m(b.batches[i].begin(), b.batches[i].end(), call), end; m != end; ++m)
        sent += (sent.empty() ? "" : " ") + ((*m)[2] == "scrollTo" && (*m)[1] == list ? (*m)[3].str() : (*m)[2].str());
    }
    EXPECT_EQ(sent, c.calls) << c.script;
  }
  b.logs.clear();
  b.tick("event", R"({"type":"scroll","targetId":)" + list + "}");
  EXPECT_EQ(b.all_logs(), "info:scroll list false 100\ninfo:onscroll\n");
}

// A layout answer sees the tick's changes made before the question, as a browser's forced
// layout does: the batch goes out first.
TEST(SandboxBundleControls, ALayoutQuestionSendsTheChangesBeforeIt) {
  Bundle b(R"(<div id="list"></div>)", [](const zwidget_json::Json&) { return std::string(R"({"scrollHeight":1})"); });
  b.run("const l = document.getElementById('list'); l.appendChild(document.createElement('p')); l.scrollHeight;");
  ASSERT_GE(b.calls.size(), 2u);
  const size_t query = std::find_if(b.calls.begin(), b.calls.end(), [](const std::string& c) { return c.rfind("query ", 0) == 0; }) - b.calls.begin();
  ASSERT_LT(query, b.calls.size()) << b.all_calls();
  ASSERT_GT(query, 0u);
  // The batch just before the question creates the new paragraph.
  EXPECT_EQ(b.calls[query - 1].rfind("ops [", 0), 0u) << b.all_calls();
  EXPECT_NE(b.calls[query - 1].find(R"("tag":"p")"), std::string::npos) << b.all_calls();
}

// Every member the bundles document lists for controls, details and scrolling is there: an
// element's member on an element, a constructor on the window, an event with its handler
// property.
TEST(SandboxBundleControls, OffersWhatItsDocumentListsForThem) {
  std::istringstream doc(testing::read("docs/bundles.md"));
  bool in = false;
  std::string script = "const el = document.createElement('details'); const missing = [];\n";
  size_t rows = 0;
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("#", 0) == 0) in = line == "### Controls, details and scrolling";
    static const std::regex row(R"(^\| `(\w+)` \| (\w+) \|)");
    std::smatch m;
    if (!in || !std::regex_search(line, m, row)) continue;
    ++rows;
    const std::string name = m[1], of = m[2];
    const std::string test = of == "element" ? "'" + name + "' in el"
                             : of == "window" ? "typeof globalThis." + name + " === 'function'"
                                              : "'on" + name + "' in el";
    script += "if (!(" + test + ")) missing.push('" + name + "');\n";
  }
  ASSERT_GE(rows, 10u);
  Bundle b("<p></p>");
  b.run(script + "console.log('missing: ' + missing.join(' '))");
  EXPECT_EQ(b.all_logs(), "info:missing: \n");
}

}  // namespace
}  // namespace zwidget_engine
