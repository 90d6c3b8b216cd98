// The demo's sandbox bundle's SDK against the widget profile's list of SDK members and the SDK
// policy: every member the profile has in force is defined, reads what the boot payload and the
// ticks carried, and every call leaves as a bridge call that the policy accepts in the form the
// member promises. docs/sdk.md lists exactly the members and events the bundle offers.

#include <set>

#include "engine/testing/sandbox_bundle.h"
#include "renderer/profile/profile.h"
#include "sdk_policy/bridge_call.h"

namespace zwidget_engine {
namespace {

using testing::Bundle;
using testing::parse;
using zwidget_json::Json;

// The SDK members (the names after "ZelkoraWidget.") and SDK events of the profile's "sdk"
// features, those in force and those left out.
struct ProfileSdk {
  std::set<std::string> members;
  std::set<std::string> events;
  std::set<std::string> absent;
};

ProfileSdk profile_sdk() {
  ProfileSdk out;
  const Json profile = parse(zwidget_profile::profile_text());
  for (const Json& feature : profile["features"].items()) {
    if (feature["area"].as_string() != "sdk") continue;
    const bool in = feature["status"].as_string() == "in";
    for (const Json& api : feature["match"]["apis"].items()) {
      std::string name(api.as_string());
      EXPECT_EQ(name.rfind("ZelkoraWidget.", 0), 0u) << name;
      name = name.substr(name.find('.') + 1);
      (in ? out.members : out.absent).insert(name);
    }
    for (const Json& event : feature["match"]["events"].items()) {
      if (in) out.events.insert(std::string(event.as_string()));
    }
  }
  return out;
}

// A boot payload's configuration with every value the SDK reads set apart from its default.
constexpr std::string_view kConfig =
    R"({"visible":true,"viewport":{"innerWidth":400,"innerHeight":300,"dpr":2},)"
    R"("theme":"dark","themeParams":{"bg_color":"#101820","text_color":"#f0f0f0"},"locale":"en-US",)"
    R"("contentSafeArea":{"top":1,"right":2,"bottom":3,"left":4,"cornerLeft":5,"cornerRight":6},)"
    R"("deviceSafeArea":{"top":7,"right":8,"bottom":9,"left":10},"surface":"profile","profile":1,)"
    R"("storage":{"local":{"k":"v"},"session":{}},"chatData":"score 3","publicData":null,)"
    R"("isCopy":false,"canQuery":true,"isPreview":false,"chatType":"group",)"
    R"("viewer":{"username":"ann_42"},"wallet":true})";

// What the bridge calls made since the last look became under the SDK policy: each call's
// checked form, or "refused".
std::vector<std::string> checked_bridge_calls(const Bundle& b, size_t from) {
  std::vector<std::string> out;
  for (size_t i = from; i < b.calls.size(); ++i) {
    if (b.calls[i].rfind("bridge ", 0) != 0) continue;
    const Json call = parse(std::string_view(b.calls[i]).substr(7));
    Json arguments = Json::array();
    for (size_t k = 1; k < call.size(); ++k) arguments.push(call.at(k));
    auto checked = zwidget_sdk_policy::check_bridge_call(call.size() > 0 ? call.at(0) : Json(), arguments);
    out.push_back(checked ? checked->to_json().dump() : "refused " + b.calls[i]);
  }
  return out;
}

// One member: a script that uses it, the tick that follows (none when empty), the logs it leaves
// and the bridge calls it makes, in the checked forms the policy gives them. A member whose
// method needs a tap on the widget is used in a tap's handler.
struct Row {
  std::string member;
  std::string script;
  std::string tick, payload;
  std::string logged;
  std::vector<std::string> bridge;
};

const Row kRows[] = {
    {"ready", "ZelkoraWidget.ready()", "", "", "", {R"({"kind":"ready"})"}},
    {"profile", "console.log(ZelkoraWidget.profile)", "", "", "info:1\n", {}},
    {"isProfileAtLeast",
     "console.log([0, 1, 2].map((n) => ZelkoraWidget.isProfileAtLeast(n)).join())", "", "", "info:true,true,false\n", {}},
    {"surface", "console.log(ZelkoraWidget.surface)", "", "", "info:profile\n", {}},
    {"isPreview", "console.log(ZelkoraWidget.isPreview)", "", "", "info:false\n", {}},
    {"isActive", "console.log(ZelkoraWidget.isActive)", "visibility", R"({"visible":false})", "info:true\n", {}},
    {"colorScheme", "console.log(ZelkoraWidget.colorScheme)", "", "", "info:dark\n", {}},
    {"themeParams", "console.log(JSON.stringify(ZelkoraWidget.themeParams))", "", "",
     "info:{\"bg_color\":\"#101820\",\"text_color\":\"#f0f0f0\"}\n", {}},
    {"safeAreaInset", "console.log(JSON.stringify(ZelkoraWidget.safeAreaInset))", "", "",
     "info:{\"top\":7,\"right\":8,\"bottom\":9,\"left\":10}\n", {}},
    {"contentSafeAreaInset", "console.log(JSON.stringify(ZelkoraWidget.contentSafeAreaInset))", "", "",
     "info:{\"top\":1,\"right\":2,\"bottom\":3,\"left\":4,\"cornerLeft\":5,\"cornerRight\":6}\n", {}},
    {"botData", "console.log(JSON.stringify(ZelkoraWidget.botData))", "", "",
     "info:{\"chatData\":\"score 3\",\"publicData\":null}\n", {}},
    {"context", "console.log(JSON.stringify(ZelkoraWidget.context))", "", "",
     "info:{\"chatType\":\"group\",\"isCopy\":false,\"viewer\":{\"username\":\"ann_42\"}}\n", {}},
    {"onEvent", "ZelkoraWidget.onEvent('themeChanged', function () { console.log(this === ZelkoraWidget, this.colorScheme); })",
     "theme", R"({"theme":"light","themeParams":{}})", "info:true light\n", {}},
    {"offEvent",
     "const f = () => console.log('never'); ZelkoraWidget.onEvent('themeChanged', f); ZelkoraWidget.offEvent('themeChanged', f)",
     "theme", R"({"theme":"light","themeParams":{}})", "", {}},
    {"openLink", "ZelkoraWidget.openLink('https://Example.com/a?b=c')", "", "", "",
     {R"({"kind":"openLink","url":"https://example.com/a?b=c"})"}},
    {"openZelkoraLink", "ZelkoraWidget.openZelkoraLink('https://zelkora.me/news')", "", "", "",
     {R"({"kind":"openZelkoraLink","url":"https://zelkora.me/news"})"}},
    {"copyText", "ZelkoraWidget.copyText('copied')", "", "", "", {R"({"kind":"copyText","text":"copied"})"}},
    {"HapticFeedback",
     "ZelkoraWidget.HapticFeedback.impactOccurred('light'); ZelkoraWidget.HapticFeedback.notificationOccurred('success');"
     " ZelkoraWidget.HapticFeedback.selectionChanged()",
     "", "", "",
     {R"({"kind":"haptic","haptic":"impact","value":"light"})", R"({"kind":"haptic","haptic":"notification","value":"success"})",
      R"({"kind":"haptic","haptic":"selection"})"}},
    {"haptic", "ZelkoraWidget.haptic('impact', 'soft'); ZelkoraWidget.haptic('selection')", "", "", "",
     {R"({"kind":"haptic","haptic":"impact","value":"soft"})", R"({"kind":"haptic","haptic":"selection"})"}},
    {"setResizeAnchor",
     "ZelkoraWidget.setResizeAnchor('bottom'); try { ZelkoraWidget.setResizeAnchor('middle'); } catch (e) { console.log(e.name); }",
     "", "", "info:TypeError\n", {R"({"kind":"setResizeAnchor","edge":"bottom"})"}},
    {"watchPublicData", "ZelkoraWidget.watchPublicData(true)", "", "", "", {R"({"kind":"watchPublicData","on":true})"}},
    {"request", "ZelkoraWidget.request('vote 2').then((r) => console.log('answer ' + r))", "bridge",
     R"({"type":"answer","id":1,"result":"counted"})", "info:answer counted\n", {R"({"kind":"request","id":1,"data":"vote 2"})"}},
    {"wallet",
     "console.log(ZelkoraWidget.wallet.available); ZelkoraWidget.wallet.signData({ type: 'text', text: 'hi' }, 'sign')"
     ".catch((e) => console.log(e.message + ' ' + e.reason))",
     "bridge", R"({"type":"answer","id":1,"error":"REJECTED","reason":"user"})", "info:true\ninfo:REJECTED user\n",
     {R"({"kind":"wallet","id":1,"call":{"method":"signData","payload":{"type":"text","text":"hi"},"data":"sign"}})"}},
    {"storage", "ZelkoraWidget.storage.local.n = '2'; ZelkoraWidget.storage.commit()", "", "", "", {}},
    {"config", "console.log(ZelkoraWidget.config.locale)", "", "", "info:en-US\n", {}},
};

const Row* row_for(std::string_view member) {
  for (const Row& row : kRows) {
    if (row.member == member) return &row;
  }
  return nullptr;
}

// Runs the row in a freshly booted bundle; the checked bridge calls it made.
std::vector<std::string> play(const Row& row, Bundle& b) {
  const size_t from = b.calls.size();
  b.logs.clear();
  const std::string script = "(() => { " + row.script + "; })()";
  if (zwidget_sdk_policy::is_privileged_method(row.member)) {
    b.run("document.getElementById('tap').addEventListener('tap', () => " + script + ", { once: true })");
    b.tick("event", R"({"type":"click","targetId":)" + std::to_string(b.node("tap")) + "}");
  } else {
    b.run(script);
  }
  if (!row.tick.empty()) b.tick(row.tick, row.payload);
  return checked_bridge_calls(b, from);
}

constexpr std::string_view kMarkup = R"(<button id="tap">tap</button>)";

TEST(SandboxBundleSdk, OffersEveryMemberTheProfileHasInForceAsThePolicyExpects) {
  const ProfileSdk sdk = profile_sdk();
  ASSERT_GE(sdk.members.size(), 20u) << "the profile lists fewer SDK members than it publishes";
  for (const std::string& member : sdk.members) {
    SCOPED_TRACE(member);
    const Row* row = row_for(member);
    ASSERT_NE(row, nullptr) << "no row for the profile's member " << member;
    Bundle b(std::string(kMarkup), {}, kConfig);
    b.run("console.log(Object.prototype.hasOwnProperty.call(ZelkoraWidget, '" + member + "') && ZelkoraWidget." + member +
          " !== undefined)");
    EXPECT_EQ(b.all_logs(), "info:true\n");
    EXPECT_EQ(play(*row, b), row->bridge) << b.all_calls();
    EXPECT_EQ(b.all_logs(), row->logged);
  }
  // The members out of the profile are absent.
  for (const std::string& member : sdk.absent) {
    Bundle b(std::string(kMarkup), {}, kConfig);
    b.run("console.log('" + member + "' in ZelkoraWidget)");
    EXPECT_EQ(b.all_logs(), "info:false\n") << member;
  }
}

// The members the bundle keeps beside the profile's: the older haptic call, the wallet, the
// storage and the configuration.
TEST(SandboxBundleSdk, KeepsItsOwnMembersAsThePolicyExpects) {
  const ProfileSdk sdk = profile_sdk();
  for (const Row& row : kRows) {
    if (sdk.members.count(row.member) != 0) continue;
    SCOPED_TRACE(row.member);
    Bundle b(std::string(kMarkup), {}, kConfig);
    EXPECT_EQ(play(row, b), row.bridge) << b.all_calls();
    EXPECT_EQ(b.all_logs(), row.logged);
    if (row.member == "storage") {
      EXPECT_TRUE(testing::contains(b.calls, R"(storage {"local":{"k":"v","n":"2"},"session":{}})")) << b.all_calls();
    }
  }
}

// Each SDK event: the tick that raises it, and what the SDK reads in its handler.
struct EventRow {
  std::string event;
  std::string tick, payload;
  std::string read;  // an expression read in the handler
  std::string logged;
};

const EventRow kEvents[] = {
    {"themeChanged", "theme", R"({"theme":"light","themeParams":{"bg_color":"#fafafa","x":1}})",
     "ZelkoraWidget.colorScheme + ' ' + JSON.stringify(ZelkoraWidget.themeParams)", "light {\"bg_color\":\"#fafafa\"}"},
    {"deactivated", "visibility", R"({"visible":false})", "ZelkoraWidget.isActive", "false"},
    {"contentSafeAreaChanged", "safeArea", R"({"top":0,"right":0,"bottom":20,"left":0,"cornerLeft":48,"cornerRight":0})",
     "ZelkoraWidget.contentSafeAreaInset.bottom + ' ' + ZelkoraWidget.contentSafeAreaInset.cornerLeft", "20 48"},
    {"safeAreaChanged", "deviceSafeArea", R"({"top":44,"right":0,"bottom":34,"left":0})",
     "ZelkoraWidget.safeAreaInset.top + ' ' + ZelkoraWidget.safeAreaInset.bottom", "44 34"},
};

TEST(SandboxBundleSdk, RaisesEachEventOnItsTickWithTheNewValuesRead) {
  for (const EventRow& e : kEvents) {
    SCOPED_TRACE(e.event);
    Bundle b(std::string(kMarkup), {}, kConfig);
    b.run("ZelkoraWidget.onEvent('" + e.event + "', () => console.log(" + e.read + "));"
          "ZelkoraWidget.onEvent('" + e.event + "', () => { throw new Error('a handler fails'); });"
          "ZelkoraWidget.onEvent('" + e.event + "', () => console.log('after'));");
    b.tick(e.tick, e.payload);
    // A handler's throw does not keep the later ones from running; it is reported as uncaught.
    EXPECT_EQ(b.all_logs(), "info:" + e.logged + "\ninfo:after\nuncaught Error: a handler fails (" + e.tick + ")\n");
  }
  // Activation comes back with the widget.
  Bundle b(std::string(kMarkup), {}, kConfig);
  b.run("ZelkoraWidget.onEvent('activated', () => console.log('activated ' + ZelkoraWidget.isActive));"
        "ZelkoraWidget.onEvent('deactivated', () => console.log('deactivated ' + ZelkoraWidget.isActive));");
  b.tick("visibility", R"({"visible":false})");
  b.tick("visibility", R"({"visible":true})");
  EXPECT_EQ(b.all_logs(), "info:deactivated false\ninfo:activated true\n");
  // The messenger's data for the widget replaces what the bot wrote.
  b.logs.clear();
  b.tick("bridge", R"({"type":"data","chatData":null,"publicData":"open"})");
  b.run("console.log(JSON.stringify(ZelkoraWidget.botData))");
  EXPECT_EQ(b.all_logs(), "info:{\"chatData\":null,\"publicData\":\"open\"}\n");
}

// A theme name other than "dark" is the light scheme; the document keeps hearing the theme tick.
TEST(SandboxBundleSdk, ReadsTheSchemeOfEveryThemeTick) {
  Bundle b(std::string(kMarkup), {}, kConfig);
  b.run("document.addEventListener('theme', (e) => console.log('document ' + e.theme + ' ' + ZelkoraWidget.colorScheme));");
  for (const char* theme : {"light", "dark", "sepia", ""}) {
    b.tick("theme", Json::object().dump().replace(1, 0, "\"theme\":" + Json(theme).dump()));
  }
  b.tick("theme", "not json");
  EXPECT_EQ(b.all_logs(), "info:document light light\ninfo:document dark dark\ninfo:document sepia light\n"
                          "info:document  light\ninfo:document undefined light\n");
}

// At most 16 handlers per event; a name that is no SDK event is refused with a warning.
TEST(SandboxBundleSdk, BoundsTheHandlersOfAnEvent) {
  Bundle b(std::string(kMarkup), {}, kConfig);
  b.run("let n = 0; const fs = [];"
        "for (let i = 0; i < 20; i++) { const f = () => n++; fs.push(f); ZelkoraWidget.onEvent('themeChanged', f); }"
        "ZelkoraWidget.onEvent('themeChanged', fs[0]); ZelkoraWidget.onEvent('themechanged', () => n += 100);");
  b.tick("theme", R"({"theme":"dark"})");
  b.run("console.log(n); ZelkoraWidget.offEvent('themeChanged', fs[3]); ZelkoraWidget.onEvent('themeChanged', fs[19]);");
  b.tick("theme", R"({"theme":"dark"})");
  b.run("console.log(n)");
  EXPECT_EQ(b.all_logs(),
            "warn:ZelkoraWidget.onEvent: themeChanged already has 16 handlers\n"
            "warn:ZelkoraWidget.onEvent: themeChanged already has 16 handlers\n"
            "warn:ZelkoraWidget.onEvent: themeChanged already has 16 handlers\n"
            "warn:ZelkoraWidget.onEvent: themeChanged already has 16 handlers\n"
            "warn:ZelkoraWidget.onEvent: no event \"themechanged\"\ninfo:16\ninfo:32\n");
}

// The names in backticks that begin the rows of the table under a docs/sdk.md heading, up to the
// first "(" or ".".
std::set<std::string> documented(const std::string& heading) {
  std::set<std::string> out;
  std::istringstream doc(testing::read("docs/sdk.md"));
  bool in = false;
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("## ", 0) == 0) in = line == "## " + heading;
    if (!in || line.rfind("| `", 0) != 0) continue;
    const size_t end = line.find_first_of("(.`", 3);
    out.insert(line.substr(3, end - 3));
  }
  return out;
}

TEST(SandboxBundleSdk, TheDocumentationListsExactlyWhatTheBundleOffers) {
  Bundle b(std::string(kMarkup), {}, kConfig);
  b.run("console.log(Object.keys(ZelkoraWidget).sort().join(' '))");
  std::set<std::string> listed = documented("What the sandbox bundle offers");
  std::string names;
  for (const std::string& n : listed) names += (names.empty() ? "" : " ") + n;
  EXPECT_EQ(b.all_logs(), "info:" + names + "\n");
  std::set<std::string> events;
  for (const EventRow& e : kEvents) events.insert(e.event);
  events.insert("activated");
  EXPECT_EQ(documented("SDK events"), events);
  for (const std::string& e : profile_sdk().events) EXPECT_EQ(events.count(e), 1u) << e;
}

}  // namespace
}  // namespace zwidget_engine
