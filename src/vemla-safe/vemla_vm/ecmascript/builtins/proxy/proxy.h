#pragma once
// Proxy records: live (a target and a handler) or revoked (remembering whether the proxy was
// callable, so typeof keeps answering "function"). Walks through proxies of proxies are loops.

#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::proxy {

Proxy create(Heap& heap, Object target, Object handler);
const ProxyRecord& record(const Heap& heap, Proxy p);
// Revokes the proxy (a revoked proxy stays revoked).
void revoke(Heap& heap, Proxy p);
bool is_revoked(const Heap& heap, Proxy p);
// The target and handler of a live proxy; a revoked one throws TypeError "Proxy target is
// missing".
JsResult<std::pair<Object, Object>> validate_non_revoked_proxy(const Heap& heap, Proxy p);
// Whether the proxy is callable: a revoked one answers what it was; a live one asks its target,
// through any number of proxies, in a loop.
bool is_callable(const Heap& heap, Proxy p);

}  // namespace vemla::proxy
