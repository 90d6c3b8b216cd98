#pragma once
// A widget engine's configuration (`SandboxConfig`), a hosted runtime's start record
// (`SandboxHostedStart`) with its `WidgetTheme`, and their decoding from the JSON texts of the
// application's start, theme, safe-area and data frames. This is the one decoding of these
// records: the session server's payload coding and the engine both use it.
//
// Decoders are lenient about everything optional (an unknown key is ignored, an optional key of
// the wrong kind leaves the default) and strict about a few required keys. They never say why
// they failed: a text that does not decode gives nothing. Lookups take the first member with a
// key; only string maps let a later member replace an earlier one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "sdk_policy/storage.h"
#include "sdk_policy/string_map.h"
#include "sdk_policy/theme.h"
#include "sdk_policy/widget_data.h"

namespace zwidget_engine {

using zwidget_sdk_policy::StoragePreload;
using zwidget_sdk_policy::StringMap;
using zwidget_sdk_policy::WidgetButtonTokens;
using zwidget_sdk_policy::WidgetContentSafeArea;
using zwidget_sdk_policy::WidgetData;
using zwidget_sdk_policy::WidgetSafeArea;
using zwidget_sdk_policy::WidgetTextTokens;
using zwidget_sdk_policy::WidgetViewer;

// The chat in which the widget is shown ("context" of the configuration).
struct WidgetContext {
  std::string chat_type;
  std::optional<WidgetViewer> viewer;
  bool is_copy = false;
  bool can_query = false;
  bool background_query = false;
  bool preview = false;
  bool wallet = false;
  bool profile = false;  // the surface is the profile, not a message
};

struct SandboxConfig {
  std::string theme = "light";
  std::string locale = "en-US";
  WidgetContext context;
  std::string policy = "strict";
  std::vector<std::string> features;
  WidgetData data;
  uint64_t memory_limit_bytes = 8 * 1024 * 1024;
  double cpu_limit_ms = 500;
  double cpu_quota_ms = 300;
  double cpu_quota_window_ms = 1000;
  double cpu_kill_after_ms = 0;
  double main_thread_quota_ms = 100;
  double inner_width = 400;
  double inner_height = 300;
  double device_pixel_ratio = 1;
  StringMap theme_params;
  WidgetContentSafeArea content_safe_area;
  WidgetSafeArea safe_area;
  StoragePreload storage;
  int32_t max_timers = 64;
  bool visible = true;
};

struct WidgetTheme {
  std::string color_scheme = "light";
  StringMap params;
  WidgetButtonTokens button;
  WidgetTextTokens text;
};

struct SandboxHostedStart {
  static constexpr size_t kMaxStoppedLabel = 4000;

  WidgetTheme theme;
  std::string stopped_label = "Widget stopped";  // bytes, at most 4000
  double viewport_height = 0;
  bool validated_ops = false;
};

// The keys the decoders read, one table per record; every key read goes through its table.
// The configuration (StartPlain, HostedStart's second field):
inline constexpr std::string_view kConfigKeys[] = {
    "innerWidth", "innerHeight", "devicePixelRatio", "theme", "memoryLimitBytes", "cpuLimitMs",
    "cpuQuotaMs", "cpuQuotaWindowMs", "cpuKillAfterMs", "mainThreadQuotaMs", "maxTimers",
    "visible", "themeParams", "locale", "contentSafeArea", "safeArea", "storage", "data",
    "context", "policy", "features",
};
// The configuration's "context":
inline constexpr std::string_view kContextKeys[] = {
    "isCopy", "canQuery", "backgroundQuery", "preview", "wallet", "chatType", "surface", "viewer",
};
// The context's "viewer":
inline constexpr std::string_view kViewerKeys[] = {
    "id", "first_name", "last_name", "username", "is_premium",
};
// The hosted start (HostedStart's third field):
inline constexpr std::string_view kHostedStartKeys[] = {
    "theme", "stoppedLabel", "validatedOps", "viewportHeight",
};
// A theme (the hosted start's "theme", HostedTheme):
inline constexpr std::string_view kThemeKeys[] = {"colorScheme", "params", "button", "text"};
// A content safe area (the configuration's "contentSafeArea", ContentSafeArea) and a device safe
// area ("safeArea", DeviceSafeArea, the first four):
inline constexpr std::string_view kSafeAreaKeys[] = {
    "top", "right", "bottom", "left", "cornerLeft", "cornerRight",
};
// The widget's data (the configuration's "data", SetData):
inline constexpr std::string_view kDataKeys[] = {"chatData", "publicData"};
// The configuration's "storage":
inline constexpr std::string_view kStorageKeys[] = {"local", "session"};

// The payload parse of every decoder: at most 1 MiB of text, strict JSON with at most 8 levels
// of nesting (lone surrogate escapes kept), and the value must be an object.
inline constexpr size_t kMaxPayloadBytes = 1024 * 1024;
inline constexpr int32_t kPayloadDepth = 8;
std::optional<zwidget_json::Json> parse_payload(std::string_view text);

// Decoders of whole payload texts.
std::optional<SandboxConfig> decode_config(std::string_view text);
std::optional<SandboxHostedStart> decode_hosted_start(std::string_view text);
std::optional<WidgetTheme> decode_theme(std::string_view text);
std::optional<StringMap> decode_theme_params(std::string_view text);
std::optional<WidgetContentSafeArea> decode_safe_area(std::string_view text);
std::optional<WidgetSafeArea> decode_device_safe_area(std::string_view text);
std::optional<WidgetData> decode_data(std::string_view text);

// Readers of parsed values, shared by the decoders.
std::optional<SandboxConfig> read_config(const zwidget_json::Json& value);
std::optional<WidgetTheme> read_theme(const zwidget_json::Json& value);
// An object whose every value is a string; a repeated key keeps its last value.
std::optional<StringMap> read_string_map(const zwidget_json::Json& value);
WidgetContentSafeArea read_safe_area(const zwidget_json::Json& value);
WidgetSafeArea read_device_safe_area(const zwidget_json::Json& value);
WidgetData read_data(const zwidget_json::Json& value);
WidgetContext read_context(const zwidget_json::Json& value);

}  // namespace zwidget_engine
