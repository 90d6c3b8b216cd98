/*
 * Puts an observer between a renderer and its user. Calls go inward, reported before and after the
 * inner renderer runs; messages come outward through a relay that the constructor connects once. A
 * later connect only swaps the outer link in the mutex-guarded relay record, so the inner renderer
 * keeps its first link. The last two functions turn a work record into fixed-size bytes and back,
 * with the checks on the decoding side.
 */
#include "helper/forward.h"

#include <utility>

namespace zwidget_helper::forward {

namespace {

// Calls the observer's `called` when it goes out of scope.
class Called {
 public:
  // Built after `calling` has returned, so the closing report also comes when the inner call
  // throws or there is no inner renderer.
  Called(RendererObserver& observer, Operation op) : observer_(observer), op_(op) {}
  ~Called() { observer_.called(op_); }
  // A copy would report the same operation twice.
  Called(const Called&) = delete;
  Called& operator=(const Called&) = delete;

 private:
  RendererObserver& observer_;
  Operation op_;
};

}  // namespace

ForwardingRenderer::ForwardingRenderer(std::unique_ptr<seams::Renderer> inner,
                                       std::shared_ptr<RendererObserver> observer)
    : observer_(std::move(observer)), inner_(std::move(inner)) {
  if (!inner_) return;
  seams::Link relay;
  // The inner renderer may keep the relay for long, so a weak reference avoids extending the
  // observer's life. Once the observer is gone, messages still reach the outer link.
  std::weak_ptr<RendererObserver> weak_observer = observer_;
  relay.message = [weak_observer, relay_record = relay_](std::string_view text) {
    if (auto o = weak_observer.lock()) o->received(text);
    std::optional<seams::Link> outer;
    {
      // The link is copied under the lock and called after it is released; otherwise a callback
      // that calls connect would lock the same mutex again.
      std::lock_guard<std::mutex> lock(relay_record->mutex);
      outer = relay_record->outer;
    }
    if (outer && outer->message) outer->message(text);
  };
  relay.diag = [relay_record = relay_](std::string_view kind, std::string_view detail) {
    std::optional<seams::Link> outer;
    {
      std::lock_guard<std::mutex> lock(relay_record->mutex);
      outer = relay_record->outer;
    }
    if (outer && outer->diag) outer->diag(kind, detail);
  };
  inner_->connect(std::move(relay));
}

void ForwardingRenderer::connect(seams::Link link) {
  std::lock_guard<std::mutex> lock(relay_->mutex);
  relay_->outer = std::move(link);
}

void ForwardingRenderer::load() {
  observer_->calling(Operation::load, {});
  Called guard(*observer_, Operation::load);
  if (inner_) inner_->load();
}

void ForwardingRenderer::send(std::string text) {
  // The observer must see the text first, since the inner call below moves it away.
  observer_->calling(Operation::send, text);
  Called guard(*observer_, Operation::send);
  if (inner_) inner_->send(std::move(text));
}

void ForwardingRenderer::set_theme(std::string_view theme) {
  observer_->calling(Operation::set_theme, theme);
  Called guard(*observer_, Operation::set_theme);
  if (inner_) inner_->set_theme(theme);
}

void ForwardingRenderer::set_width(double width) {
  // The observer learns that the width was set, but not its value.
  observer_->calling(Operation::set_width, {});
  Called guard(*observer_, Operation::set_width);
  if (inner_) inner_->set_width(width);
}

void ForwardingRenderer::destroy() {
  observer_->calling(Operation::destroy, {});
  Called guard(*observer_, Operation::destroy);
  if (inner_) inner_->destroy();
}

zw::Bytes encode_helper_work(const HelperWork& work) {
  zw::Bytes out;
  out.reserve(kHelperWorkBytes);
  zw::ByteWriter w(out);
  // The fields take 1 + 4 * 8 + 2 * 4 = 41 bytes. decode_helper_work reads them in this same
  // order, so both must change together.
  w.u8(work.kind);
  w.i64(work.start);
  w.i64(work.end);
  w.i64(work.request_time);
  w.u64(work.value);
  w.u32(work.request_count);
  w.u32(work.frame_bytes);
  return out;
}

std::optional<HelperWork> decode_helper_work(std::span<const uint8_t> bytes) {
  if (bytes.size() != kHelperWorkBytes) return std::nullopt;
  zw::ByteReader r(bytes.data(), bytes.size());
  HelperWork w;
  r.u8(w.kind);
  r.i64(w.start);
  r.i64(w.end);
  r.i64(w.request_time);
  r.u64(w.value);
  r.u32(w.request_count);
  r.u32(w.frame_bytes);
  if (w.kind < 1 || w.kind > 6) return std::nullopt;
  if (w.start < 0 || w.end < w.start || w.request_time < 0) return std::nullopt;
  // end ≥ start ≥ 0, so the difference cannot overflow.
  const int64_t length = w.end - w.start;
  // With start 100 and end 150 the length is 50: a request_time of 50 passes, 51 is rejected.
  if (w.request_time > length || length > kLongestWorkMicros) return std::nullopt;
  return w;
}

}  // namespace zwidget_helper::forward
