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

  virtual void remote_task_started() = 0;                                     // 66
  virtual void remote_task_completed() = 0;                                   // 67
  virtual void remote_ops(std::string_view ops) = 0;                          // 68
  // 69; {"error":"dead"} and no binary when there is no answer.
  virtual QueryReply remote_query(std::string_view query) = 0;
  // 70; the empty text when there is no answer.
  virtual std::string remote_intl(std::string_view request) = 0;
  virtual void remote_listen(std::string_view types) = 0;                     // 71
  virtual void remote_prevent_default(std::string_view keys) = 0;             // 72
  virtual void remote_anim(std::string_view animations) = 0;                  // 73
  virtual void remote_requests_frame() = 0;                                   // 74
  virtual void remote_log(std::string_view a, std::string_view b) = 0;        // 75
  virtual void remote_diag(std::string_view kind, std::string_view detail) = 0;  // 76
  virtual void remote_bridge(std::string_view a, std::string_view b) = 0;     // 77
  virtual void remote_copy_text(std::string_view text) = 0;                   // 78
  virtual void remote_request(uint64_t id, std::string_view data, bool wallet) = 0;  // 79
  virtual void remote_wallet(uint64_t id, std::string_view json) = 0;         // 80
  virtual void remote_storage(std::string_view json) = 0;                     // 81
  virtual void remote_resize_anchor(std::string_view text) = 0;               // 82
  virtual void remote_watches_public_data(bool watches) = 0;                  // 83
  virtual void remote_loaded() = 0;                                           // 84
  // 85: the engine's eleven statistics, already converted to doubles in the record's order.
  virtual void remote_stats(const std::array<double, 11>& stats) = 0;
  virtual void remote_died(std::string_view reason) = 0;                      // 86
  virtual void remote_platform_message(std::string_view bytes) = 0;           // 96
  // 97; none when there is no answer.
  virtual std::optional<std::string> remote_platform_request(std::string_view bytes) = 0;
  virtual void remote_validated_ops(std::string_view ops) = 0;                // 98
  virtual void remote_renderer_ready() = 0;                                   // 99
  virtual void remote_rendered() = 0;                                         // 100
  virtual void remote_nodes(uint64_t count) = 0;                              // 101
};

}  // namespace zwidget
