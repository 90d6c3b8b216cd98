// Drives one Map and one Set through the model check of keyed_model.h: every three input bytes
// are one operation (set or add, delete, lookups, clear, iterators opened and stepped, full
// collections), answered by the built-ins' cores and by a plain model; any disagreement aborts.
#include <cstddef>
#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_model.h"
#include "../common/vemla_fuzz_agent.h"

namespace {
struct QuietHooks final : vemla::HostHooks {
  bool check_interrupt() override { return false; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vemla;
  QuietHooks hooks;
  fuzzing::run_in_fuzz_agent(hooks, [&](Agent& agent, GcScope& gc, Realm realm) {
    keyed_model::Driver driver(agent, gc, realm);
    for (size_t i = 0; i + 2 < size; i += 3) driver.step(data[i], data[i + 1], data[i + 2]);
    driver.check_all(true);
    driver.check_all(false);
  });
  return 0;
}
