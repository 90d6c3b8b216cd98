/*
 * Runs one runtime's engine behind a lock-guarded state that the server shares with its delegates.
 * Inputs pass through input(), which gathers them, defers them until start() has made an engine,
 * or calls the engine directly. In the other direction the delegate turns engine reports into sink
 * operations and files a responder in the state for each request it sends, which answer() or
 * close() later takes out. The mutex covers only the state's fields: engine calls, responders and
 * the release of dropped inputs come after the unlock.
 */
#include "server/plain/plain_server.h"

#include "sdk_policy/storage.h"

namespace zwidget_server::plain {

using zwidget_engine::SandboxEngine;
using zwidget_engine::WidgetRequestResponder;

std::array<double, 11> stats_fields(const EngineStats& s) {
  // Counters cast to double stay exact up to 2^53.
  return {s.cpu_ms,
          static_cast<double>(s.tasks),
          static_cast<double>(s.memory_bytes),
          static_cast<double>(s.ops),
          static_cast<double>(s.queries),
          s.total_query_ms,
          static_cast<double>(s.cache_hits),
          static_cast<double>(s.missed),
          static_cast<double>(s.deferrals),
          s.budget_used_ms,
          s.validator_ms};
}

// ---- ServerDelegate ------------------------------------------------------------------------

zwidget_engine::QueryAnswer ServerDelegate::on_query(zwidget_engine::Engine&, std::string_view query) {
  // The sink's reply comes back as the return value, so the engine has its answer when this call
  // returns.
  zwidget::QueryReply reply = sink_->remote_query(query);
  return {std::move(reply.text), std::move(reply.binary), 0};
}

void ServerDelegate::on_storage(zwidget_engine::Engine&, std::string_view area,
                                const zwidget_sdk_policy::StorageArea& entries) {
  // A commit carries just the area that was reported. Any name other than "local" is filed as the
  // session area.
  zwidget_sdk_policy::StorageCommit commit;
  if (area == "local") {
    commit.local = entries;
  } else {
    commit.session = entries;
  }
  sink_->remote_storage(commit.to_json().dump());
}

std::optional<uint64_t> ServerDelegate::register_request(
    const std::shared_ptr<WidgetRequestResponder>& responder) {
  // The largest value of int64_t, the type in which answer() takes an id, so every id given out
  // fits it. The counter is compared before it is raised: the first id is 1 and the last is
  // kLastId itself.
  constexpr uint64_t kLastId = (uint64_t{1} << 63) - 1;
  std::optional<uint64_t> id;
  {
    std::lock_guard lock(state_->mutex);
    // The closed test and the insertion share one hold of the lock. close() sets the flag and
    // takes the pending map under the same lock, so no responder can be added after that and left
    // unanswered.
    if (!state_->closed && state_->request_counter < kLastId) {
      id = ++state_->request_counter;
      state_->pending.emplace(*id, responder);
    }
  }
  // Answered after the unlock, so the responder's code does not run under the state's mutex.
  if (!id) responder->unsupported();
  return id;
}

void ServerDelegate::on_bridge_request(zwidget_engine::Engine&,
                                       const zwidget_sdk_policy::RequestCall& request,
                                       std::shared_ptr<WidgetRequestResponder> responder) {
  // The responder is registered before the request goes out, so even an immediate answer finds it.
  // Without an id nothing is sent, as the responder has already had its answer.
  if (auto id = register_request(responder)) sink_->remote_request(*id, request.data, request.wallet);
}

void ServerDelegate::on_bridge_wallet(zwidget_engine::Engine&, const zwidget_sdk_policy::WalletCall& call,
                                      std::shared_ptr<WidgetRequestResponder> responder) {
  if (auto id = register_request(responder)) sink_->remote_wallet(*id, coding::encode_wallet(call));
}

// ---- SandboxRemoteServer -------------------------------------------------------------------

SandboxRemoteServer::SandboxRemoteServer(std::shared_ptr<zwidget::SandboxRemoteSink> sink,
                                         std::shared_ptr<const zw::SandboxResources> resources,
                                         std::shared_ptr<zwidget::EnginePlatform> platform,
                                         zwidget_engine::EngineOptions options, Inputs inputs)
    : sink_(std::move(sink)),
      resources_(std::move(resources)),
      platform_(std::move(platform)),
      options_(std::move(options)),
      inputs_(inputs) {}

SandboxRemoteServer::~SandboxRemoteServer() {
  close();
  // Taking the engine out breaks the cycle engine -> delegate -> state -> engine; releasing the
  // last reference joins the script thread.
  std::shared_ptr<SandboxEngine> engine;
  {
    std::lock_guard lock(state_->mutex);
    engine = std::move(state_->engine);
  }
  // Released outside the lock: a script thread waiting for the mutex in register_request() could
  // never be joined by a thread that holds it.
  engine.reset();
}

std::shared_ptr<ServerDelegate> SandboxRemoteServer::delegate() {
  return std::make_shared<ServerDelegate>(sink_, state_);
}

void SandboxRemoteServer::start(std::string html, zwidget_engine::SandboxConfig config) {
  // Inputs read before the start come before it.
  flush_inputs();
  // Only the first start of an open runtime counts.
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed || state_->started) return;
    // Set before the engine is made, so it stays true when that fails; started() reports the
    // attempt, not a running engine.
    state_->started = true;
  }
  // Make the engine.
  auto intl = std::make_shared<RemoteIntl>(sink_);
  auto made = SandboxEngine::create(std::move(html), std::move(config), resources_, intl, platform_,
                                    options_);
  if (!made) {
    // It could not be made: the runtime closes; its inputs are dropped with it.
    std::vector<std::vector<DeferredCall>> dropped;
    {
      std::lock_guard lock(state_->mutex);
      state_->closed = true;
      // Moved to a local declared outside the block, so the inputs' captured arguments are
      // destroyed after the unlock.
      dropped = std::move(state_->deferred);
      state_->deferred.clear();
    }
    sink_->remote_died("the widget engine could not start: " + made.error());
    return;
  }
  // Install the delegate, store the engine, replay what came before it, start it.
  std::shared_ptr<SandboxEngine> engine(std::move(*made));
  // The delegate goes in before the replay and the start, so that reports caused by either have
  // somewhere to go.
  engine->set_delegate(delegate());
  std::vector<std::vector<DeferredCall>> deferred;
  std::shared_ptr<SandboxEngine> previous;
  {
    std::lock_guard lock(state_->mutex);
    previous = std::move(state_->engine);
    // Storing the engine and taking the deferred list happen in one hold of the lock. An input
    // thus either found no engine and is in the list taken here, or finds the engine; none is left
    // behind in a list that is not read again.
    state_->engine = engine;
    deferred = std::move(state_->deferred);
    state_->deferred.clear();
  }
  // Dropped outside the lock, because releasing an engine's last reference joins its script
  // thread.
  previous.reset();
  for (auto& batch : deferred) {
    for (auto& call : batch) call(*engine);
  }
  engine->start();
  // Set last, so the replay above ran on the engine directly. The raw pointer stays valid because
  // the state holds the engine until the destructor, and close() clears the pointer before that.
  if (inputs_ == Inputs::Batched) live_ = engine.get();
}

// Takes any callable, so that the path of a running batched engine can call it in place, without
// wrapping it in a DeferredCall or taking the lock.
template <typename F>
void SandboxRemoteServer::input(F&& call) {
  if (live_ != nullptr) {
    // A running engine of batched inputs takes the step into its gathering at once.
    if (!gathering_) gathering_.emplace(*live_);
    call(*live_);
    return;
  }
  input_call(DeferredCall(std::forward<F>(call)));
}

void SandboxRemoteServer::input_call(DeferredCall call) {
  // No look at the state is needed yet: whether the batch is run, deferred or dropped is decided
  // when it is flushed.
  if (inputs_ == Inputs::Batched) {
    batch_.push_back(std::move(call));
    return;
  }
  std::shared_ptr<SandboxEngine> engine;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return;  // `call` is dropped after the unlock
    if (!state_->engine) {
      // A single input is kept as a batch of one, so start() replays both modes with the same
      // loop.
      std::vector<DeferredCall> one;
      one.push_back(std::move(call));
      state_->deferred.push_back(std::move(one));
      return;
    }
    // The copied reference keeps the engine alive while the call runs without the lock.
    engine = state_->engine;
  }
  call(*engine);
}

void SandboxRemoteServer::flush_inputs() {
  // The running engine's steps go to its script thread together.
  gathering_.reset();
  // While live_ is set, batch_ stays empty and the flush ends here. It fills before a start, or
  // after a close, when the next flush drops it.
  if (batch_.empty()) return;
  std::shared_ptr<SandboxEngine> engine;
  {
    std::unique_lock lock(state_->mutex);
    if (state_->closed) {
      // Unlocked first, so the captured arguments are not destroyed under the mutex.
      lock.unlock();
      batch_.clear();  // dropped
      return;
    }
    if (!state_->engine) {
      // The whole batch joins the deferred list; the next one starts at the same capacity.
      const size_t capacity = batch_.size();
      state_->deferred.push_back(std::move(batch_));
      lock.unlock();
      // Replaces the moved-from vector. Its allocation comes after the unlock: a batch of 12
      // leaves room for 12 in the next one.
      batch_ = std::vector<DeferredCall>();
      batch_.reserve(capacity);
      return;
    }
    engine = state_->engine;
  }
  {
    // The gathering lasts for this block, so the steps of the whole batch are handed over together
    // at its end, before the batch is cleared.
    SandboxEngine::Gathering steps(*engine);
    for (auto& call : batch_) call(*engine);
  }
  batch_.clear();
}

// The text is copied into the closure, since the input may run long after the caller's view has
// ended.
void SandboxRemoteServer::event(std::string_view event) {
  input([e = std::string(event)](SandboxEngine& engine) { engine.event(e); });
}

// The closure is mutable so that it can give its bytes away, which works because an input is
// called at most once.
void SandboxRemoteServer::event(zwidget_stream::FieldBytes event) {
  // The bytes go on to the engine as they are: a large payload is never copied after its read.
  input([e = std::move(event)](SandboxEngine& engine) mutable { engine.event(std::move(e)); });
}

void SandboxRemoteServer::activation_event(std::string_view event, int32_t gesture) {
  input([e = std::string(event), gesture](SandboxEngine& engine) {
    engine.activation_event(e, gesture);
  });
}

void SandboxRemoteServer::frame(double time) {
  input([time](SandboxEngine& engine) { engine.frame(time); });
}

void SandboxRemoteServer::viewport(double width, double height, double dpr) {
  input([=](SandboxEngine& engine) { engine.viewport(width, height, dpr); });
}

void SandboxRemoteServer::resize(std::string_view json) {
  input([j = std::string(json)](SandboxEngine& engine) { engine.resize(j); });
}

void SandboxRemoteServer::theme(std::string_view theme, zwidget_engine::StringMap params) {
  input([t = std::string(theme), p = std::move(params)](SandboxEngine& engine) {
    engine.theme(t, p);
  });
}

void SandboxRemoteServer::content_safe_area(const zwidget_engine::WidgetContentSafeArea& area) {
  input([area](SandboxEngine& engine) { engine.content_safe_area(area); });
}

void SandboxRemoteServer::set_data(zwidget_engine::WidgetData data) {
  input([d = std::move(data)](SandboxEngine& engine) { engine.set_data(d); });
}

void SandboxRemoteServer::set_visible(bool visible) {
  input([visible](SandboxEngine& engine) { engine.set_visible(visible); });
}

void SandboxRemoteServer::press_began() {
  input([](SandboxEngine& engine) { engine.press_began(); });
}

void SandboxRemoteServer::press_ended() {
  input([](SandboxEngine& engine) { engine.press_ended(); });
}

void SandboxRemoteServer::charge_validator(double ms) {
  input([ms](SandboxEngine& engine) { engine.charge_validator(ms); });
}

// An input like the others: it keeps its place in the order and is deferred before the start,
// whereas close() acts at once and drops what is gathered.
void SandboxRemoteServer::stop(std::string_view reason) {
  input([r = std::string(reason)](SandboxEngine& engine) { engine.stop(r); });
}

void SandboxRemoteServer::safe_area(const zwidget_engine::WidgetSafeArea& area) {
  input([area](SandboxEngine& engine) { engine.safe_area(area); });
}

void SandboxRemoteServer::answer(int64_t id, coding::SandboxRemoteOutcome outcome) {
  // Take the waiting request; an unknown or non-positive id is ignored.
  std::shared_ptr<WidgetRequestResponder> responder;
  {
    std::lock_guard lock(state_->mutex);
    auto it = state_->pending.find(static_cast<uint64_t>(id));
    if (id <= 0 || it == state_->pending.end()) return;
    // Taken out of the map before it is answered, so a second answer with the same id finds
    // nothing.
    responder = std::move(it->second);
    state_->pending.erase(it);
  }
  // Answer it outside the lock.
  switch (outcome.kind) {
    case coding::SandboxRemoteOutcome::Kind::Answer:
      responder->respond(std::move(outcome.answer), 0);
      break;
    case coding::SandboxRemoteOutcome::Kind::Failure:
      responder->respond(std::nullopt, outcome.failure);
      break;
    case coding::SandboxRemoteOutcome::Kind::Unsupported:
      responder->unsupported();
      break;
  }
}

std::string SandboxRemoteServer::probe(std::string_view expression) {
  std::shared_ptr<SandboxEngine> engine;
  {
    std::lock_guard lock(state_->mutex);
    // The closed test is needed beside the engine test, because close() leaves the terminated
    // engine in the state.
    if (state_->closed || !state_->engine) return "ERROR no runtime";
    engine = state_->engine;
  }
  return engine->probe(expression);
}

void SandboxRemoteServer::close() {
  // Steps gathered for the running engine and not yet handed over are dropped with the rest
  // (the session flushes before any other frame, so there are none when the close comes from
  // the drop on another thread).
  if (gathering_) {
    // Ending a gathering hands its steps over, as flush_inputs() relies on, so they must be
    // discarded before the reset.
    gathering_->discard();
    gathering_.reset();
  }
  // Later batched inputs now go to batch_, and the next flush drops them.
  live_ = nullptr;
  // Close once: take the deferred inputs, the waiting requests and the engine.
  std::vector<std::vector<DeferredCall>> dropped;
  std::map<uint64_t, std::shared_ptr<WidgetRequestResponder>> pending;
  std::shared_ptr<SandboxEngine> engine;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return;
    state_->closed = true;
    dropped = std::move(state_->deferred);
    state_->deferred.clear();
    pending = std::move(state_->pending);
    state_->pending.clear();
    // Copied, not moved: the destructor takes the engine out and releases it.
    engine = state_->engine;
  }
  dropped.clear();
  // No widget promise stays pending.
  for (auto& [id, responder] : pending) responder->unsupported();
  // Stop the engine.
  if (engine) engine->terminate();
}

bool SandboxRemoteServer::started() {
  std::lock_guard lock(state_->mutex);
  return state_->started;
}

bool SandboxRemoteServer::closed() {
  std::lock_guard lock(state_->mutex);
  return state_->closed;
}

std::string SandboxRemoteServer::debug_string() {
  std::lock_guard lock(state_->mutex);
  return std::string("SandboxRemoteServer { started: ") + (state_->started ? "true" : "false") +
         ", closed: " + (state_->closed ? "true" : "false") + " }";
}

}  // namespace zwidget_server::plain
