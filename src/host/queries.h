#pragma once
// Layout queries of a hosted widget. The script thread asks synchronously: the query goes,
// validated, to the renderer as a counted message, and the script thread waits until the
// renderer answers through the renderer link, the runtime dies, or kQueryBudgetSeconds of the
// steady clock pass, not counting the time the host thread spends blocked on the application.
//
// At most one query is outstanding per runtime (the script thread waits for each); the pending
// marker names the one an answer may resolve, and an answer to anything else is ignored.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/delegate.h"
#include "host/served.h"

namespace zwidget_host {

inline constexpr double kQueryBudgetSeconds = 3.0;
inline constexpr std::string_view kInvalidQueryAnswer = R"({"error":"invalid query"})";
inline constexpr std::string_view kTimeoutAnswer = R"({"error":"timeout"})";

// The whole round trip, on the script thread.
zwidget_engine::QueryAnswer run_query(const std::weak_ptr<ServedState>& weak, std::string_view query);

// The host thread's half: numbers the validated query and sends it, or answers it at once.
void send_query(ServedState& shared, HostThreadState& host, std::optional<std::string> validated,
                uint64_t qid);

// Stores the answer of the pending query, if one is pending, and wakes its waiter. Any thread.
void answer_pending_query(ServedState& shared, std::string_view result,
                          std::optional<std::string> binary);

// The renderer's answer to the query it was sent as `number`: stored only when the pending
// query was sent under that number (checked and stored under one lock). Any thread.
void answer_query_sent_as(ServedState& shared, int32_t number, std::string_view result,
                          std::optional<std::string> binary);

// A validated query with its quoted "matchMedia" member rewritten by the validator; every other
// text comes back unchanged.
std::string rewrite_media_query(TrustedValidator& validator, std::string validated);

}  // namespace zwidget_host
