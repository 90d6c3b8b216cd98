// Feeds arbitrary bytes to the SDK policy and the payload decoders. The bytes are read as a JSON
// text: an array is a bridge call (its first element the method, the rest the arguments), and
// the whole value also goes through every value check. The raw text goes through every payload
// decoder. Anything accepted must print back as JSON that parses again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal.h"
#include "engine/config/config.h"
#include "json/parse.h"
#include "sdk_policy/bridge_call.h"
#include "sdk_policy/links.h"
#include "sdk_policy/requests.h"
#include "sdk_policy/storage.h"
#include "sdk_policy/text.h"
#include "sdk_policy/theme.h"
#include "sdk_policy/wallet.h"
#include "sdk_policy/widget_data.h"
#include "server/coding/coding.h"

namespace {

using zwidget_json::Json;
namespace policy = zwidget_sdk_policy;

void must_reparse(const Json& value) {
  const std::string text = value.dump();
  if (!zwidget_json::parse(text, 128, true)) zw::fatal("policy output does not parse");
}

void check_value(const Json& v) {
  if (v.is_array()) {
    Json args = Json::array(v.size());
    for (size_t i = 1; i < v.size(); ++i) args.push(v.at(i));
    if (auto call = policy::check_bridge_call(v.at(0), args)) {
      must_reparse(call->to_json());
      if (call->copy_text && !policy::well_formed(*call->copy_text)) zw::fatal("copy text not UTF-8");
    }
    (void)policy::check_haptic(v);
  }
  if (auto tx = policy::check_wallet_transaction(v)) must_reparse(tx->to_json());
  if (auto p = policy::check_sign_data_payload(v)) must_reparse(p->to_json());
  if (auto c = policy::check_storage_commit(v)) must_reparse(c->to_json());
  (void)policy::check_request_options(v);
  must_reparse(policy::theme_params_json(policy::check_theme_params(v)));
  must_reparse(policy::WidgetTextTokens::from(v).json());
  must_reparse(policy::WidgetButtonTokens::from(v).json());
  (void)policy::check_link_value("openLink", v);
  (void)policy::check_link_value("openZelkoraLink", v);
}

void check_text(std::string_view text) {
  namespace coding = zwidget_server::coding;
  if (auto c = coding::decode_config(text)) {
    policy::CheckedViewer viewer = policy::check_viewer(c->context.viewer);
    must_reparse(viewer.to_json());
    must_reparse(policy::check_widget_data(c->data, c->context.is_copy).to_json());
    must_reparse(policy::storage_preload_json(c->storage).first);
    must_reparse(policy::theme_params_json(policy::check_theme_params_map(c->theme_params)));
    must_reparse(c->safe_area.json());
    must_reparse(c->content_safe_area.json());
    (void)policy::check_locale(c->locale);
    (void)policy::check_chat_type(c->context.chat_type);
  }
  (void)coding::decode_hosted_start(text);
  (void)coding::decode_theme(text);
  (void)coding::decode_theme_params(text);
  (void)coding::decode_safe_area(text);
  (void)coding::decode_device_safe_area(text);
  (void)coding::decode_data(text);
  if (auto o = coding::decode_outcome(text)) must_reparse(o->to_json());
  if (auto link = policy::check_link("openLink", text)) {
    if (link->size() > 256) zw::fatal("link too long");
  }
  (void)policy::utf16_length(text);
  (void)policy::check_request_answer(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_text(text);
  if (auto v = zwidget_json::parse(text, 128, true)) check_value(*v);
  return 0;
}
