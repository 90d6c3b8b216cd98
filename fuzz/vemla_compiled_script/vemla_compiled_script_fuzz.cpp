// Fuzzes compiled-script round trips: the input is a script source. It is parsed in a scratch
// agent and exported (a refusal is an answer); the snapshot is instantiated into a second agent,
// exported again from there and must give the same tables (strings, keys, shapes, objects,
// executables with their instruction bytes); then the instantiated script and the parsed source
// run in two more agents under the same interrupt count (the first byte, 1 to 64 polls), the heap
// limit of 8 MiB and the widget contexts' stack, and must end alike: the same completion type and
// primitive value, or the same error kind. Any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/compiled_script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "../common/vemla_fuzz_agent.h"

namespace {

using namespace vemla;
using scripts::CompiledScript;

struct PollHooks final : HostHooks {
  uint64_t left = 0;
  bool check_interrupt() override { return left == 0 || --left == 0; }
};

void fail(const char* what) {
  std::fprintf(stderr, "compiled-script round trip: %s\n", what);
  std::abort();
}

bool same_constants(const std::vector<scripts::CompiledConstant>& a, const std::vector<scripts::CompiledConstant>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].form != b[i].form || (a[i].form != scripts::CompiledConstantForm::BigIntIndex && a[i].bits != b[i].bits))
      return false;
  return true;
}

void compare(const CompiledScript& a, const CompiledScript& b) {
  if (a.source_text() != b.source_text()) fail("source text");
  if (a.strings().size() != b.strings().size()) fail("string count");
  for (size_t i = 0; i < a.strings().size(); ++i)
    if (a.strings()[i].bytes != b.strings()[i].bytes) fail("string bytes");
  if (a.cache_keys() != b.cache_keys()) fail("cache keys");
  if (a.shapes().size() != b.shapes().size() || a.objects().size() != b.objects().size()) fail("shape or object count");
  if (a.executables().size() != b.executables().size()) fail("executable count");
  for (size_t i = 0; i < a.executables().size(); ++i) {
    const scripts::CompiledExecutable& x = a.executables()[i];
    const scripts::CompiledExecutable& y = b.executables()[i];
    if (x.instructions != y.instructions || x.caches != y.caches || x.site_names != y.site_names ||
        x.shapes != y.shapes || !same_constants(x.constants, y.constants) ||
        !same_constants(x.wide_constants, y.wide_constants) || x.functions.size() != y.functions.size() ||
        x.arrows.size() != y.arrows.size() || x.classes.size() != y.classes.size() ||
        x.field_initializer != y.field_initializer || x.switch_tables != y.switch_tables)
      fail("executable");
  }
}

// One agent with a default realm; `body` runs inside it. Engine faults end the agent.
template <typename Body>
void with_agent(uint64_t polls, Body&& body) {
  PollHooks hooks;
  hooks.left = polls;
  fuzzing::run_in_fuzz_agent(hooks, [&](Agent& agent, GcScope& gc, Realm realm) { body(agent, gc, realm, hooks); });
}

// How a run ended, comparable across agents.
std::string outcome(Agent& agent, const JsResult<Value>& r) {
  if (agent.termination != TerminationReason::None) return "terminated";
  if (!r) {
    const JsError& e = r.error();
    return "throw " + (e.is_engine_error() ? std::string(error_kind_name(e.kind)) : std::string(value_tags::name(e.value.tag_byte())));
  }
  const Value v = *r;
  if (v.is_string()) return "string " + String::try_from(v)->to_string_lossy(agent.heap());
  if (!v.is_heap()) return "word " + std::to_string(v.raw());
  return std::string("value ") + value_tags::name(v.tag_byte());
}

void run(std::string_view source, uint64_t polls) {
  std::optional<CompiledScript> first;
  with_agent(UINT64_MAX, [&](Agent& agent, GcScope&, Realm realm, PollHooks&) {
    auto parsed = script::parse_script(agent, String::from_str(agent.heap(), source), realm);
    if (!parsed) return;
    auto exported = CompiledScript::export_script(agent, *parsed);
    if (exported) first = std::move(*exported);
  });
  if (!first) return;
  // Export of an instantiation gives the same snapshot.
  with_agent(UINT64_MAX, [&](Agent& agent, GcScope&, Realm realm, PollHooks&) {
    auto again = CompiledScript::export_script(agent, first->instantiate(agent, realm));
    if (!again) fail("an instantiated script refused its own export");
    compare(*first, *again);
  });
  std::string parsed_outcome, compiled_outcome;
  // Both count polls from the start of evaluation (the parse polls too).
  with_agent(UINT64_MAX, [&](Agent& agent, GcScope& gc, Realm realm, PollHooks& hooks) {
    auto parsed = script::parse_script(agent, String::from_str(agent.heap(), first->source_text()), realm);
    if (!parsed) fail("a source that parsed once is refused");
    hooks.left = polls;
    parsed_outcome = outcome(agent, script::script_evaluation(agent, gc, *parsed));
  });
  with_agent(UINT64_MAX, [&](Agent& agent, GcScope& gc, Realm realm, PollHooks& hooks) {
    const Script s = first->instantiate(agent, realm);
    hooks.left = polls;
    compiled_outcome = outcome(agent, script::script_evaluation(agent, gc, s));
  });
  // A run that an engine fault or a limit ended (the heaps differ by the parse's leftovers) is
  // not compared.
  const bool comparable = !parsed_outcome.empty() && !compiled_outcome.empty() && parsed_outcome != "terminated" &&
                          compiled_outcome != "terminated";
  if (comparable && parsed_outcome != compiled_outcome) {
    std::fprintf(stderr, "parsed: %s\ncompiled: %s\n", parsed_outcome.c_str(), compiled_outcome.c_str());
    fail("the instantiated script ended otherwise than the parsed one");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const uint64_t polls = 1u + (data[0] & 63u);
  zw::run_on_stack(8u * 1024 * 1024, [&] { run(input, polls); });
  return 0;
}
