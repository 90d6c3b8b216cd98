// Fuzzes the semantic analysis: arbitrary bytes are parsed as a script and as a module, and every
// clean parse is analysed on an 8 MiB thread (a script thread's size). The analysis must return
// (no crash, no stack exhaustion), its pre-count must equal what it built unless it stopped at the
// nesting limit or the interrupt, and every id cell it wrote must point into its tables. An
// interrupt after a byte-chosen number of polls exercises the stop path.
#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"

namespace {

struct Job {
  std::string_view source;
  uint8_t polls;
};

void analyse(const Job& job) {
  for (int round = 0; round < 2; ++round) {
    jyr_allocator::Allocator alloc;
    const jyr_span::SourceType type = round == 0 ? jyr_span::SourceType::script() : jyr_span::SourceType::module();
    jyr_parser::ParseResult parsed = jyr_parser::parse(alloc, job.source, type);
    if (!parsed.errors.empty()) continue;
    const jyr_semantic::Stats counted = jyr_semantic::Stats::count(*parsed.program);
    jyr_semantic::SemanticBuilder builder;
    builder.check_syntax_error = true;
    int polls_left = job.polls % 4;
    if (job.polls & 0x80) builder.interrupt_check = [&] { return polls_left-- == 0; };
    jyr_semantic::SemanticBuildResult result = std::move(builder).build(*parsed.program);
    const auto& sc = result.semantic.scoping;
    const auto& nodes = result.semantic.nodes;
    bool too_deep = false;
    for (const auto& e : result.errors) {
      ZW_ASSERT(!e.message().empty(), "an empty message");
      too_deep = too_deep || e.message() == "Nesting is too deep";
    }
    if (!too_deep && !result.interrupted) {
      jyr_semantic::Stats built;
      built.nodes = nodes.size();
      built.scopes = sc.scopes_len();
      built.symbols = sc.symbols_len();
      built.references = sc.references_len();
      ZW_ASSERT(counted.accuracy_mismatch(built).empty(), "the pre-count differs from the build");
    }
    for (jyr_semantic::ReferenceId r = 0; r < sc.references_len(); ++r) {
      const auto& ref = sc.get_reference(r);
      ZW_ASSERT(ref.node_id < nodes.size() && ref.scope_id < sc.scopes_len(), "a reference outside its tables");
      ZW_ASSERT(ref.symbol_id == jyr_syntax::kNoId || ref.symbol_id < sc.symbols_len(), "a bad symbol id");
    }
    for (jyr_semantic::SymbolId s = 0; s < sc.symbols_len(); ++s) {
      const jyr_semantic::ScopeId scope = sc.symbol_scope_id(s);
      ZW_ASSERT(scope < sc.scopes_len(), "a symbol outside the scope table");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Job job{std::string_view(reinterpret_cast<const char*>(data), size), size > 0 ? data[size - 1] : uint8_t{0}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u * 1024 * 1024);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    analyse(*static_cast<const Job*>(arg));
    return nullptr;
  };
  if (pthread_create(&thread, &attr, body, &job) == 0) pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return 0;
}
