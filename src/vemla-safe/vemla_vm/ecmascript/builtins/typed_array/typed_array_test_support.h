#pragma once
// Test support for typed arrays driven from script: the script case fixture with a global
// detach(buffer), which detaches an ArrayBuffer as an embedder may, and gc(). Test-only.

#include <string>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"

namespace vemla::testing_support {

class TypedArrayScriptTest : public ScriptCaseTest {
 protected:
  explicit TypedArrayScriptTest(std::string prelude = "") : ScriptCaseTest(std::move(prelude)) {
    define_gc();
    put(realm::global_object(heap, realm), "detach",
        function("detach", [](Agent& a, Value, std::span<const Value> args, GcScope&) -> JsResult<Value> {
          if (auto ok = array_buffer::detach(a, ArrayBuffer::from_id(args[0].heap_id())); !ok) return zw::Err(ok.error());
          return Value::undefined();
        }).value());
  }
};

}  // namespace vemla::testing_support
