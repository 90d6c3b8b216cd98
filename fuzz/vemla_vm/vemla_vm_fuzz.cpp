// Fuzzes the interpreter: any bytes run as a script through the whole pipeline (parse, analyse,
// compile, Vm::execute), then its promise jobs, with an 8 MiB heap limit and a host that asks to
// stop at a check of its interrupt (the interpreter's, a built-in loop's or the collector's) the
// first byte picks: its low four bits a count from 1 to 16, its next two bits
// a scale of 1, 8, 64 or 1024 (so a stop lands early, inside a loop or deep in a long run; the
// largest stays under the input timeout when every check is a generic step of a sanitized loop), on
// an 8 MiB thread (a script thread's size). Every outcome is an answer text: a completion, an
// uncaught error, a refused compile. An engine fault ends that engine as the embedding would,
// never the process.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace {

struct Input {
  std::string_view source;
  uint64_t polls;
};

void run(const Input& in) {
  vemla::bytecode::testing::HarnessOptions options;
  options.heap_limit = 8u * 1024 * 1024;
  options.interrupt_after_polls = in.polls;
  try {
    vemla::bytecode::testing::Harness h(options);
    std::string answer = h.run(in.source);
    ZW_ASSERT(!answer.empty(), "an interpreter run without an answer");
    // Async functions and reactions run on: a stop may land in a job.
    if (answer.rfind("Uncaught", 0) != 0) (void)h.run_jobs();
  } catch (const vemla::EngineFault&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static constexpr uint8_t kScaleShift[4] = {0, 3, 6, 10};
  const uint64_t polls = (1u + (data[0] & 15u)) << kScaleShift[(data[0] >> 4) & 3u];
  Input in{std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), polls};
  zw::run_on_stack(8u * 1024 * 1024, [&] { run(in); });
  return 0;
}
