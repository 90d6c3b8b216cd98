/*
 * Turns each call of the runtime into a frame that carries the runtime's id. Most calls go through
 * send and expect no reply. Layout queries, intl requests and platform requests instead block in
 * an answer slot until it is filled or closed. The first two share query_slot_, so they must not
 * overlap; platform requests have a slot of their own.
 */
#include "server/engine_sink.h"

#include "stream/kind.h"

namespace zwidget_server {

using zwidget_stream::cut;
using zwidget_stream::FieldValue;
using zwidget_stream::Kind;

namespace {
// The string fields given to send pass through this helper or large. The round trips call cut
// themselves, because they hand on a view and not a field.
FieldValue text(std::string_view s) { return FieldValue(cut(s, kTextBound)); }
FieldValue large(std::string_view s) { return FieldValue(cut(s, kLargeTextBound)); }
}  // namespace

void EngineSink::send(uint8_t kind, std::initializer_list<FieldValue> fields) {
  if (closed()) return;
  // The result is dropped on purpose: these calls have no way to report a failure, and a broken
  // writer refuses later frames by itself.
  writer_->write(runtime_, kind, fields);
}

void EngineSink::remote_task_started() { send(Kind::TaskStarted, {}); }
void EngineSink::remote_task_completed() { send(Kind::TaskCompleted, {}); }
void EngineSink::remote_ops(std::string_view ops) { send(Kind::DomOperations, {large(ops)}); }

zwidget::QueryReply EngineSink::remote_query(std::string_view query) {
  std::string_view q = cut(query, kTextBound);
  if (!closed()) {
    // This blocks the calling thread with no time-out, so the answer or the close has to come from
    // another thread.
    auto answer = query_slot_.round_trip(*writer_, runtime_, SlotTag::LayoutQuery,
                                         Kind::LayoutQuery, q);
    if (answer) return {std::move(answer->text), std::move(answer->binary)};
  }
  // A closed slot, a frame that did not go out and a close during the wait all end here, so the
  // caller gets a JSON error object in each case.
  return {"{\"error\":\"dead\"}", std::nullopt};
}

std::string EngineSink::remote_intl(std::string_view request) {
  std::string_view r = cut(request, kTextBound);
  if (!closed()) {
    auto answer = query_slot_.round_trip(*writer_, runtime_, SlotTag::IntlRequest,
                                         Kind::IntlRequest, r);
    if (answer) return std::move(answer->text);
  }
  // With no answer the result is empty, which the caller cannot tell from an answer whose text is
  // empty.
  return "";
}

void EngineSink::remote_listen(std::string_view types) { send(Kind::Listen, {text(types)}); }
void EngineSink::remote_prevent_default(std::string_view keys) {
  send(Kind::PreventDefaultKeys, {text(keys)});
}
void EngineSink::remote_anim(std::string_view animations) {
  send(Kind::Animations, {text(animations)});
}
void EngineSink::remote_requests_frame() { send(Kind::RequestFrame, {}); }
void EngineSink::remote_log(std::string_view a, std::string_view b) {
  send(Kind::Log, {text(a), text(b)});
}
void EngineSink::remote_diag(std::string_view kind, std::string_view detail) {
  send(Kind::Diagnostic, {text(kind), text(detail)});
}
void EngineSink::remote_bridge(std::string_view a, std::string_view b) {
  send(Kind::BridgeCall, {text(a), text(b)});
}
void EngineSink::remote_copy_text(std::string_view t) { send(Kind::CopyText, {text(t)}); }
void EngineSink::remote_request(uint64_t id, std::string_view data, bool wallet) {
  // The id travels as a signed number. One above 2^63 - 1 goes out negative, and casting it back
  // to uint64_t restores it.
  send(Kind::WidgetRequest, {FieldValue(static_cast<int64_t>(id)), text(data), FieldValue(wallet)});
}
void EngineSink::remote_wallet(uint64_t id, std::string_view json) {
  send(Kind::WalletCall, {FieldValue(static_cast<int64_t>(id)), text(json)});
}
void EngineSink::remote_storage(std::string_view json) { send(Kind::StorageCommit, {text(json)}); }
void EngineSink::remote_resize_anchor(std::string_view t) { send(Kind::ResizeAnchor, {text(t)}); }
void EngineSink::remote_watches_public_data(bool watches) {
  send(Kind::WatchesPublicData, {FieldValue(watches)});
}
void EngineSink::remote_loaded() { send(Kind::Loaded, {}); }

void EngineSink::remote_stats(const std::array<double, 11>& s) {
  // The fields carry no names, so the order of the array is the order the receiver has to read.
  send(Kind::Statistics, {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10]});
}

// This only reports the death; the slots stay open until close() is called.
void EngineSink::remote_died(std::string_view reason) { send(Kind::Died, {text(reason)}); }
void EngineSink::remote_platform_message(std::string_view bytes) {
  send(Kind::EnginePlatformMessage, {large(bytes)});
}

std::optional<std::string> EngineSink::remote_platform_request(std::string_view bytes) {
  std::string_view b = cut(bytes, kLargeTextBound);
  // closed() looks at the query slot, which close() closes first. A close after this check still
  // ends the wait through platform_slot_.
  if (closed()) return std::nullopt;
  auto answer = platform_slot_.round_trip(*writer_, runtime_, SlotTag::PlatformRequest,
                                          Kind::PlatformRequest, b);
  if (!answer) return std::nullopt;
  return std::move(answer->text);
}

void EngineSink::remote_validated_ops(std::string_view ops) {
  send(Kind::ValidatedDomOperations, {large(ops)});
}
void EngineSink::remote_renderer_ready() { send(Kind::RendererReady, {}); }
void EngineSink::remote_rendered() { send(Kind::Rendered, {}); }
void EngineSink::remote_nodes(uint64_t count) {
  send(Kind::Nodes, {FieldValue(static_cast<int64_t>(count))});
}

}  // namespace zwidget_server
