/*
 * Joins an engine, a validator, a renderer and a host thread into one ServedHost and routes the
 * session's calls to it. start() has build_host() make the host, stores it in control_, runs the
 * calls queued meanwhile, then posts the opening of the renderer. Until the host is stored gated()
 * queues calls; afterwards it hands them the host, and they post a job to the host thread or call
 * the engine directly. close() sets the closed flag that gated(), probe() and start() check under
 * the control mutex, and the destructor calls it before it releases the host.
 */
#include "host/hosted.h"

#include <future>

#include "engine/engine.h"
#include "host/delegate.h"
#include "host/queries.h"
#include "sdk_policy/theme.h"

namespace zwidget_host {
namespace {

using zwidget_engine::SandboxConfig;
using zwidget_engine::SandboxHostedStart;
using zwidget_engine::WidgetTheme;

// Anything but the exact text "dark" gives "light", so "Dark" and an empty scheme are light too.
std::string theme_name_of(std::string_view scheme) { return scheme == "dark" ? "dark" : "light"; }

// The theme as the host keeps it: "dark" or "light", parameters checked by the SDK policy.
void normalise(WidgetTheme& theme) {
  theme.color_scheme = theme_name_of(theme.color_scheme);
  theme.params = zwidget_sdk_policy::check_theme_params_map(theme.params);
}

// The theme step, on the host thread.
void apply_theme(ServedState& shared, HostThreadState& host, const WidgetTheme& theme) {
  // A stopped widget does not even record the theme. A dead one records it below but passes it on
  // to nobody.
  if (shared.stopped.load()) return;
  // Stored before theme_message(), which builds its message from the host state.
  host.theme_name = theme.color_scheme;
  host.theme = theme;
  if (shared.dead.load()) return;
  if (host.renderer) host.renderer->set_theme(host.theme_name);
  if (host.opened) send_unbounded(shared, host, theme_message(host));
  // Before the opening the validator still learns the theme, but its batch is not sent. With no
  // validator the batch stays "[]".
  if (!host.overflowed) {
    std::string batch = "[]";
    if (auto validator = shared.validator_snapshot()) batch = validator->set_theme(host.theme_name);
    if (host.opened) {
      send_unbounded(shared, host, ops_message(batch));
      // The renderer gets an empty batch as well; the observer hears only of batches with
      // operations in them.
      auto* observer = shared.ops_observer.get();
      if (batch != "[]" && observer && *observer) (*observer)(batch);
    }
  }
  if (auto* engine = shared.engine_ptr()) engine->theme(host.theme_name, host.theme.params);
}

// The opening step, on the host thread, once.
void open_renderer(ServedState& shared, HostThreadState& host) {
  if (host.opened || shared.stopped.load()) return;
  // Set before the sends, so a second opening step returns at the check above and the messages go
  // out once.
  host.opened = true;
  send_unbounded(shared, host, theme_message(host));
  send_unbounded(shared, host, surface_message(host));
  send_unbounded(shared, host, safe_area_message(host.content_safe_area));
  send_unbounded(shared, host, device_safe_area_message(host.safe_area));
  send_unbounded(shared, host, policy_message(host.policy));
  // The loading starts after the five state messages have been handed over, so their order before
  // it must stay.
  if (host.renderer) host.renderer->load();
  // A renderer that halted before the opening does not wait for it.
  if (host.renderer_halted && !host.ready) start_engine_once(shared, host);
}

}  // namespace

// The shared pointers are copied rather than moved, because server_ and hosted_platform_ are built
// from the same arguments.
SandboxHostedRuntime::SandboxHostedRuntime(std::shared_ptr<zwidget::SandboxRemoteSink> sink,
                                           std::shared_ptr<const zw::SandboxResources> resources,
                                           RendererFactory factory,
                                           std::shared_ptr<zwidget::EnginePlatform> platform,
                                           HostedOptions options)
    : sink_(sink),
      resources_(resources),
      platform_(platform),
      server_(sink, resources, platform),
      hosted_platform_(std::make_shared<HostedPlatform>(sink, platform)),
      factory_(std::move(factory)),
      options_(std::move(options)) {}

// The host is moved out under the mutex but released after it, since the drop can wait for the
// host thread and a job there may need the control record. Detaching comes first, so no wake
// callback is running when the teardown begins. If a caller of host() or a running probe() still
// holds a reference, the teardown happens when that one goes.
SandboxHostedRuntime::~SandboxHostedRuntime() {
  // 1. Close, 2. take the host out, 3. let no wake callback outlive the runtime, 4. tear down.
  close();
  std::shared_ptr<ServedHost> host;
  {
    std::lock_guard lock(control_->mutex);
    host = std::move(control_->host);
  }
  hosted_platform_->detach_host_thread();
  host.reset();
}

// Closed drops every call, and dead drops those that are not platform calls. With no host yet the
// call joins the queue that start() empties: set_data() during a build is kept and reaches the
// engine once the host is stored. The action runs outside the mutex, and the local reference keeps
// the host alive if the destructor empties control_->host meanwhile.
void SandboxHostedRuntime::gated(bool platform_call, HostedControl::Deferred action) {
  std::shared_ptr<ServedHost> host;
  {
    std::lock_guard lock(control_->mutex);
    if (control_->closed || (!platform_call && control_->dead)) return;
    if (!control_->host) {
      control_->deferred.push_back(std::move(action));
      return;
    }
    host = control_->host;
  }
  action(host);
}

// The theme is normalised before the gate, so a queued theme is already checked when it runs.
void SandboxHostedRuntime::theme(WidgetTheme theme) {
  normalise(theme);
  gated(false, [theme = std::move(theme)](const std::shared_ptr<ServedHost>& host) {
    on_host_thread(host->state(), [theme](ServedState& s, HostThreadState& h) {
      apply_theme(s, h, theme);
    });
  });
}

// The area is captured by value in both closures, because the queue and the host thread may use it
// after the caller's reference has ended.
void SandboxHostedRuntime::content_safe_area(const zwidget_engine::WidgetContentSafeArea& area) {
  gated(false, [area](const std::shared_ptr<ServedHost>& host) {
    on_host_thread(host->state(), [area](ServedState& s, HostThreadState& h) {
      apply_content_safe_area(s, h, area);
    });
  });
}

void SandboxHostedRuntime::safe_area(const zwidget_engine::WidgetSafeArea& area) {
  gated(false, [area](const std::shared_ptr<ServedHost>& host) {
    on_host_thread(host->state(), [area](ServedState& s, HostThreadState& h) {
      apply_device_safe_area(s, h, area);
    });
  });
}

// A height queued during the start is posted after the one build_host() posts from the hosted
// start, so the later value wins.
void SandboxHostedRuntime::viewport_height(double height) {
  gated(false, [height](const std::shared_ptr<ServedHost>& host) {
    on_host_thread(host->state(), [height](ServedState& s, HostThreadState& h) {
      apply_viewport_height(s, h, height);
    });
  });
}

// Goes to the engine on the calling thread, not through the host thread. If engine_ptr() gives
// null the data is dropped without a report.
void SandboxHostedRuntime::set_data(zwidget_engine::WidgetData data) {
  gated(false, [data = std::move(data)](const std::shared_ptr<ServedHost>& host) {
    if (auto* engine = host->state()->engine_ptr()) engine->set_data(data);
  });
}

void SandboxHostedRuntime::set_visible(bool visible) {
  gated(false, [visible](const std::shared_ptr<ServedHost>& host) {
    if (auto* engine = host->state()->engine_ptr()) engine->set_visible(visible);
  });
}

// The reason is copied into a string, as a queued call outlives the caller's view. Only the engine
// is told; the runtime stays open and close() is still needed.
void SandboxHostedRuntime::stop(std::string_view reason) {
  gated(false, [reason = std::string(reason)](const std::shared_ptr<ServedHost>& host) {
    if (auto* engine = host->state()->engine_ptr()) engine->stop(reason);
  });
}

// Passing true lets messages through after the engine has died. The job captures the platform
// pointer rather than `this`, so it does not depend on the runtime still existing when the host
// thread gets to it.
void SandboxHostedRuntime::platform(std::string_view message) {
  gated(true, [message = std::string(message), platform = hosted_platform_](
                  const std::shared_ptr<ServedHost>& host) {
    on_host_thread(host->state(), [message, platform](ServedState&, HostThreadState&) {
      platform->deliver(message);
    });
  });
}

// Skips the gate, because server_ exists from construction and needs no host.
void SandboxHostedRuntime::answer(int64_t id, zwidget_server::coding::SandboxRemoteOutcome outcome) {
  server_.answer(id, std::move(outcome));
}

// Unlike the gated calls a probe is never queued: without a usable host it answers with an error
// text at once. The flushes bracket the probe so that it is ordered against the work of the host
// thread. The caller waits for that thread and so must not be on it.
std::string SandboxHostedRuntime::probe(std::string_view expression) {
  std::shared_ptr<ServedHost> host;
  {
    std::lock_guard lock(control_->mutex);
    if (control_->closed || control_->dead || !control_->host) return "ERROR no runtime";
    host = control_->host;
  }
  host->thread().flush();
  auto* engine = host->state()->engine_ptr();
  if (engine == nullptr) return "ERROR no runtime";
  std::string answer = engine->probe(expression);
  host->thread().flush();
  return answer;
}

// Calls after the first return early, which lets the destructor call this unconditionally. During
// a build control_->host is still null, so no engine is terminated here; start() then finds the
// closed flag and leaves the renderer unopened. The host itself stays in control_ until the
// destructor.
void SandboxHostedRuntime::close() {
  std::vector<HostedControl::Deferred> dropped;
  std::shared_ptr<ServedHost> host;
  {
    std::lock_guard lock(control_->mutex);
    if (control_->closed) return;
    control_->closed = true;
    dropped = std::move(control_->deferred);
    // A moved-from vector has unspecified contents, so it is emptied explicitly. The closures
    // themselves are destroyed after the lock, with whatever they captured.
    control_->deferred.clear();
    host = control_->host;
  }
  dropped.clear();
  hosted_platform_->close();
  server_.close();
  if (host) {
    if (auto* engine = host->state()->engine_ptr()) engine->terminate();
  }
}

void SandboxHostedRuntime::start(std::string html, SandboxConfig config, SandboxHostedStart hosted_start) {
  // 1. Only the first start of an open runtime counts.
  {
    std::lock_guard lock(control_->mutex);
    if (control_->started || control_->closed) return;
    // Stays true when the build fails, so a failed runtime cannot be started again.
    control_->started = true;
  }
  // 2. Build the host.
  auto built = build_host(std::move(html), std::move(config), std::move(hosted_start));
  if (!built) {
    // 4. A failed start closes the runtime and tells the application why.
    std::vector<HostedControl::Deferred> dropped;
    {
      std::lock_guard lock(control_->mutex);
      control_->closed = true;
      dropped = std::move(control_->deferred);
      control_->deferred.clear();
    }
    dropped.clear();
    hosted_platform_->close();
    server_.close();
    // The text is the prefix plus the cause, for example "the widget could not be built in the
    // engine process: WidgetHost: the renderer factory returned nothing".
    sink_->remote_died(std::string(kBuildFailure) + built.error());
    return;
  }
  // 3. Store the host, then run the calls that came meanwhile and open the renderer.
  std::shared_ptr<ServedHost> host = std::move(*built);
  std::vector<HostedControl::Deferred> deferred;
  bool closed;
  {
    std::lock_guard lock(control_->mutex);
    // Storing the host and taking the queue under one lock leaves no gap: a call either was queued
    // and runs in the loop below, or finds the host and runs directly.
    control_->host = host;
    deferred = std::move(control_->deferred);
    control_->deferred.clear();
    closed = control_->closed;
  }
  if (closed) return;  // the calls are dropped unrun; the host stays until the drop
  for (auto& call : deferred) call(host);
  deferred.clear();
  // Posted after the queued calls. A "dark" theme queued during the build is stored while `opened`
  // is still false, so nothing is sent for it, and the opening then sends "dark" once.
  on_host_thread(host->state(), [](ServedState& s, HostThreadState& h) { open_renderer(s, h); });
}

// Nothing reaches control_ until start() stores the result, so a failing step only has the locals
// here to release.
zw::Result<std::shared_ptr<ServedHost>, std::string> SandboxHostedRuntime::build_host(
    std::string html, SandboxConfig config, SandboxHostedStart hosted_start) {
  // 1-3. The renderer maker's inputs, the sink's forwarders and the plain delegate.
  auto sink = sink_;
  auto intl = std::make_shared<zwidget_server::plain::RemoteIntl>(sink);
  std::shared_ptr<zwidget_engine::EngineDelegate> plain = server_.delegate();
  // 4-6. The copies, with the theme normalised.
  std::string theme = theme_name_of(hosted_start.theme.color_scheme);
  normalise(hosted_start.theme);
  // 7. The host thread, which builds its state from the copies.
  zwidget_js::MonotonicClock& host_clock =
      options_.host_clock ? *options_.host_clock : zwidget_js::SystemMonotonicClock::instance();
  // The arguments are copied, since hosted_start and config are read again further down.
  auto thread = start_host_thread(hosted_start, theme, config, host_clock);
  if (!thread) return zw::Err(thread.error());
  // 8. The shared state.
  auto served = std::make_shared<ServedState>(platform_, (*thread)->ref());
  // Overwritten once the engine exists, so the time taken to make the validator, the renderer and
  // the engine does not count.
  served->started_at = platform_->steady_seconds();
  // The observers capture the sink and not `this`, so they do not depend on the runtime's
  // lifetime.
  served->diag_observer = [sink](std::string_view kind, std::string_view detail) {
    sink->remote_diag(kind, detail);
  };
  served->ready_observer = [sink] { sink->remote_renderer_ready(); };
  served->rendered_observer = [sink] { sink->remote_rendered(); };
  served->node_observer = [sink](int32_t count) {
    // The count is widened with its sign: 12 stays 12, while -1 arrives as 18446744073709551615.
    sink->remote_nodes(static_cast<uint64_t>(static_cast<int64_t>(count)));
  };
  // The shared state will own the validator and the engine, whose callbacks need the state. A
  // strong reference in them would be a cycle that never frees it.
  std::weak_ptr<ServedState> weak = served;
  // 9. The validator, whose reports reach the diagnostics on the host thread.
  auto report = std::make_shared<zwidget_engine::ValidatorDiag>(
      [weak](std::string_view kind, std::string_view detail) {
        auto shared = weak.lock();
        if (!shared) return;
        bool busy;
        {
          std::lock_guard lock(shared->busy_mutex);
          // Read when the report is made, because the flag may have changed by the time the host
          // thread runs the job.
          busy = shared->validator_busy;
        }
        on_host_thread(shared, [kind = std::string(kind), detail = std::string(detail), busy](
                                   ServedState& s, HostThreadState& host) {
          if (busy) {
            report_diag(s, host, kind, detail);
          } else {
            record_diag(s, kind, detail);
          }
        });
      });
  auto made_validator = TrustedValidator::create(theme, resources_, report, platform_);
  if (!made_validator) return zw::Err(made_validator.error());
  std::shared_ptr<TrustedValidator> validator = std::move(*made_validator);
  // 10. The renderer.
  std::unique_ptr<renderer::Renderer> made_renderer;
  // An error from the factory ends the build here. An empty factory or a null renderer is noticed
  // only after the engine is made, so an engine error is reported before it.
  if (factory_) {
    auto r = factory_(resources_, theme, hosted_platform_, config.inner_width);
    if (!r) return zw::Err(r.error());
    made_renderer = std::move(*r);
  }
  // 11-12. The engine, and the start time again.
  bool compat = config.policy == "compat";
  auto made_engine = SandboxEngine::create(html, config, resources_, intl, platform_, options_.engine);
  if (!made_engine) return zw::Err(made_engine.error());
  std::unique_ptr<SandboxEngine> engine = std::move(*made_engine);
  served->started_at = platform_->steady_seconds();
  // 13. No renderer, no widget.
  if (!made_renderer) return zw::Err(std::string(kNoRenderer));
  // 14-15. The validator's policy and its CPU time charged to the widget.
  if (!compat) validator->set_policy("strict");
  // Needs the null check because the sink is set before the engine is in the shared state.
  validator->set_cpu_sink([weak](double ms) {
    if (auto shared = weak.lock()) {
      if (auto* e = shared->engine_ptr()) e->charge_validator(ms);
    }
  });
  // 16-17. The delegate, then the engine and the validator in the shared state.
  engine->set_delegate(std::make_shared<RuntimeDelegate>(weak, control_, plain, sink));
  served->engine.set(std::move(engine));
  {
    std::unique_lock lock(served->validator_mutex);
    served->validator = std::move(validator);
  }
  // 18. The renderer goes to the host thread and gets its link.
  std::shared_ptr<renderer::Renderer> renderer = std::move(made_renderer);
  (*thread)->post([renderer](zwidget_js::ThreadState& state) {
    // The cast holds because start_host_thread() builds this thread's state as a HostThreadState.
    // The field is written in a job because the state belongs to that thread.
    static_cast<HostThreadState&>(state).renderer = renderer;
  });
  renderer->connect(weak);
  // 19-20. The stop label and the validated operations' observer.
  {
    std::lock_guard lock(served->stop_text_mutex);
    served->stop_text = hosted_start.stopped_label;
  }
  // When not asked for, the observer stays empty, which is why apply_theme() tests it before the
  // call.
  if (hosted_start.validated_ops) {
    served->ops_observer.set([sink](std::string_view ops) { sink->remote_validated_ops(ops); });
  }
  // 21. The hosted start's viewport height.
  on_host_thread(served, [height = hosted_start.viewport_height](ServedState& s, HostThreadState& h) {
    apply_viewport_height(s, h, height);
  });
  // 22. Queries leave out the time the host thread waits on the application.
  served->query_clock.set([platform = hosted_platform_] { return platform->wait_clock(); });
  // 23. The hosted platform learns the host thread and how to wake a waiting query.
  std::promise<pthread_t> id;
  // The future must be taken before the promise moves into the job. Waiting for the reply below
  // blocks until the host thread has run that job.
  std::future<pthread_t> replied = id.get_future();
  (*thread)->post([id = std::move(id)](zwidget_js::ThreadState&) mutable { id.set_value(pthread_self()); });
  hosted_platform_->attach_host_thread(replied.get(), [weak] {
    auto shared = weak.lock();
    if (!shared) return;
    { std::lock_guard lock(shared->query_mutex); }
    // The empty lock just above closes a gap: a query that has checked its budget but is not yet
    // asleep holds query_mutex, so this notification cannot fall between its check and its wait.
    shared->answered.notify_one();
  });
  // 24. The served host.
  return std::make_shared<ServedHost>(std::move(served), std::move(*thread), std::move(renderer));
}

// Null until the start has stored a host. A caller may end up with the last reference, so it must
// not be released on the host thread.
std::shared_ptr<ServedHost> SandboxHostedRuntime::host() {
  std::lock_guard lock(control_->mutex);
  return control_->host;
}

// A failed start reads "started: true, closed: true".
std::string SandboxHostedRuntime::debug_string() {
  std::lock_guard lock(control_->mutex);
  return std::string("SandboxHostedRuntime { started: ") + (control_->started ? "true" : "false") +
         ", closed: " + (control_->closed ? "true" : "false") + " }";
}

// The factory, platform and options are copied for each runtime, as the maker can be called many
// times. options.host_clock is a bare pointer, so that clock must outlive the runtimes.
zwidget::HostedRuntimeMaker hosted_runtimes(std::shared_ptr<zwidget::EnginePlatform> platform,
                                            RendererFactory factory, HostedOptions options) {
  return [platform, factory, options](std::shared_ptr<zwidget_server::EngineSink> sink,
                                      std::shared_ptr<const zw::SandboxResources> resources) {
    return std::shared_ptr<zwidget::HostedRuntime>(std::make_shared<SandboxHostedRuntime>(
        std::move(sink), std::move(resources), factory, platform, options));
  };
}

std::string serve_hosting(std::shared_ptr<zwidget::SandboxRemoteStream> stream, std::string build,
                          zwidget_server::Lockdown lockdown,
                          std::shared_ptr<zwidget::EnginePlatform> platform, RendererFactory factory) {
  // The platform is copied into the maker before it is moved on below, so the session and its
  // runtimes share one platform.
  auto maker = hosted_runtimes(platform, std::move(factory));
  return zwidget_server::serve_hosting(std::move(stream), std::move(build), std::move(lockdown),
                                       std::move(platform), std::move(maker));
}

}  // namespace zwidget_host
