// The working storage of finished contexts, reused by the next ones of the same compile. Kept
// out of executable_context.cpp: more code there made the compiler stop inlining the append
// paths' helpers.
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/executable_context.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

void ExecutableContext::WordMap::adopt(std::vector<Slot>&& slots, const Keys& keys) {
  if (count_ != 0 || !slots_.empty() || slots.empty()) return;
  slots_ = std::move(slots);
  size_from_slots();
  k0_ = keys.k0;
  k1_ = keys.k1;
  keyed_ = true;
  // Every slot's stamp is at most the one it was released under.
  stamp_ = keys.stamp;
  next_stamp();
}

void ExecutableContext::renote_source_position(uint32_t pc, uint32_t offset) {
  while (!positions_.empty() && positions_.back().pc >= pc) positions_.pop_back();
  if (!positions_.empty() && positions_.back().offset == offset) return;
  if (positions_.size() == positions_.capacity()) {
    // Grown as the stream grows: under the compile's memory budget, the new room charged before
    // it is made and the old given back after.
    const size_t capacity = std::max<size_t>(16, positions_.capacity() * 2);
    const uint64_t grown = capacity * sizeof(SourcePositionEntry);
    const uint64_t old = positions_.capacity() * sizeof(SourcePositionEntry);
    if (memory_budget_ && grown > memory_budget_->left) heap_.out_of_memory();
    if (memory_budget_) memory_budget_->left -= grown;
    heap_.grow([&] { positions_.reserve(capacity); });
    if (memory_budget_) memory_budget_->left += old;
  }
  positions_.push_back({pc, offset});
}

void ExecutableContext::swap_working_vectors(Scratch& s) {
  code_.swap_room(s.code);
  constants_.swap(s.constants);
  caches_.swap(s.caches);
  site_names_.swap(s.site_names);
  kept_loads_.swap(s.kept_loads);
  positions_.swap(s.positions);
}

void ExecutableContext::use_scratch_pool(ScratchPool* pool) {
  scratch_pool_ = pool;
  // A context that kept its own room (keep_storage_between_bodies) trades nothing.
  if (!pool || pool->empty() || !code_.empty() || !constants_.empty() || !caches_.empty() || !site_names_.empty() ||
      code_.capacity() != 0)
    return;
  Scratch& s = pool->back();
  swap_working_vectors(s);
  constant_map_.adopt(std::move(s.constant_slots), s.constant_keys);
  cache_map_.adopt(std::move(s.cache_slots), s.cache_keys);
  pool->pop_back();
}

void ExecutableContext::release_working_storage() {
  // Only into room reserved up front: finishing allocates nothing.
  if (!scratch_pool_ || scratch_pool_->size() == scratch_pool_->capacity()) return;
  Scratch& s = scratch_pool_->emplace_back();
  constant_map_.release_into(s.constant_slots, s.constant_keys);
  cache_map_.release_into(s.cache_slots, s.cache_keys);
  code_.clear();
  constants_.clear();
  caches_.clear();
  site_names_.clear();
  kept_loads_.clear();
  positions_.clear();
  statement_offset_ = kNoStatementOffset;
  swap_working_vectors(s);
}

void ExecutableContext::reset_keeping_storage() {
  constant_map_.empty_keeping_slots();
  cache_map_.empty_keeping_slots();
  wide_map_.clear();
  code_.clear();
  history_ = {};
  history_head_ = 0;
  history_count_ = 0;
  dead_operands_ = 0;
  terminal_ = false;
  stopped_ = false;
  terminated_ = false;
  kept_loads_.clear();
  repeat_once_.reset();
  constants_.clear();
  wide_constants_.clear();
  caches_.clear();
  site_names_.clear();
  shapes_.clear();
  functions_.clear();
  arrows_.clear();
  classes_.clear();
  switch_cases_.clear();
  positions_.clear();
  statement_offset_ = kNoStatementOffset;
  deferred_error_.reset();
  next_poll_at_ = kPollInterval;
  stack_depth = 0;
  arguments_layout = ArgumentsLayout();
  field_initializer = Executable();
  environment_need = 0;
}

}  // namespace vemla::bytecode
