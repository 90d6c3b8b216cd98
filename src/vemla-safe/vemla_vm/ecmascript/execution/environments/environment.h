#pragma once
// Environment: the handle of an environment record, the part of an execution context and of a
// closure that names where running code's identifiers live. A kind byte picks the heap vector of
// that record kind and a 1-based 32-bit index names the record in it (0 = none). Private
// environments (class bodies' private names) are a separate chain with a handle of their own.

#include <cstdint>

#include "vemla-safe/vemla_vm/heap/handle.h"

namespace vemla {

// X(Name, byte). The byte is the kind stored in an Environment handle; None is "no environment".
#define VEMLA_ENVIRONMENT_KINDS(X) \
  X(None, 0) X(Declarative, 1) X(Function, 2) X(Global, 3) X(Module, 4) X(Object, 5)

enum class EnvironmentKind : uint8_t {
#define VEMLA_ENVIRONMENT_KIND_ENUM(name, byte) name = byte,
  VEMLA_ENVIRONMENT_KINDS(VEMLA_ENVIRONMENT_KIND_ENUM)
#undef VEMLA_ENVIRONMENT_KIND_ENUM
};
inline constexpr int kEnvironmentKindCount = 6;

constexpr const char* environment_kind_name(EnvironmentKind k) {
  switch (k) {
#define VEMLA_ENVIRONMENT_KIND_NAME(name, byte) \
  case EnvironmentKind::name:                   \
    return #name;
    VEMLA_ENVIRONMENT_KINDS(VEMLA_ENVIRONMENT_KIND_NAME)
#undef VEMLA_ENVIRONMENT_KIND_NAME
  }
  return "unknown environment kind";
}

struct DeclarativeEnvironmentKind {};
struct FunctionEnvironmentKind {};
struct GlobalEnvironmentKind {};
struct ModuleEnvironmentKind {};
struct ObjectEnvironmentKind {};
struct PrivateEnvironmentKind {};
using DeclarativeEnvironment = Handle<DeclarativeEnvironmentKind>;
using FunctionEnvironment = Handle<FunctionEnvironmentKind>;
using GlobalEnvironment = Handle<GlobalEnvironmentKind>;
using ModuleEnvironment = Handle<ModuleEnvironmentKind>;
using ObjectEnvironment = Handle<ObjectEnvironmentKind>;
using PrivateEnvironment = Handle<PrivateEnvironmentKind>;

// Any environment record: its kind and its 1-based index in that kind's vector.
class Environment {
 public:
  constexpr Environment() = default;
  constexpr Environment(DeclarativeEnvironment h) : kind_(h ? EnvironmentKind::Declarative : EnvironmentKind::None), id_(h.id()) {}
  constexpr Environment(FunctionEnvironment h) : kind_(h ? EnvironmentKind::Function : EnvironmentKind::None), id_(h.id()) {}
  constexpr Environment(GlobalEnvironment h) : kind_(h ? EnvironmentKind::Global : EnvironmentKind::None), id_(h.id()) {}
  constexpr Environment(ModuleEnvironment h) : kind_(h ? EnvironmentKind::Module : EnvironmentKind::None), id_(h.id()) {}
  constexpr Environment(ObjectEnvironment h) : kind_(h ? EnvironmentKind::Object : EnvironmentKind::None), id_(h.id()) {}
  static constexpr Environment from_parts(EnvironmentKind k, uint32_t id) {
    Environment e;
    e.kind_ = id == 0 ? EnvironmentKind::None : k;
    e.id_ = k == EnvironmentKind::None ? 0 : id;
    return e;
  }

  // The environment of parts read back from an environment (a record's kind and id fields):
  // already paired as from_parts pairs them, taken as they are.
  static constexpr Environment from_paired_parts(EnvironmentKind k, uint32_t id) {
    Environment e;
    e.kind_ = k;
    e.id_ = id;
    return e;
  }

  constexpr EnvironmentKind kind() const { return kind_; }
  constexpr uint32_t id() const { return id_; }
  constexpr explicit operator bool() const { return kind_ != EnvironmentKind::None; }
  // The id rewritten by the collector (the kind never changes).
  constexpr uint32_t& id_mut() { return id_; }

  constexpr DeclarativeEnvironment as_declarative() const { return DeclarativeEnvironment::from_id(is(EnvironmentKind::Declarative)); }
  constexpr FunctionEnvironment as_function() const { return FunctionEnvironment::from_id(is(EnvironmentKind::Function)); }
  constexpr GlobalEnvironment as_global() const { return GlobalEnvironment::from_id(is(EnvironmentKind::Global)); }
  constexpr ModuleEnvironment as_module() const { return ModuleEnvironment::from_id(is(EnvironmentKind::Module)); }
  constexpr ObjectEnvironment as_object() const { return ObjectEnvironment::from_id(is(EnvironmentKind::Object)); }

  friend constexpr bool operator==(Environment a, Environment b) { return a.kind_ == b.kind_ && a.id_ == b.id_; }

 private:
  constexpr uint32_t is(EnvironmentKind k) const { return kind_ == k ? id_ : 0; }
  EnvironmentKind kind_ = EnvironmentKind::None;
  uint32_t id_ = 0;
};
static_assert(sizeof(Environment) == 8);

}  // namespace vemla
