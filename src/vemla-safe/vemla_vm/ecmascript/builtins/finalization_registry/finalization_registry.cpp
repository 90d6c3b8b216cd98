/*
 * Works on two parallel tables indexed by the registry's record: registrations, which hold target,
 * held value and token, and cleanup, which holds the callback, the waiting values and the pending
 * flag. Two styles of registration share the first table. register_target and unregister allow
 * many entries per target or token, while set_cell, set_token and unregister_token split the data
 * into a cell with token 0 and a token entry with an empty held value. Functions that grow a list
 * turn std::bad_alloc into an AllocationFailure.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/finalization_registry/finalization_registry.h"

#include <algorithm>
#include <new>

#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::finalization_registry {

namespace {

uint32_t index_of(const Heap& heap, FinalizationRegistry r) {
  return heap.record_index(r, heap.kinds().finalization_registries.size(), "FinalizationRegistry");
}

}  // namespace

FinalizationRegistry create(Heap& heap, Value cleanup_callback, Realm realm) {
  return records::create_finalization_registry(heap, cleanup_callback, realm);
}

zw::Result<void, AllocationFailure> register_target(Heap& heap, FinalizationRegistry r, uint64_t target, Value held,
                                                    uint64_t token) {
  // Zero is no valid target word, so it stops the engine instead of being stored.
  if (target == 0) vemla::engine_fault("FinalizationRegistry given the empty weak-key word as a target");
  auto& regs = heap.kinds().finalization_registries.registrations[index_of(heap, r)];
  try {
    regs.push_back(Registration{target, held, token});
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure{});
  }
  return zw::Ok();
}

bool unregister(Heap& heap, FinalizationRegistry r, uint64_t token) {
  // Zero marks entries without a token; matching on it would remove every such registration.
  if (token == 0) return false;
  auto& regs = heap.kinds().finalization_registries.registrations[index_of(heap, r)];
  auto end = std::remove_if(regs.begin(), regs.end(), [&](const Registration& g) { return g.token == token; });
  // Read before the erase, which invalidates the iterator.
  bool removed = end != regs.end();
  regs.erase(end, regs.end());
  return removed;
}

zw::Result<void, AllocationFailure> set_cell(Heap& heap, FinalizationRegistry r, uint64_t target, Value held) {
  if (target == 0 || !held.is_some()) vemla::engine_fault("FinalizationRegistry cell without a target or a held value");
  auto& regs = heap.kinds().finalization_registries.registrations[index_of(heap, r)];
  for (Registration& g : regs) {
    // The token test skips token entries, which may name the same target but carry no held value.
    if (g.target == target && g.token == 0) {
      g.held = held;
      return zw::Ok();
    }
  }
  // Token 0 makes the new entry a cell, so the next set_cell for this target finds and replaces
  // it.
  return register_target(heap, r, target, held, 0);
}

std::optional<Value> cell_of(const Heap& heap, FinalizationRegistry r, uint64_t target) {
  for (const Registration& g : heap.kinds().finalization_registries.registrations[index_of(heap, r)]) {
    if (g.target == target && g.token == 0) return g.held;
  }
  return std::nullopt;
}

zw::Result<void, AllocationFailure> set_token(Heap& heap, FinalizationRegistry r, uint64_t token, uint64_t target) {
  if (target == 0 || token == 0) vemla::engine_fault("FinalizationRegistry token entry without a token or a target");
  auto& regs = heap.kinds().finalization_registries.registrations[index_of(heap, r)];
  for (Registration& g : regs) {
    if (g.token == token) {
      // Repointing in place keeps one entry per token and needs no allocation, so this path cannot
      // fail.
      g.target = target;
      return zw::Ok();
    }
  }
  try {
    regs.push_back(Registration{target, Value(), token});
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure{});
  }
  return zw::Ok();
}

bool unregister_token(Heap& heap, FinalizationRegistry r, uint64_t token) {
  auto& regs = heap.kinds().finalization_registries.registrations[index_of(heap, r)];
  auto entry = std::find_if(regs.begin(), regs.end(), [&](const Registration& g) { return g.token == token; });
  // The zero check must come before any erase, because the search with token 0 would have found a
  // cell.
  if (token == 0 || entry == regs.end()) return false;
  // Copied out because the erase below invalidates entry. Example: with a cell {T, h, 0} and a
  // token entry {T, empty, K}, unregistering K removes the second, then finds the first by T,
  // removes it and answers true.
  const uint64_t target = entry->target;
  regs.erase(entry);
  auto cell = std::find_if(regs.begin(), regs.end(), [&](const Registration& g) { return g.target == target && g.token == 0; });
  // The cell is already gone, so the answer is false although the token entry was removed.
  if (cell == regs.end()) return false;
  regs.erase(cell);
  return true;
}

uint32_t registration_count(const Heap& heap, FinalizationRegistry r) {
  return static_cast<uint32_t>(heap.kinds().finalization_registries.registrations[index_of(heap, r)].size());
}

Value cleanup_callback(const Heap& heap, FinalizationRegistry r) {
  return heap.kinds().finalization_registries.cleanup[index_of(heap, r)].callback;
}

std::vector<Value> take_waiting(Heap& heap, FinalizationRegistry r) {
  std::vector<Value> out;
  // The swap leaves the registry's list empty in one step, so values added later wait for the next
  // take; the pending flag is not touched.
  out.swap(heap.kinds().finalization_registries.cleanup[index_of(heap, r)].waiting);
  return out;
}

bool has_waiting(const Heap& heap, FinalizationRegistry r) {
  return !heap.kinds().finalization_registries.cleanup[index_of(heap, r)].waiting.empty();
}

zw::Result<void, AllocationFailure> give_back_waiting(Heap& heap, FinalizationRegistry r, std::span<const Value> held) {
  auto& waiting = heap.kinds().finalization_registries.cleanup[index_of(heap, r)].waiting;
  try {
    waiting.insert(waiting.end(), held.begin(), held.end());
  } catch (const std::bad_alloc&) {
    return zw::Err(AllocationFailure{});
  }
  return zw::Ok();
}

bool job_pending(const Heap& heap, FinalizationRegistry r) {
  return heap.kinds().finalization_registries.cleanup[index_of(heap, r)].job_pending;
}

void set_job_pending(Heap& heap, FinalizationRegistry r, bool pending) {
  heap.kinds().finalization_registries.cleanup[index_of(heap, r)].job_pending = pending;
}

}  // namespace vemla::finalization_registry
