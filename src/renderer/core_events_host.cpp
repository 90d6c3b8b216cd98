/*
 * Forwards the operations of the events table to the renderer core, unwrapping a `ShadowDocument`
 * to its `document` where the core needs one. The only state kept here besides the core reference
 * is the last pointer. A pass opened by `render_if_dirty` stays open on the core until a later
 * `finish_pass` closes it.
 */
#include "renderer/core_events_host.h"

#include <utility>

#include "events/shadow_document.h"
#include "renderer/core.h"

namespace zwidget_renderer {

zwidget_document::BridgeView CoreEventsHost::bridge() { return core_.bridge_view(); }

double CoreEventsHost::now_ms() { return core_.now_ms(); }

double CoreEventsHost::width() { return core_.width; }

// True means a full pass was opened and still has to be finished; the message list is left
// untouched.
bool CoreEventsHost::render_if_dirty(ShadowDocument& doc, MessageList& /*out*/) {
  if (!doc.document.render_pending) return false;
  core_.begin_render(doc.document, true);
  return true;
}

void CoreEventsHost::begin_render(ShadowDocument& doc, bool full) {
  core_.begin_render(doc.document, full);
}

void CoreEventsHost::report_size(MessageList& out) { core_.report_size(&out); }

void CoreEventsHost::animate_now(ShadowDocument& doc) { core_.animate_now(doc.document); }

void CoreEventsHost::request_paint() { core_.request_paint(); }

void CoreEventsHost::set_pointer(uint64_t pointer, double x, double y) {
  last_press_ = {pointer, x, y};
}

int64_t CoreEventsHost::element_at_point(Position* box, double x, double y) {
  std::optional<layers::Rect> rect;
  const int64_t id = core_.element_at_point(box ? &rect : nullptr, x, y);
  // A miss overwrites the caller's box with an empty `Position`, so no earlier hit lingers in it.
  if (box) *box = rect ? Position{(*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]} : Position{};
  return id;
}

void CoreEventsHost::take_events(MessageList& out) { core_.take_events(out); }

std::optional<zwidget_document::Affine> CoreEventsHost::element_transform(int64_t node,
                                                                          double time) {
  auto t = core_.element_transform(node, time);
  if (!t) return std::nullopt;
  // Only the affine, the first part of the core's answer, is passed on.
  return t->first;
}

// The copy must come before the move, which leaves `platform` null.
void CoreEventsHost::set_platform(std::shared_ptr<zwidget_document::PlatformRequests> platform) {
  // The handle serves the passes that follow: the core's requests and the container's.
  core_.requests = platform;
  *core_.container.platform.write() = std::move(platform);
}

void CoreEventsHost::finish_pass(ShadowDocument& doc, MessageList& out) {
  core_.finish_pass(doc.document, out);
}

void CoreEventsHost::finish_pass_quiet(ShadowDocument& doc) {
  core_.finish_pass_quiet(doc.document);
}

}  // namespace zwidget_renderer
