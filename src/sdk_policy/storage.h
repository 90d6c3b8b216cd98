#pragma once
// Checks of a widget's two key-value storage areas ("local" and "session"): an area is a JSON
// object of string values of at most 4096 bytes of keys and values in all, and a commit names
// only the two areas.

#include <cstddef>
#include <optional>
#include <utility>

#include "json/json.h"
#include "sdk_policy/string_map.h"

namespace zwidget_sdk_policy {

using StorageArea = StringMap;

inline constexpr size_t kStorageAreaBytes = 4096;

struct StorageCommit {
  std::optional<StorageArea> local;
  std::optional<StorageArea> session;
  // "local" then "session", each when present, each area's members in key order.
  zwidget_json::Json to_json() const;
};

struct StoragePreload {
  StorageArea local;
  StorageArea session;
};

// The sum of the byte lengths of every key and value.
size_t storage_bytes(const StorageArea& area);
bool storage_area_fits(const StorageArea& area);

// An object of string values that fits; a repeated key keeps its last value.
std::optional<StorageArea> check_storage_area(const zwidget_json::Json& value);
// An object whose keys are only "local" and "session", each an accepted area.
std::optional<StorageCommit> check_storage_commit(const zwidget_json::Json& value);

// ({"local":..., "session":...}, true) when both areas fit, else ({}, false).
std::pair<zwidget_json::Json, bool> storage_preload_json(const StoragePreload& preload);

// An area as a JSON object in key order.
zwidget_json::Json storage_area_json(const StorageArea& area);

}  // namespace zwidget_sdk_policy
