#pragma once
// The application's side of one whole-widget fuzz run, read from the fuzz input.
//
// The input is text. What comes before the first line that starts with "@@" is the markup of
// the first widget (its inline scripts included). Every "@@" line names one step, and the text
// up to the next "@@" line is that step's body:
//
//   @@widget              a new runtime whose widget is the body (at most three runtimes)
//   @@config              the body is the configuration of the widgets started after it
//   @@tap N [target]      an activation tap on the element `target` ("tap" by default)
//   @@event N             the body is a plain event text
//   @@width N W           a viewport of width W
//   @@theme N name        a theme change; the body is its parameters (JSON)
//   @@frame N T           a frame tick at time T
//   @@visible N 0|1       the visibility
//   @@data N              the body is the widget's data (JSON)
//   @@press N             a press that begins and ends
//   @@answer N id         the body is the outcome (JSON) of the widget's request `id`
//   @@probe N             the body is a probe expression
//   @@stop N              the body is the stop reason
//   @@close N             the runtime closes
//   @@query / @@intl      the body answers the helper's layout queries / formatting requests
//   @@hosting             anywhere in the input: the session is a hosting one, whose widgets
//                         start with the body as their hosted start (JSON); there "width N H"
//                         sends the viewport height H and "theme N" the hosted theme (the body,
//                         JSON), and the steps a hosting stream does not take end the session
//
// N picks one of the runtimes started so far (1 when left out, counted around when larger).
// Unknown steps and bad numbers are skipped, so every input makes a script.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace zw_fuzz {

// What the paced stream waits for after a step's frames have been read.
enum class Settle : uint8_t {
  Start,  // the runtime reported its widget loaded or dead
  Input,  // the runtime finished a task for the input, or went quiet
  Quiet,  // only a short quiet spell
};

struct Step {
  std::vector<zw::Bytes> frames;
  Settle settle = Settle::Quiet;
  uint32_t runtime = 0;
};

struct WidgetScript {
  // The opening frame: a plain or a hosting stream, the test bundles.
  zw::Bytes opening;
  bool hosting = false;
  std::vector<Step> steps;
  std::string query_answer = "{}";
  std::string intl_answer;
};

// The trusted bundles the opening carries.
struct Bundles {
  std::string sandbox;
  std::string validator;
};

// The build text of the helper the session pretends to be, as the opening names it.
inline constexpr std::string_view kBuild = "7005000";
// The most runtimes and steps one input plays.
inline constexpr uint32_t kMaxRuntimes = 3;
inline constexpr size_t kMaxSteps = 32;

WidgetScript read_widget_script(std::string_view input, const Bundles& bundles);

}  // namespace zw_fuzz
