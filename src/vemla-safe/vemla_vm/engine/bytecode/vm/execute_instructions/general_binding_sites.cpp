// The general steps of the binding site instructions: see general_binding_sites.h.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_binding_sites.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/resolution.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/global_sites.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/site_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::general_binding_sites {

// Reads and stores a binding when the site's cached word gave the main loop no answer. Both
// functions settle on a Reference, park it in vm.reference, run get_value or put_value on it, and
// clear the register before looking at the outcome, so a throw there leaves no reference behind.
// With the site tier on, resolution goes through site_miss; otherwise resolve_binding runs with an
// empty PropertyLookupCache and the site is left out of it. A read returns its error in the
// JsResult, a store through `error` with a Thrown step.
JsResult<Value> read_binding(Agent& agent, GcScope& gc, Vm& vm, BindingSite& site, Value name, bool global,
                             bool sites_tier) {
  JsResult<Reference> r = sites_tier ? references::site_miss(agent, gc, site, name, global)
                                     : references::resolve_binding(agent, gc, name, PropertyLookupCache());
  if (!r) return zw::Err(r.error());
  vm.reference = *r;
  JsResult<Value> got = references::get_value(agent, gc, *vm.reference);
  vm.reference.reset();
  return got;
}

Step write_at_site(Agent& agent, GcScope& gc, Vm& vm, Instruction op, BindingSite& site, Value name,
                   const VmTiers& tier, JsError& error) {
  Heap& heap = agent.heap();
  global_sites::SlotMemo& global_slots = heap.global_binding_cache().slots;
  // The word is copied on entry, so global_word describes the site as it was then, whatever
  // site_store or site_miss does to it later.
  const resolution::BindingSite word = resolution::BindingSite::from_raw(site.cache);
  const bool global_word = word.is(resolution::SiteTag::GlobalUncached) || word.is(resolution::SiteTag::GlobalObject) ||
                           word.is(resolution::SiteTag::GlobalDeclarative);
  // PutValueAtSite never resolves the name here: a reference already in the register is used as it
  // stands, and one that names no global record skips the site and goes straight to put_value.
  if (op == Instruction::PutValueAtSite) {
    // The reference, when the check left one, must name a global record before the site
    // is written.
    if (tier.sites && global_word &&
        (!vm.reference ||
         (vm.reference->kind == ReferenceKind::Variable && vm.reference->env.kind() == EnvironmentKind::Global)) &&
        site_access::site_store(agent, global_slots, vm_roots(agent).global_writes, site, vm.result)) {
      vm.result = Value();
      vm.reference.reset();
      return {Outcome::Answered};
    }
    if (!vm.reference) {
      Reference r;
      r.kind = ReferenceKind::Variable;
      r.strict = agent.is_strict_mode();
      r.name = name;
      r.env = realm::global_environment(heap, agent.current_realm());
      vm.reference = r;
    }
  } else {
    if (tier.sites && site_access::site_store(agent, global_slots, vm_roots(agent).global_writes, site, vm.result)) {
      // After a hit the result register still holds the value just stored, which is what
      // PutBindingAtSiteAndGet must leave, so no read back is needed.
      if (op != Instruction::PutBindingAtSiteAndGet) vm.result = Value();
      return {Outcome::Answered};
    }
    // A PutGlobalAtSite whose word is already global, say GlobalUncached, needs no lookup: its
    // reference is built directly on the current realm's global environment.
    if (op == Instruction::PutGlobalAtSite && global_word) {
      Reference r;
      r.kind = ReferenceKind::Variable;
      r.strict = agent.is_strict_mode();
      r.name = name;
      r.env = realm::global_environment(heap, agent.current_realm());
      vm.reference = r;
    } else {
      JsResult<Reference> r = tier.sites
                                  ? references::site_miss(agent, gc, site, name, op == Instruction::PutGlobalAtSite)
                                  : references::resolve_binding(agent, gc, name, PropertyLookupCache());
      if (!r) {
        error = r.error();
        return {Outcome::Thrown};
      }
      vm.reference = *r;
    }
  }
  JsResult<void> ok = references::put_value(agent, gc, *vm.reference, vm.result);
  vm.reference.reset();
  // Emptied before the check, so a store that throws leaves no stale result either.
  vm.result = Value();
  if (!ok) {
    error = ok.error();
    return {Outcome::Thrown};
  }
  if (op == Instruction::PutBindingAtSiteAndGet) {
    Value v = tier.sites ? site_access::site_value(agent, global_slots, site) : Value();
    // An empty Value means no answer, from the site or because the tier is off; the name is then
    // resolved afresh, as the store's reference is gone.
    if (!v.is_some()) {
      JsResult<Reference> r = references::resolve_binding(agent, gc, name, PropertyLookupCache());
      if (!r) {
        error = r.error();
        return {Outcome::Thrown};
      }
      vm.reference = *r;
      JsResult<Value> got = references::get_value(agent, gc, *vm.reference);
      vm.reference.reset();
      if (!got) {
        error = got.error();
        return {Outcome::Thrown};
      }
      v = *got;
    }
    vm.result = v;
  }
  return {Outcome::Answered};
}

}  // namespace vemla::bytecode::general_binding_sites
