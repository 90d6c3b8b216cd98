// The plain runtime end to end: a server over a real socket pair, the session's frame writer
// and engine sink, and an engine whose script context is the scripted double.

#include "server/plain/plain_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "engine/testing/script_double.h"
#include "server/engine_sink.h"
#include "server/frame_writer.h"
#include "server/testing/frame_log.h"
#include "stream/frame_reader.h"

namespace zwidget_server::plain {
namespace {

using zwidget_engine::testing::BundleScript;
using zwidget_engine::testing::FakePlatform;
using zwidget_engine::testing::ScriptDouble;
using zwidget_js::ScriptOutcome;

// A blocking stream over one end of a socket pair.
class FdStream final : public zwidget::SandboxRemoteStream {
 public:
  // Takes over the descriptor and closes it in the destructor.
  explicit FdStream(int fd) : fd_(fd) {}
  ~FdStream() override { ::close(fd_); }
  size_t read(uint8_t* buffer, size_t capacity) override {
    ssize_t n = ::recv(fd_, buffer, capacity, 0);
    // End of stream and a failed recv both read as 0 bytes.
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
  bool write(const uint8_t* bytes, size_t length) override {
    while (length > 0) {
      // send may accept only part of the bytes, so the loop goes on from where it stopped. With
      // MSG_NOSIGNAL a closed peer gives an error here and no SIGPIPE that would end the test
      // process.
      ssize_t n = ::send(fd_, bytes, length, MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes += n;
      length -= static_cast<size_t>(n);
    }
    return true;
  }
  // Ends both directions but keeps the descriptor open, so a read blocked on another thread
  // returns 0 before the destructor closes it.
  void shutdown() override { ::shutdown(fd_, SHUT_RDWR); }

 private:
  int fd_;
};

// The application's end: reads every frame the helper writes on its own thread.
class Application {
 public:
  explicit Application(int fd) : stream_(fd), log_(stream_) {}
  // The shutdown ends the log's blocked read. The log is declared after the stream, so it is
  // destroyed first and never outlives what it reads from.
  ~Application() { stream_.shutdown(); }
  std::vector<testing::Frame> wait_for(int kind, size_t count = 1) { return log_.wait_for(kind, count); }
  std::vector<testing::Frame> of_kind(int kind) { return log_.of_kind(kind); }

 private:
  FdStream stream_;
  testing::FrameLog log_;
};

// One server with both ends of its stream. Member order matters: the platform is built over the
// clock, so the clock is declared before it and destroyed after it.
struct Runtime {
  zwidget_js::FakeMonotonicClock clock;
  std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>(clock);
  std::shared_ptr<BundleScript> script = std::make_shared<BundleScript>();
  std::unique_ptr<Application> app;
  std::shared_ptr<FdStream> helper_stream;
  std::shared_ptr<EngineSink> sink;
  std::unique_ptr<SandboxRemoteServer> server;

  explicit Runtime(zwidget_engine::EngineOptions options = {},
                   SandboxRemoteServer::Inputs inputs = SandboxRemoteServer::Inputs::OneByOne) {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // The first descriptor is the application's end and the second the helper's, so what the sink
    // writes arrives in the application's frame log.
    app = std::make_unique<Application>(fds[0]);
    helper_stream = std::make_shared<FdStream>(fds[1]);
    sink = std::make_shared<EngineSink>(std::make_shared<FrameWriter>(helper_stream), 1);
    // A factory supplied by the test is kept; otherwise the engine runs on the scripted double.
    if (!options.context_factory) options.context_factory = zwidget_engine::testing::double_factory(script, platform);
    options.clock = &clock;
    server = std::make_unique<SandboxRemoteServer>(sink, zwidget_engine::testing::fitting_resources(),
                                                   platform, std::move(options), inputs);
  }
  ~Runtime() {
    server.reset();  // joins the script thread
    // The sink closes only after the server is gone, because the engine reports through it until
    // its script thread has been joined.
    sink->close();
    helper_stream->shutdown();
  }
  // Destroys the server, so a test calls this after its last use of r.server.
  std::vector<std::string> log() {
    // Read once the engine has gone quiet: the double's log belongs to the script thread.
    server.reset();
    return script->log;
  }
};

// Switches on both permissions for the test that sends a request and a wallet call.
zwidget_engine::SandboxConfig requests_allowed() {
  zwidget_engine::SandboxConfig c;
  c.context.can_query = true;
  c.context.wallet = true;
  return c;
}

// Each "event" tick's payload is a host call "method\ttext" that its handler makes.
void route_events_to_host(BundleScript& script) {
  script.on_dispatch = [](ScriptDouble& s, const std::string& name, const std::string& payload) {
    if (name == "event") {
      // The payload is split at the first tab: "log\tinfo:first" becomes the host call "log" with
      // the text "info:first".
      size_t tab = payload.find('\t');
      s.host(payload.substr(0, tab), payload.substr(tab + 1));
    }
    return ScriptOutcome{};
  };
}

TEST(PlainServer, InputsBeforeStartAreReplayedInOrder) {
  Runtime r;
  // A probe is never deferred, so before the start it gets the error at once.
  EXPECT_EQ(r.server->probe("1"), "ERROR no runtime");
  r.server->viewport(320, 200, 2);
  r.server->theme("dark", {});
  // Its effect is looked for in the boot payload and not among the ticks, since the replay comes
  // before the engine's start.
  r.server->content_safe_area({1, 0, 0, 0, 0, 0});
  zwidget_engine::WidgetData data;
  data.public_data = "p";
  r.server->set_data(data);
  r.server->start("<b>x</b>", {});
  r.server->start("<i>second</i>", {});  // ignored
  r.app->wait_for(84);
  auto log = r.log();
  std::vector<std::string> ticks;
  for (auto& l : log) {
    for (std::string name : {"boot ", "loaded ", "viewport ", "theme ", "bridge "}) {
      // The boot entry is cut to its name here, as its long payload is checked separately below.
      if (l.rfind(name, 0) == 0) ticks.push_back(name + (name == "boot " ? "" : l.substr(name.size())));
    }
  }
  EXPECT_EQ(ticks, (std::vector<std::string>{
                       "boot ", "loaded ", R"(viewport {"innerWidth":320,"innerHeight":200,"dpr":2})",
                       R"(theme {"theme":"dark","themeParams":{}})",
                       R"(bridge {"type":"data","chatData":null,"publicData":"p"})"}));
  // The first start's markup in the boot entry shows that the second start changed nothing.
  auto boot = std::find_if(log.begin(), log.end(), [](auto& l) { return l.rfind("boot ", 0) == 0; });
  EXPECT_NE(boot->find(R"("html":"<b>x</b>")"), std::string::npos);
  EXPECT_NE(boot->find(R"("contentSafeArea":{"top":1,)"), std::string::npos);
}

TEST(PlainServer, BatchedInputsKeepTheirOrderAroundTheStart) {
  Runtime r({}, SandboxRemoteServer::Inputs::Batched);
  route_events_to_host(*r.script);
  // Gathered before the start: the start hands them over first, so they are replayed before it.
  r.server->viewport(320, 200, 2);
  // Still in batch_ when start() is called; the flush inside start() moves it to the deferred
  // list, from which it is replayed.
  r.server->event("log\tinfo:first");
  r.server->start("", {});
  r.app->wait_for(84);
  // Gathered after it: nothing reaches the engine until the flush, then all of it in order,
  // kept bytes and copies alike.
  r.server->event("log\tinfo:second");
  r.server->event(zwidget_stream::FieldBytes(std::string_view("log\tinfo:third")));
  r.server->flush_inputs();
  r.server->flush_inputs();  // nothing gathered: nothing happens
  // Three frames in all: the one replayed at the start and the two flushed after it.
  auto logs = r.app->wait_for(75, 3);
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_EQ(logs[0].strings.at(1), "first");
  EXPECT_EQ(logs[1].strings.at(1), "second");
  EXPECT_EQ(logs[2].strings.at(1), "third");
  auto log = r.log();
  EXPECT_NE(std::find_if(log.begin(), log.end(), [](auto& l) { return l.rfind("viewport ", 0) == 0; }),
            log.end());
}

TEST(PlainServer, BatchedInputsOfAClosedRuntimeAreDropped) {
  Runtime r({}, SandboxRemoteServer::Inputs::Batched);
  route_events_to_host(*r.script);
  r.server->start("", {});
  r.app->wait_for(84);
  // The engine is running, so this step sits in its gathering, which close() discards. The flush
  // after the close then has nothing to hand over.
  r.server->event("log\tinfo:late");
  r.server->close();
  r.server->flush_inputs();
  // The close still reaches the application, as a frame of kind 86 with this reason.
  EXPECT_EQ(r.app->wait_for(86).at(0).strings, std::vector<std::string>{"terminated"});
  auto log = r.log();
  for (auto& l : log) EXPECT_EQ(l.find("late"), std::string::npos) << l;
}

TEST(PlainServer, RequestIdsAreSharedAndPendingOnesAnsweredOnClose) {
  Runtime r;
  route_events_to_host(*r.script);
  r.server->start("", requests_allowed());
  r.app->wait_for(84);
  r.server->activation_event("bridge\t[\"request\",7,\"first\"]", 1);
  auto requests = r.app->wait_for(79);
  ASSERT_EQ(requests.size(), 1u);
  // The server numbers requests itself: the widget's own id 7 goes out as 1.
  EXPECT_EQ(requests[0].integer, 1);
  EXPECT_EQ(requests[0].strings, std::vector<std::string>{"first"});
  r.server->answer(1, coding::SandboxRemoteOutcome::make_answer("ok"));
  // The first answer removed the entry, so this one finds no responder; 42 was never given out.
  r.server->answer(1, coding::SandboxRemoteOutcome::make_answer("again"));  // nothing
  r.server->answer(42, coding::SandboxRemoteOutcome::make_unsupported());   // nothing
  // Within the answer window of the tap call, a wallet call needs no tap; it takes id 2.
  r.server->event(R"(bridge	["wallet",8,"signData",{"type":"text","text":"hi"},"d"])");
  auto wallets = r.app->wait_for(80);
  ASSERT_EQ(wallets.size(), 1u);
  EXPECT_EQ(wallets[0].integer, 2);
  // The widget's id 8 is not in the record; the frame's integer, 2, is what an answer must name.
  EXPECT_EQ(wallets[0].strings,
            std::vector<std::string>{R"([1,"signData",{"type":"text","text":"hi"},"d"])"});
  r.server->close();
  // close() has already taken request 2 and answered it as unsupported, so this text must not show
  // up in the log.
  r.server->answer(2, coding::SandboxRemoteOutcome::make_answer("late"));  // nothing
  EXPECT_EQ(r.app->wait_for(86).at(0).strings, std::vector<std::string>{"terminated"});
  auto log = r.log();
  std::vector<std::string> answers;
  for (auto& l : log) {
    // Skips the 7 characters of "bridge ".
    if (l.rfind("bridge ", 0) == 0) answers.push_back(l.substr(7));
  }
  // The answers carry the widget's ids again: 7 has the application's text, and 8 the refusal made
  // by the close.
  EXPECT_EQ(answers, (std::vector<std::string>{
                         R"({"type":"answer","id":7,"result":"ok"})",
                         R"({"type":"answer","id":8,"error":"NOT_ALLOWED","reason":"unsupported"})"}));
}

TEST(PlainServer, TextsAreCutToTheirBounds) {
  Runtime r;
  route_events_to_host(*r.script);
  r.server->start("", {});
  r.app->wait_for(84);
  // 40 MiB is sent, and the frame must arrive with 33554433 characters, which is 32 MiB (33554432)
  // plus one.
  r.server->event("ops\t" + std::string(40 * 1024 * 1024, 'o'));
  r.server->event("log\tinfo:" + std::string(2 * 1024 * 1024, 'l'));
  auto ops = r.app->wait_for(68);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].strings.at(0).size(), 33554433u);
  // The engine cuts log messages to 4000 bytes before the sink's own bound.
  auto logs = r.app->wait_for(75);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].strings.at(1).size(), 4000u);
}

TEST(PlainServer, AStartFailureClosesTheRuntime) {
  zwidget_engine::EngineOptions options;
  // Makes the creation of the script thread fail, so that SandboxEngine::create returns an error
  // and start() takes its failure path.
  options.spawn = [](const std::string& name, zwidget_js::MakeState, zwidget_js::MonotonicClock&)
      -> zw::Result<std::unique_ptr<zwidget_js::JsThread>, std::string> {
    return zw::Err("JSThread " + name + ": Resource temporarily unavailable");
  };
  Runtime r(std::move(options));
  // Deferred, then dropped when the start fails.
  r.server->viewport(1, 1, 1);
  r.server->start("", {});
  auto died = r.app->wait_for(86);
  ASSERT_EQ(died.size(), 1u);
  // The server's own prefix followed by the error of the spawn function, with the thread name
  // filled in.
  EXPECT_EQ(died[0].strings, std::vector<std::string>{
                                 "the widget engine could not start: JSThread widget.sandbox: "
                                 "Resource temporarily unavailable"});
  EXPECT_TRUE(r.server->closed());
  r.server->start("", {});  // ignored
  EXPECT_EQ(r.server->probe("1"), "ERROR no runtime");
  // Both flags are true: started is set before the engine is made, and closed once that has
  // failed.
  EXPECT_EQ(r.server->debug_string(), "SandboxRemoteServer { started: true, closed: true }");
}

TEST(PlainServer, WithoutAScriptEngineTheStartFails) {
  Runtime r;
  // Replaces the fixture's server with one given no options, so the scripted double's context
  // factory is not used. The sink is shared, and the failure therefore reaches the same
  // application.
  r.server = std::make_unique<SandboxRemoteServer>(r.sink, zwidget_engine::testing::fitting_resources(),
                                                   r.platform);
  r.server->start("", {});
  EXPECT_EQ(r.app->wait_for(86).at(0).strings,
            std::vector<std::string>{"the widget engine could not start: this build has no script engine"});
}

TEST(PlainServer, ProbesReachTheEngineAndCloseWithoutStart) {
  Runtime r;
  r.script->on_evaluate = [](ScriptDouble&, const std::string&, bool) { return ScriptOutcome::of_text("2"); };
  r.server->start("", {});
  r.app->wait_for(84);
  EXPECT_EQ(r.server->probe("1+1"), "2");
  r.server->close();
  // The second close finds the runtime closed and returns early.
  r.server->close();
  // The engine still exists at this point; it is the closed flag that refuses the probe.
  EXPECT_EQ(r.server->probe("1+1"), "ERROR no runtime");

  Runtime idle;
  // Deferred, as no engine exists, and dropped by the close.
  idle.server->frame(1);
  idle.server->close();
  idle.server->start("", {});
  // A start after the close returns before it sets the flag, unlike a start that fails.
  EXPECT_FALSE(idle.server->started());
}

}  // namespace
}  // namespace zwidget_server::plain
