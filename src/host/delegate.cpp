/*
 * Turns the engine's reports into work for the renderer on the host thread. Ops, listeners,
 * prevented keys and animations first pass the validator on the calling thread, and only its
 * result is posted. Posted work owns its texts, because the views handed to a callback may be gone
 * when it runs. Load and death post several pieces of work, whose order decides who hears first.
 */
#include "host/delegate.h"

#include "engine/engine.h"
#include "host/queries.h"

namespace zwidget_host {
namespace {

// Calls the validator with the busy flag set, whatever the call returns.
template <typename Call>
auto while_busy(ServedState& shared, Call call) {
  {
    // The mutex is held only to flip the flag, not during the call, so other threads can read the
    // flag while the validator works.
    std::lock_guard lock(shared.busy_mutex);
    shared.validator_busy = true;
  }
  auto result = call();
  {
    std::lock_guard lock(shared.busy_mutex);
    shared.validator_busy = false;
  }
  return result;
}

}  // namespace

void RuntimeDelegate::on_ops(Engine& engine, std::string_view ops) {
  auto shared = shared_.lock();
  if (!shared) return;
  // This reference keeps the validator alive through the call even if the ServedHost destructor
  // takes it out of the shared state meanwhile.
  auto validator = shared->validator_snapshot();
  if (!validator) return;
  std::string validated = while_busy(*shared, [&] { return validator->process_ops(ops); });
  // A batch the validator refuses stops the widget with the validator's own reason.
  std::string reason = validator->stopped();
  // Asked only after process_ops, since this very batch may be the one refused. On a refusal
  // nothing of the batch is posted.
  if (!reason.empty()) {
    engine.stop(reason);
    return;
  }
  // Read before the reference is dropped, so the count travels with its batch and the posted work
  // needs no validator.
  int32_t nodes = validator->node_count();
  validator.reset();
  on_host_thread(shared, [validated = std::move(validated), nodes](ServedState& s,
                                                                   HostThreadState& host) mutable {
    send_ops(s, host, std::move(validated), nodes);
  });
}

zwidget_engine::QueryAnswer RuntimeDelegate::on_query(Engine&, std::string_view query) {
  // The weak pointer goes on unlocked: the engine needs an answer even when the state is gone, so
  // there is no early return here.
  return run_query(shared_, query);
}

void RuntimeDelegate::on_listen(Engine&, std::string_view types) { checked(Check::listen, types); }

void RuntimeDelegate::on_prevent_default(Engine&, std::string_view keys) {
  checked(Check::prevent_default, keys);
}

void RuntimeDelegate::on_anim(Engine&, std::string_view animations) {
  checked(Check::anim, animations);
}

void RuntimeDelegate::checked(Check check, std::string_view text) {
  auto shared = shared_.lock();
  if (!shared) return;
  auto validator = shared->validator_snapshot();
  if (!validator) return;
  std::string result = while_busy(*shared, [&] {
    switch (check) {
      case Check::listen: return validator->validate_listen(text);
      case Check::prevent_default: return validator->validate_prevent_default(text);
      // Leaves the switch for the return below, which handles animations.
      case Check::anim: break;
    }
    return validator->validate_anim(text);
  });
  validator.reset();
  // An empty animation list is dropped here, while the results of the other two checks are posted
  // even when empty.
  if (check == Check::anim && result == "[]") return;
  on_host_thread(shared, [check, result = std::move(result)](ServedState& s, HostThreadState& host) {
    // Tested when the work runs, not when it is posted, because the host may overflow or die in
    // between.
    if (host.overflowed || s.dead.load()) return;
    switch (check) {
      case Check::listen: send_or_backlog(s, host, listen_message(result)); break;
      case Check::prevent_default: send_or_backlog(s, host, prevent_default_message(result)); break;
      case Check::anim: send_anim(s, host, result); break;
    }
  });
}

void RuntimeDelegate::on_request_frame(Engine&) {
  auto shared = shared_.lock();
  if (!shared) return;
  on_host_thread(shared, [](ServedState& s, HostThreadState& host) {
    if (host.overflowed || s.dead.load()) return;
    send_or_backlog(s, host, std::string(kRequestFrameMessage));
  });
}

void RuntimeDelegate::on_media_settled(Engine&, std::string_view seen) {
  auto shared = shared_.lock();
  if (!shared) return;
  // Behind the listeners' ops on the same thread, so the renderer has them first.
  on_host_thread(shared, [message = media_settled_message(seen)](ServedState& s, HostThreadState& host) {
    if (host.overflowed || s.dead.load()) return;
    send_or_backlog(s, host, message);
  });
}

void RuntimeDelegate::on_loaded(Engine&) {
  auto shared = shared_.lock();
  if (!shared) return;
  // 1. The application hears of the load first.
  on_host_thread(shared, [sink = sink_](ServedState&, HostThreadState&) { sink->remote_loaded(); });
  // 2. Then the validator.
  if (auto validator = shared->validator_snapshot()) validator->mark_loaded();
  // 3-4. Then the renderer, with the load time.
  double load_ms = shared->ms_since_start();
  // The load time was taken before this post, so time spent waiting in the host thread's queue is
  // not counted.
  on_host_thread(shared, [load_ms](ServedState& s, HostThreadState& host) {
    host_loaded(s, host, load_ms);
  });
}

// Does not return early when the shared state is gone: control_ is a separate weak pointer, and
// its dead flag must be set either way. mark_dead is posted last, behind the sink's report and the
// renderer's message.
void RuntimeDelegate::on_died(Engine&, std::string_view reason) {
  auto shared = shared_.lock();
  // 1. The application first, 2. then the renderer's frozen message.
  if (shared) {
    on_host_thread(shared, [sink = sink_, reason = std::string(reason)](ServedState&,
                                                                         HostThreadState&) {
      sink->remote_died(reason);
    });
    on_host_thread(shared, [reason = std::string(reason)](ServedState& s,
                                                          HostThreadState& host) mutable {
      host_died(s, host, std::move(reason));
    });
  }
  // 3. The runtime's gate closes to the engine.
  if (auto control = control_.lock()) {
    // The lock ends with this block, so the control mutex is not held during the last post.
    std::lock_guard lock(control->mutex);
    control->dead = true;
  }
  // 4. The engine and the validator go.
  if (shared) on_host_thread(shared, [](ServedState& s, HostThreadState&) { mark_dead(s); });
}

}  // namespace zwidget_host
