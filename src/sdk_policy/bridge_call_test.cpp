/*
 * Drives the bridge-call gate with method names and JSON arguments and compares whole results as
 * text. Most cases are table rows that go through `check_text` and then `check`, which dumps the
 * checked call as JSON or yields "refused", so one string comparison covers acceptance,
 * normalisation and output shape. Separate tests cover what the table cannot express: a method
 * that is not a string, arguments that are not an array, the one-part rule, the privileged and
 * preview names, and the text helpers called directly.
 */
#include "sdk_policy/bridge_call.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk_policy/test_json.h"

namespace zwidget_sdk_policy {
namespace {

using testing::J;
using zwidget_json::Json;

// The checked call's JSON text, or "refused".
std::string check(const Json& method, const Json& args) {
  // The comparison is on dumped text, so key order and spacing count as part of the expected
  // result.
  auto call = check_bridge_call(method, args);
  return call ? call->to_json().dump() : "refused";
}
// The method is wrapped as a JSON string here, so a row can vary its spelling but not its kind;
// tests of other kinds call `check` directly.
std::string check_text(std::string_view method, std::string_view args) {
  return check(Json(method), J(args));
}

// Each repeat takes 4 bytes in UTF-8 but a surrogate pair, 2 units, in UTF-16. The copy limit
// counts units, so 128 repeats (512 bytes, 256 units) pass and 129 (258 units) are refused.
std::string emoji(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "\xF0\x9F\x98\x80";
  return s;
}

const std::string kAddress(48, 'A');

// The haptic rows tie styles to their kind: "soft" goes with impact, "error" with notification,
// and selection takes none. Names and anchors match in exact case, and a surplus argument refuses
// the call instead of being ignored.
TEST(CheckBridgeCall, Methods) {
  // `args` and `out` own their text because several rows are concatenated at run time; `method` is
  // a literal in every row, so a pointer is enough.
  struct Case { const char* method; std::string args; std::string out; };
  // Request ids run from 1 to 2147483647, the largest signed 32-bit value, so 0 and 2147483648 are
  // refused, as are 1.5 and the string "1". In the options object a missing, null or false wallet
  // gives the same output without the key, while an unknown key, or null in place of the object,
  // refuses the call. A wallet call needs four arguments, a non-empty last string and a payload
  // that fits its method: the text payload passes under signData but not under sendTransaction.
  const Case cases[] = {
      {"ready", "[]", R"({"kind":"ready"})"},
      {"ready", "[1]", "refused"},
      {"Ready", "[]", "refused"},
      {"haptic", R"(["impact","soft"])", R"({"kind":"haptic","haptic":"impact","value":"soft"})"},
      {"haptic", R"(["notification","error"])",
       R"({"kind":"haptic","haptic":"notification","value":"error"})"},
      {"haptic", R"(["selection"])", R"({"kind":"haptic","haptic":"selection"})"},
      {"haptic", R"(["selection","light"])", "refused"},
      {"haptic", R"(["impact"])", "refused"},
      {"haptic", R"(["impact","success"])", "refused"},
      {"haptic", R"(["notification","soft"])", "refused"},
      {"haptic", R"(["impact","soft",1])", "refused"},
      {"haptic", R"([])", "refused"},
      {"haptic", R"([null])", "refused"},
      {"haptic", R"(["buzz"])", "refused"},
      {"openLink", R"(["https://Example.com/x"])",
       R"({"kind":"openLink","url":"https://example.com/x"})"},
      {"openLink", R"(["https://zelkora.me/x"])", "refused"},
      {"openLink", R"([])", "refused"},
      {"openLink", R"(["https://a.b","https://a.b"])", "refused"},
      {"openLink", R"([1])", "refused"},
      {"openZelkoraLink", R"(["https://zelkora.me/x"])",
       R"({"kind":"openZelkoraLink","url":"https://zelkora.me/x"})"},
      {"openZelkoraLink", R"(["https://example.com/"])", "refused"},
      {"copyText", R"(["hi"])", R"({"kind":"copyText","text":"hi"})"},
      {"copyText", R"([""])", "refused"},
      {"copyText", R"([5])", "refused"},
      {"copyText", R"(["\ud800"])", "refused"},  // a lone surrogate is not well formed
      {"copyText", "[\"" + emoji(128) + "\"]", R"({"kind":"copyText","text":")" + emoji(128) + "\"}"},
      {"copyText", "[\"" + emoji(129) + "\"]", "refused"},
      {"copyText", "[\"" + std::string(256, 'x') + "\"]",
       R"({"kind":"copyText","text":")" + std::string(256, 'x') + "\"}"},
      {"copyText", "[\"" + std::string(257, 'x') + "\"]", "refused"},
      {"setResizeAnchor", R"(["top"])", R"({"kind":"setResizeAnchor","edge":"top"})"},
      {"setResizeAnchor", R"(["bottom"])", R"({"kind":"setResizeAnchor","edge":"bottom"})"},
      {"setResizeAnchor", R"(["Top"])", "refused"},
      {"setResizeAnchor", R"(["left"])", "refused"},
      {"watchPublicData", R"([false])", R"({"kind":"watchPublicData","on":false})"},
      {"watchPublicData", R"([true])", R"({"kind":"watchPublicData","on":true})"},
      {"watchPublicData", R"(["true"])", "refused"},
      {"watchPublicData", R"([])", "refused"},
      {"request", R"([1,"x"])", R"({"kind":"request","id":1,"data":"x"})"},
      {"request", R"([2147483647,"x"])", R"({"kind":"request","id":2147483647,"data":"x"})"},
      {"request", R"([0,"x"])", "refused"},
      {"request", R"([-1,"x"])", "refused"},
      {"request", R"([2147483648,"x"])", "refused"},
      {"request", R"([1.5,"x"])", "refused"},
      {"request", R"(["1","x"])", "refused"},
      {"request", R"([1,""])", "refused"},
      {"request", R"([1,"x",null])", "refused"},
      {"request", R"([1,"x",{}])", R"({"kind":"request","id":1,"data":"x"})"},
      {"request", R"([1,"x",{"wallet":null}])", R"({"kind":"request","id":1,"data":"x"})"},
      {"request", R"([1,"x",{"wallet":false}])", R"({"kind":"request","id":1,"data":"x"})"},
      {"request", R"([1,"x",{"wallet":true}])",
       R"({"kind":"request","id":1,"data":"x","wallet":true})"},
      {"request", R"([1,"x",{"other":1}])", "refused"},
      {"request", R"([1])", "refused"},
      {"request", R"([1,"x",{},4])", "refused"},
      {"wallet", R"([3,"signData",{"type":"text","text":"hello"},"d"])",
       R"({"kind":"wallet","id":3,"call":{"method":"signData","payload":{"type":"text","text":"hello"},"data":"d"}})"},
      {"wallet", R"([4,"sendTransaction",{"messages":[{"address":")" + kAddress +
                     R"(","amount":"5"}]},"d"])",
       R"({"kind":"wallet","id":4,"call":{"method":"sendTransaction","transaction":{"messages":[{"address":")" +
           kAddress + R"(","amount":"5"}]},"data":"d"}})"},
      {"wallet", R"([3,"signData",{"type":"text","text":"hello"}])", "refused"},
      {"wallet", R"([3,"signData",{"type":"text","text":"hello"},""])", "refused"},
      {"wallet", R"([0,"signData",{"type":"text","text":"hello"},"d"])", "refused"},
      {"wallet", R"([3,"sign",{"type":"text","text":"hello"},"d"])", "refused"},
      {"wallet", R"([3,"sendTransaction",{"type":"text","text":"hello"},"d"])", "refused"},
      {"unknown", R"([])", "refused"},
      {"", R"([])", "refused"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_text(c.method, c.args), c.out) << c.method << c.args;
}

// Json("[]") is a string that only looks like an array, unlike J("[]"), so it is refused. The
// accepted call at the end shows that the kinds cause the refusals, not the name or the empty
// list.
TEST(CheckBridgeCall, MethodAndArgumentKinds) {
  EXPECT_EQ(check(Json(1.0), J("[]")), "refused");
  EXPECT_EQ(check(Json(), J("[]")), "refused");
  EXPECT_EQ(check(Json("ready"), J("{}")), "refused");
  EXPECT_EQ(check(Json("ready"), Json()), "refused");
  EXPECT_EQ(check(Json("ready"), Json("[]")), "refused");
  EXPECT_EQ(check(Json("ready"), J("[]")), R"({"kind":"ready"})");
}

TEST(CheckBridgeCall, ExactlyOnePart) {
  auto call = check_bridge_call(Json("request"), J(R"([7,"data",{"wallet":true}])"));
  ASSERT_TRUE(call);
  // These optionals are tested for presence, not content: a `watch_public_data` holding false
  // would still count as a second part and fail here.
  EXPECT_FALSE(call->action || call->resize_anchor || call->wallet || call->copy_text ||
               call->watch_public_data);
  ASSERT_TRUE(call->request);
  EXPECT_EQ(call->request->id, 7);
  EXPECT_EQ(call->request->data, "data");
  EXPECT_TRUE(call->request->wallet);
}

// No name is on both lists, and haptic, request, wallet and watchPublicData are on neither.
// "OpenLink" and the empty name show that matching is exact and that an unknown name gets false
// from both.
TEST(MethodLists, PrivilegedAndPreview) {
  struct Case { const char* name; bool privileged; bool preview; };
  const Case cases[] = {
      {"openLink", true, false}, {"copyText", true, false}, {"openZelkoraLink", true, false},
      {"haptic", false, false}, {"request", false, false}, {"wallet", false, false},
      {"ready", false, true}, {"setResizeAnchor", false, true},
      {"watchPublicData", false, false}, {"OpenLink", false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_privileged_method(c.name), c.privileged) << c.name;
    EXPECT_EQ(allowed_in_preview(c.name), c.preview) << c.name;
  }
}

TEST(CheckCopyText, Rules) {
  EXPECT_EQ(check_copy_text("a"), "a");
  EXPECT_EQ(check_copy_text(""), std::nullopt);
  // A lead byte without its continuation byte is ill-formed, so a short text is refused as well.
  EXPECT_EQ(check_copy_text("\xC3"), std::nullopt);
  EXPECT_EQ(check_copy_text(std::string(256, '\xE2') ), std::nullopt);
  EXPECT_EQ(check_copy_text_value(Json()), std::nullopt);
  EXPECT_EQ(check_resize_anchor("top"), "top");
  EXPECT_EQ(check_resize_anchor("top "), std::nullopt);
  EXPECT_EQ(check_resize_anchor_value(Json(1.0)), std::nullopt);
}

}  // namespace
}  // namespace zwidget_sdk_policy
