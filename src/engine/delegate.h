#pragma once
// What a widget engine reports, and the answer path of its requests and wallet calls.
//
// EngineDelegate: every report of one engine, called on the engine's script thread with no lock
// held and with the engine itself first. A delegate may replace itself, post to the engine,
// release it, or end the widget at once with Engine::stop from inside any report. Without a
// delegate reports are dropped (a layout query and a widget request have fallbacks).
//
// WidgetRequestResponder: handed to the delegate with each widget request or wallet call and
// usable from any thread; the first answer delivered counts, later ones are dropped, and an
// answer after the engine's handle was dropped is discarded.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "sdk_policy/bridge_call.h"
#include "sdk_policy/storage.h"
#include "sdk_policy/wallet.h"

namespace zwidget_engine {

class Engine;
struct EngineShared;

// The statistics record of on_stats. Counters start at 0 and only grow.
struct EngineStats {
  double cpu_ms = 0;          // script CPU of all tasks, host time excluded
  int32_t tasks = 0;          // tasks run
  uint64_t memory_bytes = 0;  // the context's memory in use when the report left
  int32_t ops = 0;            // DOM operations reported
  int32_t queries = 0;        // layout queries made
  double total_query_ms = 0;  // milliseconds charged for layout queries
  int32_t cache_hits = 0;     // as the bundle last reported them
  int32_t missed = 0;
  int32_t deferrals = 0;      // ticks deferred by the CPU quota
  double budget_used_ms = 0;  // the CPU budget's use after the last task
  double validator_ms = 0;    // validator milliseconds charged to the widget
};

// The host's answer to a widget request or wallet call: unsupported, or an optional result with
// a code (0: a result; 1 to 6: the errors TIMEOUT, RATE_LIMITED, FAILED, FAILED or REJECTED,
// FAILED or BAD_REQUEST, NOT_ALLOWED).
struct WidgetAnswer {
  bool unsupported = false;
  std::optional<std::string> result;
  uint8_t code = 0;
};

// The error text of an answer code for a request or a wallet call; empty for 0 and codes past 6.
std::string_view answer_error_text(uint8_t code, bool wallet);

class WidgetRequestResponder {
 public:
  WidgetRequestResponder(std::shared_ptr<EngineShared> shared, int64_t id, bool wallet_call)
      : shared_(std::move(shared)), id_(id), wallet_call_(wallet_call) {}

  void respond(std::optional<std::string> result, uint8_t code) {
    deliver(WidgetAnswer{false, std::move(result), code});
  }
  void unsupported() { deliver(WidgetAnswer{true, std::nullopt, 0}); }
  // Posts the answer step to the engine's script thread once.
  void deliver(WidgetAnswer answer);

  int64_t id() const { return id_; }
  bool wallet_call() const { return wallet_call_; }

 private:
  std::shared_ptr<EngineShared> shared_;
  int64_t id_;
  bool wallet_call_;
  std::atomic<bool> answered_{false};
};

// The delegate's answer to a layout query: the text for the script, optional bytes that
// __hostBinary hands out next, and seconds of the round trip not to be charged to the widget.
struct QueryAnswer {
  std::string text;
  std::optional<std::string> binary;
  double exempt_seconds = 0;
};

class EngineDelegate {
 public:
  virtual ~EngineDelegate() = default;

  virtual void on_ops(Engine&, std::string_view) {}
  virtual QueryAnswer on_query(Engine&, std::string_view) { return {}; }
  virtual void on_listen(Engine&, std::string_view) {}
  virtual void on_prevent_default(Engine&, std::string_view) {}
  virtual void on_request_frame(Engine&) {}
  // A viewport or theme tick has run (its ops went out before this call); `seen` is the tick's
  // JSON payload: the viewport ({"innerWidth",...}) or the theme ({"theme",...}) it gave.
  virtual void on_media_settled(Engine&, std::string_view /*seen*/) {}
  virtual void on_log(Engine&, std::string_view /*level*/, std::string_view /*message*/) {}
  virtual void on_diag(Engine&, std::string_view /*code*/, std::string_view /*detail*/) {}
  virtual void on_bridge_action(Engine&, const zwidget_sdk_policy::WidgetAction&) {}
  virtual void on_resize_anchor(Engine&, std::string_view) {}
  virtual void on_public_data_watch(Engine&, bool) {}
  virtual void on_storage(Engine&, std::string_view /*area*/,
                          const zwidget_sdk_policy::StorageArea&) {}
  virtual void on_bridge_request(Engine&, const zwidget_sdk_policy::RequestCall& request,
                                 std::shared_ptr<WidgetRequestResponder> responder) {
    (void)request;
    responder->unsupported();
  }
  virtual void on_bridge_wallet(Engine&, const zwidget_sdk_policy::WalletCall& call,
                                std::shared_ptr<WidgetRequestResponder> responder) {
    (void)call;
    responder->unsupported();
  }
  virtual void on_bridge_copy_text(Engine&, std::string_view) {}
  virtual void on_bridge(Engine&, std::string_view /*method*/, std::string_view /*arguments*/) {}
  virtual void on_loaded(Engine&) {}
  virtual void on_stats(Engine&, const EngineStats&) {}
  virtual void on_died(Engine&, std::string_view /*reason*/) {}
  virtual void on_anim(Engine&, std::string_view) {}
  virtual void on_task_started(Engine&) {}
  virtual void on_task_completed(Engine&) {}
};

// Formats dates and numbers for the script ("intl" host calls); shared by every engine of a
// runtime and callable from its script thread.
class IntlProvider {
 public:
  virtual ~IntlProvider() = default;
  virtual std::string format(const zwidget_json::Json& request) = 0;
};

}  // namespace zwidget_engine
