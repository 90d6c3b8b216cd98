/*
 * Parses component values into grid item placements and track lists, applying the line and track
 * limits while reading. A track list goes token by token through read_track_size, which calls
 * read_breadth for the ends of a track, and that falls back on CssLength for real lengths. The
 * placement parser works alone, with two flags for what it has seen. Both public functions reset
 * their output first and stop at the first invalid token, so the result counts only when they
 * return true.
 */
#include "vellum/css/css_grid.h"

#include <algorithm>
#include <cmath>

#include "vellum/css/css_transform.h"
#include "vellum/text/html.h"

namespace vellum::css_effects {
namespace {

bool positive_integer(const CssToken& t) {
  return t.is(CssTokenType::Number) && t.number_type == 0 && t.n > 0;
}

// One breadth into (kind, length, fr).
bool read_breadth(const CssToken& t, TrackBreadthKind& kind, CssLength& length, float& fr) {
  if (t.ident_is("min-content")) {
    kind = TrackBreadthKind::MinContent;
    return true;
  }
  if (t.ident_is("max-content")) {
    kind = TrackBreadthKind::MaxContent;
    return true;
  }
  if (t.ident_is("auto")) {
    kind = TrackBreadthKind::Auto;
    return true;
  }
  // The fr unit has to be caught before the length branch, because CssLength does not know it and
  // would refuse the token.
  if (t.is(CssTokenType::Dimension) && html::equal_i(t.str, "fr")) {
    // Written as a negated comparison so that NaN is refused together with negative factors.
    if (!(t.n >= 0)) return false;
    kind = TrackBreadthKind::Flex;
    fr = t.n;
    return true;
  }
  CssLength l;
  if (!l.from_token(t, kLengths | kPercentages | kNonNegative)) return false;
  kind = TrackBreadthKind::Length;
  length = l;
  return true;
}

bool read_track_size(const CssToken& t, TrackSize& out) {
  // Built in a local, so a track that fails halfway leaves the caller's value untouched.
  TrackSize s;
  if (t.is(CssTokenType::CvFunction) && html::equal_i(t.str, "minmax")) {
    // 1. minmax(min, max): the minimum is no flex.
    CssTokens args;
    if (!split_arguments(t.value, args) || args.size() != 2) return false;
    float unused = 0;
    if (!read_breadth(args[0], s.min_kind, s.min, unused) || s.min_kind == TrackBreadthKind::Flex)
      return false;
    if (!read_breadth(args[1], s.max_kind, s.max, s.fr)) return false;
  } else if (t.is(CssTokenType::CvFunction) && html::equal_i(t.str, "fit-content")) {
    // 2. fit-content(limit).
    CssTokens args;
    if (!split_arguments(t.value, args) || args.size() != 1) return false;
    if (!s.max.from_token(args[0], kLengths | kPercentages)) return false;
    s.min_kind = TrackBreadthKind::Auto;
    s.max_kind = TrackBreadthKind::Length;
  } else {
    // 3. One breadth for both ends (a flex maximum has an auto minimum).
    if (!read_breadth(t, s.max_kind, s.max, s.fr)) return false;
    // A plain 2fr becomes auto/2fr, while 100px becomes 100px/100px.
    if (s.max_kind == TrackBreadthKind::Flex) {
      s.min_kind = TrackBreadthKind::Auto;
    } else {
      s.min_kind = s.max_kind;
      s.min = s.max;
    }
  }
  out = std::move(s);
  return true;
}

}  // namespace

bool parse_grid_placement(const CssTokens& tokens, GridPlacement& out) {
  // 1. Auto everywhere.
  out = GridPlacement();
  bool end_part = false, span = false;
  // 2. Each token.
  for (const CssToken& t : tokens) {
    if (t.is_delim('/')) {
      if (end_part) return false;
      end_part = true;
      // The keyword counts for one side only: in "span 2 / 4" the 4 is an end line, not a span.
      span = false;
    } else if (t.ident_is("span")) {
      span = true;
    } else if (t.ident_is("auto")) {
      // Zero already stands for auto in the fields, which is also why a literal 0 is refused
      // below.
      continue;
    } else if (t.is(CssTokenType::Number) && t.number_type == 0 && t.n != 0 && !std::isnan(t.n)) {
      // Clamping comes before the cast, since converting a float outside the int32_t range is
      // undefined. NaN has been refused above because the clamp would let it through.
      const float clamped = std::clamp(t.n, static_cast<float>(-kMaxGridLine),
                                       static_cast<float>(kMaxGridLine));
      const int32_t v = static_cast<int32_t>(clamped);
      if (span) {
        if (v < 0) return false;
        out.span = v;
      } else {
        (end_part ? out.end : out.start) = v;
      }
    } else {
      return false;
    }
  }
  return true;
}

bool parse_grid_track_list(const CssTokens& tokens, GridTrackList& out) {
  // 1. Empty; none.
  out = GridTrackList();
  if (tokens.empty() || (tokens.size() == 1 && tokens[0].ident_is("none"))) return true;
  // 2. Each token.
  for (const CssToken& t : tokens) {
    if (t.is(CssTokenType::CvSquareBlock)) continue;
    if (t.is(CssTokenType::CvFunction) && html::equal_i(t.str, "repeat")) {
      CssTokens args;
      if (!split_arguments(t.value, args) || args.size() < 2) return false;
      std::vector<TrackSize> pattern;
      // The first argument is the count or the auto keyword; the track sizes start at index 1.
      for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].is(CssTokenType::CvSquareBlock)) continue;
        TrackSize s;
        if (!read_track_size(args[i], s)) return false;
        pattern.push_back(std::move(s));
      }
      if (pattern.empty()) return false;
      if (args[0].ident_is("auto-fit") || args[0].ident_is("auto-fill")) {
        if (out.repeat_at >= 0 || pattern.size() > kMaxGridTracks) return false;
        // Records where the pattern belongs among the explicit tracks: "10px repeat(auto-fit, 1fr)
        // 20px" gives 1.
        out.repeat_at = static_cast<int32_t>(out.tracks.size());
        out.auto_fit = args[0].ident_is("auto-fit");
        out.repeat_tracks = std::move(pattern);
        continue;
      }
      if (!positive_integer(args[0])) return false;
      const int64_t count = std::min<float>(args[0].n, static_cast<float>(kMaxGridTracks));
      // Copies are added whole or not at all: a pattern of 3 stops after 333 copies, at 999
      // tracks.
      for (int64_t k = 0; k < count && out.tracks.size() + pattern.size() <= kMaxGridTracks; ++k)
        out.tracks.insert(out.tracks.end(), pattern.begin(), pattern.end());
      continue;
    }
    TrackSize s;
    if (!read_track_size(t, s)) return false;
    // Tracks past the limit are still parsed, so an invalid one fails the list, but they are not
    // stored.
    if (out.tracks.size() < kMaxGridTracks) out.tracks.push_back(std::move(s));
  }
  return true;
}

}  // namespace vellum::css_effects
