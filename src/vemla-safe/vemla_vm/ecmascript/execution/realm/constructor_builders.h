#pragma once
// The builders of a realm's constructors: their backing objects ("length", "name" and the
// static properties of their table).

#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builders/builders.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_tables.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"

namespace vemla::realm {

// Fills the backing objects of the builtin-function slots 0..44 and %ThrowTypeError%'s.
void build_constructors(Agent& agent, Realm realm, const Intrinsics& intrinsics);

// Appends the properties of `rows` to `list`, making their functions (realm.cpp).
void add_table_rows(Agent& agent, Realm realm, const Intrinsics& intrinsics, std::span<const realm_tables::Row> rows,
                    builders::PropertyList& list);

}  // namespace vemla::realm
