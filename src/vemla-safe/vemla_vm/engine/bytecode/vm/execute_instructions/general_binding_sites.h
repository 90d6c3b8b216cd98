#pragma once
// The general steps of the binding site instructions: a read the site's cached word did not
// answer (resolution, which classifies the site, then GetValue), and the stores through a site
// (PutBindingAtSite, PutGlobalAtSite, PutValueAtSite, PutBindingAtSiteAndGet) that the main
// loop's hit paths did not make.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_paths.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::general_binding_sites {

using general_paths::Outcome;
using general_paths::Step;

// The binding `name` read the general way: resolution through `site` (its miss, when the site
// tier is on, classifies it for later runs), then GetValue on the reference, kept in the Vm's
// reference register (a root) while the read runs; the register is empty afterwards.
JsResult<Value> read_binding(Agent& agent, GcScope& gc, Vm& vm, BindingSite& site, Value name, bool global,
                             bool sites_tier);

// The store of the result register into the binding `name` through `site` by the instruction
// `op`: through the site when it holds, else by resolution and PutValue. The result register is
// emptied, except by PutBindingAtSiteAndGet, which leaves the binding's value read back in it.
// `error` holds the thrown value on Thrown.
Step write_at_site(Agent& agent, GcScope& gc, Vm& vm, Instruction op, BindingSite& site, Value name, const VmTiers& tier,
                   JsError& error);

}  // namespace vemla::bytecode::general_binding_sites
