#pragma once
// SandboxRemoteSink: everything a widget runtime sends to the application, one operation per
// runtime frame kind (66 to 86 and 96 to 101). Three operations are round trips that wait for
// the application's answer. Sending operations report nothing: a closed runtime or a broken
// stream drops the frame silently, and a round trip that gets no answer returns its "no answer"
// result.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zwidget {

// The answer to a layout query.
struct QueryReply {
  std::string text;
  std::optional<std::string> binary;
};

class SandboxRemoteSink {
 public:
  virtual ~SandboxRemoteSink() = default;

  virtual void remote_task_started() = 0;                                     // TaskStarted
  virtual void remote_task_completed() = 0;                                   // TaskCompleted
  virtual void remote_ops(std::string_view ops) = 0;                          // DomOperations
  // LayoutQuery; {"error":"dead"} and no binary when there is no answer.
  virtual QueryReply remote_query(std::string_view query) = 0;
  // IntlRequest; the empty text when there is no answer.
  virtual std::string remote_intl(std::string_view request) = 0;
  virtual void remote_listen(std::string_view types) = 0;                     // Listen
  virtual void remote_prevent_default(std::string_view keys) = 0;             // PreventDefaultKeys
  virtual void remote_anim(std::string_view animations) = 0;                  // Animations
  virtual void remote_requests_frame() = 0;                                   // RequestFrame
  virtual void remote_log(std::string_view a, std::string_view b) = 0;        // Log
  virtual void remote_diag(std::string_view kind, std::string_view detail) = 0;  // Diagnostic
  virtual void remote_bridge(std::string_view a, std::string_view b) = 0;     // BridgeCall
  virtual void remote_copy_text(std::string_view text) = 0;                   // CopyText
  virtual void remote_request(uint64_t id, std::string_view data, bool wallet) = 0;  // WidgetRequest
  virtual void remote_wallet(uint64_t id, std::string_view json) = 0;         // WalletCall
  virtual void remote_storage(std::string_view json) = 0;                     // StorageCommit
  virtual void remote_resize_anchor(std::string_view text) = 0;               // ResizeAnchor
  virtual void remote_watches_public_data(bool watches) = 0;                  // WatchesPublicData
  virtual void remote_loaded() = 0;                                           // Loaded
  // Statistics: the engine's eleven statistics, already converted to doubles in the record's order.
  virtual void remote_stats(const std::array<double, 11>& stats) = 0;
  virtual void remote_died(std::string_view reason) = 0;                      // Died
  virtual void remote_platform_message(std::string_view bytes) = 0;           // EnginePlatformMessage
  // PlatformRequest; none when there is no answer.
  virtual std::optional<std::string> remote_platform_request(std::string_view bytes) = 0;
  virtual void remote_validated_ops(std::string_view ops) = 0;                // ValidatedDomOperations
  virtual void remote_renderer_ready() = 0;                                   // RendererReady
  virtual void remote_rendered() = 0;                                         // Rendered
  virtual void remote_nodes(uint64_t count) = 0;                              // Nodes
};

}  // namespace zwidget
