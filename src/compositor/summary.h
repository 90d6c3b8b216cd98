#pragma once
// Frame summaries and the damage between two frames. A summary has one entry per drawing
// command: its digest in the context of the clips and groups around it and the area it can
// touch. The damage of a frame is the set of rectangles where its summary differs from the
// previous one; a frame whose content did not change costs only the common-prefix scan.
//
// Both functions take any list: unbalanced pops never remove the root level, rectangles of
// zero or NaN size never damage. The vectors are the caller's and keep their capacity.

#include <cstdint>
#include <span>
#include <vector>

#include "compositor/bounds.h"
#include "wire/values.h"

namespace zwidget_compositor {

struct SummaryEntry {
  uint64_t digest = 0;
  Rect rect{};          // frame coordinates; (0, 0, 0, 0) for a hidden command
  uint32_t canvas = 0;  // the canvas the command draws, 0 for none
  bool backdrop = false;
};

// More damage rectangles than this collapse into their bounding box.
inline constexpr size_t kMaxDamageRects = 32;

// Replaces `out` with the summary of `list`.
void summarize(std::span<const zwidget_wire::PaintCommand> list, std::vector<SummaryEntry>& out);

// Reused working memory of damage_between: the digest index and the subsequence arrays. Every
// call refills them for the two summaries it compares, so they hold the largest pair of frames
// seen, not a history; they go with their owner.
struct DamageScratch {
  std::vector<std::pair<uint64_t, uint32_t>> index;  // (digest, old position), sorted
  std::vector<uint32_t> taken;                        // per index group: positions consumed
  std::vector<uint8_t> matched;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;  // (new, old) in order of new
  std::vector<uint32_t> tails, links;
  std::vector<uint8_t> on_chain;
};

// Whether a canvas was repainted since the previous frame.
struct CanvasTest {
  const void* context = nullptr;
  bool (*repainted)(const void* context, uint32_t canvas) = nullptr;
  bool operator()(uint32_t canvas) const { return repainted && repainted(context, canvas); }
};

// Fills `damage` with the rectangles where `now` differs from `before`; always true.
bool damage_between(std::span<const SummaryEntry> before, std::span<const SummaryEntry> now,
                    CanvasTest canvas_test, std::vector<Rect>& damage, DamageScratch& scratch);

// Removes every clip push and its pop whose clip cannot cut anything drawn between them;
// the number of pairs removed.
size_t drop_inert_clips(std::vector<zwidget_wire::PaintCommand>& list);

}  // namespace zwidget_compositor
