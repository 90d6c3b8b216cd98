#pragma once
// What the ArrayBuffer, DataView and JSON built-ins share: the argument read, the fixed-message
// throws, and growth of their own stacks under the allocation check (their frames and rooted
// lists are native memory that a script's nesting or data size decides, so each growth asks the
// heap limit first, like the heap's own allocations).

#include <string_view>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::structured_data {

using fundamental::arg;
using fundamental::type_error;

inline JsError range_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::RangeError, text);
}

// Room for one more element: a full vector's next growth is checked against the heap limit and
// then made (an allocator failure is the heap's out-of-memory outcome).
template <typename T>
JsResult<void> reserve_one(Agent& agent, std::vector<T>& v) {
  if (v.size() < v.capacity()) return zw::Ok();
  const size_t more = v.capacity() < 16 ? 16 : v.capacity();
  if (auto ok = agent.check_allocation(more * sizeof(T)); !ok) return zw::Err(ok.error());
  agent.heap().grow([&] { v.reserve(v.capacity() + more); });
  return zw::Ok();
}

// Pushes a value onto a rooted value list, growing it under the allocation check.
inline JsResult<void> push_rooted(Agent& agent, ScopedCollection& list, Value v) {
  if (auto ok = reserve_one(agent, list.entry(agent.heap()).values); !ok) return ok;
  list.push(agent.heap(), v);
  return zw::Ok();
}

}  // namespace vemla::structured_data
