// Environment-record operation sequences (create, initialize, set, get, delete, has, collect)
// on declarative, function and module records, checked against the model of the binding rules.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/env_sequence_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string mismatch = vemla::env_check::run_sequence(std::span<const uint8_t>(data, size));
  if (!mismatch.empty()) {
    std::fprintf(stderr, "environment records disagree with the model: %s\n", mismatch.c_str());
    std::abort();
  }
  return 0;
}
