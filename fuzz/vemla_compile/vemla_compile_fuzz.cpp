// Fuzzes the bytecode compiler: arbitrary bytes are parsed, analysed and compiled as a script
// (with and without completion values) and as a module, on an 8 MiB thread (a script thread's
// size) whose stack budget is the engine's default. Whatever compiles must pass the verifier;
// failures must carry a message and never name a construct the compiler does not build.
#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/verify.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace {

void compile_all(std::string_view source) {
  for (int round = 0; round < 3; ++round) {
    vemla::Heap heap;
    vemla::bytecode::ExecutableStore store;
    vemla::bytecode::CompileSourceOptions options;
    options.module = round == 2;
    options.completion_values = round == 0;
    auto result = vemla::bytecode::compile_source(heap, store, source, options);
    if (!result) {
      ZW_ASSERT(!result.error().message.empty(), "a compile failure without a message");
      ZW_ASSERT(!result.error().unbuilt, "a construct the compiler does not build");
      continue;
    }
    for (size_t i = 0; i < store.size(); ++i) {
      auto e = vemla::bytecode::Executable::from_id(static_cast<uint32_t>(i + 1));
      ZW_ASSERT(vemla::bytecode::verify_executable(heap, store.get(e)).ok(), "an executable the verifier refuses");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u * 1024 * 1024);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    compile_all(*static_cast<const std::string_view*>(arg));
    return nullptr;
  };
  if (pthread_create(&thread, &attr, body, &source) == 0) pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return 0;
}
