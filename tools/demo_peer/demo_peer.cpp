// demo-peer: a small stand-in for the messenger application. It starts the helper with a socket
// pair as its descriptor 3, opens a session and one runtime, sends a widget, answers the
// helper's round trips with empty answers, plays a short script of input on a plain stream (a
// tap, a width change, a theme change), prints every frame in both directions by its kind's
// name, and ends with one line that says what the helper did with the widget.
//
// The built-in scripts are paced by the helper's frames, never by a clock: the next input goes
// out when the helper is idle (the widget has loaded, every task it started has completed and
// the statistics of the last task have come) or, on a hosting stream, when the frames show the
// last step done, and the exchange ends when the script is done and the helper is idle, or when
// the helper reports the widget dead, sends an error or ends the stream. A play script (--play)
// is paced by the script's clock instead: each step at its time, in real time. On a hosting
// stream the demo asks for frames as the renderer's State says (or every 16 ms with --poll).
// The demo then ends its side of the stream and waits for the helper to exit; the timeout bounds
// the whole run.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/args.h"
#include "common/input.h"
#include "common/output.h"
#include "bundle_stamp/bundle_stamp.h"
#include "js/context/script_context.h"
#include "stream/diagnostics.h"
#include "stream/frame.h"
#include "stream/frame_reader.h"
#include "helper/wire.h"
#include "json/print.h"
#include "platform_end.h"
#include "play_script.h"
#include "remote/messages.h"

namespace {

using zwidget_stream::FieldValue;
using zwidget_stream::Kind;

constexpr zw_tools::OptionSpec kOptions[] = {
    {"plain", "", "open a plain stream (the helper sends DOM operations), not a hosting stream"},
    {"timeout", "SECONDS", "kill the helper when it has not ended SECONDS after its start (default 10)"},
    {"sandbox", "FILE", "send FILE as the sandbox bundle of the opening (default: the test bundle)"},
    {"validator", "FILE", "send FILE as the validator bundle (default: the test bundle; a plain stream sends its stamp line only)"},
    {"frames", "DIR", "on a hosting stream, write the first and last frames as DIR/first.png and DIR/last.png (with their paint list blobs first.list and last.list), and a play script's frames as DIR/NAME.png and DIR/NAME.list"},
    {"play", "FILE", "on a hosting stream, play the steps of FILE on the script's clock instead of the counter's script"},
    {"poll", "", "on a hosting stream, ask for a frame every 16 ms whatever the renderer's State says, not only when it is dirty or wants a tick"},
    {"fail-on-script-errors", "", "exit with status 1 when the widget's scripts raised an uncaught error or left a promise rejection unhandled"},
};

// The largest play script the demo reads.
constexpr size_t kMaxPlayScriptBytes = size_t{1} << 20;

// The project's test bundles, sent when no --sandbox or --validator is given.
constexpr std::string_view kDefaultSandbox = ZW_TEST_BUNDLES "/sandbox-bundle.js";
constexpr std::string_view kDefaultValidator = ZW_TEST_BUNDLES "/validator-bundle.js";

const zw_tools::ToolSpec kTool{
    "demo-peer", "HELPER WIDGET.html",
    "Plays the messenger: starts HELPER on a socket pair, sends WIDGET.html and prints every frame.",
    kOptions, 2, 2,
    "HELPER is the built helper, e.g. build/release/src/entry/ZelkoraVedoveVazuva.\n"
    "Lines starting -> are frames the demo sends, <- frames the helper sends.\n"
    "On a plain stream, once the widget has loaded, the demo taps the element with id \"tap\",\n"
    "changes the width to 320 and the theme to dark, each when the helper is idle again.\n"
    "The run ends when the helper is idle after the last input, or at the timeout.\n"
    "On a hosting stream the demo is the renderer's platform end: it sends the Open, asks for\n"
    "a frame only when the renderer's last State is dirty, wants a tick or reaches its next-tick\n"
    "time, at most one a 16 ms display frame and one at a time, as docs/hosting.md describes a\n"
    "platform (--poll: every 16 ms whatever the State says), answers every platform request\n"
    "when it arrives, taps the middle of the button's\n"
    "#3a7bfd fill once the widget shows \"Counter\", then sets the width to 320 and the theme to\n"
    "dark, each when the frames show the last step done.\n"
    "A play script (--play FILE) has one step a line: tap X Y, drag X1 Y1 X2 Y2 MS, hover X Y,\n"
    "width W, theme dark|light, wait MS, frame NAME; # starts a comment. Its clock starts with\n"
    "the first frame that shows the widget and runs in real time: each input goes out at its\n"
    "time; a frame step takes the frame of its moment (a new one when the State has something\n"
    "to show), after an input once the renderer reports the input's change.\n"
    "Pictures (--frames) are drawn from the kept paint lists after the helper has ended. When the\n"
    "timeout ends a run, the closing line says whether the helper or the demo was busy.\n"
    "Exit status: 0 when the helper opened the stream, answered the widget and exited cleanly\n"
    "(a widget start that fails because this build has no script engine or no renderer yet is\n"
    "that known state);\n"
    "1 when HELPER cannot be executed, WIDGET.html cannot be read or does not fit a frame, or the\n"
    "helper fails: no opening answer, an error frame, a widget dead for another reason, an\n"
    "unreadable frame, a non-zero exit, an end by a signal, or the timeout, and with\n"
    "--fail-on-script-errors when the closing line counts a script error; 2 for a usage error.\n"
    "The closing line ends with the count of the widget's script errors: the \"script-error\"\n"
    "Diagnostics the helper sends after the Log of an uncaught error or an unhandled promise\n"
    "rejection (\"Uncaught ...\"); a widget's own console.error is never counted."};

// The deaths that are this build's known state, not failures: a part the build does not have
// yet. Each row is part of the helper's reason and what the closing line says about it.
struct KnownAbsence {
  std::string_view reason_part;
  std::string_view meaning;
};
constexpr KnownAbsence kKnownAbsences[] = {
    {zwidget_js::kNoScriptEngine,
     "this build has no script engine yet, so every widget start ends in a Died frame"},
    {"the renderer factory returned nothing",
     "this build has no renderer yet, so a hosting stream cannot build a widget (--plain gets "
     "further)"},
};

const KnownAbsence* known_absence(std::string_view reason) {
  for (const KnownAbsence& k : kKnownAbsences) {
    if (reason.find(k.reason_part) != std::string_view::npos) return &k;
  }
  return nullptr;
}

// The most of a string field a line shows: a glimpse of what the demo sends (the widget's text is
// the demo's own), and more of what the helper says.
constexpr size_t kShownSent = 48;
constexpr size_t kShownReceived = 240;

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

// The application's end of the socket pair. A read waits at most until the deadline and then
// reports the end of the stream; a write waits for room at most until the deadline, so a helper
// that stops reading cannot hold the demo. While a write waits it reads what the helper sends
// into a buffer that the next reads give first, so a helper that answers before it has read a
// large frame whole (a frame larger than the socket's buffer) does not wait on the demo while the
// demo waits on it.
class SocketStream final : public zwidget::SandboxRemoteStream {
 public:
  SocketStream(int fd, int64_t deadline_ms) : fd_(fd), deadline_ms_(deadline_ms) {}
  ~SocketStream() override { close(fd_); }
  size_t read(uint8_t* buffer, size_t capacity) override {
    if (taken_ < early_.size()) {
      const size_t n = std::min(capacity, early_.size() - taken_);
      std::memcpy(buffer, early_.data() + taken_, n);
      taken_ += n;
      if (taken_ == early_.size()) {
        early_.clear();
        taken_ = 0;
      }
      return n;
    }
    if (ended_) return 0;
    while (wait_for(POLLIN) != 0) {
      const ssize_t n = recv(fd_, buffer, capacity, 0);
      if (n < 0 && errno == EINTR) continue;
      return n > 0 ? static_cast<size_t>(n) : 0;
    }
    return 0;
  }
  bool write(const uint8_t* bytes, size_t length) override {
    while (length > 0) {
      const bool reading = !ended_ && early_.size() < kEarlyBound;
      const short ready = wait_for(reading ? POLLOUT | POLLIN : POLLOUT);
      if (ready == 0) return false;
      if (reading && (ready & (POLLIN | POLLHUP)) != 0) read_early();
      if ((ready & (POLLOUT | POLLERR | POLLHUP)) == 0) continue;
      const ssize_t n = send(fd_, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return false;
      bytes += n;
      length -= static_cast<size_t>(n);
    }
    return true;
  }
  void shutdown() override { ::shutdown(fd_, SHUT_WR); }
  bool timed_out() const { return timed_out_; }
  int64_t deadline_ms() const { return deadline_ms_; }
  // Whether the deadline had passed already when the demo came to wait on the stream (its own
  // work took the time), rather than during a wait.
  bool busy_at_deadline() const { return busy_at_deadline_; }
  // Whether bytes read during a write are waiting for the next read.
  bool has_unread() const { return taken_ < early_.size() || (ended_ && early_.empty()); }
  // Waits until the helper has sent something (or ended the stream) or `until` (now_ms() time)
  // has come, at most to the deadline; whether the next read will not wait.
  bool wait_readable(int64_t until) {
    if (has_unread()) return true;
    for (bool waited = false;; waited = true) {
      if (past_deadline(waited)) return false;
      const int64_t now = now_ms();
      if (now >= until) return false;
      pollfd p{fd_, POLLIN, 0};
      const int64_t left = std::min(until, deadline_ms_) - now;
      const int rc = poll(&p, 1, static_cast<int>(left));
      if (rc > 0) return true;
      if (rc < 0 && errno != EINTR) return true;  // the read reports the failure
    }
  }

 private:
  // The most a write keeps of what the helper sends meanwhile (a helper that floods the demo
  // while it does not read is held to the deadline, as one that stops reading is).
  static constexpr size_t kEarlyBound = size_t{64} << 20;

  // Reads what is there into early_; the end of the stream (or a failed read) marks ended_.
  void read_early() {
    uint8_t chunk[65536];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
      early_.insert(early_.end(), chunk, chunk + n);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      ended_ = true;
    }
  }

  // Whether the deadline has passed (timed_out_ from then on); the first time, busy_at_deadline_
  // says whether the demo found it passed when it came to wait rather than during a wait.
  bool past_deadline(bool after_wait) {
    if (now_ms() < deadline_ms_) return false;
    // Past the deadline by more than a frame when it came to wait: its own work took the time.
    if (!timed_out_) busy_at_deadline_ = !after_wait && now_ms() - deadline_ms_ > 16;
    timed_out_ = true;
    return true;
  }

  // Waits until the socket is ready for one of `events`; what it is ready for (poll's revents),
  // or 0 when the deadline passed (timed_out_) or the wait failed.
  short wait_for(short events) {
    for (bool waited = false;; waited = true) {
      if (past_deadline(waited)) return 0;
      const int64_t left = deadline_ms_ - now_ms();
      pollfd p{fd_, events, 0};
      const int rc = poll(&p, 1, static_cast<int>(left < INT32_MAX ? left : INT32_MAX));
      if (rc > 0) return p.revents;
      if (rc < 0 && errno != EINTR) return 0;
      // Interrupted, or the deadline came during the wait: the next round tells which.
    }
  }

  int fd_;
  int64_t deadline_ms_;
  bool timed_out_ = false;
  bool busy_at_deadline_ = false;
  std::vector<uint8_t> early_;  // read during a write, not yet given to a read
  size_t taken_ = 0;            // of early_, given already
  bool ended_ = false;          // a read during a write found the end of the stream
};

// A byte string for the terminal: printable ASCII as is, the rest escaped, long ones cut.
std::string printable(std::string_view s, size_t shown) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < shown; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  out += '"';
  if (s.size() > shown) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

// The fields of a Statistics frame, in wire order (the session server's stats_fields).
constexpr std::string_view kStatisticsFields[] = {
    "cpu_ms", "tasks", "memory_bytes", "ops", "queries", "total_query_ms",
    "cache_hits", "missed", "deferrals", "budget_used_ms", "validator_ms"};

// "-> [runtime 1] kind 33 HostedStart  "<!doctype html>..." (830 bytes)  ..."; the fields of a
// Statistics frame go with their names ("cpu_ms=0.91").
std::string describe(std::string_view arrow, uint32_t runtime, Kind kind,
                     const std::vector<FieldValue>& fields) {
  std::string line(arrow);
  line += runtime == 0 ? " [session]   " : " [runtime " + std::to_string(runtime) + "] ";
  line += "kind " + std::to_string(kind.to_u8()) + " " + std::string(zwidget_stream::kind_name(kind));
  const bool named = kind.id() == Kind::Statistics && fields.size() == std::size(kStatisticsFields);
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldValue& v = fields[i];
    line += "  ";
    if (named) line += std::string(kStatisticsFields[i]) + "=";
    if (const auto* s = std::get_if<std::string_view>(&v)) {
      line += printable(*s, arrow == "->" ? kShownSent : kShownReceived);
    } else if (const auto* i = std::get_if<int64_t>(&v)) {
      line += std::to_string(*i);
    } else if (const auto* b = std::get_if<bool>(&v)) {
      line += *b ? "true" : "false";
    } else {
      // In full: a count of bytes past a million reads as itself, not as "1.00859e+06".
      const double d = std::get<double>(v);
      line += std::isfinite(d) ? zwidget_json::number(d) : std::isnan(d) ? "NaN" : d > 0 ? "+infinity" : "-infinity";
    }
  }
  return line + "\n";
}

// The fields of a received frame, in wire order.
std::vector<FieldValue> fields_of(const zwidget_stream::StreamFrame& f) {
  std::vector<FieldValue> out;
  size_t s = 0, d = 0;
  for (char letter : zwidget_stream::shape(f.kind).letters) {
    switch (letter) {
      case 's': out.emplace_back(f.strings[s++]); break;
      case 'i': out.emplace_back(f.integer); break;
      case 'b': out.emplace_back(f.boolean); break;
      default: out.emplace_back(f.doubles[d++]); break;
    }
  }
  return out;
}

// Prints and sends one frame; false when the helper no longer takes frames.
bool send_frame(SocketStream& app, uint32_t runtime, Kind kind, std::vector<FieldValue> fields) {
  auto bytes = zwidget_stream::encode(runtime, kind.to_u8(), zwidget_stream::kFrameBound,
                                      std::span<const FieldValue>(fields));
  if (!bytes) return false;  // the frames the demo sends were sized before the helper started
  zw_tools::write_stdout(describe("->", runtime, kind, fields));
  return app.write(bytes->data(), bytes->size());
}

// Why `path` cannot be executed, or nothing when it can be (as far as a check before exec can
// tell; exec itself reports the rest).
std::optional<std::string> cannot_execute(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
  if (access(path.c_str(), X_OK) != 0) return std::strerror(errno);
  return std::nullopt;
}

// The helper process: started with descriptor 3 as its end of the socket pair.
struct Helper {
  pid_t pid = -1;
  std::optional<std::string> exec_error;
};

Helper start_helper(const std::string& path, int helper_end) {
  Helper h;
  // exec failures come back over a close-on-exec pipe: end of file means exec succeeded.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    h.exec_error = std::strerror(errno);
    return h;
  }
  std::fflush(stdout);
  h.pid = fork();
  if (h.pid < 0) {
    h.exec_error = std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return h;
  }
  if (h.pid == 0) {
    // dup2 clears close-on-exec on descriptor 3; when the end already is 3 it is cleared here.
    if (helper_end == 3) {
      fcntl(3, F_SETFD, 0);
    } else {
      dup2(helper_end, 3);
    }
    execl(path.c_str(), path.c_str(), "3", static_cast<char*>(nullptr));
    const int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof err)) h.exec_error = std::strerror(err);
  return h;
}

// Waits for the helper to exit until the deadline, then kills it. Returns the wait status and
// whether it had to be killed.
std::pair<int, bool> wait_helper(pid_t pid, int64_t deadline_ms) {
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return {status, false};
    if (r < 0 && errno != EINTR) return {0, false};
    if (now_ms() >= deadline_ms) break;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return {status, true};
}

// The script of input a plain stream plays once the widget has loaded: a tap (an activation, so
// the SDK calls the tap's handler makes count as made by a tap), a width change and a theme
// change.
struct Input {
  Kind kind;
  std::vector<FieldValue> fields;
};
std::vector<Input> input_script() {
  return {
      {Kind::ActivationEvent, {std::string_view(R"({"type":"tap","target":"tap"})"), int64_t{1}}},
      {Kind::Viewport, {320.0, 300.0, 2.0}},
      {Kind::Theme, {std::string_view("dark"), std::string_view("{}")}},
  };
}

// Whether the helper is idle, as far as its frames tell: the widget has loaded, every task it
// started has completed, each input sent has been taken up by a task, and the statistics of the
// last task have come (the helper sends them before the task's end, or once its throttle of a
// fifth of a second has passed, after it).
class Pace {
 public:
  void sent_input() { awaiting_task_ = true; }
  void received(Kind kind) {
    switch (kind.id()) {
      case Kind::Loaded: loaded_ = true; break;
      case Kind::TaskStarted: ++open_tasks_; break;
      case Kind::TaskCompleted:
        if (open_tasks_ > 0) --open_tasks_;
        statistics_due_ = last_ != Kind::Statistics;
        awaiting_task_ = false;
        break;
      case Kind::Statistics: statistics_due_ = false; break;
      default: break;
    }
    last_ = kind.id();
  }
  bool idle() const { return loaded_ && open_tasks_ == 0 && !awaiting_task_ && !statistics_due_; }

 private:
  bool loaded_ = false;
  bool awaiting_task_ = false;
  bool statistics_due_ = false;
  uint32_t open_tasks_ = 0;
  Kind::Id last_ = Kind::Opened;
};

// The reports by which the SDK policy refuses a widget's call (the Diagnostic frame's kind).
constexpr std::string_view kPolicyRefusals[] = {
    "activation-blocked", "preview-blocked", "bridge-rejected", "request-blocked",
    "haptic-limit",       "storage-rejected"};

// A line under a frame that says what the SDK policy decided, or nothing for other frames.
std::optional<std::string> policy_verdict(const zwidget_stream::StreamFrame& f) {
  if (f.kind.id() == Kind::BridgeCall) {
    return "   the SDK policy passed the widget's " + std::string(f.strings[0]) +
           " call on to the messenger\n";
  }
  if (f.kind.id() == Kind::Diagnostic) {
    for (std::string_view code : kPolicyRefusals) {
      if (f.strings[0] == code) return "   the SDK policy refused the widget's call: " + std::string(code) + "\n";
    }
  }
  return std::nullopt;
}

// A trusted bundle for the opening: the file the option names, else the project's test bundle.
// Its first line must be a version stamp that this helper's glue takes; otherwise the demo says
// which file it read and what is wrong with it, and the run ends there.
std::optional<std::string> read_bundle(const zw_tools::Args& args, std::string_view option,
                                       std::string_view fallback) {
  const std::string_view path = args.value(option).value_or(fallback);
  auto text = zw_tools::read_input(kTool.tool, path);
  if (!text) return std::nullopt;
  const zw::BundleStamp glue = zw::BundleStamp::glue();
  const std::optional<zw::BundleStamp> stamp = zw::BundleStamp::parse(*text);
  if (!stamp) {
    zw_tools::report(kTool.tool, std::string(path) + ": the first line is no version stamp; this helper takes `" +
                                     glue.line() + "`");
    return std::nullopt;
  }
  if (stamp->protocol != glue.protocol || stamp->profile != glue.profile || stamp->sdk != glue.sdk) {
    zw_tools::report(kTool.tool, std::string(path) + " is stamped " + stamp->describe() +
                                     ", but this helper's glue is " + glue.describe());
    return std::nullopt;
  }
  return zw::lf_source(std::move(*text));
}

// What happened, as the closing line says it.
struct Outcome {
  bool opened = false;             // the opening answer came
  std::optional<std::string> refused;  // an Error frame's text
  std::optional<std::string> died;     // a Died frame's reason
  bool loaded = false;
  std::optional<std::string> unreadable;  // a frame the demo could not read
  size_t received = 0;
  size_t inputs = 0;                      // inputs of the script sent
  size_t script_errors = 0;               // the helper's reports of uncaught errors
};

// Whether a frame is the helper's report of a script error: the Diagnostic "script-error" that
// follows the Log "error" of an uncaught error or an unhandled rejection. The widget's own
// console.error logs at the same level, whatever its text, and sends no Diagnostic.
bool is_script_error(const zwidget_stream::StreamFrame& f) {
  return f.kind.id() == Kind::Diagnostic && f.strings[0] == zwidget_stream::diagnostics::kScriptError;
}

// The closing line's last words: "; N script errors".
std::string script_errors_text(size_t n) {
  return "; " + std::to_string(n) + (n == 1 ? " script error" : " script errors");
}


// ---- The hosting stream: demo-peer as the messenger's platform end ----

// The button's fill of the demo widget.
constexpr zwidget_wire::Rgba kButtonFill{0x3a, 0x7b, 0xfd, 255};
// The longest the demo waits for the widget to load, for each step of the counter's script to
// show and for a frame step's input to reach the renderer.
constexpr int64_t kStageMs = 4000;
// The time that, once the host's Loaded has come, stands for the renderer's loaded report of a
// widget that draws nothing (the renderer never reports such a widget loaded).
constexpr int64_t kLoadedWithoutPaintMs = 480;
// The display's frame period: the least time between two ticking frame requests.
constexpr int64_t kFrameMs = 16;
constexpr int64_t kNever = INT64_MAX / 4;

// When the platform end asks for a frame: as docs/hosting.md describes a platform (only when the
// last State is dirty, wants a tick or reaches its next-tick time, at most once a display frame),
// or every frame period whatever the State says.
enum class FrameRule : uint8_t { documented, poll };

// A frame to draw once the run is over: its paint list, its size and the canvases' pictures of
// its moment.
struct KeptFrame {
  std::string name;
  std::vector<zwidget_wire::PaintCommand> commands;
  zwidget_wire::Bytes paint_list;
  double width = 0, height = 0;
  demo_peer::CanvasSnapshot canvases;
};

struct HostingOutcome {
  bool failed = false;
  std::string verdict;
  size_t frames = 0;
  std::vector<KeptFrame> kept;  // the frames to draw, in the order the run took them
  // When the run's deadline ended it: which side was busy.
  std::optional<std::string> timeout_note;
};

// Sends one remote protocol message or control to the renderer as kind 35, with its line.
bool send_platform(SocketStream& app, const zwidget_wire::Bytes& bytes, const std::string& what) {
  const std::string text(bytes.begin(), bytes.end());
  const std::vector<FieldValue> fields{std::string_view(text)};
  auto frame = zwidget_stream::encode(1, Kind(Kind::HostPlatformMessage).to_u8(),
                                      zwidget_stream::kFrameBound, std::span<const FieldValue>(fields));
  if (!frame) return false;
  zw_tools::write_stdout("-> [runtime 1] kind 35 HostPlatformMessage  " + what + "\n");
  return app.write(frame->data(), frame->size());
}

template <typename Message>
zwidget_wire::Bytes encoded(const Message& m) {
  zwidget_wire::Bytes out;
  m.encode(zwidget_wire::WireCaps{}, out);
  return out;
}

bool has_text(const std::vector<zwidget_wire::PaintCommand>& commands, std::string_view text) {
  for (const std::string& t : demo_peer::texts_of(commands)) {
    if (t == text) return true;
  }
  return false;
}

std::string point_text(double x, double y) {
  char at[64];
  std::snprintf(at, sizeof at, "at %g, %g", x, y);
  return at;
}

std::string ms_text(int64_t ms) { return std::to_string(ms) + " ms"; }

// The platform end of one hosted widget: the renderer's Open, a frame request when its rule asks
// for one (one at a time), an answer to every platform request as soon as it arrives, a line for
// every frame both ways, and the frames it is told to keep. run_until reads and answers the
// helper's messages until a time; the caller sends input between its calls.
class HostingEnd {
 public:
  HostingEnd(SocketStream& app, zwidget_stream::FrameReader& reader, Outcome& o, FrameRule rule)
      : app_(app), reader_(reader), o_(o), rule_(rule) {
    fonts_.recording = false;  // a long play measures many texts; only the answers matter here
  }

  bool failed() const { return h.failed; }
  // Ends the run as failed, unless the widget has died: the death is the run's outcome, and the
  // renderer's stopped label is still to be shown.
  void fail(std::string why) {
    if (h.failed || (o_.died && !after_death_)) return;
    h.failed = true;
    h.verdict = std::move(why);
    if (app_.timed_out()) h.timeout_note = timeout_note();
  }

  bool open() {
    if (!send_platform(app_, zwidget_helper::wire::encode_open(2.0), "Open, device pixel ratio 2")) {
      fail("the helper stopped taking frames before the Open");
    }
    // A polling platform asks for its first frame at once; the documented one when the first
    // State asks for it.
    return !h.failed && (rule_ != FrameRule::poll || request_frame());
  }
  bool send(const zwidget_wire::Bytes& bytes, const std::string& what) {
    if (!h.failed && !send_platform(app_, bytes, what)) fail("the helper stopped taking frames");
    return !h.failed;
  }
  bool send_theme(bool dark) {
    const std::string_view theme = dark ? R"({"colorScheme":"dark","params":{}})"
                                        : R"({"colorScheme":"light","params":{}})";
    if (!h.failed && !send_frame(app_, 1, Kind::HostedTheme, {theme})) {
      fail("the helper stopped taking frames");
    }
    return !h.failed;
  }
  // A mouse press, move or release of the primary pointer at (x, y).
  bool touch(uint32_t phase, double x, double y) {
    static constexpr std::string_view kPhases[] = {"down", "move", "up", "cancel"};
    zwidget_remote::Touch t;
    t.mouse = true;
    t.flag26 = true;  // the primary pointer
    t.x = x;
    t.y = y;
    t.phase = phase;
    return send(encoded(t), "Touch " + std::string(kPhases[phase]) + ", mouse, " + point_text(x, y));
  }
  bool tap(double x, double y) { return touch(0, x, y) && touch(2, x, y); }

  // Reads, answers and records the helper's messages until `until` (now_ms() time), sending the
  // frame requests the rule asks for on the way; false when the run ends first (the helper
  // failed, ended the stream or an outcome ends it).
  bool run_until(int64_t until);
  // Runs until `done()` holds, checked after every message, or `limit`; whether it held.
  template <typename Done>
  bool run_while_not(Done done, int64_t limit) {
    while (!h.failed && !done()) {
      const int64_t now = now_ms();
      if (now >= limit) return false;
      if (!run_until(std::min(limit, now + 1))) return false;
    }
    return !h.failed && done();
  }
  // The frame of this moment, kept as `name`: when the renderer has something to show (its last
  // State is dirty or wants a tick now; for a polling platform always), the answer to a frame
  // request sent now, once the one in flight has been answered; otherwise the frame on display.
  // Whether it took a new frame; false also when the run ended.
  bool sample(const std::string& name, bool& requested);

  // An input sent at `sent` (a step of a play script named by `where`): the answer of the next
  // frame prints how long after it came (the helper takes input at a frame's tick), and the
  // answer of the first frame requested after the renderer reported the input's change, when
  // that frame was requested and answered.
  void unshown(std::string where, int64_t sent) {
    unshown_.emplace_back(where, sent);
    unchanged_.push_back({std::move(where), sent, kNever});
    dirty_before_input_ = dirty_reports_;
    input_pending_ = true;
  }
  // Whether the renderer has reported a change (its state dirty) since the last input: the
  // widget's answer to an input (its DOM operations, after its script ran at a frame's tick)
  // reaches the renderer frames later on a busy machine, and a frame requested after the report
  // shows it.
  bool input_reached_renderer() const { return !input_pending_ || dirty_reports_ > dirty_before_input_; }
  void input_seen() { input_pending_ = false; }

  // The paint list of the last frame that painted (empty before one did).
  const std::vector<zwidget_wire::PaintCommand>& paint() const {
    static const std::vector<zwidget_wire::PaintCommand> kNone;
    return last_painted_ ? last_painted_->commands : kNone;
  }
  bool painted() const { return last_painted_.has_value(); }
  double width() const { return width_; }
  // Whether the widget shows its first content: the renderer reported it loaded, or (for a
  // widget that draws nothing, which the renderer never reports loaded) the host's Loaded came
  // a while ago.
  bool shows_content() const {
    return painted() && (loaded_ || (o_.loaded && now_ms() - host_loaded_ms_ > kLoadedWithoutPaintMs));
  }

  // Keeps the last painted frame, to be drawn as NAME.png and NAME.list once the run is over.
  void keep(const std::string& name) {
    if (!last_painted_) return;
    const demo_peer::PlatformNote& n = *last_painted_;
    h.kept.push_back({name, n.commands, n.paint_list, width_, n.state ? double(n.state->height) : 1.0,
                      view_.canvas_snapshot()});
  }

  // Once the widget has died: runs while the rule asks for frames, at most kStageMs, so that the
  // renderer's stopped label is shown as the platform would show it; keeps the frame on display
  // as "last" and prints the texts of the first frame requested after the death.
  void after_death() {
    after_death_ = true;
    const int64_t died = died_ms_;
    run_while_not([&] { return after_death_frame_.has_value(); }, died + kStageMs);
    if (after_death_frame_) {
      std::string texts;
      for (const std::string& t : demo_peer::texts_of(*after_death_frame_)) texts += " \"" + t + "\"";
      zw_tools::write_stdout("demo-peer: the first frame after Died, requested " +
                             ms_text(after_death_requested_ - died) + " after it, reads" + texts + "\n");
    } else {
      zw_tools::write_stdout("demo-peer: no frame after Died: the renderer asked for none within " +
                             ms_text(kStageMs) + "\n");
    }
    keep("last");
  }

  // "N frame requests answered in a median of M ms, at most X ms".
  std::string round_trips() const {
    if (round_trips_.empty()) return "no frame request answered";
    std::vector<int64_t> t = round_trips_;
    std::sort(t.begin(), t.end());
    return std::to_string(t.size()) + " frame requests answered in a median of " +
           ms_text(t[t.size() / 2]) + ", at most " + ms_text(t.back());
  }

  HostingOutcome h;
  int64_t answered_ms = 0;  // when the last frame request's answer came

 private:
  // When the rule asks for the next frame request (kNever for none); none while one is in flight.
  int64_t due_ms() const;
  // Whether the renderer has something to show now.
  bool wants_frame_now() const;
  // When the last State wants its tick (now when it wants one, else its next tick's time), or
  // kNever.
  int64_t tick_at() const;
  bool request_frame();
  // Reads one message and acts on it; false when the run ends.
  bool read_one();
  // Which side was busy when the run's deadline passed.
  std::string timeout_note() const;

  SocketStream& app_;
  zwidget_stream::FrameReader& reader_;
  Outcome& o_;
  FrameRule rule_;
  zwidget_ends::testing::FakePlatform fonts_;
  demo_peer::PlatformView view_{fonts_};
  uint64_t next_id_ = 0;
  bool in_flight_ = false;          // a frame request not answered yet
  int64_t requested_ms_ = -kNever;  // when the last frame request went out
  std::optional<zwidget_remote::State> state_;  // the last State, alone or in a frame
  int64_t state_ms_ = 0;            // when it came
  int64_t last_message_ms_ = 0;     // when the helper's last message came
  std::vector<int64_t> round_trips_;
  double width_ = 400;
  bool loaded_ = false;
  int64_t host_loaded_ms_ = 0;
  int64_t died_ms_ = 0;
  bool after_death_ = false;
  std::optional<std::vector<zwidget_wire::PaintCommand>> after_death_frame_;
  int64_t after_death_requested_ = 0;
  std::optional<demo_peer::PlatformNote> last_painted_;
  std::vector<std::pair<std::string, int64_t>> unshown_;  // inputs no frame answer has followed
  struct Unchanged {
    std::string where;
    int64_t sent;
    int64_t reported;  // when the renderer reported a change after it (kNever: not yet)
  };
  std::vector<Unchanged> unchanged_;  // inputs whose change no frame has shown yet
  size_t dirty_reports_ = 0;       // State reports of a dirty renderer
  size_t dirty_before_input_ = 0;  // of them, before the last input
  bool input_pending_ = false;     // an input no frame step has waited for yet
};

int64_t HostingEnd::due_ms() const {
  if (in_flight_) return kNever;
  if (rule_ == FrameRule::poll) return requested_ms_ + kFrameMs;
  if (!state_) return kNever;
  // A change to show or a tick that is due, at the first display frame after the last request:
  // at most one ticking request a display frame.
  int64_t due = tick_at();
  if (state_->dirty) due = std::min(due, state_ms_);
  if (due == kNever) return kNever;
  return std::max(due, requested_ms_ + kFrameMs);
}

int64_t HostingEnd::tick_at() const {
  if (!state_) return kNever;
  if (state_->wants_tick) return state_ms_;
  if (!std::isfinite(state_->next_tick_in)) return kNever;
  // The renderer counts it in seconds.
  return state_ms_ + int64_t(std::ceil(std::clamp(state_->next_tick_in, 0.0, 86400.0) * 1000));
}

bool HostingEnd::wants_frame_now() const {
  if (rule_ == FrameRule::poll) return true;
  if (!state_) return false;
  return state_->dirty || tick_at() <= now_ms();
}

bool HostingEnd::request_frame() {
  zwidget_remote::FrameRequest r;
  r.id = ++next_id_;
  r.tick = true;
  r.mode = 2;
  requested_ms_ = now_ms();
  in_flight_ = true;
  return send(encoded(r), "FrameRequest id " + std::to_string(r.id) + ", tick, paint");
}

bool HostingEnd::run_until(int64_t until) {
  while (!h.failed && (!o_.died || after_death_)) {
    // What has come already first, without waiting.
    if (app_.has_unread() || reader_.holds_frame()) {
      if (!read_one()) return false;
      continue;
    }
    const int64_t now = now_ms();
    const int64_t due = due_ms();
    if (due <= now) {
      if (!request_frame()) return false;
      continue;
    }
    if (now >= until) return true;
    if (app_.wait_readable(std::min(until, due)) && !read_one()) return false;
    if (app_.timed_out()) {
      fail("the run reached its timeout");
      return false;
    }
  }
  return false;
}

bool HostingEnd::sample(const std::string& name, bool& requested) {
  requested = false;
  if (wants_frame_now() || in_flight_) {
    // The frame in flight was asked for before this moment; the one asked for next shows it.
    if (in_flight_ && !run_while_not([&] { return !in_flight_; }, kNever)) return false;
    if (wants_frame_now() || rule_ == FrameRule::poll) {
      const uint64_t id = next_id_ + 1;
      if (!request_frame()) return false;
      if (!run_while_not([&] { return !in_flight_ && next_id_ >= id; }, kNever)) return false;
      requested = true;
    }
  }
  keep(name);
  return true;
}

bool HostingEnd::read_one() {
  auto next = reader_.next(zwidget_stream::kFrameBound);
  if (!next) {
    o_.unreadable = next.error();
    fail("the helper sent a frame the demo cannot read");
    return false;
  }
  if (!next->has_value()) {
    fail(app_.timed_out() ? "the run reached its timeout" : "the helper ended the stream");
    return false;
  }
  const int64_t now = now_ms();
  last_message_ms_ = now;
  const auto& f = **next;
  ++o_.received;
  if (is_script_error(f)) ++o_.script_errors;
  switch (f.kind.id()) {
    case Kind::Opened: o_.opened = true; break;
    case Kind::Error: o_.refused = std::string(f.strings[0]); break;
    case Kind::Died:
      o_.died = std::string(f.strings[0]);
      died_ms_ = now;
      break;
    case Kind::Loaded:
      o_.loaded = true;
      host_loaded_ms_ = now;
      break;
    default: break;
  }
  if (f.kind.id() == Kind::PlatformRequest) {
    const std::optional<std::string> answer = view_.answer(f.strings[0], fonts_);
    const std::string reply = answer.value_or("");
    send_frame(app_, f.runtime, Kind::PlatformAnswer, {std::string_view(reply)});
    return true;
  }
  if (f.kind.id() != Kind::EnginePlatformMessage) {
    zw_tools::write_stdout(describe("<-", f.runtime, f.kind, fields_of(f)));
    if (auto verdict = policy_verdict(f)) zw_tools::write_stdout(*verdict);
    // A dead widget's stopped label is still the renderer's to show; the run goes on for it.
    if (o_.refused) {
      fail("the helper refused the stream");
      return false;
    }
    return true;
  }
  demo_peer::PlatformNote n = view_.read(f.strings[0]);
  zw_tools::write_stdout("<- [runtime 1] kind 96 EnginePlatformMessage  " + n.line + "\n");
  if (n.unreadable) {
    fail("the helper sent a platform message the demo cannot read: " + *n.unreadable);
    return false;
  }
  if (n.stopped) {
    fail("the helper stopped the renderer: " + *n.stopped);
    return false;
  }
  if (n.loaded) loaded_ = true;
  if (n.state) {
    width_ = n.state->width;
    state_ = n.state;
    state_ms_ = now;
  }
  if (n.state && n.state->dirty && !n.frame) {
    ++dirty_reports_;
    for (Unchanged& u : unchanged_) u.reported = std::min(u.reported, now);
  }
  if (!n.frame) return true;
  in_flight_ = false;
  answered_ms = now;
  round_trips_.push_back(now - requested_ms_);
  ++h.frames;
  if (o_.died && requested_ms_ >= died_ms_ && !after_death_frame_) {
    after_death_frame_ = n.painted ? n.commands : paint();
    after_death_requested_ = requested_ms_;
  }
  if (n.painted) last_painted_ = std::move(n);
  for (const auto& [where, sent] : unshown_) {
    zw_tools::write_stdout("demo-peer: " + where + " taken by the frame answered " +
                           std::to_string(now - sent) + " ms after it\n");
  }
  unshown_.clear();
  std::erase_if(unchanged_, [&](const Unchanged& u) {
    if (u.reported > requested_ms_) return false;
    zw_tools::write_stdout("demo-peer: " + u.where + " shown by the frame requested " +
                           std::to_string(requested_ms_ - u.sent) + " ms and answered " +
                           std::to_string(now - u.sent) + " ms after it\n");
    return true;
  });
  return true;
}

std::string HostingEnd::timeout_note() const {
  const int64_t deadline = app_.deadline_ms();
  if (app_.busy_at_deadline()) {
    return "demo-peer was busy: it came back to the stream after the deadline had passed";
  }
  if (in_flight_) {
    return "the helper was busy: frame request " + std::to_string(next_id_) + ", sent " +
           ms_text(deadline - requested_ms_) + " before the timeout, had no answer";
  }
  return "the helper was idle: no request of the demo's was waiting for it, and its last message came " +
         ms_text(deadline - last_message_ms_) + " before the timeout";
}

// Runs until the widget shows its first content, which is kept as "first"; false when it never
// does.
bool await_content(HostingEnd& end) {
  if (!end.run_while_not([&] { return end.shows_content(); }, now_ms() + kStageMs)) {
    end.fail("the widget showed no content within " + ms_text(kStageMs) + " (" +
             std::to_string(end.h.frames) + " frames)");
    return false;
  }
  // The report may come before the frame that paints it: the frame of this moment.
  bool requested = false;
  return end.sample("first", requested);
}

// Runs until `done` holds of the last painted frame, at most kStageMs.
template <typename Done>
bool frames_until(HostingEnd& end, Done done, const std::string& otherwise) {
  if (!end.run_while_not([&] { return done(end.paint()); }, now_ms() + kStageMs)) {
    end.fail(otherwise);
    return false;
  }
  return true;
}

// The counter's script, each step when the frames show the last one done: a tap on the middle
// of the button's #3a7bfd fill (the count goes to 1), the width 320, then the dark theme (the
// card's fill changes).
void play_counter(HostingEnd& end) {
  const auto centre = demo_peer::centre_of_fill(end.paint(), kButtonFill);
  if (!centre) {
    end.fail("the first frame shows no button fill of #3a7bfd (" + std::to_string(end.paint().size()) +
             " commands)");
    return;
  }
  if (!end.tap(centre->first, centre->second) ||
      !frames_until(end, [](const auto& p) { return has_text(p, "1"); },
                    "the tap did not count: no frame reads \"1\"")) {
    return;
  }
  zwidget_remote::SetWidth w;
  w.width = 320;
  if (!end.send(encoded(w), "SetWidth 320") ||
      !frames_until(end, [&](const auto&) { return end.width() == 320; },
                    "the frames never became 320 wide")) {
    return;
  }
  const std::optional<zwidget_wire::Rgba> card_before = demo_peer::largest_fill(end.paint());
  if (!end.send_theme(true) ||
      !frames_until(end, [&](const auto& p) { return demo_peer::largest_fill(p) != card_before; },
                    "the card's fill did not change with the dark theme")) {
    return;
  }
  end.keep("last");
}

// A play script on the script's clock. The clock starts at 0 with the first frame that shows the
// widget's content and runs in real time: every step happens when the clock reads its time, and
// until then the demo reads and answers the helper and asks for frames as its rule says. The
// helper's renderer animates on its own monotonic clock (a frame request carries no time), so
// the demo keeps its clock in step with real time rather than counting frames; a step that real
// time has passed goes out at once, and its line says how late.
class ScriptClock {
 public:
  ScriptClock() : origin_ms_(now_ms()) {}
  int64_t ms() const { return ms_; }
  int64_t at() const { return origin_ms_ + ms_; }  // the clock's time in now_ms() terms
  void advance(int64_t ms) { ms_ += ms; }
  void set(int64_t ms) { ms_ = ms; }
  int64_t late_at(int64_t now) const { return std::max<int64_t>(0, now - at()); }

 private:
  int64_t origin_ms_;
  int64_t ms_ = 0;
};

// The step's line: its place, its time and, when real time has passed it, by how much.
void step_line(const std::string& where, const ScriptClock& clock) {
  const int64_t late = clock.late_at(now_ms());
  zw_tools::write_stdout("demo-peer: " + where + " at " + ms_text(clock.ms()) +
                         (late > 0 ? ", " + ms_text(late) + " late" : "") + "\n");
}

// One step at the clock's time (the demo has run until then).
bool play_step(HostingEnd& end, ScriptClock& clock, const demo_peer::PlayStep& s,
               const std::string& where) {
  using demo_peer::StepKind;
  switch (s.kind) {
    case StepKind::tap: return end.tap(s.x, s.y);
    case StepKind::hover: {
      zwidget_remote::Hover hv;
      hv.x = s.x;
      hv.y = s.y;
      return end.send(encoded(hv), "Hover " + point_text(s.x, s.y));
    }
    case StepKind::width: {
      zwidget_remote::SetWidth w;
      w.width = s.width;
      char text[48];
      std::snprintf(text, sizeof text, "SetWidth %g", s.width);
      return end.send(encoded(w), text);
    }
    case StepKind::theme: return end.send_theme(s.dark);
    case StepKind::wait: clock.advance(s.ms); return true;
    case StepKind::drag: {
      // A move every display frame on the way and one to the end; a mark that real time has
      // passed by a whole frame is left out, but the last move and the release always go.
      if (!end.touch(0, s.x, s.y)) return false;
      const int64_t start = clock.ms();
      for (int64_t t = kFrameMs;; t = std::min(t + kFrameMs, s.ms)) {
        clock.set(start + t);
        if (!end.run_until(clock.at())) return false;
        if (t < s.ms && clock.late_at(now_ms()) >= kFrameMs) continue;
        const double k = s.ms > 0 ? double(t) / double(s.ms) : 1.0;
        if (!end.touch(1, s.x + (s.x2 - s.x) * k, s.y + (s.y2 - s.y) * k)) return false;
        if (t >= s.ms) break;
      }
      step_line(where + " release", clock);
      return end.touch(2, s.x2, s.y2);
    }
    case StepKind::frame: {
      const int64_t began = now_ms();
      bool requested = false;
      if (!end.sample(s.name, requested)) return false;
      if (requested) {
        zw_tools::write_stdout("demo-peer: " + where + " answered after " + ms_text(end.answered_ms - began) + "\n");
      } else {
        zw_tools::write_stdout("demo-peer: " + where + " shows the frame on display (the renderer asked for none)\n");
      }
      return true;
    }
  }
  return false;
}

// Plays the steps once the widget shows its content, then keeps the frame of the script's end as
// "last".
void play_script(HostingEnd& end, const std::vector<demo_peer::PlayStep>& steps,
                 std::string_view file) {
  ScriptClock clock;
  for (const demo_peer::PlayStep& s : steps) {
    const std::string where = std::string(file) + ":" + std::to_string(s.line);
    if (!end.run_until(clock.at())) {
      end.fail("the helper stopped answering at " + where);
      return;
    }
    // A frame step after an input first runs until the input's change has reached the renderer
    // (at most kStageMs: an input that changes nothing holds it no longer), so the frame shows
    // it however slow the helper; the step's time and lateness are those of its own frame.
    if (s.kind == demo_peer::StepKind::frame) {
      end.run_while_not([&] { return end.input_reached_renderer(); }, now_ms() + kStageMs);
      if (end.failed()) return;
      end.input_seen();
    }
    step_line(where, clock);
    const bool input = s.kind != demo_peer::StepKind::wait && s.kind != demo_peer::StepKind::frame;
    if (input) end.unshown(where, now_ms());
    if (!play_step(end, clock, s, where)) {
      end.fail("the helper stopped answering at " + where);
      return;
    }
  }
  if (!end.run_until(clock.at())) return;
  bool requested = false;
  if (!end.sample("last", requested)) return;
  zw_tools::write_stdout("demo-peer: " + end.round_trips() + "\n");
  if (!end.failed()) {
    end.h.verdict = "played the " + std::to_string(steps.size()) + " steps of " + std::string(file) +
                    " in " + ms_text(clock.ms());
  }
}

// What the hosting stream's run did, its closing line included. With a play script the demo
// plays it; without one it plays the counter's script on the demo's counter widget and only
// takes the first frame of any other widget.
HostingOutcome play_hosting(SocketStream& app, zwidget_stream::FrameReader& reader, Outcome& o,
                            FrameRule rule, size_t widget_bytes,
                            const std::optional<std::vector<demo_peer::PlayStep>>& steps,
                            std::string_view play_file) {
  const std::string size = std::to_string(widget_bytes) + "-byte widget";
  HostingEnd end(app, reader, o, rule);
  const auto ended = [&] {
    if (o.died && !end.failed()) end.after_death();
    return std::move(end.h);
  };
  if (!end.open() || !await_content(end)) return ended();
  const bool counter = has_text(end.paint(), "Counter");
  if (steps) {
    play_script(end, *steps, play_file);
  } else if (counter) {
    play_counter(end);
  }
  if (end.failed() || o.died) return ended();
  const std::string rendered = "the helper rendered the " + size + " in " + std::to_string(end.h.frames) + " frames";
  if (steps) {
    end.h.verdict = rendered + " and " + end.h.verdict;
  } else if (counter) {
    end.h.verdict = rendered + ": loaded, tapped (the count went to 1), 320 px wide, then dark";
  } else {
    end.h.verdict = rendered + " (it shows no demo counter, so the demo plays no input)";
  }
  return std::move(end.h);
}

// Draws the kept frames as DIR/NAME.png with their paint lists as DIR/NAME.list, after the run
// (the drawing never holds the script's clock or the helper's deadline); the first that cannot
// be written, or none.
std::optional<std::string> draw_kept(const std::vector<KeptFrame>& kept, const std::string& dir) {
  for (const KeptFrame& k : kept) {
    const std::string base = dir + "/" + k.name;
    FILE* f = std::fopen((base + ".list").c_str(), "wb");
    const bool listed =
        f && std::fwrite(k.paint_list.data(), 1, k.paint_list.size(), f) == k.paint_list.size();
    if (f && std::fclose(f) != 0) return k.name;
    if (!listed || !demo_peer::write_png(k.commands, k.width, k.height, 2, base + ".png",
                                         demo_peer::lookup_in(k.canvases))) {
      return k.name;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  int timeout_s = 10;
  if (const auto t = args->value("timeout")) {
    char* end = nullptr;
    const std::string text(*t);
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 1 || v > 86400) {
      return zw_tools::usage_error(kTool, "--timeout takes a number of seconds from 1 to 86400");
    }
    timeout_s = static_cast<int>(v);
  }
  const bool plain = args->has("plain");
  const bool fail_on_script_errors = args->has("fail-on-script-errors");
  const FrameRule rule = args->has("poll") ? FrameRule::poll : FrameRule::documented;
  if (plain && rule == FrameRule::poll) {
    return zw_tools::usage_error(kTool, "--poll asks for frames on a hosting stream, not with --plain");
  }
  const std::string helper_path(args->operands()[0]);
  const std::string_view widget_path = args->operands()[1];

  if (auto why = cannot_execute(helper_path)) {
    zw_tools::report(kTool.tool, "cannot execute " + helper_path + ": " + *why);
    return 1;
  }
  auto widget = zw_tools::read_input(kTool.tool, widget_path);
  if (!widget) return 1;
  // The play script, read and checked whole before the helper starts.
  std::optional<std::vector<demo_peer::PlayStep>> steps;
  if (const auto play = args->value("play")) {
    if (plain) return zw_tools::usage_error(kTool, "--play plays on a hosting stream, not with --plain");
    auto text = zw_tools::read_input(kTool.tool, *play, kMaxPlayScriptBytes);
    if (!text) return 1;
    auto parsed = demo_peer::parse_play_script(*text, *play);
    if (!parsed) {
      zw_tools::write_stderr(parsed.error() + "\n");
      return 1;
    }
    steps = std::move(*parsed);
  }
  const std::string& page = *widget;

  // The frames the demo sends, sized before the helper starts: the start frame carries the whole
  // widget and has to fit the stream's frame bound.
  const std::string config =
      "{\"innerWidth\":400,\"innerHeight\":300,\"devicePixelRatio\":2,\"theme\":\"light\","
      "\"locale\":\"en-US\",\"visible\":true}";
  const std::string hosted_start =
      "{\"theme\":{\"colorScheme\":\"light\",\"params\":{}},\"viewportHeight\":300}";
  // The trusted bundles of the opening.
  std::optional<std::string> sandbox = read_bundle(*args, "sandbox", kDefaultSandbox);
  if (!sandbox) return 1;
  std::optional<std::string> validator = read_bundle(*args, "validator", kDefaultValidator);
  if (!validator) return 1;
  if (plain) validator = validator->substr(0, validator->find('\n'));
  const Kind open_kind = plain ? Kind::OpenPlain : Kind::OpenHosting;
  const std::vector<FieldValue> open_fields{int64_t{1}, std::string_view("7005000"),
                                            std::string_view(*sandbox), std::string_view(*validator),
                                            std::string_view("")};
  const Kind start_kind = plain ? Kind::StartPlain : Kind::HostedStart;
  std::vector<FieldValue> start_fields{std::string_view(page), std::string_view(config)};
  if (!plain) start_fields.emplace_back(std::string_view(hosted_start));
  if (!zwidget_stream::encode(1, start_kind.to_u8(), zwidget_stream::kFrameBound,
                              std::span<const FieldValue>(start_fields))) {
    zw_tools::report(kTool.tool,
                     "the widget " + std::string(widget_path) + " (" +
                         std::to_string(page.size()) +
                         " bytes) does not fit a frame: a frame holds at most " +
                         std::to_string(zwidget_stream::kFrameBound) +
                         " bytes (0x2010000), the widget and its configuration included");
    return 1;
  }

  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    zw_tools::report(kTool.tool, std::string("cannot make a socket pair: ") + std::strerror(errno));
    return 1;
  }
  const int64_t deadline = now_ms() + int64_t{timeout_s} * 1000;
  const Helper helper = start_helper(helper_path, fds[1]);
  close(fds[1]);
  if (helper.exec_error) {
    close(fds[0]);
    if (helper.pid > 0) wait_helper(helper.pid, now_ms());
    zw_tools::report(kTool.tool, "cannot execute " + helper_path + ": " + *helper.exec_error);
    return 1;
  }
  SocketStream app(fds[0], deadline);
  zw_tools::write_stdout("demo-peer: widget " + std::string(widget_path) + ", " +
                         std::to_string(page.size()) + " bytes\n");
  zw_tools::write_stdout("demo-peer: started " + helper_path + " (pid " +
                         std::to_string(helper.pid) + ") on a " + (plain ? "plain" : "hosting") +
                         " stream\n");

  bool sent = send_frame(app, 0, open_kind, open_fields) &&
              send_frame(app, 1, Kind::OpenRuntime, {}) &&
              send_frame(app, 1, start_kind, start_fields);

  Outcome o;
  if (!plain && sent) {
    zwidget_stream::FrameReader hosting_reader(app, zwidget_stream::Side::Engine);
    std::optional<std::string> frames_dir;
    if (const auto d = args->value("frames")) {
      frames_dir = std::string(*d);
      mkdir(frames_dir->c_str(), 0755);
    }
    const HostingOutcome h = play_hosting(app, hosting_reader, o, rule, page.size(), steps,
                                          args->value("play").value_or(""));
    app.shutdown();
    const int64_t stream_ended = now_ms();
    const auto [status, killed] = wait_helper(helper.pid, app.timed_out() ? now_ms() : deadline);
    bool failed = h.failed || o.unreadable || o.refused || o.died;
    std::string ended;
    if (killed) {
      ended = "did not end within " + std::to_string(timeout_s) + " s and was killed";
      if (h.timeout_note) {
        ended += " (" + *h.timeout_note + ")";
      } else {
        ended += " (the helper was busy: it had not exited " + ms_text(now_ms() - stream_ended) +
                 " after the demo ended the stream)";
      }
      failed = true;
    } else if (WIFSIGNALED(status)) {
      ended = "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
              strsignal(WTERMSIG(status)) + ")";
      failed = true;
    } else {
      ended = "exited with status " + std::to_string(WEXITSTATUS(status));
      failed = failed || WEXITSTATUS(status) != 0;
    }
    zw_tools::write_stdout("demo-peer: the helper " + ended + "\n");
    // The pictures, once the helper is done: their drawing holds neither the script's clock nor
    // the helper's deadline.
    if (frames_dir && !h.kept.empty()) {
      const int64_t began = now_ms();
      if (const auto bad = draw_kept(h.kept, *frames_dir)) {
        zw_tools::report(kTool.tool, "failed: the frame " + *bad + " could not be written under " + *frames_dir);
        return zw_tools::finish(kTool.tool, 1);
      }
      zw_tools::write_stdout("demo-peer: drew " + std::to_string(h.kept.size()) + " frames in " +
                             ms_text(now_ms() - began) + " after the run\n");
    }
    const std::string size = std::to_string(page.size()) + "-byte widget";
    std::string verdict = h.verdict;
    // Which side was busy when the deadline passed, also when the helper then left by itself.
    if (h.timeout_note && !killed) verdict += " (" + *h.timeout_note + ")";
    if (o.unreadable) {
      verdict = "the helper sent a frame the demo cannot read (" + *o.unreadable + ")";
    } else if (o.refused) {
      verdict = "the helper refused the stream: " + *o.refused;
    } else if (!o.opened) {
      verdict = "the helper sent no opening answer, so it never took the " + size;
    } else if (o.died) {
      verdict = "the helper opened the stream, but the " + size + " died: " + *o.died;
    }
    verdict += script_errors_text(o.script_errors);
    failed = failed || (fail_on_script_errors && o.script_errors != 0);
    if (failed) {
      const bool helper_failed = killed || WIFSIGNALED(status) || WEXITSTATUS(status) != 0;
      zw_tools::report(kTool.tool, "failed: " + verdict + (helper_failed ? "; the helper " + ended : ""));
      return zw_tools::finish(kTool.tool, 1);
    }
    zw_tools::write_stdout("demo-peer: " + verdict + "\n");
    return zw_tools::finish(kTool.tool, 0);
  }
  Pace pace;
  const std::vector<Input> script = plain ? input_script() : std::vector<Input>{};
  zwidget_stream::FrameReader reader(app, zwidget_stream::Side::Engine);
  // When the opening could not be sent whole, what the helper answered still tells why.
  for (;;) {
    auto next = reader.next(zwidget_stream::kFrameBound);
    if (!next) {
      o.unreadable = next.error();
      break;
    }
    if (!next->has_value()) break;  // the helper ended the stream, went quiet, or time ran out
    const auto& f = **next;
    ++o.received;
    if (is_script_error(f)) ++o.script_errors;
    zw_tools::write_stdout(describe("<-", f.runtime, f.kind, fields_of(f)));
    if (auto verdict = policy_verdict(f)) zw_tools::write_stdout(*verdict);
    pace.received(f.kind);
    switch (f.kind.id()) {
      case Kind::Opened: o.opened = true; break;
      case Kind::Error: o.refused = std::string(f.strings[0]); break;
      case Kind::Died: o.died = std::string(f.strings[0]); break;
      case Kind::Loaded: o.loaded = true; break;
      // Round trips wait for an answer; each gets an empty one.
      case Kind::LayoutQuery:
        send_frame(app, f.runtime, Kind::QueryAnswer,
                   {std::string_view("{}"), false, std::string_view("")});
        break;
      case Kind::IntlRequest:
        send_frame(app, f.runtime, Kind::IntlAnswer, {std::string_view("")});
        break;
      case Kind::PlatformRequest:
        send_frame(app, f.runtime, Kind::PlatformAnswer, {std::string_view("")});
        break;
      default: break;
    }
    if (o.refused || o.died) break;
    // The next input when the helper is idle; the end when the script is done.
    if (sent && pace.idle()) {
      if (o.inputs == script.size()) break;
      const Input& input = script[o.inputs++];
      if (!send_frame(app, 1, input.kind, input.fields)) {
        sent = false;
        break;
      }
      pace.sent_input();
    }
  }
  app.shutdown();  // a clean end of the stream
  const auto [status, killed] = wait_helper(helper.pid, app.timed_out() ? now_ms() : deadline);

  // How the helper ended.
  std::string ended;
  bool failed = false;
  if (killed) {
    ended = "did not end within " + std::to_string(timeout_s) + " s and was killed";
    failed = true;
  } else if (WIFSIGNALED(status)) {
    ended = "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
            strsignal(WTERMSIG(status)) + ")";
    failed = true;
  } else {
    ended = "exited with status " + std::to_string(WEXITSTATUS(status));
    failed = WEXITSTATUS(status) != 0;
  }
  zw_tools::write_stdout("demo-peer: the helper " + ended + "\n");

  // The closing line: what the helper could and could not do with the widget, and why.
  const std::string size = std::to_string(page.size()) + "-byte widget";
  std::string verdict;
  if (o.unreadable) {
    verdict = "the helper sent a frame the demo cannot read (" + *o.unreadable + ")";
    failed = true;
  } else if (o.refused) {
    verdict = "the helper refused the stream: " + *o.refused;
    failed = true;
  } else if (!o.opened) {
    verdict = "the helper sent no opening answer, so it never took the " + size;
    failed = true;
  } else if (const KnownAbsence* absent = o.died ? known_absence(*o.died) : nullptr) {
    verdict = "the helper opened the stream and took the " + size + ", but could not run it: " +
              std::string(absent->meaning) + " (the known state of this build, not a failure)";
  } else if (o.died) {
    verdict = "the helper opened the stream, but the " + size + " died: " + *o.died;
    failed = true;
  } else if (!sent) {
    verdict = "the helper opened the stream but stopped taking frames before the " + size;
    failed = true;
  } else if (o.loaded && o.inputs == script.size() && !app.timed_out()) {
    verdict = "the helper opened the stream and loaded the " + size +
              (script.empty() ? "" : ", then answered " + std::to_string(script.size()) + " inputs") +
              " (" + std::to_string(o.received) + " frames received)";
  } else if (o.loaded) {
    verdict = "the helper loaded the " + size + ", but did not answer input " +
              std::to_string(o.inputs) + " of " + std::to_string(script.size()) +
              " before the timeout (" + std::to_string(o.received) + " frames received)";
    failed = true;
  } else {
    verdict = "the helper opened the stream and took the " + size +
              ", but did not report it loaded (" + std::to_string(o.received) +
              " frames received)";
  }
  verdict += script_errors_text(o.script_errors);
  failed = failed || (fail_on_script_errors && o.script_errors != 0);
  if (failed) {
    zw_tools::report(kTool.tool, "failed: " + verdict + (killed || WIFSIGNALED(status) ||
                                                                 WEXITSTATUS(status) != 0
                                                             ? "; the helper " + ended
                                                             : ""));
    return zw_tools::finish(kTool.tool, 1);
  }
  zw_tools::write_stdout("demo-peer: " + verdict + "\n");
  return zw_tools::finish(kTool.tool, 0);
}
