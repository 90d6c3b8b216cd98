#pragma once
// The events host of a renderer core: the table of operations through which the events code of
// a hosted runtime reaches its core and the core's layout document. The core owns one
// (`Core::events_host`) and hands it to the events record; the document-side operations read
// the core's document, style context, container and node index as they stand, since the core
// keeps the index current through every rebuild and in-place update.
//
// Promises: no operation fails; a node id the index does not know, or no document, gives the
// operation's empty answer. A bridge view costs no walk of the document.

#include <cstdint>
#include <memory>
#include <optional>

#include "document/events_host.h"

namespace zwidget_renderer {

class Core;

class CoreEventsHost final : public zwidget_document::DocumentEventsHost {
 public:
  using ShadowDocument = zwidget_document::ShadowDocument;
  using MessageList = zwidget_document::MessageList;
  using Position = zwidget_document::Position;

  explicit CoreEventsHost(Core& core) : core_(core) {}
  CoreEventsHost(const CoreEventsHost&) = delete;
  CoreEventsHost& operator=(const CoreEventsHost&) = delete;

  // The core's document, style context, container and index state.
  zwidget_document::BridgeView bridge() override;

  double now_ms() override;
  double width() override;
  bool render_if_dirty(ShadowDocument& doc, MessageList& out) override;
  void begin_render(ShadowDocument& doc, bool full) override;
  void report_size(MessageList& out) override;
  void animate_now(ShadowDocument& doc) override;
  void request_paint() override;
  void set_pointer(uint64_t pointer, double x, double y) override;
  int64_t element_at_point(Position* box, double x, double y) override;
  void take_events(MessageList& out) override;
  std::optional<zwidget_document::Affine> element_transform(int64_t node, double time) override;
  void set_platform(std::shared_ptr<zwidget_document::PlatformRequests> platform) override;
  void finish_pass(ShadowDocument& doc, MessageList& out) override;
  void finish_pass_quiet(ShadowDocument& doc) override;

  // What the last `set_pointer` stored: the pressed node, its y and the time in seconds. No
  // behaviour of the core depends on it.
  struct LastPress {
    uint64_t pointer = 0;
    double x = 0, y = 0;
  };
  const LastPress& last_press() const { return last_press_; }

 private:
  Core& core_;
  LastPress last_press_;
};

}  // namespace zwidget_renderer
