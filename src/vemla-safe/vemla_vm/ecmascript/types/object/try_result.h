#pragma once
// The answers of the internal methods' try forms. A try form never collects and never runs
// script: where it would have to (a getter, a setter, a proxy trap) it says so, and the caller
// calls the function or runs the internal form.

#include <cstdint>
#include <variant>

#include "base/result.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla {

// Why a try form stopped: it cannot finish without collecting or running script (the caller
// runs the internal form from the start), or it threw.
struct TryError {
  enum class Kind : uint8_t { GcNeeded, Thrown };
  Kind kind = Kind::GcNeeded;
  JsError error;

  static TryError gc_needed() { return TryError{Kind::GcNeeded, {}}; }
  static TryError thrown(JsError e) { return TryError{Kind::Thrown, e}; }
  bool is_gc_needed() const { return kind == Kind::GcNeeded; }
};

template <typename T>
using TryOutcome = zw::Result<T, TryError>;

// The answer of try_get.
struct TryGetResult {
  enum class Kind : uint8_t {
    Unset,  // nowhere on the chain: [[Get]] answers undefined
    Value,  // the answer is `value`
    Get,    // an accessor: call the getter `function` with the receiver
    Proxy,  // a proxy on the chain: run its [[Get]] with the key and the receiver
  };
  Kind kind = Kind::Unset;
  Value value;     // Value
  Value function;  // Get: the getter
  Proxy proxy;     // Proxy

  static TryGetResult unset() { return {}; }
  static TryGetResult of(Value v) { return TryGetResult{Kind::Value, v, {}, {}}; }
  static TryGetResult getter(Value f) { return TryGetResult{Kind::Get, {}, f, {}}; }
  static TryGetResult of_proxy(Proxy p) { return TryGetResult{Kind::Proxy, {}, {}, p}; }
};

// The answer of try_has_property.
struct TryHasResult {
  enum class Kind : uint8_t {
    Unset,   // absent on the whole chain
    Offset,  // an ordinary property of `holder` at `index`
    Custom,  // one of the holder kind's own virtual properties, numbered `index`
    Proxy,   // a proxy on the chain: run its [[HasProperty]]
  };
  Kind kind = Kind::Unset;
  uint32_t index = 0;
  Object holder;
  Proxy proxy;

  static TryHasResult unset() { return {}; }
  static TryHasResult offset(uint32_t i, Object h) { return TryHasResult{Kind::Offset, i, h, {}}; }
  static TryHasResult custom(uint32_t i, Object h) { return TryHasResult{Kind::Custom, i, h, {}}; }
  static TryHasResult of_proxy(Proxy p) { return TryHasResult{Kind::Proxy, 0, {}, p}; }
  bool found() const { return kind == Kind::Offset || kind == Kind::Custom; }
};

// The answer of try_set.
struct SetResult {
  enum class Kind : uint8_t {
    Done,        // stored or defined: [[Set]] answers true
    Unwritable,  // [[Set]] answers false (read-only, not extensible, receiver no object, ...)
    Accessor,    // [[Set]] answers false: an accessor without a setter
    Set,         // call the setter `function` with the receiver and the value
    Proxy,       // run the proxy's [[Set]]
  };
  Kind kind = Kind::Done;
  Value function;
  Proxy proxy;

  static SetResult done() { return {}; }
  static SetResult unwritable() { return SetResult{Kind::Unwritable, {}, {}}; }
  static SetResult accessor() { return SetResult{Kind::Accessor, {}, {}}; }
  static SetResult setter(Value f) { return SetResult{Kind::Set, f, {}}; }
  static SetResult of_proxy(Proxy p) { return SetResult{Kind::Proxy, {}, p}; }
  static SetResult of_bool(bool ok) { return ok ? done() : unwritable(); }
};

}  // namespace vemla
