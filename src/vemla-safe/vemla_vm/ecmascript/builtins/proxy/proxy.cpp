/*
 * Keeps the heap's table of proxy records: a handle is turned into a table index, and every query
 * goes through that lookup. Revocation overwrites the record in place, so all handles to the proxy
 * see it at once, and readers test the state before they use target or handler.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"

#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::proxy {

Proxy create(Heap& heap, Object target, Object handler) {
  return records::create_proxy(heap, ProxyRecord{target.value(), handler.value(), ProxyState::Live});
}

const ProxyRecord& record(const Heap& heap, Proxy p) {
  const auto& v = heap.kinds().proxies;
  return v[heap.record_index(p, v.size(), "Proxy")];
}

void revoke(Heap& heap, Proxy p) {
  if (is_revoked(heap, p)) return;
  // Must be asked before the overwrite below, which drops the target that the answer is read from.
  bool callable = is_callable(heap, p);
  auto& v = heap.kinds().proxies;
  ProxyRecord& r = v[heap.record_index(p, v.size(), "Proxy")];
  r = ProxyRecord{Value(), Value(), callable ? ProxyState::RevokedCallable : ProxyState::RevokedNotCallable};
}

bool is_revoked(const Heap& heap, Proxy p) { return record(heap, p).state != ProxyState::Live; }

JsResult<std::pair<Object, Object>> validate_non_revoked_proxy(const Heap& heap, Proxy p) {
  const ProxyRecord& r = record(heap, p);
  if (r.state != ProxyState::Live) return zw::Err(JsError::engine(ErrorKind::TypeError, "Proxy target is missing"));
  return std::pair<Object, Object>{Object::from_value(r.target), Object::from_value(r.handler)};
}

bool is_callable(const Heap& heap, Proxy p) {
  for (;;) {
    const ProxyRecord& r = record(heap, p);
    if (r.state != ProxyState::Live) return r.state == ProxyState::RevokedCallable;
    if (r.target.tag() != ValueTag::Proxy) return r.target.is_function();
    // Steps to the inner proxy; a revoked one further down settles the answer by its remembered
    // state.
    p = Proxy::from_id(r.target.heap_id());
  }
}

}  // namespace vemla::proxy
