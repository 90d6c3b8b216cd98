/*
 * Turns JSON into size-limited key-value areas and writes such areas back as JSON. A commit is
 * checked area by area through the same function that checks a single area, and one bad area
 * refuses the whole commit. The preload path starts from maps that already exist, so it tests only
 * their size.
 */
#include "sdk_policy/storage.h"

namespace zwidget_sdk_policy {

using zwidget_json::Json;

size_t storage_bytes(const StorageArea& area) {
  size_t total = 0;
  for (const auto& [key, value] : area) total += key.size() + value.size();
  return total;
}

bool storage_area_fits(const StorageArea& area) { return storage_bytes(area) <= kStorageAreaBytes; }

std::optional<StorageArea> check_storage_area(const Json& value) {
  // An object of string values only.
  if (!value.is_object()) return std::nullopt;
  // This pass looks at every member, including those a later duplicate would replace, so
  // {"k":1,"k":"2"} is refused.
  for (const auto& m : value.members()) {
    if (!m.value.is_string()) return std::nullopt;
  }
  // The last value of a repeated key counts.
  StorageArea area;
  for (const auto& m : value.members()) {
    area.insert_or_assign(std::string(m.key()), std::string(m.value.as_string()));
  }
  // The whole area within its byte budget.
  if (!storage_area_fits(area)) return std::nullopt;
  return area;
}

std::optional<StorageCommit> check_storage_commit(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  StorageCommit commit;
  for (const auto& m : value.members()) {
    std::optional<StorageArea>* target;
    if (m.key() == "local") {
      target = &commit.local;
    } else if (m.key() == "session") {
      target = &commit.session;
    } else {
      return std::nullopt;
    }
    std::optional<StorageArea> area = check_storage_area(m.value);
    // A repeated "local" is checked each time it occurs; the later area then replaces the earlier
    // one without merging their keys.
    if (!area) return std::nullopt;
    *target = std::move(area);
  }
  return commit;
}

Json storage_area_json(const StorageArea& area) {
  Json out = Json::object(area.size());
  for (const auto& [key, value] : area) out.set(key, value);
  return out;
}

Json StorageCommit::to_json() const {
  Json out = Json::object(2);
  if (local) out.set("local", storage_area_json(*local));
  if (session) out.set("session", storage_area_json(*session));
  return out;
}

std::pair<Json, bool> storage_preload_json(const StoragePreload& preload) {
  // One oversized area withholds both, so a caller never receives half a preload.
  if (!storage_area_fits(preload.local) || !storage_area_fits(preload.session)) {
    return {Json::object(), false};
  }
  Json out = Json::object(2);
  out.set("local", storage_area_json(preload.local));
  out.set("session", storage_area_json(preload.session));
  return {std::move(out), true};
}

}  // namespace zwidget_sdk_policy
