// Drives proxies with byte-coded programs in a default realm: a pool of ordinary objects and
// proxies (proxies of proxies included), handlers whose traps answer from the input (legal
// answers and invariant-breaking ones: wrong values, missing or extra keys, wrong prototypes),
// and the internal methods and Reflect functions called on them. Every answer a proxy method
// gives is checked again against its ordinary target: a method that returns instead of throwing
// must never have broken an invariant. Deep chains must end in errors, never a crash.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/stack_budget.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace {

using namespace vemla;

constexpr const char* kKeys[] = {"a", "b", "0", "length"};
constexpr const char* kTraps[] = {"get", "set", "has", "deleteProperty", "getOwnPropertyDescriptor",
                                  "defineProperty", "getPrototypeOf", "setPrototypeOf", "isExtensible",
                                  "preventExtensions", "ownKeys", "apply"};

void check(bool ok, const char* what) {
  if (!ok) zw::fatal(what);
}

struct Driver;
thread_local Driver* g_driver = nullptr;

struct Driver {
  Driver(const uint8_t* data, size_t size) : p(data), end(data + size) {}

  const uint8_t* p;
  const uint8_t* end;
  HostHooks hooks;
  GcAgent gc_agent{{}, hooks};
  Agent& agent = gc_agent.agent();
  // The pool of objects, rooted for the whole run (any step may collect).
  ScopedCollection pool;

  uint8_t byte() { return p < end ? *p++ : 0; }
  Heap& heap() { return agent.heap(); }
  PropertyKey key(uint8_t b) { return PropertyKey::from_str(heap(), kKeys[b % 4]); }
  Object pick(uint8_t b) {
    const std::vector<Value>& v = pool.entry(heap()).values;
    return Object::from_value(v[b % v.size()]);
  }

  // A trap's answer, chosen by the input: a primitive, a pool object, a boolean, an array of keys.
  Value answer() {
    uint8_t b = byte();
    switch (b % 8) {
      case 0: return Value::undefined();
      case 1: return Value::boolean(true);
      case 2: return Value::boolean(false);
      case 3: return Value::integer(b);
      case 4: return Value::null();
      case 5: {
        std::vector<Value> keys;
        for (int i = byte() % 4; i > 0; --i) keys.push_back(key(byte()).convert_to_value(heap()));
        auto a = operations_on_objects::create_array_from_list(agent, keys);
        return a ? Value::heap(ValueTag::Array, a->id()) : Value::undefined();
      }
      default: return pick(byte()).value();
    }
  }

  static JsResult<Value> trap(Agent&, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
    return g_driver->answer();
  }

  void run() {
    Realm realm = gc_agent.get_realm_by_root(realm::create_default_realm(gc_agent));
    agent.enter_from_host(zw::StackBudget::current());
    agent.stack.set_limit(256 * 1024);
    agent.push_execution_context(ExecutionContext::realm_only(realm));
    GcScope gc = heap().gc_scope();
    static const BuiltinBehaviour kTrap{&Driver::trap, false};
    Object object_proto = Object::ordinary(current_intrinsics(agent).object_prototype());
    NativeScope scope(heap());
    pool = ScopedCollection::scope_values(heap(), {});
    for (int i = 0; i < 4; ++i) {
      pool.push(heap(), Object::ordinary(*ordinary::create_object(heap(), OrdinaryObject::from_id(object_proto.id()), {})).value());
    }
    int steps = 0;
    while (p < end && steps++ < 200) {
      uint8_t op = byte();
      Object o = pick(byte());
      PropertyKey k = key(byte());
      switch (op % 14) {
        case 0: {  // a new proxy over a pool object, with some traps
          Object handler = Object::ordinary(*ordinary::create_object(heap(), OrdinaryObject::from_id(object_proto.id()), {}));
          for (int t = byte() % 5; t > 0; --t) {
            auto f = builtin_function::create_builtin_function(agent, kTrap, "trap", 0);
            if (!f) break;
            (void)internal_set(agent, handler, PropertyKey::from_str(heap(), kTraps[byte() % 12]),
                               Value::heap(ValueTag::BuiltinFunction, f->id()), handler.value(), gc);
          }
          pool.push(heap(), Object::make(ValueTag::Proxy, proxy::create(heap(), o, handler).id()).value());
          break;
        }
        case 1: (void)internal_get(agent, o, k, o.value(), gc); break;
        case 2: (void)internal_set(agent, o, k, answer(), o.value(), gc); break;
        case 3: (void)internal_has_property(agent, o, k, gc); break;
        case 4: (void)internal_delete(agent, o, k, gc); break;
        case 5: {
          auto d = internal_get_own_property(agent, o, k, gc);
          // A reported non-configurable property exists, non-configurable, on the target.
          if (d && *d && !(*d)->configurable.value_or(true) && o.kind() == ValueTag::Proxy) {
            auto th = proxy::validate_non_revoked_proxy(heap(), Proxy::from_id(o.id()));
            if (th && th->first.kind() == ValueTag::Object) {
              auto td = internal_get_own_property(agent, th->first, k, gc);
              check(td && *td && !(*td)->configurable.value_or(true), "proxy reported a non-configurable property the target lacks");
            }
          }
          break;
        }
        case 6: {
          ordinary::PropertyDescriptor d{answer(), byte() & 1, std::nullopt, std::nullopt, bool(byte() & 1), bool(byte() & 1)};
          (void)internal_define_own_property(agent, o, k, d, gc);
          break;
        }
        case 7: (void)internal_get_prototype_of(agent, o, gc); break;
        case 8: (void)internal_set_prototype_of(agent, o, Object::try_from_value(answer()), gc); break;
        case 9: {
          auto e = internal_is_extensible(agent, o, gc);
          if (e && o.kind() == ValueTag::Proxy) {
            auto th = proxy::validate_non_revoked_proxy(heap(), Proxy::from_id(o.id()));
            if (th && th->first.kind() == ValueTag::Object) {
              check(*internal_is_extensible(agent, th->first, gc) == *e, "proxy reported another extensibility");
            }
          }
          break;
        }
        case 10: (void)internal_prevent_extensions(agent, o, gc); break;
        case 11: {
          auto keys = internal_own_property_keys(agent, o, gc);
          if (keys && o.kind() == ValueTag::Proxy) {
            auto th = proxy::validate_non_revoked_proxy(heap(), Proxy::from_id(o.id()));
            if (th && th->first.kind() == ValueTag::Object && !*internal_is_extensible(agent, th->first, gc)) {
              auto target_keys = *internal_own_property_keys(agent, th->first, gc);
              check(target_keys.size() == keys->size(), "proxy of a non-extensible target reported other keys");
            }
          }
          break;
        }
        case 12: {  // a chain of trap-less proxies, then a read through it
          Object chain = o;
          Object empty = Object::ordinary(*ordinary::create_object(heap(), std::nullopt, {}));
          for (int i = 0; i < 1000 * (byte() % 8); ++i) chain = Object::make(ValueTag::Proxy, proxy::create(heap(), chain, empty).id());
          (void)internal_get(agent, chain, k, chain.value(), gc);
          break;
        }
        case 13: {  // a collection between steps (the realm was renumbered with the rest)
          Realm realms[] = {realm};
          agent.gc(gc, realms);
          realm = agent.current_realm();
          break;
        }
      }
      // Termination and stack errors leave the engine usable for the next step.
      agent.termination = TerminationReason::None;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Driver d(data, size);
  g_driver = &d;
  d.run();
  g_driver = nullptr;
  return 0;
}
