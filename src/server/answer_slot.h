#pragma once
// An answer slot: how a runtime's thread makes a synchronous round trip to the application (a
// layout query, an intl request, a platform request). The thread sends its frame and waits; the
// session loop fills the slot when the answer frame arrives. Closing the slot ends every present
// and future wait with no answer, so no thread waits past its runtime's close.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zwidget_server {

class FrameWriter;

// What waits on a slot.
enum class SlotTag : uint8_t {
  None = 0,
  LayoutQuery = 1,      // kind 69, answered by 19
  IntlRequest = 2,      // kind 70, answered by 20
  PlatformRequest = 3,  // kind 97, answered by 36
};

struct SlotAnswer {
  std::string text;
  std::optional<std::string> binary;  // the binary bytes of a query answer, when flagged
};

class AnswerSlot {
 public:
  // Sends (runtime, kind, text) through `writer` and waits for the answer of `tag`. None when
  // the slot is closed, the frame does not go out, or the slot closes while waiting. One round
  // trip at a time per slot; there is no time-out.
  std::optional<SlotAnswer> round_trip(FrameWriter& writer, uint32_t runtime, SlotTag tag,
                                       uint8_t kind, std::string_view text);

  // Hands `answer` to the waiter of `tag`. An answer that nobody waits for, that answers another
  // kind of request, or that comes second is dropped.
  void fill(SlotTag tag, SlotAnswer answer);

  // Ends every present and future wait with no answer.
  void close();
  bool closed();

  // For tests: the tag of the round trip now waiting.
  SlotTag waiting();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool closed_ = false;
  SlotTag waiting_ = SlotTag::None;
  std::optional<SlotAnswer> answer_;
};

}  // namespace zwidget_server
