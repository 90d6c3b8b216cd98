/*
 * Asks the application for fonts, widths, image sizes and pixels, and hands it canvas drawing and
 * releases, all over one shared `EndState`. Questions go through `round_trip`, which encodes,
 * sends, waits and decodes under a mutex its caller has locked; one-way messages lock it
 * themselves. The state's `failure` text is the gate: it is checked before sending and set when a
 * step goes wrong, so after the first failure nothing more leaves and callers get neutral values.
 */
#include <mutex>
#include <optional>
#include <utility>

#include "ends/output_step.h"
#include "ends/platform_requests_impl.h"
#include "remote/messages.h"

namespace zwidget_ends::renderer_end {

namespace {

using namespace zwidget_remote;

// The decoder of an answer that needs nothing of its request.
template <typename Answer>
zwidget_remote::Decoded<Answer> decode_alone(ByteView bytes, const WireCaps& caps) {
  // Has the `(bytes, caps)` shape that `round_trip` calls. Widths and pixels pass a lambda of the
  // same shape instead, because their decoders also take the request.
  return Answer::decode(bytes, caps);
}

// Keeps no state but the shared pointer, so objects made from one `EndState` share its mutex,
// channel and failure. The mutex is not recursive: a method that holds it may call `round_trip`,
// but not `width`, `ask_font` or `one_way`, which lock it again.
class EndRequests final : public PlatformRequests {
 public:
  explicit EndRequests(std::shared_ptr<EndState> state) : end_(std::move(state)) {}

  uint32_t font(std::string_view family, uint32_t weight, bool italic, std::string_view features,
                float size, WireFontMetrics& metrics) override {
    FontRequest request;
    request.family = std::string(family);
    request.weight = weight;
    request.italic = italic;
    request.features = std::string(features);
    request.size = size;
    return ask_font(request, metrics);
  }
  uint32_t canvas_font(std::string_view family, uint32_t weight, bool italic,
                       WireFontMetrics& metrics, float size) override {
    FontRequest request;
    // Marks the question as one for a canvas font; `features` stays at its default because a
    // canvas font has none to pass.
    request.canvas = true;
    request.family = std::string(family);
    request.weight = weight;
    request.italic = italic;
    request.size = size;
    return ask_font(request, metrics);
  }
  void release_font(uint32_t font) override { one_way(FontRelease{font}); }
  float width(uint32_t font, std::string_view text) override {
    WidthRequest request;
    request.font = font;
    request.text = std::string(text);
    std::lock_guard<std::mutex> lock(end_->mutex);
    auto answer = round_trip<WidthAnswer>(request, decode_alone<WidthAnswer>);
    return answer ? answer->width : 0.0f;
  }
  // Works through the entries in batches and keeps what was measured before a failure. With 2,000
  // one-letter entries, `k` is 1,024 at `i` = 0 and 976 at `i` = 1,024, so two requests go out.
  std::vector<float> widths(std::span<const WidthsEntry> entries) override {
    // 1. Every width starts at zero.
    std::vector<float> result(entries.size(), 0.0f);
    size_t i = 0;
    while (i < entries.size()) {
      // 2. As many entries as one request can carry; a failed end stops here.
      size_t k = 0;
      {
        // This lock must end with its block, because `width` and the batch below take the same
        // mutex.
        std::lock_guard<std::mutex> lock(end_->mutex);
        if (!end_->failure.empty()) return result;
        k = widths_in_request(entries, i, end_->caps);
      }
      // 3. An entry that fits no batch is measured alone.
      if (k == 0) {
        // If this text is too long even for a single request, `width` fails the end and the next
        // turn of the loop returns. `i` must advance here, or the same entry would give `k` = 0
        // forever.
        result[i] = width(entries[i].font, entries[i].text);
        ++i;
        continue;
      }
      // 4. Send the batch and copy its widths.
      WidthsRequest request;
      request.entries.assign(entries.begin() + static_cast<ptrdiff_t>(i),
                             entries.begin() + static_cast<ptrdiff_t>(i + k));
      // The mutex was free since the batch was counted, so another thread may have failed the end
      // meanwhile; `round_trip` checks again.
      std::lock_guard<std::mutex> lock(end_->mutex);
      auto answer = round_trip<WidthsAnswer>(request, [&](ByteView bytes, const WireCaps& caps) {
        return WidthsAnswer::decode(bytes, request, caps);
      });
      if (!answer) return result;
      // Bounded by the answer as well: if it holds fewer widths than were asked, the others stay
      // zero, and `i` still moves past them, so they are not asked again.
      for (size_t j = 0; j < k && j < answer->widths.size(); ++j) result[i + j] = answer->widths[j];
      i += k;
    }
    return result;
  }
  bool image(uint32_t image, std::string_view source, float& width, float& height) override {
    {
      std::lock_guard<std::mutex> lock(end_->mutex);
      // Checked before the request is built so that a long source costs only this image. Past this
      // point, a request that does not encode would fail the whole end. A source exactly at the
      // bound is still asked.
      if (source.size() > end_->caps.max_image_source_bytes) return false;
    }
    ImageRequest request;
    request.image = image;
    request.source = std::string(source);
    std::lock_guard<std::mutex> lock(end_->mutex);
    auto answer = round_trip<ImageAnswer>(request, decode_alone<ImageAnswer>);
    if (!answer) return false;
    width = answer->width;
    height = answer->height;
    return answer->ok;
  }
  void canvas_run(uint32_t canvas, uint32_t width, uint32_t height,
                  const std::vector<CanvasOp>& ops) override {
    std::lock_guard<std::mutex> lock(end_->mutex);
    if (!end_->failure.empty()) return;
    Bytes bytes;
    // Encodes straight from the caller's `ops`, without a message object that would need a copy of
    // them. A batch past the caps is dropped whole and fails the end.
    if (!encode_canvas_run(canvas, width, height, ops, end_->caps, bytes)) {
      end_->record_failure_locked(kMessagePastCaps);
      return;
    }
    if (end_->channel) end_->channel->send(std::move(bytes));
  }
  bool pixels(uint32_t canvas, int32_t x, int32_t y, int32_t width, int32_t height,
              std::vector<uint8_t>& out) override {
    PixelsRequest request{canvas, x, y, width, height};
    std::lock_guard<std::mutex> lock(end_->mutex);
    auto answer = round_trip<PixelsAnswer>(request, [&](ByteView bytes, const WireCaps& caps) {
      return PixelsAnswer::decode(bytes, request, caps);
    });
    // False has two causes: no usable answer, which has failed the end, or a decoded answer
    // without pixels, after which the end goes on working.
    if (!answer || !answer->pixels) return false;
    out = std::move(*answer->pixels);
    return true;
  }
  void canvas_release(uint32_t canvas) override { one_way(CanvasRelease{canvas}); }

 private:
  uint32_t ask_font(const FontRequest& request, WireFontMetrics& metrics) {
    std::lock_guard<std::mutex> lock(end_->mutex);
    auto answer = round_trip<FontAnswer>(request, decode_alone<FontAnswer>);
    if (!answer) return 0;
    metrics = answer->metrics;
    return answer->font;
  }

  // Steps 2 to 4 of a request, with the mutex held by the caller: the decoded answer, or none
  // after a failure (recorded here unless the end had failed already).
  template <typename Answer, typename Request, typename Decode>
  std::optional<Answer> round_trip(const Request& request, Decode decode) {
    EndState& s = *end_;
    // 2. A failed end sends nothing more.
    if (!s.failure.empty()) return std::nullopt;
    // 3. Encode the request within the caps.
    Bytes bytes;
    if (!request.encode(s.caps, bytes)) {
      s.record_failure_locked(kRequestPastCaps);
      return std::nullopt;
    }
    // 4. Send it and wait for the answer.
    Bytes answer;
    // Blocks with the mutex held, so other threads' operations on this state wait until the answer
    // is in. A state without a channel counts as no answer.
    if (!s.channel || !s.channel->request(std::move(bytes), answer)) {
      s.record_failure_locked(kRequestNoAnswer);
      return std::nullopt;
    }
    auto decoded = decode(ByteView(answer), s.caps);
    if (!decoded.ok()) {
      s.record_failure_locked(kAnswerNotDecoded);
      return std::nullopt;
    }
    return std::move(decoded).value();
  }

  // Must be called without the mutex. Without a channel the message is dropped and no failure is
  // recorded, unlike in `round_trip`.
  template <typename Message>
  void one_way(const Message& message) {
    std::lock_guard<std::mutex> lock(end_->mutex);
    if (!end_->failure.empty()) return;
    Bytes bytes;
    if (!message.encode(end_->caps, bytes)) {
      end_->record_failure_locked(kMessagePastCaps);
      return;
    }
    if (end_->channel) end_->channel->send(std::move(bytes));
  }

  std::shared_ptr<EndState> end_;
};

}  // namespace

// `state` must not be null, as the operations use it without a check. The returned object shares
// ownership, so the state lives at least as long.
std::shared_ptr<PlatformRequests> end_requests(std::shared_ptr<EndState> state) {
  return std::make_shared<EndRequests>(std::move(state));
}

}  // namespace zwidget_ends::renderer_end
