/*
 * Plays a parsed script to a session as its input stream, releasing the next step's frames once
 * the frames written back show that the current step has settled, or once its bound has passed.
 * The reading thread sleeps inside read() while other threads hand bytes to write(), which cuts
 * them into whole frames, updates the counters of each runtime and wakes the reader. Both sides
 * share the output buffer, the counters and the end flag under one mutex, so the private helpers
 * expect it to be held. Replies to round trips join the same output buffer, which read() drains
 * before it turns to the script.
 */
#include "paced_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ends/testing/answers.h"
#include "stream/frame.h"

namespace zw_fuzz {
namespace {

using namespace std::chrono_literals;
using zwidget_stream::FieldValue;
using zwidget_stream::Kind;

// How long a step may take to settle, by what it waits for, and the whole run.
constexpr auto kStartWait = 1500ms;
constexpr auto kInputWait = 300ms;
constexpr auto kQuietWait = 100ms;
constexpr auto kRunWait = 6s;
// A step that sees no task of its own has settled once the helper wrote nothing for this long
// after this much time.
constexpr auto kQuiet = 5ms;
constexpr auto kNoTask = 40ms;

// Assembled byte by byte, so p needs no alignment, only four readable bytes: 09 00 00 00 gives 9.
uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void append(zw::Bytes& to, const zw::Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

}  // namespace

PacedStream::PacedStream(WidgetScript script) : script_(std::move(script)) {
  out_ = script_.opening;
  last_write_ = Clock::now();
  run_ends_ = last_write_ + kRunWait;
}

// Call it only when out_ has been read to its end, because clearing it would drop a queued reply.
// The index moves on at once, so the step being waited on is steps[next_step_ - 1].
bool PacedStream::begin_step() {
  if (next_step_ >= script_.steps.size()) return false;
  const Step& step = script_.steps[next_step_++];
  out_.clear();
  out_at_ = 0;
  for (const zw::Bytes& f : step.frames) append(out_, f);
  in_step_ = true;
  // The count before the session can read these frames, so that only a later rise counts for this
  // step.
  settled_at_step_ = seen_[step.runtime].settled;
  step_began_ = Clock::now();
  return true;
}

// Needs a step begun by begin_step(). Open tasks are summed over all runtimes, so a busy neighbour
// also holds the step back.
bool PacedStream::step_settled(Clock::time_point now) const {
  uint32_t open = 0;
  for (const auto& [id, s] : seen_) open += s.open_tasks;
  const bool quiet = open == 0 && now - last_write_ >= kQuiet;
  const Step& step = script_.steps[next_step_ - 1];
  const auto it = seen_.find(step.runtime);
  const Seen none;
  const Seen& s = it == seen_.end() ? none : it->second;
  const auto waited = now - step_began_;
  switch (step.settle) {
    case Settle::Start:
      return (s.loaded || s.died) && quiet;
    case Settle::Input:
      // With a count of 2 at the start, a completion makes it 3 and the step settles after 5 ms of
      // silence. An input that starts no task settles once 40 ms have passed since the step was
      // queued.
      return quiet && (s.settled > settled_at_step_ || s.died || waited >= kNoTask);
    case Settle::Quiet:
      return quiet;
  }
  return true;
}

size_t PacedStream::read(uint8_t* buffer, size_t capacity) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Tested before ended_, so bytes already queued still reach the session after the end.
    if (out_at_ < out_.size()) {
      const size_t n = std::min(capacity, out_.size() - out_at_);
      std::memcpy(buffer, out_.data() + out_at_, n);
      out_at_ += n;
      return n;
    }
    out_.clear();
    out_at_ = 0;
    if (ended_) return 0;
    const Clock::time_point now = Clock::now();
    if (now >= run_ends_) return 0;
    if (in_step_) {
      const Step& step = script_.steps[next_step_ - 1];
      const auto bound = step.settle == Settle::Start   ? kStartWait
                         : step.settle == Settle::Input ? kInputWait
                                                        : kQuietWait;
      if (!step_settled(now) && now - step_began_ < bound) {
        // Quiet comes from time passing, which notifies nobody, so the wait lasts at most 5 ms.
        // Going round the loop then sends a reply queued meanwhile before the step is judged
        // again.
        changed_.wait_until(lock, std::min(run_ends_, now + kQuiet));
        continue;
      }
      in_step_ = false;
    }
    if (!begin_step()) return 0;
  }
}

void PacedStream::seen_frame(uint32_t runtime, uint8_t kind, std::string_view fields) {
  // WIDGET_FUZZ_TRACE=1 prints each frame's runtime and kind, to check what a seed reaches.
  static const bool trace = std::getenv("WIDGET_FUZZ_TRACE") != nullptr;
  if (trace) {
    const auto k = Kind::from_u8(kind);
    std::fprintf(stderr, "<- [%u] %s %.*s\n", runtime,
                 k ? std::string(zwidget_stream::kind_name(*k)).c_str() : "?",
                 static_cast<int>(std::min<size_t>(fields.size() > 4 ? fields.size() - 4 : 0, 300)),
                 fields.size() > 4 ? fields.data() + 4 : "");
  }
  Seen& s = seen_[runtime];
  switch (kind) {
    case Kind::Error: ended_ = true; break;
    case Kind::TaskStarted: ++s.open_tasks; break;
    case Kind::TaskCompleted:
      // A completion whose start was not seen must not wrap the unsigned count.
      if (s.open_tasks > 0) --s.open_tasks;
      ++s.settled;
      break;
    case Kind::ProbeAnswer: ++s.settled; break;
    case Kind::Loaded: s.loaded = true; break;
    case Kind::Died:
      s.died = true;
      // Tasks of a dead runtime may never complete; left open, they would keep quiet false and
      // make later steps run to their bounds.
      s.open_tasks = 0;
      ++s.settled;
      break;
    case Kind::LayoutQuery: {
      auto f = zwidget_stream::encode(
          runtime, Kind(Kind::QueryAnswer).to_u8(), zwidget_stream::kFrameBound,
          {FieldValue(std::string_view(script_.query_answer)), FieldValue(false),
           FieldValue(std::string_view(""))});
      if (f) append(out_, *f);
      break;
    }
    case Kind::PlatformRequest: {
      // The request text starts after the first four field bytes. Shorter fields count as an empty
      // request, and a request without an answer gets empty text.
      const std::string answer =
          zwidget_ends::testing::answer_request(fields.size() > 4 ? fields.substr(4) : "", fonts_)
              .value_or("");
      auto f = zwidget_stream::encode(runtime, Kind(Kind::PlatformAnswer).to_u8(),
                                      zwidget_stream::kFrameBound,
                                      {FieldValue(std::string_view(answer))});
      if (f) append(out_, *f);
      break;
    }
    case Kind::IntlRequest: {
      auto f = zwidget_stream::encode(runtime, Kind(Kind::IntlAnswer).to_u8(),
                                      zwidget_stream::kFrameBound,
                                      {FieldValue(std::string_view(script_.intl_answer))});
      if (f) append(out_, *f);
      break;
    }
    default: break;
  }
}

bool PacedStream::write(const uint8_t* bytes, size_t length) {
  std::lock_guard lock(mutex_);
  if (ended_) return false;
  in_.insert(in_.end(), bytes, bytes + length);
  size_t at = 0;
  // Nine bytes are the length, the runtime and the kind. The length leaves out its own four bytes:
  // 12 means 7 bytes of fields and 16 in total. Below 5, len - 5 would wrap.
  while (in_.size() - at >= 9) {
    const uint32_t len = le32(in_.data() + at);
    if (len < 5 || in_.size() - at - 4 < len) break;
    seen_frame(le32(in_.data() + at + 4), in_[at + 8],
               std::string_view(reinterpret_cast<const char*>(in_.data() + at + 9), len - 5));
    at += 4 + size_t{len};
  }
  // Erased only after the loop, since the field views point into in_. A partial frame stays for
  // the next write.
  in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(at));
  last_write_ = Clock::now();
  changed_.notify_all();
  return true;
}

void PacedStream::shutdown() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  // Wakes a waiting read() so that it sees the end without sleeping out its interval.
  changed_.notify_all();
}

}  // namespace zw_fuzz
