#include "host/queries.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "json/json.h"
#include "json/parse.h"

namespace zwidget_host {
namespace {

constexpr int32_t kQueryDepth = 128;

zwidget_engine::QueryAnswer dead_answer() { return {std::string(kDeadAnswer), std::nullopt, 0}; }

// Sets the validator-busy flag for the extent of a checking call.
class ValidatorBusy {
 public:
  explicit ValidatorBusy(ServedState& shared) : shared_(shared) { set(true); }
  ~ValidatorBusy() { set(false); }
  ValidatorBusy(const ValidatorBusy&) = delete;
  ValidatorBusy& operator=(const ValidatorBusy&) = delete;

 private:
  void set(bool busy) {
    std::lock_guard lock(shared_.busy_mutex);
    shared_.validator_busy = busy;
  }
  ServedState& shared_;
};

// How long a condition variable may wait for `seconds`; 1 ms when the span cannot be held.
std::chrono::nanoseconds wait_span(double seconds) {
  constexpr double kMaxSeconds = 86400.0 * 365;
  if (!(seconds > 0) || !(seconds < kMaxSeconds)) return std::chrono::milliseconds(1);
  return std::chrono::nanoseconds(static_cast<int64_t>(seconds * 1e9));
}

}  // namespace

std::string rewrite_media_query(TrustedValidator& validator, std::string validated) {
  if (validated.find("\"matchMedia\"") == std::string::npos) return validated;
  auto parsed = zwidget_json::parse(validated, kQueryDepth, true);
  if (!parsed.ok() || !parsed->is_object()) return validated;
  zwidget_json::Json* query = parsed->get("query");
  if (query == nullptr || !query->is_string()) return validated;
  *query = zwidget_json::Json(validator.rewrite_media_query(query->as_string()));
  return parsed->dump();
}

zwidget_engine::QueryAnswer run_query(const std::weak_ptr<ServedState>& weak, std::string_view query) {
  // 1. A runtime that is gone, stopped or dead answers at once.
  auto shared = weak.lock();
  if (!shared || shared->stopped_or_dead()) return dead_answer();
  // 2. So does one without a validator.
  auto validator = shared->validator_snapshot();
  if (!validator) return dead_answer();
  // 3. Register the query under the next qid and mark it pending.
  uint64_t qid;
  {
    std::lock_guard lock(shared->query_mutex);
    qid = ++shared->queries.next_qid;
    shared->queries.queries[qid] = PendingQuery{};
    shared->queries.pending = qid;
  }
  // 4-6. Validate it, rewriting a media query to the features the widget may test.
  std::optional<std::string> validated;
  {
    ValidatorBusy busy(*shared);
    validated = validator->validate_query(query);
    if (validated) validated = rewrite_media_query(*validator, std::move(*validated));
  }
  validator.reset();
  // 7-8. Hand it to the host thread.
  WaitReading start = shared->query_clock_reading();
  on_host_thread(shared, [validated = std::move(validated), qid](ServedState& s,
                                                                 HostThreadState& host) mutable {
    send_query(s, host, std::move(validated), qid);
  });
  // 9. Wait for the answer, the runtime's end or the budget, which grows by every second the
  // host thread spends blocked on the application.
  std::unique_lock lock(shared->query_mutex);
  auto& queries = shared->queries.queries;
  for (;;) {
    auto it = queries.find(qid);
    if (it != queries.end() && it->second.answered) {
      zwidget_engine::QueryAnswer answer{std::move(it->second.result), std::move(it->second.binary),
                                         std::fmax(0.0, it->second.waited - start.waited)};
      queries.erase(it);
      return answer;
    }
    WaitReading now = shared->query_clock_reading();
    double deadline = start.now + kQueryBudgetSeconds + (now.waited - start.waited);
    if (now.now >= deadline) {
      if (shared->queries.pending == qid) shared->queries.pending.reset();
      queries.erase(qid);
      return {std::string(kTimeoutAnswer), std::nullopt, std::fmax(0.0, now.waited - start.waited)};
    }
    if (now.waiting) {
      shared->answered.wait(lock);
    } else {
      shared->answered.wait_for(lock, wait_span(deadline - now.now));
    }
  }
}

void send_query(ServedState& shared, HostThreadState& host, std::optional<std::string> validated,
                uint64_t qid) {
  if (shared.stopped.load() || host.overflowed || shared.dead.load()) {
    answer_pending_query(shared, kDeadAnswer, std::nullopt);
    return;
  }
  if (!validated) {
    answer_pending_query(shared, kInvalidQueryAnswer, std::nullopt);
    return;
  }
  uint32_t number = ++host.query_seq;
  {
    std::lock_guard lock(shared.query_mutex);
    auto it = shared.queries.queries.find(qid);
    if (it != shared.queries.queries.end()) it->second.sent = number;
  }
  send_or_backlog(shared, host, query_message(static_cast<int32_t>(number), *validated));
}

namespace {

// Answers the pending query with the query mutex held.
void answer_pending_locked(ServedState& shared, std::string_view result,
                           std::optional<std::string> binary) {
  auto pending = std::exchange(shared.queries.pending, std::nullopt);
  if (!pending) return;
  double waited = shared.query_clock_reading().waited;
  auto it = shared.queries.queries.find(*pending);
  if (it != shared.queries.queries.end()) {
    it->second.result = std::string(result);
    it->second.binary = std::move(binary);
    it->second.waited = waited;
    it->second.answered = true;
  }
  shared.answered.notify_all();
}

}  // namespace

void answer_pending_query(ServedState& shared, std::string_view result,
                          std::optional<std::string> binary) {
  std::lock_guard lock(shared.query_mutex);
  answer_pending_locked(shared, result, std::move(binary));
}

void answer_query_sent_as(ServedState& shared, int32_t number, std::string_view result,
                          std::optional<std::string> binary) {
  std::lock_guard lock(shared.query_mutex);
  auto& record = shared.queries;
  if (!record.pending) return;
  auto it = record.queries.find(*record.pending);
  // A query not sent yet has number 0, which no answer may claim.
  if (it == record.queries.end() || it->second.sent == 0 ||
      static_cast<int32_t>(it->second.sent) != number) {
    return;
  }
  answer_pending_locked(shared, result, std::move(binary));
}

}  // namespace zwidget_host
