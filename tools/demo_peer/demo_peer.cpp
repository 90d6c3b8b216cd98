// demo-peer: a small stand-in for the messenger application. It starts the helper with a socket
// pair as its descriptor 3, opens a session and one runtime, sends a widget, answers the
// helper's round trips with empty answers, and prints every frame it receives in a readable
// form.
//
//   demo-peer <helper> <widget.html> [--plain]
//
// Without --plain the session is a hosting stream (the helper renders); with it, a plain stream
// (the helper sends DOM operations). The demo ends the stream when the helper goes quiet for two
// seconds, reports the widget dead or sends an error, then waits for the helper to exit.

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stream/frame.h"
#include "stream/frame_reader.h"

namespace {

using zwidget_stream::FieldValue;
using zwidget_stream::Kind;

// The application's end of the socket pair.
class SocketStream final : public zwidget::SandboxRemoteStream {
 public:
  explicit SocketStream(int fd) : fd_(fd) {}
  ~SocketStream() override { close(fd_); }
  size_t read(uint8_t* buffer, size_t capacity) override {
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      int rc = poll(&p, 1, 2000);
      if (rc == 0) return 0;  // quiet for two seconds: the demo is over
      if (rc < 0) return 0;
      ssize_t n = recv(fd_, buffer, capacity, 0);
      return n > 0 ? static_cast<size_t>(n) : 0;
    }
  }
  bool write(const uint8_t* bytes, size_t length) override {
    while (length > 0) {
      ssize_t n = send(fd_, bytes, length, MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes += n;
      length -= static_cast<size_t>(n);
    }
    return true;
  }
  void shutdown() override { ::shutdown(fd_, SHUT_WR); }

 private:
  int fd_;
};

const char* kind_name(uint8_t kind) {
  switch (kind) {
    case 64: return "opened";
    case 65: return "error";
    case 66: return "task started";
    case 67: return "task completed";
    case 68: return "DOM operations";
    case 69: return "layout query";
    case 70: return "intl request";
    case 71: return "listen";
    case 72: return "preventDefault keys";
    case 73: return "animations";
    case 74: return "requests a frame";
    case 75: return "log";
    case 76: return "diagnostic";
    case 77: return "bridge call";
    case 78: return "copy text";
    case 79: return "widget request";
    case 80: return "wallet call";
    case 81: return "storage commit";
    case 82: return "resize anchor";
    case 83: return "watches public data";
    case 84: return "loaded";
    case 85: return "statistics";
    case 86: return "died";
    case 87: return "probe answer";
    case 96: return "platform message";
    case 97: return "platform request";
    case 98: return "validated DOM operations";
    case 99: return "renderer ready";
    case 100: return "rendered";
    case 101: return "nodes";
    default: return "?";
  }
}

// A byte string for the terminal: printable ASCII as is, the rest escaped, long ones cut.
std::string printable(std::string_view s) {
  constexpr size_t kShown = 240;
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < kShown; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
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
  if (s.size() > kShown) out += " ... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

std::string describe(const zwidget_stream::StreamFrame& f) {
  const uint8_t k = f.kind.to_u8();
  std::string line = (f.runtime == 0 ? std::string("[session]  ")
                                     : "[runtime " + std::to_string(f.runtime) + "] ") +
                     "kind " + std::to_string(k) + " " + kind_name(k);
  auto shape = zwidget_stream::shape(f.kind);
  size_t s = 0, d = 0;
  for (char letter : shape.letters) {
    line += "  ";
    switch (letter) {
      case 's': line += printable(f.strings[s++]); break;
      case 'i': line += std::to_string(f.integer); break;
      case 'b': line += f.boolean ? "true" : "false"; break;
      case 'f': {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", f.doubles[d++]);
        line += buf;
        break;
      }
    }
  }
  return line;
}

bool send_frame(SocketStream& app, uint32_t runtime, uint8_t kind,
                std::initializer_list<FieldValue> fields) {
  auto bytes = zwidget_stream::encode(runtime, kind, zwidget_stream::kFrameBound, fields);
  if (!bytes) {
    std::fprintf(stderr, "demo-peer: kind %d does not encode\n", kind);
    return false;
  }
  std::printf("-> kind %d on runtime %u\n", kind, runtime);
  return app.write(bytes->data(), bytes->size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: demo-peer <helper> <widget.html> [--plain]\n");
    return 2;
  }
  const std::string helper = argv[1];
  const bool plain = argc > 3 && std::string(argv[3]) == "--plain";
  std::ifstream file(argv[2], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "demo-peer: cannot read %s\n", argv[2]);
    return 2;
  }
  std::stringstream html;
  html << file.rdbuf();

  signal(SIGPIPE, SIG_IGN);
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    std::perror("demo-peer: socketpair");
    return 2;
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 3);  // dup2 clears close-on-exec on descriptor 3
    execl(helper.c_str(), helper.c_str(), "3", static_cast<char*>(nullptr));
    std::perror("demo-peer: exec");
    _exit(127);
  }
  close(fds[1]);
  SocketStream app(fds[0]);
  std::printf("demo-peer: started %s (pid %d) on a %s stream\n", helper.c_str(), pid,
              plain ? "plain" : "hosting");

  const std::string config =
      "{\"innerWidth\":400,\"innerHeight\":300,\"devicePixelRatio\":2,\"theme\":\"light\","
      "\"locale\":\"en-US\",\"visible\":true}";
  const std::string hosted_start = "{\"theme\":{\"colorScheme\":\"light\",\"params\":{}},"
                                   "\"viewportHeight\":300}";
  const std::string page = html.str();
  send_frame(app, 0, plain ? 1 : 32,
             {FieldValue(int64_t{1}), FieldValue(std::string_view("7005000")),
              FieldValue(std::string_view("")), FieldValue(std::string_view("")),
              FieldValue(std::string_view(""))});
  send_frame(app, 1, 2, {});
  if (plain) {
    send_frame(app, 1, 3, {FieldValue(std::string_view(page)), FieldValue(std::string_view(config))});
  } else {
    send_frame(app, 1, 33, {FieldValue(std::string_view(page)), FieldValue(std::string_view(config)),
                            FieldValue(std::string_view(hosted_start))});
  }

  zwidget_stream::FrameReader reader(app, zwidget_stream::Side::Engine);
  int status_code = 0;
  for (;;) {
    auto next = reader.next(zwidget_stream::kFrameBound);
    if (!next) {
      std::printf("demo-peer: unreadable frame from the helper: %s\n", next.error().c_str());
      status_code = 1;
      break;
    }
    if (!next->has_value()) break;  // the helper ended, or went quiet
    const auto& f = **next;
    std::printf("<- %s\n", describe(f).c_str());
    // Round trips wait for an answer; give each an empty one.
    switch (f.kind.id()) {
      case Kind::LayoutQuery:
        send_frame(app, f.runtime, 19, {FieldValue(std::string_view("{}")), FieldValue(false),
                                        FieldValue(std::string_view(""))});
        break;
      case Kind::IntlRequest:
        send_frame(app, f.runtime, 20, {FieldValue(std::string_view(""))});
        break;
      case Kind::PlatformRequest:
        send_frame(app, f.runtime, 36, {FieldValue(std::string_view(""))});
        break;
      default:
        break;
    }
    if (f.kind == Kind::Error || f.kind == Kind::Died) break;
  }
  app.shutdown();  // a clean end of the stream
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    std::printf("demo-peer: the helper exited with status %d\n", WEXITSTATUS(status));
    if (WEXITSTATUS(status) != 0) status_code = 1;
  } else if (WIFSIGNALED(status)) {
    std::printf("demo-peer: the helper was killed by signal %d\n", WTERMSIG(status));
    status_code = 1;
  }
  return status_code;
}
