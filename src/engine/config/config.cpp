/*
 * Decoding runs in two stages: parse_payload bounds the text and demands an object, then the
 * members are picked out of the parsed tree, mostly by read functions that also serve nested
 * objects. At the bottom, number, text and flag check a member's kind and turn a mismatch into an
 * absent value or false. A reader therefore fails only on what it requires, while string maps are
 * taken whole or not at all. No state is kept between calls, so the decoders can run in any order.
 */
#include "engine/config/config.h"

#include <cmath>

#include "base/listed.h"
#include "json/parse.h"

namespace zwidget_engine {

using zwidget_json::Json;

namespace {

// These wrappers are consteval, so each lookup in a key table runs during compilation and a key
// must be a constant expression.
consteval std::string_view config_key(std::string_view k) { return zw::listed(kConfigKeys, k); }
consteval std::string_view context_key(std::string_view k) { return zw::listed(kContextKeys, k); }
consteval std::string_view viewer_key(std::string_view k) { return zw::listed(kViewerKeys, k); }
consteval std::string_view start_key(std::string_view k) { return zw::listed(kHostedStartKeys, k); }
consteval std::string_view theme_key(std::string_view k) { return zw::listed(kThemeKeys, k); }
consteval std::string_view area_key(std::string_view k) { return zw::listed(kSafeAreaKeys, k); }
consteval std::string_view data_key(std::string_view k) { return zw::listed(kDataKeys, k); }
consteval std::string_view storage_key(std::string_view k) { return zw::listed(kStorageKeys, k); }

// Up to 2^53 a double holds every integer exactly. 2^63 is the first double above the int64_t
// range, whose maximum, 2^63 - 1, has no double of its own.
constexpr double kTwoTo53 = 9007199254740992.0;
constexpr double kTwoTo63 = 9223372036854775808.0;

// A member read as a number: a finite Number, else absent.
std::optional<double> number(const Json& object, std::string_view key) {
  const Json& v = object.index(key);
  // A literal such as 1e999 overflows a double, so the finite test makes it absent here and spares
  // the callers from handling infinity.
  if (!v.is_number() || !std::isfinite(v.as_number())) return std::nullopt;
  return v.as_number();
}

// An empty string counts as present, so it replaces a default and satisfies a required key.
std::optional<std::string> text(const Json& object, std::string_view key) {
  const Json& v = object.index(key);
  if (!v.is_string()) return std::nullopt;
  return std::string(v.as_string());
}

// Only a JSON true gives true; absent, 1 and "true" all read as false. Use this only for fields
// whose default is false.
bool flag(const Json& object, std::string_view key) {
  const Json& v = object.index(key);
  return v.is_bool() && v.as_bool();
}

// A finite double cut toward zero into a signed 32-bit integer, saturating.
int32_t saturating_i32(double x) {
  const double t = std::trunc(x);
  // The bounds are tested before the cast because converting an out-of-range double to an integer
  // is undefined. 1e12 gives INT32_MAX, 7.9 gives 7 and -5.7 gives -5. NaN would pass both tests,
  // so callers must pass a finite number, as number() supplies.
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(t);
}

// min(x, 2^53) cut toward zero; zero or below gives 0.
uint64_t memory_limit(double x) {
  // Capping first keeps the cast in range: 1e30 becomes 2^53, 1048576.9 becomes 1048576, and 0.5
  // becomes 0.
  if (x > kTwoTo53) x = kTwoTo53;
  if (!(x > 0)) return 0;
  return static_cast<uint64_t>(x);
}

// Leaves the target untouched when the number is absent, so the default from the struct's
// initializer survives.
void set_number(const Json& object, std::string_view key, double& target) {
  if (auto n = number(object, key)) target = *n;
}

std::optional<WidgetViewer> read_viewer(const Json& v) {
  if (!v.is_object()) return std::nullopt;
  const auto id = number(v, viewer_key("id"));
  // The range is half-open because -2^63 fits int64_t and 2^63 does not. The JSON number
  // 9223372036854775807 rounds to 2^63 as a double and is refused. Without a usable id there is no
  // viewer at all, but the enclosing context still decodes.
  if (!id || *id < -kTwoTo63 || *id >= kTwoTo63) return std::nullopt;
  WidgetViewer viewer;
  // The id comes through a double, so integers beyond 2^53 in magnitude may already be rounded. A
  // fraction is dropped toward zero: -3.9 gives -3.
  viewer.id = static_cast<int64_t>(std::trunc(*id));
  viewer.first_name = text(v, viewer_key("first_name"));
  viewer.last_name = text(v, viewer_key("last_name"));
  viewer.username = text(v, viewer_key("username"));
  viewer.is_premium = flag(v, viewer_key("is_premium"));
  return viewer;
}

}  // namespace

std::optional<Json> parse_payload(std::string_view text) {
  // The size is counted in bytes and checked before parsing, so an oversized text costs no parse.
  if (text.size() > kMaxPayloadBytes) return std::nullopt;
  auto parsed = zwidget_json::parse(text, kPayloadDepth, true);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return std::move(*parsed);
}

std::optional<StringMap> read_string_map(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  StringMap map;
  for (const auto& m : value.members()) {
    // One value that is not a string rejects the whole map, and the entries gathered so far are
    // discarded. Each caller decides whether that means failure or an empty map.
    if (!m.value.is_string()) return std::nullopt;
    // Assigning over an existing entry is what makes the last duplicate win: a second "a" with "3"
    // replaces an earlier "1".
    map.insert_or_assign(std::string(m.key()), std::string(m.value.as_string()));
  }
  return map;
}

// Each side falls back to 0 on its own, so {"top":"5","left":-3} gives top 0 and left -3. Negative
// values pass. The object test is left to the callers.
WidgetContentSafeArea read_safe_area(const Json& v) {
  WidgetContentSafeArea a;
  a.top = number(v, area_key("top")).value_or(0);
  a.right = number(v, area_key("right")).value_or(0);
  a.bottom = number(v, area_key("bottom")).value_or(0);
  a.left = number(v, area_key("left")).value_or(0);
  a.corner_left = number(v, area_key("cornerLeft")).value_or(0);
  a.corner_right = number(v, area_key("cornerRight")).value_or(0);
  return a;
}

WidgetSafeArea read_device_safe_area(const Json& v) {
  WidgetSafeArea a;
  a.top = number(v, area_key("top")).value_or(0);
  a.right = number(v, area_key("right")).value_or(0);
  a.bottom = number(v, area_key("bottom")).value_or(0);
  a.left = number(v, area_key("left")).value_or(0);
  return a;
}

// Absent texts stay empty optionals, distinct from empty strings. The initializers are positional,
// so their order must follow the fields of WidgetData.
WidgetData read_data(const Json& v) { return WidgetData{text(v, data_key("chatData")), text(v, data_key("publicData"))}; }

WidgetContext read_context(const Json& v) {
  WidgetContext c;
  c.is_copy = flag(v, context_key("isCopy"));
  c.can_query = flag(v, context_key("canQuery"));
  c.background_query = flag(v, context_key("backgroundQuery"));
  c.preview = flag(v, context_key("preview"));
  c.wallet = flag(v, context_key("wallet"));
  c.chat_type = text(v, context_key("chatType")).value_or("");
  const Json& surface = v.index(context_key("surface"));
  // The comparison is exact and case-sensitive: "Profile" or an absent surface leaves this false.
  c.profile = surface.is_string() && surface.as_string() == "profile";
  c.viewer = read_viewer(v.index(context_key("viewer")));
  return c;
}

std::optional<SandboxConfig> read_config(const Json& v) {
  // Required: three finite numbers and a theme text (the empty text is allowed).
  if (!v.is_object()) return std::nullopt;
  const auto width = number(v, config_key("innerWidth"));
  const auto height = number(v, config_key("innerHeight"));
  const auto ratio = number(v, config_key("devicePixelRatio"));
  auto theme = text(v, config_key("theme"));
  // All required values are checked before a record is built, so no partly filled configuration
  // gets out. Only kind and finiteness matter: an innerWidth of -5 is accepted.
  if (!width || !height || !ratio || !theme) return std::nullopt;
  // The required values.
  SandboxConfig c;
  c.theme = std::move(*theme);
  c.inner_width = *width;
  c.inner_height = *height;
  c.device_pixel_ratio = *ratio;
  // The optional keys.
  if (auto n = number(v, config_key("memoryLimitBytes"))) c.memory_limit_bytes = memory_limit(*n);
  // The CPU numbers are kept as given; the CPU budgets clamp them where the engine makes them.
  set_number(v, config_key("cpuLimitMs"), c.cpu_limit_ms);
  set_number(v, config_key("cpuQuotaMs"), c.cpu_quota_ms);
  set_number(v, config_key("cpuQuotaWindowMs"), c.cpu_quota_window_ms);
  set_number(v, config_key("cpuKillAfterMs"), c.cpu_kill_after_ms);
  set_number(v, config_key("mainThreadQuotaMs"), c.main_thread_quota_ms);
  if (auto n = number(v, config_key("maxTimers"))) c.max_timers = saturating_i32(*n);
  // Not read with flag(), which would turn an absent or malformed member into false, while the
  // default here is true.
  if (const Json& visible = v.index(config_key("visible")); visible.is_bool()) c.visible = visible.as_bool();
  if (auto map = read_string_map(v.index(config_key("themeParams")))) c.theme_params = std::move(*map);
  if (auto locale = text(v, config_key("locale"))) c.locale = std::move(*locale);
  if (const Json& a = v.index(config_key("contentSafeArea")); a.is_object()) c.content_safe_area = read_safe_area(a);
  if (const Json& a = v.index(config_key("safeArea")); a.is_object()) c.safe_area = read_device_safe_area(a);
  if (const Json& s = v.index(config_key("storage")); s.is_object()) {
    // The two maps fail separately: a bad session map becomes empty without losing the local one.
    c.storage.local = read_string_map(s.index(storage_key("local"))).value_or(StringMap{});
    c.storage.session = read_string_map(s.index(storage_key("session"))).value_or(StringMap{});
  }
  if (const Json& d = v.index(config_key("data")); d.is_object()) c.data = read_data(d);
  if (const Json& ctx = v.index(config_key("context")); ctx.is_object()) c.context = read_context(ctx);
  if (auto policy = text(v, config_key("policy"))) c.policy = std::move(*policy);
  if (const Json& f = v.index(config_key("features")); f.is_array()) {
    // The first pass checks every item before the second changes the list, so one item of another
    // kind leaves the features as they were. Order and duplicates are kept.
    bool all_texts = true;
    for (const Json& e : f.items()) all_texts = all_texts && e.is_string();
    if (all_texts) {
      c.features.clear();
      for (const Json& e : f.items()) c.features.emplace_back(e.as_string());
    }
  }
  // Every other key is ignored.
  return c;
}

std::optional<WidgetTheme> read_theme(const Json& v) {
  // An object with a color scheme text.
  auto scheme = text(v, theme_key("colorScheme"));
  // The color scheme is the one required member, and an empty text satisfies it.
  if (!v.is_object() || !scheme) return std::nullopt;
  WidgetTheme theme;
  theme.color_scheme = std::move(*scheme);
  // Parameters and tokens default when absent or malformed.
  theme.params = read_string_map(v.index(theme_key("params"))).value_or(StringMap{});
  theme.button = WidgetButtonTokens::from(v.index(theme_key("button")));
  theme.text = WidgetTextTokens::from(v.index(theme_key("text")));
  return theme;
}

std::optional<SandboxConfig> decode_config(std::string_view text) {
  auto v = parse_payload(text);
  if (!v) return std::nullopt;
  return read_config(*v);
}

std::optional<SandboxHostedStart> decode_hosted_start(std::string_view payload) {
  // A JSON object,
  auto v = parse_payload(payload);
  if (!v) return std::nullopt;
  // with a valid theme.
  auto theme = read_theme(v->index(start_key("theme")));
  // A missing or invalid theme fails the whole start record, whatever its other members hold.
  if (!theme) return std::nullopt;
  SandboxHostedStart start;
  start.theme = std::move(*theme);
  // The label is cut by bytes.
  if (auto label = text(*v, start_key("stoppedLabel"))) {
    if (label->size() > SandboxHostedStart::kMaxStoppedLabel) {
      // The cut may split a UTF-8 character, so users of the label can't assume that its last
      // character is whole.
      label->resize(SandboxHostedStart::kMaxStoppedLabel);
    }
    start.stopped_label = std::move(*label);
  }
  // The flags and the viewport height.
  start.validated_ops = flag(*v, start_key("validatedOps"));
  // Zero stands for both an absent height and one of the wrong kind; a negative number is kept.
  start.viewport_height = number(*v, start_key("viewportHeight")).value_or(0);
  return start;
}

std::optional<WidgetTheme> decode_theme(std::string_view text) {
  auto v = parse_payload(text);
  if (!v) return std::nullopt;
  return read_theme(*v);
}

// Stricter than themeParams inside a configuration: there a bad map leaves the default, here it
// fails the decode.
std::optional<StringMap> decode_theme_params(std::string_view text) {
  auto v = parse_payload(text);
  if (!v) return std::nullopt;
  return read_string_map(*v);
}

// Once the text parses as an object this cannot fail: {} gives an area of zeros.
std::optional<WidgetContentSafeArea> decode_safe_area(std::string_view text) {
  auto v = parse_payload(text);
  if (!v) return std::nullopt;
  return read_safe_area(*v);
}

std::optional<WidgetSafeArea> decode_device_safe_area(std::string_view text) {
  auto v = parse_payload(text);
  if (!v) return std::nullopt;
  return read_device_safe_area(*v);
}

std::optional<WidgetData> decode_data(std::string_view text) {
  auto v = parse_payload(text);
  if (!v) return std::nullopt;
  return read_data(*v);
}

}  // namespace zwidget_engine
