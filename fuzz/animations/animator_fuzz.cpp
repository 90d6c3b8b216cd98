// Bytes drive one animator: rule sheets, style passes, script batches through the JSON parser,
// samples and peeks at any times, and every query. Checks the caps on what script can make the
// animator keep, and that a peek changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "animations/animator.h"
#include "base/fatal.h"
#include "json/parse.h"

using namespace zwidget_animations;

namespace {

// A cursor hands out the input piece by piece, and up to 64 operation bytes, each taken modulo 7,
// decide what happens next to a single animator that lives for the whole run. State carries over
// between steps, so rule sheets and styles set early shape what later samples, peeks and queries
// meet. The cap checks follow both kinds of script batch, while the peek step compares text
// snapshots from before and after. Single bytes read past the end come back as zero, so an
// operation that starts near the end of the input still gets its operands.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  bool empty() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // The length byte counts in units of four, so a chunk asks for at most 1,020 bytes. The view
  // points into the fuzz input and copies nothing.
  std::string_view chunk() {
    const size_t n = std::min<size_t>(byte() * 4u, size - std::min(at, size));
    std::string_view s(reinterpret_cast<const char*>(data) + at, n);
    at += n;
    return s;
  }
  // Kinds 0 to 199 give 0 to 9.95 in steps of 0.05, so kind 100 is 5. Higher kinds take eight raw
  // bytes as the bits of a double, which can be negative, huge, infinite or NaN.
  double time() {
    const uint8_t kind = byte();
    if (kind < 200) return kind * 0.05;  // mostly ordinary times
    double x = 0;
    uint8_t raw[8] = {};
    for (uint8_t& b : raw) b = byte();
    std::memcpy(&x, raw, sizeof x);
    return x;
  }
};

// The declarations of "name:value;..." pairs.
Declarations declarations(std::string_view text) {
  Declarations d;
  while (!text.empty()) {
    // With no semicolon left, find gives npos, and min turns that into the end of the text.
    const size_t end = std::min(text.find(';'), text.size());
    const std::string_view pair = text.substr(0, end);
    const size_t colon = pair.find(':');
    // A pair without a colon is dropped, and only the first colon splits: "a:b:c" gives the name
    // "a" and the value "b:c".
    if (colon != std::string_view::npos) d[std::string(pair.substr(0, colon))] = std::string(pair.substr(colon + 1));
    // For the last pair end equals the text size, so end + 1 would step past the view, which
    // remove_prefix does not allow.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return d;
}

// What a peek must leave alone, as text.
std::string state_of(const Animator& a) {
  // Animations and transitions are written out by value; bases, controls, Web Animations and
  // events go in as counts.
  std::string s;
  for (const auto& [id, list] : a.animations) {
    s += std::to_string(id);
    for (const RunningAnimation& r : list) s += r.spec.name + std::to_string(r.last_iteration) + (r.ended ? "e" : "r");
  }
  for (const auto& [id, map] : a.transitions) {
    s += std::to_string(id);
    for (const auto& [p, t] : map) s += p + t.from + t.to;
  }
  for (const auto& [id, d] : a.bases) s += std::to_string(id) + std::to_string(d.size());
  for (const auto& [id, m] : a.controls) s += std::to_string(id) + std::to_string(m.size());
  s += std::to_string(a.web().size()) + "/" + std::to_string(a.events.size());
  return s;
}

void check_caps(const Animator& a) {
  ZW_ASSERT(a.web().size() <= Animator::kMaxWebAnimations, "the Web Animations stay within their cap");
  ZW_ASSERT(a.controls.size() <= Animator::kMaxControlElements, "the controlled elements stay within their cap");
  // These limits hold for the sum over the whole animator, not per element, so they need a walk
  // through every entry.
  size_t controls = 0, key_bytes = 0, keyframe_text = 0;
  for (const auto& [id, m] : a.controls) {
    controls += m.size();
    for (const auto& [k, c] : m) key_bytes += k.size();
  }
  for (const auto& [id, w] : a.web()) keyframe_text += keyframe_bytes(w);
  ZW_ASSERT(controls <= Animator::kMaxControls, "the controls stay within their cap");
  ZW_ASSERT(key_bytes <= Animator::kMaxControlKeyBytes, "the control keys stay within their budget");
  ZW_ASSERT(keyframe_text <= Animator::kMaxWebKeyframeBytes, "the keyframe text stays within its budget");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  Animator a;
  SampleResult out;
  std::vector<HeavyMotion> heavy;
  // Each round takes at least its operation byte, so the loop ends with the input even before the
  // limit of 64.
  for (int op = 0; op < 64 && !in.empty(); ++op) {
    switch (in.byte() % 7) {
      case 0: {  // a rule sheet
        // The sheet is parsed through the animator's own timing cache, which the guard keeps
        // locked until the case ends.
        auto guard = lock(*a.caches());
        KeyframesTable table = zw::make_keyed_string_map<std::vector<Keyframe>>();
        parse_keyframes(guard.timing(), in.chunk(), table);
        a.set_keyframes(std::move(table));
        break;
      }
      case 1: {  // a style pass of a few elements
        Styles styles;
        const int n = in.byte() % 4;
        for (int i = 0; i < n; ++i) {
          // The signed byte gives ids from -128 to 127, a range narrow enough for later steps to
          // hit the same elements again.
          const int64_t id = static_cast<int8_t>(in.byte());
          styles.assign(id, declarations(in.chunk()));
        }
        a.update(styles, in.time());
        break;
      }
      case 2: {  // a script batch
        const std::string_view text = in.chunk();
        // apply_web gets its time multiplied by 1000, unlike update, sample and peek: kind byte
        // 100 means 5 there and 5000 here.
        if (auto message = zwidget_json::parse(text, 64, false); message.ok()) a.apply_web(message.value(), in.time() * 1000);
        check_caps(a);
        break;
      }
      case 3:
        a.sample(in.time(), out);
        a.take_events();
        break;
      case 4: {  // a peek changes nothing and is repeatable
        const int64_t id = static_cast<int8_t>(in.byte());
        const double now = in.time();
        // The snapshot has to come before the first peek, so that the comparison below covers both
        // peeks.
        const std::string before = state_of(a);
        const ValueList first = a.peek(id, now);
        ZW_ASSERT(a.peek(id, now) == first, "a peek is repeatable");
        ZW_ASSERT(state_of(a) == before, "a peek changes nothing");
        break;
      }
      case 5: {  // every query
        const int64_t id = static_cast<int8_t>(in.byte());
        const double now = in.time();
        (void)a.active(now);
        (void)a.animated_ids(now);
        (void)a.animated_properties(id);
        (void)a.web_targets();
        (void)a.web_properties(id);
        (void)a.declares_motion(id);
        (void)a.base_value(id, "opacity");
        const int64_t ids[] = {id, id + 1};
        (void)a.css_animations(ids, now);
        (void)a.plan(id, in.byte() & 1, now);
        (void)a.heavy_motion(&heavy, now);
        (void)a.heavy_motion(nullptr, now);
        (void)a.signature(id);
        break;
      }
      default: {  // a batch of many small entries
        std::string batch = R"({"anims":[)";
        // Up to 255 entries, each built from one byte b. An odd b makes a CSS control and an even
        // b an animation with one keyframe: 9 gives aid 9, target 2 and name "n9", while 8 gives
        // aid 8 and target 1. Equal bytes repeat an aid, as do the zeros read once the input has
        // run out.
        const int n = in.byte();
        for (int i = 0; i < n; ++i) {
          if (i) batch += ",";
          const uint8_t b = in.byte();
          batch += (b & 1) ? R"({"aid":)" + std::to_string(b) + R"(,"target":)" + std::to_string(b % 7) +
                                 R"(,"css":{"kind":"animation","name":"n)" + std::to_string(b) + R"(","origin":0},"holdTime":1})"
                           : R"({"aid":)" + std::to_string(b) + R"(,"target":)" + std::to_string(b % 7) +
                                 R"(,"startTime":0,"timing":{"duration":100},"keyframes":[{"offset":0,"values":{"opacity":"0"}}]})";
        }
        // The closing brackets are added here, so zero entries still make the valid text
        // {"anims":[]}.
        if (auto message = zwidget_json::parse(batch + "]}", 64, false); message.ok()) a.apply_web(message.value(), 0);
        check_caps(a);
        break;
      }
    }
  }
  return 0;
}
