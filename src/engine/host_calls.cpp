// The routes of the sandbox bundle's host calls: DOM batches, logs, layout queries, timers,
// SDK bridge calls and storage commits.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "json/parse.h"
#include "json/print.h"
#include "sdk_policy/bridge_call.h"
#include "sdk_policy/haptic_gate.h"
#include "sdk_policy/reasons.h"
#include "sdk_policy/requests.h"
#include "sdk_policy/storage.h"
#include "stream/diagnostics.h"

namespace zwidget_engine {
namespace {

using zwidget_js::HostReply;
using zwidget_json::Json;

// Takes the calls a widget's script makes on its host, checks them against size limits, budgets
// and policy, and then answers on the spot or hands them to the current delegate. host_call picks
// the route by name; timers and bridge calls go on to their own methods, whose later results reach
// the script as "timer" and "bridge" ticks. Request and wallet calls share one in-flight slot, and
// they draw on the same tap record as privileged actions. A layout query can leave bytes in
// pending_binary_, which host_binary hands out once. The delegate can be absent, so it is tested
// before use.
constexpr int32_t kJsonDepth = 128;
constexpr size_t kSmallArgumentLimit = 65536;
constexpr size_t kBridgeArgumentLimit = 131840;
constexpr size_t kRandomLimit = 65536;

// Malformed text, or text the parser refuses at this depth, gives nullopt, so callers test a
// single condition before reading the value.
std::optional<Json> parse_json(std::string_view text) {
  auto parsed = zwidget_json::parse(text, kJsonDepth, true);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

// Splits "head:rest" at the first colon; without one the whole text is the head.
std::pair<std::string_view, std::string_view> split_colon(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return {text, {}};
  return {text.substr(0, colon), text.substr(colon + 1)};
}

// Non-overlapping occurrences of `needle`.
int64_t count_occurrences(std::string_view text, std::string_view needle) {
  int64_t n = 0;
  for (size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

// The canvas commands of every "cmds" array: commas at depth 1, plus one per non-empty array.
int64_t count_canvas_commands(std::string_view text) {
  constexpr std::string_view kCmds = "\"cmds\":[";
  int64_t m = 0;
  size_t at = text.find(kCmds);
  while (at != std::string_view::npos) {
    size_t i = at + kCmds.size();
    int depth = 1;
    bool non_empty = false;
    int64_t commas = 0;
    while (i < text.size() && depth > 0) {
      char c = text[i];
      // Strings are skipped whole, because a bracket or comma inside one would upset the depth or
      // the count. A backslash skips two characters, so an escaped quote does not end the string.
      if (c == '"') {
        non_empty = true;
        ++i;
        while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
        ++i;
        continue;
      }
      if (c == '[' || c == '{') {
        ++depth;
        non_empty = true;
      } else if (c == ']' || c == '}') {
        --depth;
      } else if (c == ',') {
        // Only commas directly in the array separate commands; deeper ones separate the arguments
        // of a single command.
        if (depth == 1) ++commas;
        else non_empty = true;
      } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        non_empty = true;
      }
      ++i;
    }
    m += commas + (non_empty ? 1 : 0);
    // The search goes on behind the array just scanned. An unterminated array runs to the end of
    // the text, which also ends the outer loop.
    at = i < text.size() ? text.find(kCmds, i) : std::string_view::npos;
  }
  return m;
}

}  // namespace

// ---- Routing -------------------------------------------------------------------------------

HostReply Engine::host_call(std::string_view method, std::string_view text) {
  // A dead widget calls nothing.
  if (dead_) return HostReply::undefined();
  // Fetched once per call and possibly null. Routes that only notify the host then do nothing,
  // while the bookkeeping in this method still happens.
  auto d = shared_->current_delegate();
  // Size limits of the parsed routes.
  size_t limit = 0;
  if (method == "stat" || method == "intl" || method == "timer") limit = kSmallArgumentLimit;
  if (method == "bridge") limit = kBridgeArgumentLimit;
  // A limit of 0 means that the route has none here. The limit itself is still allowed: a "bridge"
  // text of 131840 bytes passes and one of 131841 throws. The check comes before parsing, so
  // oversized text costs no parse.
  if (limit != 0 && text.size() > limit) {
    return HostReply::throw_range_error("arguments too long: " + std::to_string(text.size()) +
                                        " bytes of JSON, at most " + std::to_string(limit) + " (" +
                                        std::string(method) + ")");
  }
  // The routes, by exact name.
  if (method == "pd") {
    if (d) d->on_prevent_default(*this, text);
  } else if (method == "log") {
    auto [level, message] = split_colon(text);
    if (d) d->on_log(*this, level, message.substr(0, std::min(message.size(), kMaxLogBytes)));
  } else if (method == "now") {
    double ms = shared_->platform->steady_seconds() * 1000;
    // Rounds down to a tenth of a millisecond: 1234.567 becomes 12345 steps of 0.1, about 1234.5.
    return HostReply::of_number(std::floor(ms / 0.1) * 0.1);
  } else if (method == "ops") {
    // Counted before the delegate is looked at, so the cost is booked even when no host takes the
    // batch.
    count_ops(text);
    if (d) d->on_ops(*this, text);
  } else if (method == "raf") {
    // A hidden widget's frame request does not reach the delegate; it is only remembered in
    // frame_pending_.
    if (visible_) {
      if (d) d->on_request_frame(*this);
    } else {
      frame_pending_ = true;
    }
  } else if (method == "stat") {
    auto parsed = parse_json(text);
    // The values replace the earlier ones and are not added to them. A field that is not a number
    // becomes 0, whereas text that is not an object leaves both counters as they were.
    if (parsed && parsed->is_object()) {
      const Json& hits = (*parsed)["cacheHits"];
      const Json& missed = (*parsed)["missed"];
      stats_.cache_hits = hits.is_number() ? to_i32(hits.as_number()) : 0;
      stats_.missed = missed.is_number() ? to_i32(missed.as_number()) : 0;
    }
  } else if (method == "intl") {
    auto parsed = parse_json(text);
    if (parsed && parsed->is_object() && intl_) return HostReply::text(intl_->format(*parsed));
    // Bad arguments or a missing formatter give an empty string, so this route answers with text
    // in each case.
    return HostReply::text("");
  } else if (method == "anim") {
    if (d) d->on_anim(*this, text);
  } else if (method == "diag") {
    auto [kind, detail] = split_colon(text);
    if (d) {
      d->on_diag(*this, kind.substr(0, std::min<size_t>(kind.size(), 64)),
                 detail.substr(0, std::min<size_t>(detail.size(), 4000)));
    }
  } else if (method == "query") {
    return HostReply::text(query(text));
  } else if (method == "timer") {
    set_timer(text);
  } else if (method == "bridge") {
    bridge_call(text);
  } else if (method == "random") {
    int64_t n = parse_int(text).first;
    // Clamped before the buffer is allocated: a negative count gives "[]", and a huge one gives
    // 65536 bytes.
    size_t count = static_cast<size_t>(std::clamp<int64_t>(n, 0, kRandomLimit));
    std::string bytes(count, '\0');
    if (n > 0) shared_->platform->random(reinterpret_cast<uint8_t*>(bytes.data()), count);
    std::string out = "[";
    for (size_t i = 0; i < count; ++i) {
      if (i) out += ',';
      // The cast to unsigned char keeps values in 0 to 255; where char is signed, the byte 0xFF
      // would otherwise print as -1. The bytes 0x00 0xFF give "[0,255]".
      out += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    out += ']';
    return HostReply::text(std::move(out));
  } else if (method == "listen") {
    if (d) d->on_listen(*this, text);
  } else if (method == "storage") {
    storage_commit(text);
  } else if (method == "clearTimer") {
    auto [value, end] = parse_int(text);
    // Text with anything left over after the number clears no timer.
    if (end == text.size()) {
      // Keeps the low 32 bits of the value, so 4294967297 addresses timer 1.
      clear_timer(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))));
    }
  }
  return HostReply::undefined();
}

// Hands out the bytes that the latest answered query left behind. A second call without a query in
// between gives null, and a further answered query replaces bytes not yet fetched.
HostReply Engine::host_binary() {
  std::optional<std::string> bytes = std::move(pending_binary_);
  // Moving from an optional leaves it engaged, so without the reset the next call would return a
  // moved-from string instead of null.
  pending_binary_.reset();
  if (!bytes) return HostReply::null();
  return HostReply::of_bytes(std::move(*bytes));
}

// Works on the text as written, so keys must be in compact form: a space between "op" and its
// colon keeps that operation from being counted.
DomBatchCount count_dom_batch(std::string_view text) {
  return {count_occurrences(text, "\"op\":"), count_canvas_commands(text)};
}

void Engine::count_ops(std::string_view text) {
  auto [n, m] = count_dom_batch(text);
  // Added as unsigned, because signed overflow is undefined; the counter wraps instead.
  stats_.ops = static_cast<int32_t>(static_cast<uint32_t>(stats_.ops) + static_cast<uint32_t>(n));
  // An estimated cost in milliseconds: 40 operations with 500 canvas commands add 40 * 0.025 + 500
  // * 0.002 = 2 ms.
  ops_cost_ms_ += static_cast<double>(n) * 0.025 + static_cast<double>(m) * 0.002;
}

// ---- Layout queries ------------------------------------------------------------------------

std::string Engine::query(std::string_view text) {
  // No host, or a spent query budget, answers with an error.
  auto d = shared_->current_delegate();
  if (!d) return "{\"error\":\"no host\"}";
  // Once a reason is set, later queries are refused here without reaching the host and without
  // being charged.
  if (!query_limit_reason_.empty()) return "{\"error\":\"query budget exceeded\"}";
  // The wait does not count against the running script's wall deadline.
  double t0 = steady();
  QueryAnswer answer = d->on_query(*this, text);
  double elapsed = steady() - t0;
  // The whole wait is given back, including the part that is charged to the query budget below.
  if (deadlines_) deadlines_->deadline += elapsed;
  // The query's time, less what the host exempts, is charged to the widget.
  double exempt = std::clamp(std::isnan(answer.exempt_seconds) ? 0.0 : answer.exempt_seconds, 0.0,
                             std::max(elapsed, 0.0));
  // The exempt time was clamped to between 0 and the elapsed time, so the charge cannot go
  // negative or exceed the wait. A query of 0.030 s with 0.010 s exempt is charged 20 ms.
  double charged = (elapsed - exempt) * 1000;
  stats_.total_query_ms += charged;
  query_ms_ += charged;
  stats_.queries += 1;
  query_count_ += 1;
  // Reaching the limit exactly is still allowed; the first query past it sets the reason. The
  // count is tested first, so it names the reason when both limits are crossed at once.
  if (query_count_ > zw::CpuBudget::kQueryCountLimit) {
    query_limit_reason_ = "count";
  } else if (query_ms_ > zw::CpuBudget::kQueryTimeLimitMs) {
    query_limit_reason_ = "time";
  } else {
    query_limit_reason_.clear();
  }
  // The crossing query still gets its answer; the script stops at its next poll.
  pending_binary_ = std::move(answer.binary);
  if (!query_limit_reason_.empty() && deadlines_) {
    // Minus infinity lies before any clock reading, so a comparison with the current time finds
    // this deadline passed.
    deadlines_->cpu_deadline = -std::numeric_limits<double>::infinity();
  }
  return std::move(answer.text);
}

// ---- Timers --------------------------------------------------------------------------------

void Engine::set_timer(std::string_view text) {
  // [id, delay] with a numeric id.
  auto parsed = parse_json(text);
  // Any other shape is dropped silently and leaves an existing timer of that id running.
  if (!parsed || !parsed->is_array() || parsed->size() != 2 || !parsed->at(0).is_number()) return;
  // The delay: not negative, at most a day.
  int32_t id = to_i32(parsed->at(0).as_number());
  double delay_ms = parsed->at(1).is_number() ? parsed->at(1).as_number() : 0;
  // Written as a negated comparison so that NaN, for which every comparison is false, also becomes
  // 0.
  if (!(delay_ms > 0)) delay_ms = 0;
  double delay_s = std::min(delay_ms / 1000, 86400.0);
  // Hidden widgets wait at least a second plus a tenth of the delay.
  if (!visible_) delay_s = std::max(delay_s / 10 + 1, delay_s);
  // A timer of the same id is replaced; new ones stay within the limit.
  auto existing = timers_.find(id);
  // The old timer is cancelled before its entry goes, since the handle in the map is what cancels
  // it here. Replacing does not raise the number of timers, so it works even at the limit.
  if (existing != timers_.end()) {
    existing->second->cancel();
    timers_.erase(existing);
  } else if (static_cast<int64_t>(timers_.size()) >= shared_->config.max_timers) {
    // Reported a single time, however many further timers are refused.
    if (!timer_limit_reported_) {
      timer_limit_reported_ = true;
      report(zwidget_stream::diagnostics::kTimerLimit, "engine refused a timer beyond maxTimers=" +
                                         std::to_string(shared_->config.max_timers) +
                                         "; the shim did not stop it");
    }
    return;
  }
  // Schedule it.
  timers_[id] = self_.schedule(delay_s, [id](zwidget_js::ThreadState& s) {
    static_cast<Engine&>(s).fire_timer(id);
  });
}

// An id that has already fired or was never set is ignored.
void Engine::clear_timer(int32_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->cancel();
  timers_.erase(it);
}

void Engine::fire_timer(int32_t id) {
  if (dead_) return;
  // The entry goes before the tick runs. A handler that sets a timer under the same id would
  // otherwise have the new one erased afterwards.
  timers_.erase(id);
  std::string payload = std::to_string(id);
  if (visible_) {
    run_tick("timer", payload);
    return;
  }
  // A hidden widget's callbacks arrive in batches, the first a second after the first timer.
  defer_tick("timer", payload);
  // Zero means that no batch is due yet. Timers that fire at 10.0 s and 10.4 s both use 11.0 s,
  // because the second finds the time already set.
  if (hidden_batch_at_ == 0) hidden_batch_at_ = steady() + 1;
  schedule_flush(hidden_batch_at_);
}

// ---- Bridge calls --------------------------------------------------------------------------

void Engine::post_bridge_tick(std::string answer) {
  self_.post([answer = std::move(answer)](zwidget_js::ThreadState& s) mutable {
    static_cast<Engine&>(s).take_tick("bridge", std::move(answer));
  });
}

// Only asks; the caller uses the tap up by copying activation_ to consumed_activation_ and zeroing
// it. With activation 7 and consumed 5 a tap is there; afterwards 0 > 7 fails, so a second call in
// that tap is refused. Under "compat" the answer is true even for a hidden widget, which is why
// the gates also test visible_.
bool Engine::tap() {
  if (shared_->config.policy == "compat") return true;
  return activation_ > consumed_activation_ && visible_;
}

void Engine::bridge_call(std::string_view text) {
  using zwidget_sdk_policy::WidgetAction;
  const SandboxConfig& c = shared_->config;
  auto d = shared_->current_delegate();
  // Caps each kind of report separately. Without a delegate nothing is counted, so the allowance
  // is not spent on reports that nobody receives.
  auto counted = [&](int32_t& counter) {
    if (!d || counter >= kReportLimit) return false;
    ++counter;
    return true;
  };
  // The method name and its checked arguments.
  auto parsed = parse_json(text);
  std::string method = "undefined";
  std::optional<zwidget_sdk_policy::BridgeCall> call;
  if (parsed && parsed->is_array()) {
    if (parsed->size() >= 1) {
      const Json& first = parsed->at(0);
      // Cut to 64 bytes because the name comes from the script and is repeated in reports. A first
      // element that is not a string is shown as its JSON text.
      method = first.is_string() ? cut_bytes(first.as_string(), 64) : cut_bytes(first.dump(), 64);
    }
    Json arguments = Json::array(parsed->size());
    for (size_t i = 1; i < parsed->size(); ++i) arguments.push(parsed->at(i));
    call = zwidget_sdk_policy::check_bridge_call(parsed->at(0), arguments);
  }
  // An unknown method or malformed arguments.
  if (!call) {
    if (counted(rejected_reports_)) {
      report(zwidget_sdk_policy::kBridgeRejected, method + ": unknown method or malformed arguments");
    }
    return;
  }
  // A preview takes no actions.
  if (c.context.preview && !zwidget_sdk_policy::allowed_in_preview(method)) {
    if (counted(preview_reports_)) {
      report(zwidget_sdk_policy::kPreviewBlocked,
             method + " ignored: a preview (an inline result not sent yet) takes no actions");
    }
    // Only requests and wallet calls carry an id to answer, so they get an error back; other
    // blocked calls end without an answer.
    if (call->request || call->wallet) {
      int64_t id = call->request ? call->request->id : call->wallet_id;
      Json a = zwidget_sdk_policy::answer_json(id);
      a.set("error", zwidget_sdk_policy::kNotAllowed);
      a.set("reason", "preview");
      post_bridge_tick(a.dump());
    }
    return;
  }
  // Calls that only inform the client.
  if (call->resize_anchor) {
    if (!c.context.profile && d) d->on_resize_anchor(*this, *call->resize_anchor);
    return;
  }
  if (call->watch_public_data) {
    if (d) d->on_public_data_watch(*this, *call->watch_public_data);
    return;
  }
  // Requests and wallet calls leave here, ahead of the privileged check, because their gates use
  // up the tap themselves.
  if (call->request) {
    request_gate(*call->request);
    return;
  }
  if (call->wallet) {
    wallet_gate(*call->wallet, call->wallet_id);
    return;
  }
  // Privileged actions need a fresh tap on the visible widget, one call per tap.
  if (zwidget_sdk_policy::is_privileged_method(method) && c.policy != "compat") {
    if (activation_ > consumed_activation_ && visible_) {
      // Used up before the action is passed on, so the same tap cannot also serve a later request
      // or wallet call.
      consumed_activation_ = activation_;
      activation_ = 0;
    } else {
      if (counted(activation_reports_)) {
        report(zwidget_sdk_policy::kActivationBlocked,
               method +
                   " ignored: it needs a tap on the visible widget and runs in that tap's handler, "
                   "one call per tap (called from the " +
                   label_ + " task)");
      }
      return;
    }
  }
  // Copying text.
  if (call->copy_text) {
    if (d) d->on_bridge_copy_text(*this, *call->copy_text);
    return;
  }
  if (!call->action) return;
  // Haptics pass the gate.
  if (call->action->kind == WidgetAction::Kind::Haptic) {
    // The gate gets its time in milliseconds, while steady() counts seconds.
    switch (haptic_gate_.decide(visible_, steady() * 1000)) {
      case zwidget_sdk_policy::HapticVerdict::DropQuietly:
        return;
      case zwidget_sdk_policy::HapticVerdict::DropAndReport:
        if (d) {
          report(zwidget_sdk_policy::kHapticLimit, visible_ ? zwidget_sdk_policy::kHapticRateText
                                                            : zwidget_sdk_policy::kHapticHiddenText);
        }
        return;
      case zwidget_sdk_policy::HapticVerdict::Play:
        break;
    }
  }
  // Every other action goes to the client.
  if (d) {
    d->on_bridge_action(*this, *call->action);
    // Sent in addition to the typed action: the method name with its first argument as JSON, or
    // "null" without one. `parsed` holds an array here, since `call` is filled only in that case.
    d->on_bridge(*this, method, parsed->size() >= 2 ? parsed->at(1).dump() : std::string("null"));
  }
}

// The widget gets its answer in any case; only the report is capped. Request and wallet refusals
// share that one counter.
std::string Engine::refusal_answer(int64_t id, std::string_view code, std::string_view reason,
                                   std::string_view report_text) {
  if (request_blocked_reports_ < kReportLimit && shared_->current_delegate()) {
    ++request_blocked_reports_;
    report(zwidget_sdk_policy::kRequestBlocked, report_text);
  }
  Json a = zwidget_sdk_policy::answer_json(id);
  a.set("error", code);
  a.set("reason", reason);
  return a.dump();
}

void Engine::request_gate(const zwidget_sdk_policy::RequestCall& request) {
  const SandboxConfig& c = shared_->config;
  // Refusals answer the widget in a "bridge" tick.
  double now = steady();
  auto refuse = [&](std::string_view code, std::string_view reason, std::string_view text) {
    post_bridge_tick(refusal_answer(
        request.id, code, reason,
        "request refused (" + std::string(reason) + "): " + std::string(text)));
  };
  auto send_as_tap_call = [&] {
    // The flags are set before the request goes out, so an answer given during that call already
    // finds them in place. Clearing tap_answer_at_ ends an older answer window, so this request
    // does not leave it open for a wallet call.
    request_in_flight_ = true;
    in_flight_by_tap_ = true;
    tap_answer_at_.reset();
    if (c.policy != "compat") {
      consumed_activation_ = activation_;
      activation_ = 0;
    }
    send_request(request.id, request.data, request.wallet);
  };
  // The server must allow requests for this message.
  if (!c.context.can_query) {
    refuse(zwidget_sdk_policy::kNotAllowed, "disabled",
           "the server allows no requests for this message (no can_query: a widget sent without "
           "allow_queries, or a forwarded copy of one sent without fwd_allow_queries)");
    return;
  }
  // A request for the wallet needs a tap.
  if (request.wallet) {
    if (!c.context.wallet) {
      refuse(zwidget_sdk_policy::kNotAllowed, "no-wallet",
             "the client has no wallet for this user (no WidgetContext::wallet)");
    } else if (request_in_flight_) {
      refuse(zwidget_sdk_policy::kBusy, "busy", "a request is already in flight");
    } else if (tap() && visible_) {
      send_as_tap_call();
    } else {
      refuse(zwidget_sdk_policy::kNotAllowed, "no-activation",
             "a request for the wallet needs a tap on the visible widget, one request per tap");
    }
    return;
  }
  // A plain request.
  if (request_in_flight_) {
    refuse(zwidget_sdk_policy::kBusy, "busy", "a request is already in flight");
    return;
  }
  // A tap request neither checks nor updates the time of the last background request. Under
  // "compat" any request from a visible widget takes this path.
  if (tap() && visible_) {
    send_as_tap_call();
    return;
  }
  if (!c.context.background_query) {
    refuse(zwidget_sdk_policy::kNotAllowed, "no-activation",
           "it needs a tap on the visible widget, one request per tap; this message allows no "
           "background requests (no background_query)");
    return;
  }
  // Parked instead of sent while hidden. It occupies the in-flight slot, so a further request is
  // refused as busy and at most one waits. The wallet flag need not be stored, since wallet
  // requests have returned above.
  if (!visible_) {
    request_in_flight_ = true;
    request_parked_ = true;
    parked_request_ = std::make_pair(request.data, request.id);
    return;
  }
  // After a request at 20000 ms, one at 24.0 s is refused (4000 < 5000) and one at 25.0 s passes.
  // A refusal leaves the stored time alone, so repeated tries do not extend the wait.
  if (last_background_request_at_ && now * 1000 - *last_background_request_at_ < 5000) {
    refuse(zwidget_sdk_policy::kRateLimited, "rate-limited", "background requests at most once per 5 s");
    return;
  }
  last_background_request_at_ = now * 1000;
  request_in_flight_ = true;
  send_request(request.id, request.data, request.wallet);
}

void Engine::send_request(int64_t id, const std::string& data, bool wallet) {
  // Shared ownership lets the delegate keep the responder and answer after this call has returned.
  // Without a delegate the request is answered as unsupported.
  auto responder = std::make_shared<WidgetRequestResponder>(shared_, id, false);
  if (auto d = shared_->current_delegate()) {
    d->on_bridge_request(*this, zwidget_sdk_policy::RequestCall{data, id, wallet}, responder);
  } else {
    responder->unsupported();
  }
}

void Engine::wallet_gate(const zwidget_sdk_policy::WalletCall& call, int64_t id) {
  const SandboxConfig& c = shared_->config;
  // Refusals answer the widget in a "bridge" tick.
  double now = steady();
  auto refuse = [&](std::string_view code, std::string_view reason, std::string_view text) {
    post_bridge_tick(refusal_answer(id, code, reason,
                                    "wallet." + std::string(call.method_name()) + " refused (" +
                                        std::string(reason) + "): " + std::string(text)));
  };
  // The server must allow requests for this message.
  if (!c.context.can_query) {
    refuse(zwidget_sdk_policy::kNotAllowed, "disabled",
           "the server allows no requests for this message (no can_query: a widget sent without "
           "allow_queries, or a forwarded copy of one sent without fwd_allow_queries)");
    return;
  }
  if (!c.context.wallet) {
    refuse(zwidget_sdk_policy::kNotAllowed, "no-wallet",
           "the client has no wallet for this user (no WidgetContext::wallet)");
    return;
  }
  if (request_in_flight_) {
    refuse(zwidget_sdk_policy::kBusy, "busy", "a request or a wallet call is already in flight");
    return;
  }
  // A tap, or the answer window of a call made by a tap.
  if (tap() && visible_) {
    // Takes the same slot as request_gate, so a plain request and a wallet call cannot be in
    // flight together. The open window is dropped too, so a tap and an older answer do not add up
    // to two calls.
    request_in_flight_ = true;
    in_flight_by_tap_ = true;
    tap_answer_at_.reset();
    if (c.policy != "compat") {
      consumed_activation_ = activation_;
      activation_ = 0;
    }
  } else if (visible_ && tap_answer_at_ && now * 1000 - *tap_answer_at_ <= 10000) {
    request_in_flight_ = true;
    in_flight_by_tap_ = true;
    tap_answer_at_.reset();
  } else {
    refuse(zwidget_sdk_policy::kNotAllowed, "no-activation",
           "it needs a tap on the visible widget, or the answer to a call made by a tap within "
           "10 s; one call each");
    return;
  }
  // The client answers through a responder.
  auto responder = std::make_shared<WidgetRequestResponder>(shared_, id, true);
  if (auto d = shared_->current_delegate()) {
    d->on_bridge_wallet(*this, call, responder);
  } else {
    responder->unsupported();
  }
}

// ---- Storage and widget data ---------------------------------------------------------------

void Engine::storage_commit(std::string_view text) {
  // A preview stores nothing; a commit past the quota is refused unread.
  if (shared_->config.context.preview) return;
  if (text.size() > kMaxStorageCommitBytes) {
    report_storage_rejected("a commit of " + std::to_string(text.size()) +
                            " bytes cannot be within the quota");
    return;
  }
  // A commit of local and session areas, each within its budget.
  std::optional<zwidget_sdk_policy::StorageCommit> commit;
  if (auto parsed = parse_json(text)) commit = zwidget_sdk_policy::check_storage_commit(*parsed);
  // A well-formed commit that names neither area is rejected as well, since there would be nothing
  // to store.
  if (!commit || (!commit->local && !commit->session)) {
    report_storage_rejected(
        "a storage commit that is not { local?, session? } objects of strings within " +
        std::to_string(zwidget_sdk_policy::kStorageAreaBytes) +
        " bytes each; the client keeps the previous content");
    return;
  }
  // Hand each area to the client.
  auto d = shared_->current_delegate();
  if (!d) return;
  // An area missing from the commit is not reported to the client at all, which differs from
  // sending it empty.
  if (commit->local) d->on_storage(*this, "local", *commit->local);
  if (commit->session) d->on_storage(*this, "session", *commit->session);
}

void Engine::report_storage_rejected(std::string_view text) {
  // Without a delegate the rejection is neither reported nor counted.
  if (storage_reports_ >= kReportLimit || !shared_->current_delegate()) return;
  ++storage_reports_;
  report(zwidget_sdk_policy::kStorageRejected, text);
}

void Engine::put_widget_data(Json& object, const zwidget_sdk_policy::CheckedWidgetData& data) {
  // Both keys are set in every case, with null for a missing text, so the widget does not have to
  // tell an absent key from an empty value.
  object.set("chatData", data.chat_data ? Json(*data.chat_data) : Json());
  object.set("publicData", data.public_data ? Json(*data.public_data) : Json());
  if (data.rejected.empty()) return;
  std::string names;
  for (const auto& name : data.rejected) {
    // Two rejected names are joined as "chatData and publicData", which gives one report for both.
    if (!names.empty()) names += " and ";
    names += name;
  }
  report(zwidget_sdk_policy::kDataRejected,
         names + ": not text of at most 1024 bytes (UTF-8, no NUL); the widget sees null");
}

}  // namespace zwidget_engine
