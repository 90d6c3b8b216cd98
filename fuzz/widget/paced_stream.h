#pragma once
// The application's end of a whole-widget fuzz session: a stream that hands the session the
// script's frames one step at a time, paced by the helper's own frames the way the messenger
// paces its input. After a step's frames have been read it waits until the step has settled
// (the widget loaded or died, its task for the input completed, or the helper went quiet), each
// wait bounded, and the whole run bounded, so a widget that never settles only costs time. It
// answers the helper's round trips (layout queries, formatting and platform requests) at once, ahead of the
// script, and ends the stream after the last step.
//
// The session reads on its main thread and writes from its runtimes' threads.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>

#include "ends/testing/fake_platform.h"
#include "stream/remote_stream.h"
#include "widget_script.h"

namespace zw_fuzz {

class PacedStream final : public zwidget::SandboxRemoteStream {
 public:
  explicit PacedStream(WidgetScript script);

  size_t read(uint8_t* buffer, size_t capacity) override;
  bool write(const uint8_t* bytes, size_t length) override;
  void shutdown() override;

 private:
  using Clock = std::chrono::steady_clock;

  // What the helper's frames told about one runtime.
  struct Seen {
    uint32_t open_tasks = 0;
    uint64_t settled = 0;  // completed tasks, probe answers and deaths
    bool loaded = false;
    bool died = false;
  };

  // Queues the next step's frames; false when the script is done.
  bool begin_step();
  bool step_settled(Clock::time_point now) const;
  // `fields` are the frame's bytes after its kind.
  void seen_frame(uint32_t runtime, uint8_t kind, std::string_view fields);

  WidgetScript script_;
  // The fonts and widths the platform requests of hosted renderers are answered from.
  zwidget_ends::testing::FakePlatform fonts_;
  std::mutex mutex_;
  std::condition_variable changed_;
  zw::Bytes out_;  // what the session reads next
  size_t out_at_ = 0;
  zw::Bytes in_;  // the helper's frames not yet whole
  std::map<uint32_t, Seen> seen_;
  size_t next_step_ = 0;
  bool in_step_ = false;
  uint64_t settled_at_step_ = 0;
  Clock::time_point step_began_;
  Clock::time_point last_write_;
  Clock::time_point run_ends_;
  bool ended_ = false;  // the helper refused the opening or the stream was shut down
};

}  // namespace zw_fuzz
