#pragma once
// %Function% ( ...parameterArgs, bodyArg ): CreateDynamicFunction of a normal function, which
// then becomes a constructor with a fresh "prototype".

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::function_constructor {

VEMLA_FUNDAMENTAL_ENTRY(constructor)

}  // namespace vemla::function_constructor
