#pragma once
// A play script: the input a messenger user gives a hosted widget, one step a line, played by
// demo-peer on its script clock (each step at its time, in real time). Steps:
//
//   tap X Y                 a mouse press and release at (X, Y)
//   drag X1 Y1 X2 Y2 MS     a press at (X1, Y1), moves along the line for MS ms, a release at (X2, Y2)
//   hover X Y               the pointer over (X, Y)
//   width W                 the widget's width
//   theme dark|light        the messenger's colour scheme
//   wait MS                 MS ms of the clock
//   frame NAME              the frame of this moment (after an input, once the renderer has
//                           reported its change), written as NAME.png and NAME.list
//
// Coordinates are CSS pixels of the widget, times whole milliseconds. `#` starts a comment;
// blank lines are allowed. A script that breaks these rules is refused whole, with the first
// fault as "FILE:LINE:COLUMN: error: MESSAGE".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace demo_peer {

enum class StepKind : uint8_t { tap, drag, hover, width, theme, wait, frame };

struct PlayStep {
  StepKind kind = StepKind::wait;
  double x = 0, y = 0;    // tap, hover; the drag's start
  double x2 = 0, y2 = 0;  // the drag's end
  double width = 0;
  bool dark = false;
  int64_t ms = 0;  // wait, drag
  std::string name;  // frame
  uint32_t line = 0;
};

// Bounds a script keeps: coordinates and widths are finite and at most this in magnitude, times
// at most an hour, frame names at most 64 letters, digits, '-' or '_' (a file name in the frames
// directory, never a path), and a script at most this many steps.
inline constexpr double kMaxCoordinate = 100000;
inline constexpr int64_t kMaxStepMs = 3'600'000;
inline constexpr size_t kMaxFrameName = 64;
inline constexpr size_t kMaxSteps = 10000;

zw::Result<std::vector<PlayStep>, std::string> parse_play_script(std::string_view text,
                                                                 std::string_view file);

}  // namespace demo_peer
