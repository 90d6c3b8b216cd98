// A hosted widget through the real modules: the session server over a socket pair, the engine
// sink, the widget engine on the helper's script context with the repository's sandbox bundle,
// the trusted validator, and a scripted renderer behind the factory seam.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "entry/posix_stream.h"
#include "host/hosted.h"
#include "host/queries.h"
#include "host/testing/fakes.h"
#include "host/testing/validator_bundle.h"
#include "js/context/vemla_context.h"
#include "stream/frame.h"
#include "server/testing/frame_log.h"

namespace zwidget_host {
namespace {

using testing::ScriptedRenderer;
using zwidget_stream::FieldValue;

// The path is resolved under ZW_SOURCE_DIR. A file that can't be opened yields an empty string,
// with no failure raised here.
std::string read_file(const std::string& path) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/" + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Linux keeps one entry per live thread of the process under /proc/self/task. Each comparison adds
// 0 or 1, so "." and ".." don't count.
size_t thread_count() {
  size_t n = 0;
  DIR* dir = opendir("/proc/self/task");
  while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
  closedir(dir);
  return n;
}

using zwidget_server::testing::Frame;

// The application: writes frames, and reads every frame the helper writes on a thread of its own.
class App {
 public:
  // Delegating through pair() makes both descriptors exist before any member is built, so helper
  // and stream_ get the two ends of the same socket pair.
  App() : App(pair()) {}
  // The body runs before the members are destroyed, so the stream is shut down while log_ still
  // exists.
  ~App() { stream_->shutdown(); }
  // The ASSERT macros return from send only. The calling test goes on after a failed encode or
  // write, and the failure is reported in its result.
  void send(uint32_t runtime, uint8_t kind, std::initializer_list<FieldValue> fields) {
    auto f = zwidget_stream::encode(runtime, kind, zwidget_stream::kFrameBound, fields);
    ASSERT_TRUE(f.has_value());
    ASSERT_TRUE(stream_->write(f->data(), f->size()));
  }
  // Only the write direction is closed: the helper sees the end of its input, while the frames it
  // still writes can be read and logged here.
  void end() { ::shutdown(stream_->fd(), SHUT_WR); }
  std::vector<Frame> wait_for(int kind, size_t count = 1) { return log_->wait_for(kind, count); }
  std::vector<Frame> of_kind(int kind) { return log_->of_kind(kind); }
  std::vector<int> kinds() { return log_->kinds(); }

  std::shared_ptr<zwidget_entry::PosixStream> helper;

 private:
  // EXPECT is used because this function returns a value; a fatal ASSERT compiles only in a
  // function returning void.
  static std::pair<int, int> pair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    return {fds[0], fds[1]};
  }
  explicit App(std::pair<int, int> fds)
      : helper(std::make_shared<zwidget_entry::PosixStream>(fds.second)),
        stream_(std::make_shared<zwidget_entry::PosixStream>(fds.first)),
        log_(std::make_unique<zwidget_server::testing::FrameLog>(*stream_)) {}

  std::shared_ptr<zwidget_entry::PosixStream> stream_;
  // Built from a reference to *stream_, so it must stay declared after it: members are built in
  // declaration order and destroyed in reverse.
  std::unique_ptr<zwidget_server::testing::FrameLog> log_;
};

// Each stage of the test has its own mark: the text "create" on load, "create again" plus a "ping"
// request on a tap. Both promise handlers are empty, so a request that is refused leaves no
// unhandled rejection.
constexpr char kWidget[] = R"(<!doctype html>
<p id="count">0</p>
<script>
  const label = document.getElementById("count");
  label.textContent = "create";
  document.getElementById("count").addEventListener("tap", () => {
    label.textContent = "create again";
    ZelkoraWidget.request("ping").then(() => {}, () => {});
  });
  console.log("widget", "ready");
  ZelkoraWidget.ready();
</script>
)";

TEST(HostedSession, AWidgetRunsThroughTheSessionTheEngineTheValidatorAndItsRenderer) {
  // Taken before anything else is built, so the comparison at the end shows a thread that outlived
  // the session.
  size_t threads_before = thread_count();
  auto platform = std::make_shared<zwidget_engine::testing::SteadyPlatform>();
  std::shared_ptr<ScriptedRenderer> renderer;  // not owning: the runtime owns it
  // Shared with the renderer instead of read through it, so the lines, "destroy" among them, can
  // still be read once the renderer is gone.
  auto calls = std::make_shared<testing::Lines>();
  std::mutex renderer_mutex;
  std::condition_variable renderer_made;
  // The factory never runs on the test's thread, which is why the pointer is handed over under
  // renderer_mutex with a condition variable.
  RendererFactory factory = [&](std::shared_ptr<const zw::SandboxResources>, std::string_view,
                                std::shared_ptr<HostedPlatform>, double)
      -> zw::Result<std::unique_ptr<renderer::Renderer>, std::string> {
    auto r = std::make_unique<ScriptedRenderer>(calls);
    {
      std::lock_guard lock(renderer_mutex);
      // The empty deleter makes this a plain observer. It dangles once the runtime destroys its
      // renderer, so nothing may use it after the session is joined.
      renderer = std::shared_ptr<ScriptedRenderer>(r.get(), [](ScriptedRenderer*) {});
    }
    renderer_made.notify_all();
    return std::unique_ptr<renderer::Renderer>(std::move(r));
  };
  HostedOptions options;
  options.engine.context_factory = zwidget_js::vemla_context_factory();
  auto resources = testing::test_validator_resources();
  std::string end_text = "unset";
  {
    App app;
    // The lambda writes end_text on the session thread. The test reads it only after join, which
    // orders the two accesses without a lock.
    std::thread session([&] {
      end_text = zwidget_server::serve_hosting(app.helper, "7005000", nullptr, platform,
                                               hosted_runtimes(platform, factory, options));
    });
    std::string sandbox = read_file("testdata/engine/minimal-sandbox-bundle.js");
    // Kind 32 goes to runtime 0 and carries the sandbox, validator and renderer sources; the later
    // frames address runtime 1. It repeats the string given to serve_hosting.
    app.send(0, 32, {FieldValue(int64_t{1}), FieldValue(std::string_view("7005000")),
                     FieldValue(std::string_view(sandbox)), FieldValue(std::string_view(resources->validator)),
                     FieldValue(std::string_view(resources->renderer))});
    ASSERT_EQ(app.wait_for(64).size(), 1u);
    app.send(1, 2, {});
    app.send(1, 33, {FieldValue(std::string_view(kWidget)),
                     FieldValue(std::string_view(
                         R"({"innerWidth":320,"innerHeight":200,"devicePixelRatio":2,"theme":"dark","context":{"canQuery":true}})")),
                     FieldValue(std::string_view(R"({"theme":{"colorScheme":"dark"},"validatedOps":true})"))});
    {
      // The predicate covers a factory that ran before this wait began, when the notification has
      // already passed.
      std::unique_lock lock(renderer_mutex);
      ASSERT_TRUE(renderer_made.wait_for(lock, std::chrono::seconds(10), [&] { return renderer != nullptr; }));
    }
    // The opening: the renderer is loaded; its messages wait for its ready report.
    ASSERT_TRUE(renderer->calls->wait_for("load"));
    EXPECT_TRUE(renderer->sent().empty());
    renderer->say(R"({"type":"ready"})");
    ASSERT_TRUE(renderer->calls->wait_for("send ", 8));
    auto sent = renderer->sent();
    EXPECT_EQ(sent[0].rfind(R"({"type":"theme","theme":{"colorScheme":"dark")", 0), 0u);
    EXPECT_EQ(sent[1], R"({"type":"surface","surface":"message","viewportHeight":0})");
    EXPECT_EQ(sent[2].rfind(R"({"type":"safeArea")", 0), 0u);
    EXPECT_EQ(sent[3].rfind(R"({"type":"deviceSafeArea")", 0), 0u);
    // The strict policy matters further down: under "compat" a paint-limit report would be ignored
    // and the widget would live on.
    EXPECT_EQ(sent[4], R"({"type":"policy","policy":"strict"})");
    // The widget's operations, validated, with their node count; then its load.
    EXPECT_EQ(app.wait_for(99).size(), 1u);
    auto validated = app.wait_for(98);
    ASSERT_EQ(validated.size(), 1u);
    EXPECT_NE(validated[0].strings[0].find(R"("text":"create")"), std::string::npos);
    auto nodes = app.wait_for(101);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].integer, 1);
    EXPECT_EQ(app.wait_for(84).size(), 1u);
    // The query numbered -1 is the viewport query sent after load. Its answer marks the widget as
    // rendered, which is why kind 100 is awaited only after the reply.
    ASSERT_TRUE(renderer->calls->wait_for(R"(send {"type":"query","qid":-1)"));
    bool has_ops = false;
    for (auto& m : renderer->sent()) has_ops |= m.rfind(R"({"type":"ops","ops":[{"op":"text")", 0) == 0;
    EXPECT_TRUE(has_ops);
    renderer->say(R"({"type":"result","qid":-1,"result":{}})");
    EXPECT_EQ(app.wait_for(100).size(), 1u);
    // A layout query the renderer answers comes back (the script thread's side played here).
    renderer->on_send = [](ScriptedRenderer& r, const std::string& m) {
      if (m.rfind(R"({"type":"query","qid":1,)", 0) == 0) {
        r.say(R"({"type":"result","qid":1,"result":{"width":12}})");
      }
    };
    auto answer = run_query(renderer->link(), R"({"q":"rect","id":"count"})");
    EXPECT_EQ(answer.text, R"({"width":12})");
    // A trusted press reaches the widget as a user activation: its new operations reach the
    // renderer and its request reaches the application.
    renderer->say(R"({"type":"event","trusted":true,"ev":{"type":"pointerdown"}})");
    auto more = app.wait_for(98, 2);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_NE(more[1].strings[0].find("create again"), std::string::npos);
    EXPECT_EQ(app.wait_for(101, 2).back().integer, 2);
    auto requests = app.wait_for(79);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].integer, 1);
    EXPECT_EQ(requests[0].strings[0], "ping");
    // A paint-limit report ends the widget: kind 76, then kind 86.
    renderer->say(R"({"type":"limit","code":"paint-limit","count":20})");
    std::string text = "Paint limit exceeded: 20 boxes with shadows, filters or transparency (max 16)";
    auto died = app.wait_for(86);
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0].strings[0], text);
    auto kinds = app.kinds();
    auto diag = app.of_kind(76);
    ASSERT_FALSE(diag.empty());
    EXPECT_EQ(diag.back().strings[0], "paint-limit");
    EXPECT_EQ(diag.back().strings[1], text);
    // Searching from the back gives distances from the end. With kinds ending in 76, 86 the
    // distances are 1 and 0, so the greater distance is the earlier frame.
    auto last_diag = std::find(kinds.rbegin(), kinds.rend(), 76);
    auto last_death = std::find(kinds.rbegin(), kinds.rend(), 86);
    EXPECT_GT(last_diag - kinds.rbegin(), last_death - kinds.rbegin());  // 76 before 86
    ASSERT_TRUE(renderer->calls->wait_for(R"(send {"type":"frozen")"));
    // Task events frame nothing on a hosting stream.
    EXPECT_TRUE(app.of_kind(66).empty());
    // Close and the end of the stream: every runtime thread is joined.
    app.send(1, 21, {});
    // The close frame goes first and the half-close after it, so the helper reads the close before
    // the end of input that lets the session thread finish.
    app.end();
    session.join();
    EXPECT_EQ(calls->all().back(), "destroy");
  }
  EXPECT_EQ(end_text, "");
  // Checked outside the block, when App and its reading thread are gone as well.
  EXPECT_EQ(thread_count(), threads_before);
}

}  // namespace
}  // namespace zwidget_host
