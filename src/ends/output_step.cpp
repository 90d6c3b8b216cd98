#include "ends/output_step.h"

#include <mutex>
#include <utility>
#include <vector>

#include "ends/delta.h"
#include "ends/helpers.h"

namespace zwidget_ends::renderer_end {

namespace {

using zwidget_remote::State;

// Encodes one message under the end's caps and sends it; records the failure when it does not
// encode. False when the step must stop (the end failed before or now).
template <typename Message>
bool send_one(EndState& end, const Message& message) {
  std::lock_guard<std::mutex> lock(end.mutex);
  if (!end.failure.empty()) return false;
  Bytes bytes;
  if (!message.encode(end.caps, bytes)) {
    end.record_failure_locked(kMessagePastCaps);
    return false;
  }
  if (end.channel) end.channel->send(std::move(bytes));
  return true;
}

// 6. A frame: whole without paint, else the shorter of the whole frame and a delta against the
// base, all under one hold of the mutex.
bool send_frame(EndState& end, zwidget_remote::Frame& frame) {
  std::lock_guard<std::mutex> lock(end.mutex);
  if (!end.failure.empty()) return false;
  Bytes bytes;
  if (!encode_frame_step(frame, end.base, end.caps, bytes)) {
    end.record_failure_locked(kMessagePastCaps);
    return false;
  }
  if (end.channel) end.channel->send(std::move(bytes));
  return true;
}

}  // namespace

bool RendererEnd::failed() const {
  std::lock_guard<std::mutex> lock(state->mutex);
  return !state->failure.empty();
}

std::string RendererEnd::failure() const {
  std::lock_guard<std::mutex> lock(state->mutex);
  return state->failure;
}

void output_step(RendererEnd& end, const StepInput& input) {
  EndState& s = *end.state;
  // 1. A failed end sends nothing.
  if (end.failed()) return;
  // 2. The messages meant for the platform, as one Messages.
  if (input.messages != nullptr) {
    zwidget_remote::Messages platform;
    for (const Json& m : *input.messages) {
      if (platform_end::platform_message(m)) platform.texts.push_back(m.dump());
    }
    if (!platform.texts.empty() && !send_one(s, platform)) return;
  }
  // 3. The pointer.
  if (input.pointer != nullptr && !send_one(s, *input.pointer)) return;
  // 4. The selection, when its text changed.
  {
    zwidget_remote::Selection selection;
    if (std::optional<std::string> text = end.renderer->selected_text()) selection.text = *text;
    if (end.failed()) return;
    if (selection.text != end.last_selection) {
      if (!send_one(s, selection)) return;
      end.last_selection = std::move(selection.text);
    }
  }
  // 5. The State block as it stands now.
  const LayoutState layout = end.read_layout ? end.read_layout() : LayoutState{};
  State block;
  block.width = layout.width;
  block.height = layout.height;
  block.dirty = layout.dirty;
  // A frame callback waiting for its tick wants one now, as the renderer's own work does, so a
  // platform that ticks by `wants_tick` and `next_tick_in` alone runs the widget's
  // requestAnimationFrame callbacks.
  block.frame_requested = end.frame_requested;
  block.wants_tick = end.renderer->wants_tick() || block.frame_requested;
  block.next_tick_in = block.frame_requested ? 0 : end.renderer->next_tick_in();
  // 6. The frame being answered.
  if (input.frame != nullptr) {
    input.frame->state = block;
    if (!send_frame(s, *input.frame)) return;
    end.last_state = block;
    return;
  }
  // 7. Without a frame: the claim answer, then the State when it changed.
  if (input.claim != nullptr && !send_one(s, *input.claim)) return;
  if (!input.state_always && end.last_state && *end.last_state == block) return;
  if (send_one(s, block)) end.last_state = block;
}

void pointer_step(RendererEnd& end, const JsonMessages& messages) {
  if (end.failed()) return;
  zwidget_remote::Pointer pointer;
  pointer.cursor = end.renderer->cursor();
  pointer.claim = claim_of(messages);
  StepInput input;
  input.messages = &messages;
  input.pointer = &pointer;
  output_step(end, input);
}

JsonMessages receive_step(RendererEnd& end, const Json& message) {
  if (end.failed()) return {};
  JsonMessages messages = end.renderer->receive(message);
  StepInput input;
  input.messages = &messages;
  const Json* type = message.is_object() ? message.get("type") : nullptr;
  input.state_always = type != nullptr && type->is_string() && type->as_string() == "frozen";
  output_step(end, input);
  if (end.failed()) return {};
  return messages;
}

}  // namespace zwidget_ends::renderer_end
