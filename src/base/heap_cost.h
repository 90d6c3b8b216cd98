#pragma once
// What one allocation costs the helper's heap, for structures that bound themselves by the
// memory they hold rather than by a count: the metered allocator's 16-byte header and the C
// allocator's 8-byte size word on top of the request, rounded up to the C allocator's 16-byte
// granule. Estimates built from it do not fall short of what the heap really holds.

#include <cstddef>
#include <cstdint>

namespace zw {

constexpr uint64_t allocation_cost(uint64_t n) { return (n + 16 + 8 + 15) / 16 * 16; }

// A std::string's heap beyond the 15 bytes libstdc++ keeps inside the object.
constexpr uint64_t string_heap_cost(uint64_t capacity) {
  return capacity > 15 ? allocation_cost(capacity + 1) : 0;
}

// One node of a std::unordered_map holding `value_bytes` (key and value): the next pointer and the
// cached hash beside them, and about two bucket pointers, as the table doubles its buckets when it
// grows.
constexpr uint64_t map_node_cost(uint64_t value_bytes) {
  return allocation_cost(sizeof(void*) + value_bytes + sizeof(size_t)) + 2 * sizeof(void*);
}

}  // namespace zw
