#pragma once
// The demo's sandbox bundle alone, in the helper's script context, under a host that records
// every call and answers layout queries from a table. Each DOM operation batch the bundle sends
// is applied to a shadow document, so a test states what the widget's calls make of the
// renderer's document and of the host calls, and which refusals (if any) the shadow document
// gives. For the bundle's tests only.

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <sstream>

#include "engine/job_rounds.h"
#include "js/context/vemla_context.h"
#include "json/parse.h"
#include "shadow/document.h"
#include "shadow/test_support.h"

namespace zwidget_engine::testing {

using zwidget_json::Json;

inline std::string read(const std::string& path) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The thread's real processor clock, for the runs bounded in processor time; the other clocks
// stand still.
class Platform final : public zwidget::EnginePlatform {
 public:
  double thread_cpu_seconds() override {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t* bytes, size_t length) override {
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i);
  }
  double steady_seconds() override { return 1; }
};

inline Json parse(std::string_view text) {
  auto parsed = zwidget_json::parse(text, 512, true);
  return parsed.ok() ? std::move(parsed).value() : Json();
}

// The bundle booted on a widget's markup as the engine boots it: the "boot" dispatch, its end of
// tick, the script loop, then "loaded".
class Bundle {
 public:
  // Answers a layout query's text; the default knows none.
  using Answer = std::function<std::string(const Json& query)>;

  // The boot payload's configuration the tests use unless they give their own.
  static constexpr std::string_view kConfig =
      R"({"visible":true,"viewport":{"innerWidth":400,"innerHeight":300,"dpr":2},)"
      R"("theme":"light","storage":{"local":{"k":"v"},"session":{}}})";

  explicit Bundle(const std::string& html, Answer answer = {}, std::string_view config = kConfig)
      : answer_(std::move(answer)), document_(false) {
    auto made = zwidget_js::VemlaContext::create(64u << 20, zwidget_js::kScriptStackSize,
                                                 std::make_shared<Platform>());
    EXPECT_TRUE(made);
    context_ = std::move(*made);
    EXPECT_TRUE(context_->register_function("__host", [this](const std::vector<std::string>& args) {
      return host(args.size() > 0 ? args[0] : "", args.size() > 1 ? args[1] : "");
    }));
    EXPECT_TRUE(context_->register_function(
        "__hostBinary", [](const std::vector<std::string>&) { return zwidget_js::HostReply::null(); }));
    auto evaluated = context_->evaluate_bundle(read("testdata/engine/sandbox-bundle.js"), "sandbox-bundle.js");
    EXPECT_TRUE(evaluated) << (evaluated ? "" : evaluated.error().message);
    EXPECT_TRUE(context_->capture_global_function("__zwDispatch"));
    EXPECT_TRUE(context_->evaluate("delete globalThis.__host; delete globalThis.__hostBinary;", false).ok());
    // The engine's own rounds of jobs, which the bundle's paused dispatch relies on.
    Json configured = parse(config);
    if (configured.is_object()) configured.set("jobRounds", kJobRounds);
    Json payload = Json::object(2);
    payload.set("html", html);
    payload.set("config", std::move(configured));
    dispatch("boot", payload.dump());
    end_tick();
    run_scripts();
    tick("loaded");
  }

  // One tick: the dispatch, its promise jobs and end of tick, then scripts it queued.
  void tick(const std::string& name, const std::string& payload = "") {
    dispatch(name, payload);
    end_tick();
    run_scripts();
  }
  // A script of the test's own, run as a widget's script would be; with a limit, stopped once it
  // has taken that many seconds of processor time.
  void run(const std::string& code, double cpu_seconds = 0) {
    const std::shared_ptr<zwidget_js::Deadlines> deadlines = context_->deadlines();
    if (cpu_seconds > 0) deadlines->cpu_deadline = Platform().thread_cpu_seconds() + cpu_seconds;
    auto outcome = context_->evaluate(code, false);
    deadlines->cpu_deadline = std::numeric_limits<double>::infinity();
    if (!outcome.ok()) logs.push_back("uncaught " + outcome.failure.message);
    end_tick();
  }

  // The shadow document's body (or whole html), its node ids left out.
  std::string body() {
    std::string html = bare();
    const size_t from = html.find("<body");
    const size_t to = html.rfind("</body>");
    return from == std::string::npos || to == std::string::npos ? html : html.substr(from, to + 7 - from);
  }
  std::string raw() { return document_.serialize({}); }
  std::string bare() {
    return std::regex_replace(zwidget_shadow::testing::bare_html(document_), std::regex(R"( data-zwid="-?\d+")"), "");
  }
  // The id the bundle gave the element with this id attribute.
  int64_t node(const std::string& id) const {
    for (const std::string& batch : batches) {
      const Json ops = parse(batch);
      for (const Json& op : ops.items()) {
        const Json* attrs = op.get("attrs");
        if (attrs == nullptr || !attrs->is_array()) continue;
        for (const Json& pair : attrs->items()) {
          if (pair.size() == 2 && pair.at(0).as_string() == "id" && pair.at(1).as_string() == id) {
            return static_cast<int64_t>(op["id"].as_number());
          }
        }
      }
    }
    return 0;
  }
  // Whether the shadow document holds a node of this id now.
  bool has_node(int64_t id) const { return document_.node(id).has_value(); }
  std::string all_calls() const {
    std::string out;
    for (const auto& c : calls) out += c + "\n";
    return out;
  }
  std::string all_logs() const {
    std::string out;
    for (const auto& l : logs) out += l + "\n";
    return out;
  }

  double now_ms = 5;                    // what the "now" host call answers
  std::vector<std::string> calls;       // every host call but "now", as "method text"
  std::vector<std::string> batches;     // the "ops" texts in order
  std::vector<std::string> logs;        // "level:text" of "log", and uncaught failures
  std::vector<std::string> queries;     // the query texts in order
  std::vector<std::string> violations;  // the shadow document's refusals
  zwidget_shadow::testing::RecordingHost document_host;

 private:
  zwidget_js::HostReply host(const std::string& method, const std::string& text) {
    if (method == "now") return zwidget_js::HostReply::of_number(now_ms);
    calls.push_back(method + " " + text);
    if (method == "log") logs.push_back(text);
    if (method == "ops") {
      batches.push_back(text);
      zwidget_shadow::Messages out;
      document_.receive_ops(parse(text), document_host, out);
      for (const Json& m : out) violations.emplace_back(m["detail"].as_string());
    }
    if (method == "query") {
      queries.push_back(text);
      return zwidget_js::HostReply::text(answer_ ? answer_(parse(text)) : R"({"error":"no host"})");
    }
    return zwidget_js::HostReply::undefined();
  }
  std::string dispatch(const std::string& name, const std::string& payload) {
    auto outcome = context_->call("__zwDispatch", {name, payload});
    if (!outcome.ok()) logs.push_back("uncaught " + outcome.failure.message + " (" + name + ")");
    return outcome.ok() && outcome.text ? *outcome.text : std::string();
  }
  // The engine's job rounds: the pending promise jobs, then "endTick"; another round while it
  // answers "1" or jobs are pending.
  void end_tick() {
    for (int round = 0; round < kJobRounds; ++round) {
      for (int n = 0; n < kJobsPerRound && context_->has_pending_job(); ++n) context_->run_pending_job();
      if (dispatch("endTick", "") != "1" && !context_->has_pending_job()) return;
    }
  }
  void run_scripts() {
    for (int n = 0; n < 100; ++n) {
      auto next = context_->call("__zwDispatch", {"nextScript", ""});
      if (!next.ok() || !next.text || next.text->empty()) return;
      const Json script = parse(*next.text);
      if (const Json* code = script.get("code"); code != nullptr && code->is_string()) run(std::string(code->as_string()));
      else if (const Json* src = script.get("src"); src != nullptr) logs.push_back("skipped " + std::string(src->as_string()));
      dispatch("scriptDone", "[" + script["id"].dump() + ",true]");
      end_tick();
    }
  }

  Answer answer_;
  std::unique_ptr<zwidget_js::VemlaContext> context_;
  zwidget_shadow::Document document_;
};

inline bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace zwidget_engine::testing
