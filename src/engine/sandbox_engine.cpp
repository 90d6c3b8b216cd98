/*
 * Turns calls made on any thread into steps that run on one widget's script thread, where the
 * Engine lives. A call packs its arguments into a job, which goes straight to the thread's queue
 * or, while the calling thread has a gathering open for that engine, waits there until the
 * gathering ends. Answers come back the other way: a responder posts through the poster slot in
 * the shared state, which create fills and the destructor empties first. The shared state also
 * carries the adjusted configuration, the platform and the delegate, with separate mutexes for the
 * poster and the delegate.
 */
#include "engine/sandbox_engine.h"

#include <cmath>
#include <condition_variable>
#include <iterator>
#include <mutex>

#include "json/print.h"
#include "sdk_policy/reasons.h"
#include "sdk_policy/theme.h"
#include "sdk_policy/widget_data.h"

namespace zwidget_engine {
namespace {

// A one-shot reply channel: the sending end closes it when dropped unsent, so a job that is
// refused or dropped unrun never leaves its caller waiting.
struct ReplyChannel {
  std::mutex mutex;
  std::condition_variable cv;
  std::optional<std::string> value;
  bool done = false;

  void finish(std::optional<std::string> v) {
    {
      std::lock_guard lock(mutex);
      // The first result wins: a later finish changes nothing and wakes nobody.
      if (done) return;
      done = true;
      value = std::move(v);
    }
    // Notified after unlocking, so the woken waiter does not run straight into a held mutex. The
    // sender still owns a share of the channel here, so the condition variable outlives the call
    // even if the waiter has already returned.
    cv.notify_all();
  }
};

class ReplySender {
 public:
  explicit ReplySender(std::shared_ptr<ReplyChannel> channel) : channel_(std::move(channel)) {}
  ReplySender(ReplySender&&) noexcept = default;
  ReplySender& operator=(ReplySender&&) noexcept = default;
  ~ReplySender() {
    // A sender that was moved from or has sent holds null, so moving the job around does not close
    // the channel early.
    if (channel_) channel_->finish(std::nullopt);
  }
  // Call at most once, on a sender that still holds its channel: the pointer is used unchecked and
  // is null afterwards.
  void send(std::string text) {
    channel_->finish(std::move(text));
    channel_.reset();
  }

 private:
  std::shared_ptr<ReplyChannel> channel_;
};

}  // namespace

SandboxConfig adjusted_config(SandboxConfig config) {
  if (config.context.preview) {
    config.context.is_copy = false;
    config.context.can_query = false;
    config.context.background_query = false;
  }
  // Runs after the preview block, so a preview loses its wallet too. Outside a preview,
  // wallet=true with can_query=false becomes false.
  config.context.wallet = config.context.wallet && config.context.can_query;
  return config;
}

zw::Result<std::unique_ptr<SandboxEngine>, std::string> SandboxEngine::create(
    std::string html, SandboxConfig config, std::shared_ptr<const zw::SandboxResources> resources,
    std::shared_ptr<IntlProvider> intl, std::shared_ptr<zwidget::EnginePlatform> platform,
    EngineOptions options) {
  if (!options.context_factory && !zwidget_js::has_default_context_factory()) {
    return zw::Err(std::string(zwidget_js::kNoScriptEngine));
  }
  auto shared = std::make_shared<EngineShared>();
  shared->config = adjusted_config(std::move(config));
  shared->platform = std::move(platform);
  zwidget_js::ContextFactory factory = options.context_factory
                                           ? std::move(options.context_factory)
                                           : zwidget_js::default_context_factory();
  // Good for one call only: it moves the page, resources and factory out of its captures.
  auto make = [html = std::move(html), shared, resources = std::move(resources),
               intl = std::move(intl), factory = std::move(factory)](
                  const zwidget_js::ThreadRef& self) mutable
      -> std::unique_ptr<zwidget_js::ThreadState> {
    return std::make_unique<Engine>(std::move(html), shared, std::move(resources), std::move(intl),
                                    self, std::move(factory));
  };
  zwidget_js::MonotonicClock& clock =
      options.clock ? *options.clock : zwidget_js::SystemMonotonicClock::instance();
  auto thread = options.spawn ? options.spawn("widget.sandbox", std::move(make), clock)
                              : zwidget_js::JsThread::spawn("widget.sandbox", std::move(make), clock);
  if (!thread) return zw::Err(thread.error());
  {
    // The thread may already be running, so the slot is filled under the mutex that deliver reads
    // it with.
    std::lock_guard lock(shared->poster_mutex);
    shared->poster = (*thread)->ref();
  }
  return std::unique_ptr<SandboxEngine>(new SandboxEngine(shared, std::move(*thread)));
}

SandboxEngine::~SandboxEngine() {
  {
    // Declared before the lock, so the old reference is destroyed after the mutex is released.
    std::optional<zwidget_js::ThreadRef> poster;
    std::lock_guard lock(shared_->poster_mutex);
    poster.swap(shared_->poster);
  }
  // On the script thread itself nothing is joined and Engine code may still be on the stack, so
  // the delegate then stays in the shared state.
  const bool joins = !thread_->on_thread();
  release();
  // Once the script thread has ended nothing reports any more; releasing the delegate breaks
  // cycles through responders that a delegate keeps (responder -> shared state -> delegate).
  if (joins) {
    std::shared_ptr<EngineDelegate> delegate;
    std::unique_lock lock(shared_->delegate_mutex);
    delegate.swap(shared_->delegate);
    lock.unlock();
  }
}

namespace {
// The innermost gathering of the calling thread.
thread_local SandboxEngine::Gathering* gathering = nullptr;
}  // namespace

// Room for the steps of the calling thread's next gathering, kept from its last one.
thread_local std::vector<zwidget_js::Job> spare_room;

// Gatherings form a per-thread stack through outer_, so they must end on the thread that began
// them, in reverse order, and before their engine is destroyed.
SandboxEngine::Gathering::Gathering(SandboxEngine& engine)
    : engine_(engine), outer_(gathering), open_(!engine.thread_->queue()->closed()) {
  gathering = this;
  jobs_.swap(spare_room);
}

SandboxEngine::Gathering::~Gathering() {
  gathering = outer_;
  engine_.thread_->queue()->post_all(jobs_);
  // A burst's room is kept for the next gathering, up to a bound.
  constexpr size_t kKeptRoom = 16384;
  // Only larger room replaces the spare: with 64 slots spare, 1000 are kept and 32 are freed. Room
  // for 16385 is freed whatever the spare holds, so one burst does not pin its memory to the
  // thread.
  if (jobs_.capacity() <= kKeptRoom && jobs_.capacity() > spare_room.capacity()) {
    jobs_.swap(spare_room);
  }
}

// Walks outwards because the innermost gathering may belong to another engine: with A's open
// around B's, a step for A still lands in A's.
SandboxEngine::Gathering* SandboxEngine::gathering_of() {
  for (Gathering* g = gathering; g != nullptr; g = g->outer_) {
    if (&g->engine_ == this) return g;
  }
  return nullptr;
}

// True means the step was queued or kept, not that it ran; a kept step can still be discarded.
template <typename F>
bool SandboxEngine::post_step(F&& step) {
  // The step becomes the thread's job itself, made where it is kept: a small one is held
  // inline, with no allocation and no move.
  auto job = [step = std::forward<F>(step)](zwidget_js::ThreadState& state) mutable {
    // The cast holds because create builds an Engine as this thread's state.
    step(static_cast<Engine&>(state));
  };
  if (Gathering* g = gathering_of()) {
    // Kept for the gathering; a thread that has ended drops it then.
    if (!g->open_) return false;
    g->jobs_.emplace_back(std::move(job));
    return true;
  }
  return thread_->post(zwidget_js::Job(std::move(job)));
}

bool SandboxEngine::post(zwidget_js::UniqueFunction<void(Engine&)> job) {
  return post_step(std::move(job));
}

// Goes to the thread's timers directly, past any gathering. A refusal shows as a handle that is
// already cancelled.
bool SandboxEngine::schedule(double delay_seconds, zwidget_js::UniqueFunction<void(Engine&)> job) {
  auto handle = thread_->schedule(delay_seconds, [job = std::move(job)](
                                                     zwidget_js::ThreadState& state) mutable {
    job(static_cast<Engine&>(state));
  });
  return !handle->cancelled();
}

bool SandboxEngine::post_tick(std::string name, std::string payload) {
  return post_step([name = std::move(name), payload = std::move(payload)](Engine& e) {
    e.take_tick(name, payload);
  });
}

bool SandboxEngine::post_media_tick(std::string name, std::string payload) {
  return post_step([name = std::move(name), payload = std::move(payload)](Engine& e) {
    e.take_tick(name, payload);
    // In the same step as the tick, so no other step can come between the two.
    e.settle_media(payload);
  });
}

bool SandboxEngine::start() {
  return post_step([](Engine& e) { e.boot(); });
}

bool SandboxEngine::stop(std::string_view reason) {
  return post_step([reason = std::string(reason)](Engine& e) { e.stop(reason); });
}

bool SandboxEngine::terminate() {
  return post_step([](Engine& e) { e.die("terminated"); });
}

bool SandboxEngine::event(std::string_view event) {
  // A preview takes no events; true here means ignored, and is returned even once the thread has
  // ended.
  if (shared_->config.context.preview) return true;
  return post_tick("event", std::string(event));
}

bool SandboxEngine::event(zwidget_stream::FieldBytes event) {
  if (shared_->config.context.preview) return true;
  // The step owns the bytes, so the view stays valid for the whole call.
  return post_step([payload = std::move(event)](Engine& e) { e.take_tick("event", payload.view()); });
}

bool SandboxEngine::activation_event(std::string_view event, int32_t gesture) {
  if (shared_->config.context.preview) return true;
  // The gesture travels in the tick's name: 7 gives "activation:7".
  return post_tick("activation:" + std::to_string(gesture), std::string(event));
}

bool SandboxEngine::frame(double time_ms) {
  // Rounds down to a 0.1 ms grid: 16.68 becomes 166 steps, about 16.6.
  double t = std::floor(time_ms / 0.1) * 0.1;
  return post_tick("frame", zwidget_json::number(t));
}

bool SandboxEngine::resize(std::string_view json) { return post_tick("resize", std::string(json)); }

bool SandboxEngine::viewport(double width, double height, double dpr) {
  zwidget_json::Json v = zwidget_json::Json::object(3);
  v.set("innerWidth", width);
  v.set("innerHeight", height);
  v.set("dpr", dpr);
  return post_media_tick("viewport", v.dump());
}

bool SandboxEngine::theme(std::string_view theme, const StringMap& params) {
  zwidget_json::Json v = zwidget_json::Json::object(2);
  v.set("theme", theme);
  v.set("themeParams",
        zwidget_sdk_policy::theme_params_json(zwidget_sdk_policy::check_theme_params_map(params)));
  return post_media_tick("theme", v.dump());
}

bool SandboxEngine::set_data(const WidgetData& data) {
  // Checked on the calling thread: the step carries only the checked copy.
  auto checked = zwidget_sdk_policy::check_widget_data(data, shared_->config.context.is_copy);
  return post_step([checked = std::move(checked)](Engine& e) { e.set_data_step(checked); });
}

bool SandboxEngine::content_safe_area(const WidgetContentSafeArea& area) {
  // Captured by value, since the step can run after the caller's reference is gone.
  return post_step([area](Engine& e) { e.content_safe_area_step(area); });
}

bool SandboxEngine::safe_area(const WidgetSafeArea& area) {
  return post_step([area](Engine& e) { e.safe_area_step(area); });
}

bool SandboxEngine::set_visible(bool visible) {
  return post_step([visible](Engine& e) { e.set_visible_step(visible); });
}

bool SandboxEngine::press_began() {
  // Read on the calling thread, so time spent in a gathering or the queue does not shift the
  // press.
  double ms = shared_->platform->steady_seconds() * 1000;
  return post_step([ms](Engine& e) { e.press_began_step(ms); });
}

bool SandboxEngine::press_ended() {
  double ms = shared_->platform->steady_seconds() * 1000;
  return post_step([ms](Engine& e) { e.press_ended_step(ms); });
}

bool SandboxEngine::charge_validator(double ms) {
  // Written as a negation so that NaN is dropped along with zero and negative charges.
  if (!(ms > 0)) return true;
  return post_step([ms](Engine& e) { e.charge_validator_step(ms); });
}

// Must not be called on the script thread, which would wait for a job only it can run. Steps the
// caller has in an open gathering are not posted yet, so the answer does not reflect them.
std::string SandboxEngine::probe(std::string_view expression) {
  auto channel = std::make_shared<ReplyChannel>();
  // Posted at once, past any gathering: the wait below would otherwise wait for itself.
  bool posted = thread_->post([sender = ReplySender(channel), expr = std::string(expression)](
                                  zwidget_js::ThreadState& state) mutable {
    sender.send(static_cast<Engine&>(state).probe_step(expr));
  });
  if (!posted) return "ERROR no runtime";
  std::unique_lock lock(channel->mutex);
  // The predicate covers a reply that came before the wait as well as spurious wake-ups.
  channel->cv.wait(lock, [&] { return channel->done; });
  // No value means the sender was dropped unsent; an empty text that was sent is returned as it
  // is.
  return channel->value ? *channel->value : std::string("ERROR no runtime");
}

// Takes effect ahead of steps still in the queue, which run with the new delegate in place.
void SandboxEngine::set_delegate(std::shared_ptr<EngineDelegate> delegate) {
  std::shared_ptr<EngineDelegate> previous;
  {
    std::unique_lock lock(shared_->delegate_mutex);
    previous = std::move(shared_->delegate);
    shared_->delegate = std::move(delegate);
  }
  // The previous delegate is released outside the lock.
}

void SandboxEngine::release() { thread_->quit(); }

std::string SandboxEngine::debug_string() const {
  return "SandboxEngine { thread: JsThread { id: " +
         std::to_string(static_cast<unsigned long long>(thread_->id())) + " } }";
}

void WidgetRequestResponder::deliver(WidgetAnswer answer) {
  // Only the first answer passes, even when several threads race; it counts as used up even if the
  // engine is gone.
  if (answered_.exchange(true, std::memory_order_acq_rel)) return;
  // Held across the post, so the destructor cannot empty the slot halfway through.
  std::lock_guard lock(shared_->poster_mutex);
  if (!shared_->poster) return;
  shared_->poster->post([id = id_, wallet = wallet_call_, answer = std::move(answer)](
                            zwidget_js::ThreadState& state) mutable {
    static_cast<Engine&>(state).answer_step(id, wallet, std::move(answer));
  });
}

std::string_view answer_error_text(uint8_t code, bool wallet) {
  using zwidget_sdk_policy::kFailureCodes;
  // Zero and codes past the table's end give an empty text, so the lookup below stays in bounds.
  if (code == 0 || code >= std::size(kFailureCodes)) return "";
  const std::string_view text = kFailureCodes[code];
  // Only a wallet call tells a rejection or a bad request apart from a plain failure.
  if (!wallet && (text == "REJECTED" || text == "BAD_REQUEST")) return "FAILED";
  return text;
}

}  // namespace zwidget_engine
