// Bytes become a laid-out text (runs of any bytes, boxes with NaN, infinities and huge values,
// painted matrices and layer transforms of any value), a paint list of text commands and groups,
// and selection ends. Every text position found lies inside its node's runs on a character
// start (or the start of a run); the paint walk keeps every command of the list in order and inserts only fills; the
// selected text is made of the runs' bytes and separators; the run description is JSON.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "events/text/selection.h"
#include "events/text/testing/fake_host.h"
#include "events/text/text_runs.h"
#include "json/parse.h"

namespace {

using zwidget_events::SelectionState;
using zwidget_events::TextRun;
using zwidget_events::TextRunCache;
using zwidget_events::testing::FakeHost;
using zwidget_wire::Affine;
using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;

// Builds runs, transforms and a font from the input, fills a run cache from the host once, then
// disturbs some cached runs. The remaining bytes drive a loop of four operations on that one
// cache: find a position, extract selected text, paint a selection, describe the runs. Each result
// is tested against the runs or the paint list it came from. The selectable text cache also lives
// for the whole input, so one paint step can affect the next.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  float number() {
    const uint8_t b = byte();
    switch (b % 12) {
      case 0: return std::numeric_limits<float>::quiet_NaN();
      case 1: return std::numeric_limits<float>::infinity();
      case 2: return -std::numeric_limits<float>::infinity();
      // Close to the largest float, so adding or scaling such values can overflow to infinity.
      case 3: return 3e38f;
      case 4: return -0.0f;
      case 5: return 0;
      case 6: return 1;
      // Takes a second byte as signed and scales it by the high half of the first: 43 then 246
      // gives -10 * 2 = -20. First bytes 7 to 11 have a high half of 0 and give zero.
      default: return static_cast<float>(static_cast<int8_t>(byte())) * (b >> 4);
    }
  }
  std::string text() {
    // Holds whole characters of 1 to 4 bytes, a stray continuation byte and a lone lead byte,
    // which can also join into a character when adjacent. The NUL needs its explicit length, since
    // a plain literal would end before it.
    static constexpr std::string_view kPieces[] = {"a", " ", "\n", "\t", "\xC3\xA9", "\xE2\x82\xAC",
                                                   "\xF0\x9F\x98\x80", "\x80", "\xC3",
                                                   std::string_view("\0", 1)};
    std::string out;
    const int n = byte() % 24;
    for (int i = 0; i < n; ++i) out += kPieces[byte() % 10];
    if (byte() % 32 == 0) out += std::string(4090 + byte() % 12, 'x');  // around the measured limit
    return out;
  }
  Affine matrix() {
    // About two matrices in three only translate; the rest have six arbitrary entries and may not
    // be invertible.
    if (byte() % 3 != 0) return {1, 0, 0, 1, number(), number()};
    return {number(), number(), number(), number(), number(), number()};
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  FakeHost host;
  host.record_measures = false;
  host.char_width = in.number();
  host.now = in.number();
  std::vector<TextRun> runs;
  const int count = in.byte() % 12;
  std::vector<uint64_t> starts(5, 0);
  for (int i = 0; i < count; ++i) {
    const int64_t node = in.byte() % 5;
    TextRun run = zwidget_events::testing::run_of(in.text(), node, starts[node], in.number(),
                                                  in.number(), in.number(), in.number(),
                                                  in.byte() % 3, in.byte() % 4 != 0);
    // Runs of one node follow each other in byte offsets: after "ab" and "\xC3\xA9" on node 2, its
    // next run starts at 4.
    starts[node] += run.text.size();
    run.no_box = in.byte() % 8 == 0;
    runs.push_back(std::move(run));
  }
  for (int64_t node = 0; node < 5; ++node)
    if (in.byte() % 2) host.transforms[node] = in.matrix();
  host.fonts[7] = {static_cast<int32_t>(in.byte()), in.number(), in.number(), in.number()};
  host.lay_out(runs);

  TextRunCache cache;
  zwidget_events::SelectableTextCache selectable;
  zwidget_events::update_text_runs(cache, host);
  for (size_t i = 0; i < cache.runs.size(); ++i) {
    // About half the runs stay as update_text_runs left them; the others get an arbitrary matrix,
    // so both sorts meet in one cache.
    if (in.byte() % 2) continue;
    cache.runs[i].kept = true;
    zwidget_events::set_run_matrix(cache.runs[i], in.matrix());
    cache.transformed[i] = in.byte() % 5;
  }

  // Each round takes at least one byte, so the loop ends.
  while (!in.empty()) {
    switch (in.byte() % 4) {
      case 0: {
        const auto at = zwidget_events::text_position_at(cache, host, in.number(), in.number());
        // Finding nothing is a valid answer, for example when the point is NaN.
        if (!at) break;
        bool on_start = false;
        for (const TextRun& run : cache.runs) {
          // Testing offset < start first keeps the unsigned subtraction from wrapping. An offset
          // equal to the end of a run still belongs to it.
          if (run.node != at->node || at->offset < run.start || at->offset - run.start > run.text.size())
            continue;
          const uint64_t inside = at->offset - run.start;
          // The end is tested before indexing, as no byte stands there. Offset 0 passes even if
          // the run opens with a continuation byte. In "\xC3\xA9" offsets 0 and 2 pass and 1 does
          // not. Where two runs meet, one match is enough.
          on_start |= inside == 0 || inside == run.text.size() ||
                      zwidget_events::starts_character(run.text[inside]);
        }
        check(on_start, "a text position on a character start of its node's runs");
        break;
      }
      case 1: {
        // Offsets reach 39 whatever the text length, and the first end may lie after the second.
        const SelectionState s{in.byte() % 5, in.byte() % 40u, in.byte() % 5, in.byte() % 40u};
        const std::string text = zwidget_events::selected_text(cache, s, host);
        size_t bytes = 0;
        // Runs "ab" and "c" allow at most 3 + 2 = 5 bytes.
        for (const TextRun& run : cache.runs) bytes += run.text.size() + 1;
        check(text.size() <= bytes, "selected text of the runs' bytes and one separator each");
        break;
      }
      case 2: {
        std::vector<PaintCommand> paint;
        const int n = in.byte() % 16;
        for (int i = 0; i < n; ++i) {
          PaintCommand c;
          const uint8_t kind = in.byte() % 4;
          c.kind = kind == 0 ? PaintKind::begin_group
                   : kind == 1 ? PaintKind::end_group
                   : kind == 2 ? PaintKind::text : PaintKind::fill_ellipse;
          c.transform = in.matrix();
          // Places about half the text commands exactly at a cached run's origin, since random
          // coordinates would rarely match one.
          if (c.kind == PaintKind::text && !cache.runs.empty() && in.byte() % 2) {
            const TextRun& run = cache.runs[in.byte() % cache.runs.size()];
            c.rect = {run.rect.x, run.rect.y, 0, 0};
          } else {
            c.rect = {in.number(), in.number(), 0, 0};
          }
          // Ids start at 1, leaving 0 to tell inserted fills from the original commands.
          c.id = static_cast<uint64_t>(i) + 1;
          paint.push_back(c);
        }
        const SelectionState s{in.byte() % 5, in.byte() % 40u, in.byte() % 5, in.byte() % 40u};
        // Mostly skipped, so the paint walk also runs on whatever the selectable cache held
        // before.
        if (in.byte() % 4 == 0) zwidget_events::paint_begins(selectable, cache, host);
        std::vector<PaintCommand> out = paint;
        zwidget_events::paint_selection(selectable, cache, s, host,
                                        {{"--zk-theme-link-color", in.byte() % 2 ? "red" : "x"}}, out,
                                        in.byte() % 5, in.byte() % 2);
        size_t k = 0;
        for (const PaintCommand& c : out) {
          // k counts the originals matched so far. With paint {text 1, ellipse 2} and output {1,
          // fill, 2}, k becomes 1, the fill is checked against text 1, then k reaches 2. Several
          // fills may follow one text because k stays put.
          if (k < paint.size() && c.id == paint[k].id && c.kind == paint[k].kind) {
            ++k;
            continue;
          }
          check(c.kind == PaintKind::fill_rect && c.id == 0 && k > 0 &&
                    paint[k - 1].kind == PaintKind::text,
                "only highlight fills inserted, each after a text command");
        }
        // Catches commands missing from the end, which the loop alone would not notice.
        check(k == paint.size(), "every paint command kept in order");
        break;
      }
      case 3: {
        const std::string json = zwidget_events::selectable_text_json(cache, host);
        // Run texts can hold newlines and NUL, which JSON does not allow unescaped inside a
        // string.
        check(zwidget_json::parse(json, 16, false).ok(), "the run description is JSON");
        break;
      }
    }
  }
  return 0;
}
