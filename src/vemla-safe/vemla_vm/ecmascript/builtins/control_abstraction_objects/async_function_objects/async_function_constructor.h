#pragma once
// %AsyncFunction%, %GeneratorFunction% and %AsyncGeneratorFunction% ( ...parameterArgs, bodyArg ):
// CreateDynamicFunction of an async function, and of a generator function that then gets a fresh
// "prototype" inheriting from %GeneratorPrototype% (or %AsyncGeneratorPrototype%). Neither is a global binding: scripts reach them as the
// "constructor" of their prototypes.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::async_function_constructor {

VEMLA_FUNDAMENTAL_ENTRY(constructor)

}  // namespace vemla::async_function_constructor

namespace vemla::generator_function_constructor {

VEMLA_FUNDAMENTAL_ENTRY(constructor)
// %AsyncGeneratorFunction%: the same with an async generator inheriting from
// %AsyncGeneratorPrototype%.
VEMLA_FUNDAMENTAL_ENTRY(async_constructor)

}  // namespace vemla::generator_function_constructor
