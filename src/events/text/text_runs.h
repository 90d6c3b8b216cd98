// The text runs of the laid-out document as the events code keeps them, and the mapping of a
// point to a text position. Selection (selection.h) and the selection drag of touch input read
// them.
//
// Promises: the runs are rebuilt only when the host's text stamp changes, and a rebuilt run
// equal to the old one at its index (node, start, font, text and box) keeps its prefix widths and
// its painted matrix; a run over kMeasuredRunBytes is never measured piecewise; an element
// transform is asked once per node and call; a position never falls inside a UTF-8 character.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/events_host.h"
#include "wire/values.h"

namespace zwidget_events {

using zwidget_document::EventsHost;
using zwidget_document::TextRun;
using zwidget_wire::Affine;

// Runs longer than this many bytes are measured proportionally to byte offsets.
inline constexpr size_t kMeasuredRunBytes = 4096;

// The `text_runs` and `runs_key` of the events record, with what the paint walk reuses.
// A run's `caret_cache` holds its prefix widths, `placement[0..5]` the paint matrix (a, b, c, d,
// e, f) recorded when it was last drawn and `kept` whether that matrix is valid (painted since
// the last paint began); `transformed[i]` is the node id of the layer whose element transform
// applies on top of run i's matrix (0 none).
struct TextRunCache {
  zwidget_document::TextStamp key;
  std::vector<TextRun> runs;
  std::vector<int64_t> transformed;

  // The y-bucket index of the paint walk: (floor of the run's y, run index) of every selectable
  // run with a box, sorted; valid until the runs are rebuilt.
  std::vector<std::pair<int64_t, uint32_t>> buckets;
  bool buckets_valid = false;
  // The paint walk that last paired each run, against `walk`.
  std::vector<uint32_t> paired_in;
  uint32_t walk = 0;
};

// A place in a text node: its node id and a byte offset into its whole text.
struct TextPosition {
  int64_t node = 0;
  uint64_t offset = 0;
  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// Element transforms found during one call, by node id (absent answers included).
using TransformCache = std::unordered_map<int64_t, std::optional<Affine>>;

// Brings the runs up to date with the laid-out text (the events record's text_runs).
void update_text_runs(TextRunCache& cache, EventsHost& host);

// The matrix a run was painted under, and the one recorded by the paint walk.
Affine run_matrix(const TextRun& run);
void set_run_matrix(TextRun& run, const Affine& m);

// The matrix carrying run `index`'s own coordinates to document coordinates, as painted:
// the identity before it was painted, nothing when its layer's element has no transform.
std::optional<Affine> run_transform(const TextRunCache& cache, size_t index, EventsHost& host,
                                    double time_s, TransformCache& transforms);

// The width of the first `length` bytes of a run, measured once per length.
float prefix_width(TextRun& run, EventsHost& host, uint64_t length);

// The text position under a document point: the nearest run by vertical, then horizontal
// distance (ties keep the earlier run), and in it the nearest character boundary.
std::optional<TextPosition> text_position_at(TextRunCache& cache, EventsHost& host, double x,
                                             double y);

// Whether a byte starts a UTF-8 character (is not a continuation byte).
inline bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace zwidget_events
