/*
 * Blocks a sending thread until another thread hands it the matching answer. round_trip sets
 * waiting_ before it writes the frame, so fill can accept an answer that arrives before the sender
 * has begun to wait.
 */
#include "server/answer_slot.h"

#include "server/frame_writer.h"

namespace zwidget_server {

std::optional<SlotAnswer> AnswerSlot::round_trip(FrameWriter& writer, uint32_t runtime,
                                                 SlotTag tag, uint8_t kind,
                                                 std::string_view text) {
  std::optional<SlotAnswer> stale;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return std::nullopt;
    waiting_ = tag;
    stale = std::move(answer_);  // an answer left over from an earlier trip
    // Moving from an optional leaves it engaged. Without this reset the wait below would end at
    // once with an emptied answer.
    answer_.reset();
  }
  stale.reset();
  if (!writer.write(runtime, kind, {zwidget_stream::FieldValue(text)})) {
    std::lock_guard lock(mutex_);
    waiting_ = SlotTag::None;
    return std::nullopt;
  }
  std::unique_lock lock(mutex_);
  // An answer stored before close is still returned, because close sets the flag and leaves
  // answer_ alone.
  cv_.wait(lock, [&] { return answer_.has_value() || closed_; });
  waiting_ = SlotTag::None;
  std::optional<SlotAnswer> out = std::move(answer_);
  answer_.reset();
  return out;
}

void AnswerSlot::fill(SlotTag tag, SlotAnswer answer) {
  {
    std::lock_guard lock(mutex_);
    if (closed_ || waiting_ != tag || tag == SlotTag::None || answer_.has_value()) return;
    answer_ = std::move(answer);
  }
  cv_.notify_all();
}

void AnswerSlot::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  cv_.notify_all();
}

bool AnswerSlot::closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

SlotTag AnswerSlot::waiting() {
  std::lock_guard lock(mutex_);
  return waiting_;
}

}  // namespace zwidget_server
