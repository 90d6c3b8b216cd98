// Fuzzes the Function constructor: the input is split at 0x00 bytes into parameter texts and a
// body (the last piece), which are passed to %Function% as strings (comments, strings, templates
// and braces may cross the inserted seams). Every outcome is a function or a thrown value; an
// accepted text must print back (Function.prototype.toString) exactly as it was assembled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/function_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/wtf8/wtf8.h"
#include "../common/vemla_fuzz_agent.h"

namespace {

struct StopAfter final : vemla::HostHooks {
  uint64_t left = 64;
  bool check_interrupt() override { return left == 0 || --left == 0; }
};

void run(std::string_view input) {
  using namespace vemla;
  std::vector<std::string> pieces(1);
  for (char c : input) {
    if (c == '\0') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  StopAfter hooks;
  fuzzing::run_in_fuzz_agent(hooks, [&](Agent& agent, GcScope& gc, Realm) {
    Heap& heap = agent.heap();
    (void)script::run_script(agent, gc, "");  // makes the script records (and hands in the services)
    NativeScope scope(heap);
    std::vector<Value> args;
    std::string expected = "function anonymous(";
    for (size_t i = 0; i < pieces.size(); ++i) {
      // The texts as the parser sees them: bytes that are no UTF-8 become U+FFFD.
      const String s = String::from_wtf8_buf(heap, Wtf8Buf::from_bytes_lossy(pieces[i]));
      args.push_back(s.value());
      const std::string text = s.to_string_lossy(heap);
      if (i + 1 < pieces.size()) {
        if (i > 0) expected += ",";
        expected += text;
      } else {
        expected += "\n) {\n" + text + "\n}";
      }
    }
    ScopedCollection rooted = ScopedCollection::scope_values(heap, args);
    const Object function_ctor = Object::make(ValueTag::BuiltinFunction, current_intrinsics(agent).function_constructor().id());
    JsResult<Value> f = operations_on_objects::call_function(agent, function_ctor, Value::undefined(), rooted.entry(heap).values, gc);
    if (f && f->tag() == ValueTag::ECMAScriptFunction) {
      JsResult<Value> text = function_prototype::to_string(agent, *f, {}, std::nullopt, gc);
      if (text && String::try_from(*text)->to_string_lossy(heap) != expected) zw::fatal("an accepted dynamic function prints back other than its assembled text");
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  zw::run_on_stack(8u * 1024 * 1024, [&] { run(input); });
  return 0;
}
