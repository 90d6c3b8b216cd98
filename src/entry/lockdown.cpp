#include "entry/lockdown.h"

#include <algorithm>

namespace zwidget_entry {

std::string lockdown(LockdownPlatform& platform, std::span<const Service> services) {
  // 1. Time-zone rules come from files, which are out of reach afterwards.
  platform.load_time_zone();

  // 2. Prove that no service connection is held, on a descriptor table that did not change
  //    while it was looked at; up to three attempts.
  bool steady = false;
  for (int attempt = 0; attempt < 3 && !steady; ++attempt) {
    auto first = platform.snapshot();
    if (!first) return first.error();
    auto peers = platform.peers(*first);
    if (!peers) return peers.error();
    for (const Service& service : services) {
      if (std::find(peers->begin(), peers->end(), service.address) != peers->end()) {
        return "the widget helper holds a connection to " + service.name + " before lockdown";
      }
    }
    auto second = platform.snapshot();
    if (!second) return second.error();
    steady = *first == *second;
  }
  if (!steady) return "the widget helper's descriptors kept changing";

  // 3. Confine the process.
  if (auto r = platform.apply_sandbox(); !r) return r.error();
  // 4. No new descriptor from now on.
  if (auto r = platform.drop_file_limit(); !r) return r.error();
  return "";
}

}  // namespace zwidget_entry
