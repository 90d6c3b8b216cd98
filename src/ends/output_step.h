#pragma once
// The renderer end's output step: after the renderer handled something (a platform message, an
// engine message, the Open, the widget's request for a frame), its JSON messages for the
// platform, the pointer, the selection and either the answered frame (whole or as a delta) or a
// changed `State` block leave through the end's channel as remote protocol messages.
//
// What it promises: nothing is sent once the end failed; a `State` leaves only when its 23 bytes
// changed, or after the engine's `frozen` message (a death or a Stop: the platform learns that
// the label is to be drawn from a State after its Died, also when the State before was already
// dirty), and a selection only when its text changed; a painted frame leaves as a `FrameDelta`
// exactly when that is strictly shorter than the whole `Frame`; every sending step holds the
// `EndState` mutex for its own encode and send, a frame across its delta choice and the
// replacement of the base, so a platform request of the same end never interleaves with them.
// Runs on the renderer's thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ends/end_state.h"
#include "ends/interfaces.h"
#include "remote/frame.h"
#include "remote/messages.h"
#include "remote/state.h"

namespace zwidget_ends::renderer_end {

inline constexpr std::string_view kMessagePastCaps = "a message past the caps";

// The State block's layout fields, which only the renderer knows.
struct LayoutState {
  double width = 0;
  int32_t height = 0;
  bool dirty = false;
};

// A renderer with its end: the shared `EndState` and what the end keeps beside the renderer.
struct RendererEnd {
  std::shared_ptr<EndState> state;
  Renderer* renderer = nullptr;
  // Reads the renderer's layout as it stands when called; every step reads it after the
  // renderer handled its input, so a State never carries the layout from before.
  std::function<LayoutState()> read_layout;
  std::optional<zwidget_remote::State> last_state;
  std::string last_selection;
  bool frame_requested = false;

  // Whether the end recorded a failure (read under the mutex).
  bool failed() const;
  // The first failure text, empty while healthy.
  std::string failure() const;
};

// The inputs of one output step; every one may be absent. A `Frame` and a `ClaimAnswer` are
// never given together.
struct StepInput {
  const JsonMessages* messages = nullptr;
  const zwidget_remote::Pointer* pointer = nullptr;
  zwidget_remote::Frame* frame = nullptr;
  const zwidget_remote::ClaimAnswer* claim = nullptr;
  // Sends the State even when it did not change.
  bool state_always = false;
};

// Runs one output step; the State block's width, height and dirty flag are read from the
// renderer's layout during the step (zero when the end has no reader).
void output_step(RendererEnd& end, const StepInput& input);

// After a Touch or Hover: the pointer record from the renderer's cursor and the messages'
// gesture claim, then the output step with the messages. Nothing once the end failed.
void pointer_step(RendererEnd& end, const JsonMessages& messages);

// One engine message through the renderer and the output step (the State always after a
// `frozen` message); the renderer's messages for the engine, or none when the end failed before
// or during the step.
JsonMessages receive_step(RendererEnd& end, const Json& message);

}  // namespace zwidget_ends::renderer_end
