// Fuzzes JSON.parse and JSON.stringify in the fuzz agent (8 MiB heap limit, out of memory ends
// the script). The first byte picks the mode: parse alone, parse with a reviver that rewrites
// values, or the round trip, where the text of a parsed value must parse again and print the same
// text (stringify(parse(stringify(v))) == stringify(v)); a difference aborts. Every other outcome
// is a value or a thrown error, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../common/vemla_fuzz_agent.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/json_object.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace {

struct QuietHooks final : vemla::HostHooks {
  bool check_interrupt() override { return false; }
};

using vemla::Value;

vemla::JsResult<Value> parse(vemla::Agent& agent, vemla::GcScope& gc, Value text, Value reviver) {
  const Value args[2] = {text, reviver};
  return vemla::json_object::parse(agent, Value::undefined(), args, std::nullopt, gc);
}

vemla::JsResult<Value> stringify(vemla::Agent& agent, vemla::GcScope& gc, Value v) {
  const Value args[1] = {v};
  return vemla::json_object::stringify(agent, Value::undefined(), args, std::nullopt, gc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vemla;
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 3;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  QuietHooks hooks;
  zw::run_on_stack(8u * 1024 * 1024, [&] {
    fuzzing::run_in_fuzz_agent(hooks, [&](Agent& agent, GcScope& gc, Realm) {
      Heap& heap = agent.heap();
      NativeScope scope(heap);
      Scoped<> text(heap, String::from_wtf8_buf(heap, Wtf8Buf::from_bytes_lossy(bytes)).value());
      if (mode == 1) {
        auto reviver = script::run_script(
            agent, gc, "(function (k, v) { return typeof v === 'number' ? -v : k === '0' ? undefined : v; })");
        if (!reviver) return;
        (void)parse(agent, gc, text.get(heap), *reviver);
        return;
      }
      auto value = parse(agent, gc, text.get(heap), Value::undefined());
      if (!value || mode == 0) return;
      Scoped<> v(heap, *value);
      auto first = stringify(agent, gc, v.get(heap));
      if (!first) return;
      Scoped<> t1(heap, *first);
      auto again = parse(agent, gc, t1.get(heap), Value::undefined());
      if (!again) {
        if (agent.termination != TerminationReason::None) return;
        std::abort();  // a printed text that does not parse
      }
      auto second = stringify(agent, gc, *again);
      if (!second) return;
      const String a = *String::try_from(t1.get(heap));
      const String b = *String::try_from(*second);
      if (!String::eq(heap, a, b)) std::abort();
    });
  });
  return 0;
}
