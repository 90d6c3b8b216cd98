#pragma once
// EngineSink: the runtime's SandboxRemoteSink over the session's frame writer. It writes every
// operation as one frame with the runtime's id, cutting texts to their bound first (32 MiB for
// DOM operations and platform messages, 1 MiB for everything else; a cut text arrives one byte
// longer than its bound). It holds the runtime's two answer slots; closing the runtime closes
// both, after which nothing is written and round trips return at once with no answer.

#include <memory>

#include "server/answer_slot.h"
#include "server/frame_writer.h"
#include "server/remote_sink.h"

namespace zwidget_server {

inline constexpr size_t kLargeTextBound = 32 * 1024 * 1024;
inline constexpr size_t kTextBound = 1024 * 1024;

class EngineSink final : public zwidget::SandboxRemoteSink {
 public:
  EngineSink(std::shared_ptr<FrameWriter> writer, uint32_t runtime)
      : writer_(std::move(writer)), runtime_(runtime) {}

  uint32_t runtime() const { return runtime_; }
  FrameWriter& writer() { return *writer_; }
  AnswerSlot& query_slot() { return query_slot_; }
  AnswerSlot& platform_slot() { return platform_slot_; }
  // Closed once the query slot is closed.
  bool closed() { return query_slot_.closed(); }
  void close() {
    query_slot_.close();
    platform_slot_.close();
  }

  void remote_task_started() override;
  void remote_task_completed() override;
  void remote_ops(std::string_view ops) override;
  zwidget::QueryReply remote_query(std::string_view query) override;
  std::string remote_intl(std::string_view request) override;
  void remote_listen(std::string_view types) override;
  void remote_prevent_default(std::string_view keys) override;
  void remote_anim(std::string_view animations) override;
  void remote_requests_frame() override;
  void remote_log(std::string_view a, std::string_view b) override;
  void remote_diag(std::string_view kind, std::string_view detail) override;
  void remote_bridge(std::string_view a, std::string_view b) override;
  void remote_copy_text(std::string_view text) override;
  void remote_request(uint64_t id, std::string_view data, bool wallet) override;
  void remote_wallet(uint64_t id, std::string_view json) override;
  void remote_storage(std::string_view json) override;
  void remote_resize_anchor(std::string_view text) override;
  void remote_watches_public_data(bool watches) override;
  void remote_loaded() override;
  void remote_stats(const std::array<double, 11>& stats) override;
  void remote_died(std::string_view reason) override;
  void remote_platform_message(std::string_view bytes) override;
  std::optional<std::string> remote_platform_request(std::string_view bytes) override;
  void remote_validated_ops(std::string_view ops) override;
  void remote_renderer_ready() override;
  void remote_rendered() override;
  void remote_nodes(uint64_t count) override;

 private:
  void send(uint8_t kind, std::initializer_list<zwidget_stream::FieldValue> fields);

  std::shared_ptr<FrameWriter> writer_;
  uint32_t runtime_;
  AnswerSlot query_slot_;
  AnswerSlot platform_slot_;
};

}  // namespace zwidget_server
