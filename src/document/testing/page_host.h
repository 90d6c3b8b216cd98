#pragma once
// Test fixture: the document side of the events host over a BridgePage, with the renderer
// core's operations doing nothing, for tests, fuzz targets and benchmarks of the events host.

#include <cstdint>
#include <memory>
#include <optional>

#include "document/events_host.h"
#include "document/testing/bridge_page.h"

namespace zwidget_document::testing {

class PageHost final : public DocumentEventsHost {
 public:
  explicit PageHost(BridgePage& page) : page_(page) {}
  BridgeView bridge() override { return page_.view(); }
  double now_ms() override { return 0; }
  double width() override { return 0; }
  bool render_if_dirty(ShadowDocument&, MessageList&) override { return false; }
  void begin_render(ShadowDocument&, bool) override {}
  void report_size(MessageList&) override {}
  void animate_now(ShadowDocument&) override {}
  void request_paint() override {}
  void set_pointer(uint64_t, double, double) override {}
  int64_t element_at_point(Position*, double, double) override { return 0; }
  void take_events(MessageList&) override {}
  std::optional<Affine> element_transform(int64_t, double) override { return std::nullopt; }
  void set_platform(std::shared_ptr<PlatformRequests>) override {}
  void finish_pass(ShadowDocument&, MessageList&) override {}
  void finish_pass_quiet(ShadowDocument&) override {}

 private:
  BridgePage& page_;
};

}  // namespace zwidget_document::testing
