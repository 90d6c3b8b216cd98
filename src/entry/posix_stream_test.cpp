/*
 * Exercises PosixStream over real socket pairs, then adopt_descriptor(), the fatal end of the
 * process and a whole opening that fails its lockdown. Blocking reads run on a second thread so
 * that the test can send or shut down meanwhile. Code that ends the process runs in a forked
 * child, whose exit status and standard error child_stderr() collects.
 */
#include "entry/posix_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "entry/linux_lockdown.h"
#include "entry/run.h"
#include "entry/test_service_socket.h"
#include "stream/frame_reader.h"

namespace zwidget_entry {
namespace {

// Owns both ends of a socket pair. An end set to -1 has been closed or handed over, and the
// destructor leaves it alone.
struct Pair {
  int a = -1, b = -1;
  Pair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    a = fds[0];
    b = fds[1];
  }
  ~Pair() {
    if (a >= 0) close(a);
    if (b >= 0) close(b);
  }
};

TEST(PosixStream, ReadsWritesAndEndsAtThePeersClose) {
  Pair p;
  PosixStream stream(p.a);
  // The stream closes this descriptor now. Without the -1 it would be closed twice, and the second
  // close could hit an unrelated descriptor that had reused the number.
  p.a = -1;
  ASSERT_TRUE(stream.write(reinterpret_cast<const uint8_t*>("hello"), 5));
  char got[8] = {};
  ASSERT_EQ(read(p.b, got, sizeof got), 5);
  EXPECT_STREQ(got, "hello");
  auto reader = std::async(std::launch::async, [&] {
    uint8_t buf[16];
    return stream.read(buf, sizeof buf);  // blocks until data arrives
  });
  ASSERT_EQ(write(p.b, "abc", 3), 3);
  EXPECT_EQ(reader.get(), 3u);
  close(p.b);
  p.b = -1;
  uint8_t buf[4];
  EXPECT_EQ(stream.read(buf, sizeof buf), 0u);
  EXPECT_FALSE(stream.write(buf, 4));  // the peer is gone; no SIGPIPE
}

TEST(PosixStream, ShutdownWakesABlockedRead) {
  Pair p;
  PosixStream stream(p.a);
  p.a = -1;
  auto reader = std::async(std::launch::async, [&] {
    uint8_t buf[16];
    return stream.read(buf, sizeof buf);
  });
  // A timeout here shows that the read is still waiting and did not return early.
  EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  stream.shutdown();
  EXPECT_EQ(reader.get(), 0u);
  uint8_t b = 0;
  // The closed flag stays set, so later reads and writes end at once.
  EXPECT_EQ(stream.read(&b, 1), 0u);
  EXPECT_FALSE(stream.write(&b, 1));
}

TEST(PosixStream, WaitsWithPollPastDescriptor1023) {
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  // dup2() can only use numbers below the soft limit, so 1400 needs room.
  if (lim.rlim_cur < 1500) GTEST_SKIP() << "the open-file limit is below 1500";
  Pair p;
  // This is a second descriptor for the same socket: the stream closes 1400 and Pair closes the
  // original.
  ASSERT_EQ(dup2(p.a, 1400), 1400);
  PosixStream stream(1400);
  auto reader = std::async(std::launch::async, [&] {
    uint8_t buf[16];
    return stream.read(buf, sizeof buf);
  });
  EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  ASSERT_EQ(write(p.b, "xy", 2), 2);
  EXPECT_EQ(reader.get(), 2u);
}

TEST(AdoptDescriptor, TakesSocketsOnly) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  EXPECT_EQ(adopt_descriptor(pipe_fds[0]), nullptr);
  EXPECT_NE(fcntl(pipe_fds[0], F_GETFD), -1);  // not a socket: left open
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  EXPECT_EQ(adopt_descriptor(987), nullptr);  // not open

  Pair p;
  auto stream = adopt_descriptor(p.a);
  ASSERT_NE(stream, nullptr);
  p.a = -1;
  // The close-on-exec flag is the visible trace that adoption went past the socket check.
  EXPECT_EQ(fcntl(stream->fd(), F_GETFD), FD_CLOEXEC);
}

// Runs `body` in a child whose standard error goes to a pipe; returns (status, stderr).
std::pair<int, std::string> child_stderr(void (*body)()) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 2);
    body();
    // Reached only when the body returns, so 99 tells that the process was not ended as expected.
    _exit(99);
  }
  // The pipe reports its end only when every write end is closed; with this copy open, the loop
  // below would never finish.
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading, since a child that filled the pipe would block and never exit.
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(FatalEnd, PrintsAtMost4096BytesAndSetsTheStatus) {
  auto [s1, e1] = child_stderr([] { fatal_end(std::string(5000, 'e')); });
  EXPECT_EQ(s1, 1);
  // Of the 5000 letters 4096 remain; the prefix and the newline are not counted in that bound.
  EXPECT_EQ(e1, "Widget helper: " + std::string(4096, 'e') + "\n");
  auto [s2, e2] = child_stderr([] { fatal_end(""); });
  // An empty text is the good end: status 0 and nothing printed.
  EXPECT_EQ(s2, 0);
  EXPECT_EQ(e2, "");
  auto [s3, e3] = child_stderr([] { run({"3", "3"}); });
  EXPECT_EQ(s3, 1);
  EXPECT_EQ(e3, "Widget helper: unexpected arguments\n");
}

TEST(EntryLockdown, AHeldServiceConnectionFailsTheOpeningWithKind65) {
  static std::string path = "/tmp/zw-entry-service-" + std::to_string(getpid());
  int listener = testing::listen_on(path);
  ASSERT_GE(listener, 0);
  Pair p;
  // The opening waits in the socket for the helper.
  using zwidget_stream::FieldValue;
  auto open = zwidget_stream::encode(
      0, 1, zwidget_stream::kFrameBound,
      {FieldValue(int64_t{1}), FieldValue(kBuild), FieldValue(std::string_view("")),
       FieldValue(std::string_view("")), FieldValue(std::string_view(""))});
  // The socket buffers the frame, so it can be written before the helper exists.
  ASSERT_EQ(write(p.a, open->data(), open->size()), static_cast<ssize_t>(open->size()));
  // Static so that the lambda, a plain function pointer, can reach it; assigned separately because
  // a static is initialized only once.
  static int helper_fd;
  helper_fd = p.b;
  auto [status, err] = child_stderr([] {
    // A connection to the service, held before the lockdown.
    if (testing::connect_to(path) < 0) _exit(90);
    PosixStream stream(helper_fd);
    // The lockdown's sentence has to appear twice: as an error frame on the socket, and as the
    // text that fatal_end() prints.
    fatal_end(serve_over(stream, kBuild, [] {
      const Service services[] = {{"org.example.bus", path}};
      LinuxLockdownPlatform platform;
      return lockdown(platform, services);
    }));
  });
  const std::string text = "the widget helper holds a connection to org.example.bus before lockdown";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "Widget helper: " + text + "\n");
  // The child has exited, so this is the last copy of the helper's end. While it stayed open, the
  // second next() below would wait forever instead of seeing the stream end.
  close(p.b);
  p.b = -1;
  PosixStream app(p.a);
  p.a = -1;
  zwidget_stream::FrameReader reader(app, zwidget_stream::Side::Engine);
  auto first = reader.next(zwidget_stream::kFrameBound);
  ASSERT_TRUE(first.ok() && first->has_value());
  EXPECT_EQ((*first)->kind.to_u8(), 65);
  EXPECT_EQ((*first)->strings[0], text);
  auto second = reader.next(zwidget_stream::kFrameBound);
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second->has_value());  // no kind 64
  close(listener);
  unlink(path.c_str());
}

}  // namespace
}  // namespace zwidget_entry
