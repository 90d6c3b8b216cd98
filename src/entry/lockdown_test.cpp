/*
 * Checks the lockdown in two ways. ScriptedPlatform feeds lockdown() prepared answers and records
 * its calls, so order, retries and texts are tested without confining anything. The LinuxLockdown
 * tests run the real steps in a forked child through in_child(), and the child reports by its exit
 * status, which the parent expects to be 0. In those children 90 and 91 mean that the preparation
 * failed, before the checks proper began.
 */
#include "entry/lockdown.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>

#include "entry/linux_lockdown.h"
#include "entry/test_service_socket.h"

namespace zwidget_entry {
namespace {

// A platform whose answers the test scripts, recording what was asked.
class ScriptedPlatform final : public LockdownPlatform {
 public:
  // Handed out from the front, one for each snapshot() call. Once the queue is empty, snapshot()
  // gives the same one-entry table each time, so a test that scripts nothing sees two equal
  // snapshots and a steady first attempt.
  std::deque<zw::Result<DescriptorSnapshot, std::string>> snapshots;
  // Given back by peers() whatever snapshot it is asked about.
  std::vector<std::string> connected;
  // For this and the two error texts below, empty means that the step succeeds; other text becomes
  // the step's error.
  std::string peers_error;
  std::string sandbox_error;
  std::string limit_error;
  std::vector<std::string> calls;

  void load_time_zone() override { calls.push_back("tz"); }
  zw::Result<DescriptorSnapshot, std::string> snapshot() override {
    // Recorded before the answer is chosen, so calls that fail are counted too.
    calls.push_back("snapshot");
    if (snapshots.empty()) return DescriptorSnapshot{{3, 0140000}};
    auto s = std::move(snapshots.front());
    snapshots.pop_front();
    return s;
  }
  zw::Result<std::vector<std::string>, std::string> peers(const DescriptorSnapshot&) override {
    calls.push_back("peers");
    if (!peers_error.empty()) return zw::Err(peers_error);
    return connected;
  }
  zw::Result<void, std::string> apply_sandbox() override {
    calls.push_back("sandbox");
    if (!sandbox_error.empty()) return zw::Err(sandbox_error);
    return zw::Ok();
  }
  zw::Result<void, std::string> drop_file_limit() override {
    calls.push_back("limit");
    if (!limit_error.empty()) return zw::Err(limit_error);
    return zw::Ok();
  }
};

// The two tables differ only in descriptor 4, so kA followed by kB looks like a descriptor opened
// between the two snapshots of one attempt.
const DescriptorSnapshot kA = {{0, 020000}, {3, 0140000}};
const DescriptorSnapshot kB = {{0, 020000}, {3, 0140000}, {4, 0140000}};

TEST(Lockdown, RunsItsStepsInOrderAndPassesWithNoServiceConnection) {
  ScriptedPlatform p;
  // A peer that is not in the service table must not stop the lockdown.
  p.connected = {"/somewhere/else"};
  EXPECT_EQ(lockdown(p, system_services()), "");
  // The peers are asked for between the two snapshots, and equal snapshots end the loop after one
  // attempt. The sandbox comes before the limit.
  EXPECT_EQ(p.calls, (std::vector<std::string>{"tz", "snapshot", "peers", "snapshot", "sandbox",
                                               "limit"}));
}

// A step's own error text must come back unchanged. A held service and an unsteady table have
// sentences made by lockdown() itself.
TEST(Lockdown, ReportsEveryFailureWithItsSentence) {
  struct Case {
    const char* name;
    void (*setup)(ScriptedPlatform&);
    std::string text;
  };
  const Case cases[] = {
      {"held system bus",
       [](ScriptedPlatform& p) { p.connected = {"/run/nscd/socket", "/run/dbus/system_bus_socket"}; },
       // The first service of the table that is held wins, not the first peer.
       "the widget helper holds a connection to /run/dbus/system_bus_socket before lockdown"},
      {"first snapshot fails",
       [](ScriptedPlatform& p) { p.snapshots.push_back(zw::Err(std::string("no list"))); },
       "no list"},
      {"second snapshot fails",
       [](ScriptedPlatform& p) {
         // The first snapshot has to succeed and the peers have to be harmless, or lockdown()
         // would return before it takes the second one.
         p.snapshots.push_back(kA);
         p.snapshots.push_back(zw::Err(std::string("no second list")));
       },
       "no second list"},
      {"peers fail", [](ScriptedPlatform& p) { p.peers_error = "no peer"; }, "no peer"},
      {"always changing",
       [](ScriptedPlatform& p) {
         // Three attempts take two snapshots each. The six entries run kA, kB, kA, kB, kA, kB, so
         // no attempt sees an equal pair.
         for (int i = 0; i < 3; ++i) {
           p.snapshots.push_back(kA);
           p.snapshots.push_back(kB);
         }
       },
       "the widget helper's descriptors kept changing"},
      {"sandbox fails", [](ScriptedPlatform& p) { p.sandbox_error = "seccomp failed: x"; },
       "seccomp failed: x"},
      {"limit fails", [](ScriptedPlatform& p) { p.limit_error = "setrlimit failed: y"; },
       "setrlimit failed: y"},
  };
  for (const auto& c : cases) {
    // A new platform for each case keeps queued snapshots and error texts from reaching the next
    // one.
    ScriptedPlatform p;
    c.setup(p);
    EXPECT_EQ(lockdown(p, system_services()), c.text) << c.name;
  }
}

TEST(Lockdown, RetriesWhenTheDescriptorsChangeAndStopsAfterThree) {
  {
    ScriptedPlatform p;
    p.snapshots = {kA, kB, kB, kB};  // changes only during the first attempt: one retry
    EXPECT_EQ(lockdown(p, system_services()), "");
    // Attempt one compares kA with kB and fails; attempt two compares kB with kB and passes. Two
    // attempts of two snapshots make 4.
    EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "snapshot"), 4);
  }
  {
    ScriptedPlatform p;
    for (int i = 0; i < 3; ++i) p.snapshots.insert(p.snapshots.end(), {kA, kB});
    EXPECT_EQ(lockdown(p, system_services()), "the widget helper's descriptors kept changing");
    EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "snapshot"), 6);
    // Giving up happens before the confinement step, so the sandbox must not have been touched.
    EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "sandbox"), 0);
  }
}

TEST(Lockdown, ChecksFifteenSystemServices) { EXPECT_EQ(system_services().size(), 15u); }

// Runs `body` in a child process (the lockdown cannot be undone) and returns its exit status.
int in_child(int (*body)(void*), void* arg) {
  pid_t pid = fork();
  // _exit() skips the exit handlers and the flushing of buffers copied from the test process,
  // which would otherwise run a second time in the child.
  if (pid == 0) _exit(body(arg));
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives 200 plus the signal number, for example 209 for SIGKILL (9),
  // so it cannot be mistaken for the status 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST(LinuxLockdown, LeavesNoWayToOpenFilesSocketsOrPipes) {
  int status = in_child(
      [](void*) -> int {
        int pair[2];
        // Made before the lockdown, since no socket pair can be created after it; the echo check
        // below needs both ends.
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 90;
        if (!lockdown_process().empty()) return 91;
        // Despite its name, this collects the checks that went as required, one bit for each. Ten
        // bits, 1 to 512, add up to 1023.
        int failures = 0;
        if (open("/etc/hostname", O_RDONLY) < 0) failures |= 1;
        if (open("/usr/lib/os-release", O_RDONLY) < 0) failures |= 2;  // even the allowed folders
        if (open("/tmp/zw-lockdown-test", O_WRONLY | O_CREAT, 0600) < 0) failures |= 4;
        if (socket(AF_UNIX, SOCK_STREAM, 0) < 0) failures |= 8;
        if (socket(AF_INET, SOCK_STREAM, 0) < 0) failures |= 16;
        int p[2];
        if (pipe(p) != 0) failures |= 32;
        // Duplicating a descriptor opens no file or socket, but it needs a new descriptor number,
        // which the limit of zero refuses.
        if (dup(0) < 0) failures |= 64;
        // The existing socket keeps working.
        char c = 'x';
        if (write(pair[0], &c, 1) == 1 && read(pair[1], &c, 1) == 1 && c == 'x') failures |= 128;
        // Threads can still be made.
        pthread_t t;
        if (pthread_create(&t, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == 0 &&
            pthread_join(t, nullptr) == 0) {
          failures |= 256;
        }
        // Programs cannot be started.
        if (fork() < 0) failures |= 512;
        return failures == 1023 ? 0 : 1 + (failures & 0xff);
      },
      nullptr);
  EXPECT_EQ(status, 0);
}

TEST(LinuxLockdown, TheFilterAloneRefusesSocketsPipesWritesAndPrograms) {
  int status = in_child(
      [](void*) -> int {
        // The kernel lets an unprivileged process install a seccomp filter only with this flag
        // set. The filter is installed directly here, so the test sets the flag itself.
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return 90;
        if (!install_seccomp_filter()) return 91;
        int failures = 0;
        // EPERM is the filter's answer. Asking for it rules out a call that failed for another
        // reason, such as a missing file or a full descriptor table.
        if (socket(AF_UNIX, SOCK_STREAM, 0) < 0 && errno == EPERM) failures |= 1;
        int p[2];
        if (pipe(p) != 0 && errno == EPERM) failures |= 2;
        if (open("/tmp/zw-filter-test", O_WRONLY | O_CREAT, 0600) < 0 && errno == EPERM) failures |= 4;
        int fd = open("/proc/self/status", O_RDONLY);  // reading stays to Landlock and the limit
        if (fd >= 0) failures |= 8;
        char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
        if (execv("/bin/true", argv) != 0 && errno == EPERM) failures |= 16;
        if (fork() < 0 && errno == EPERM) failures |= 32;
        // Six bits add up to 63. If only the fork check went wrong, the sum would be 31 and the
        // status 32; a sum other than 63 never gives 0.
        return failures == 63 ? 0 : 1 + failures;
      },
      nullptr);
  EXPECT_EQ(status, 0);
}

TEST(LinuxLockdown, LandlockLeavesOnlyTheSystemLibrariesReadable) {
  int status = in_child(
      [](void*) -> int {
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return 90;
        // Three outcomes: an error ends with 91, false means that nothing was applied, and true
        // leads on to the checks.
        auto applied = apply_landlock();
        if (!applied) return 91;
        if (!*applied) return 0;  // this kernel has no Landlock; nothing to prove
        int failures = 0;
        // Landlock refuses with EACCES where the filter uses EPERM, so the error number shows
        // which layer answered.
        if (open("/etc/hostname", O_RDONLY) < 0 && errno == EACCES) failures |= 1;
        if (open("/proc/self/status", O_RDONLY) < 0 && errno == EACCES) failures |= 2;
        // This file lies in a system library folder, so the open must succeed; it guards against a
        // rule set that refuses everything.
        if (open("/usr/lib/os-release", O_RDONLY) >= 0) failures |= 4;
        return failures == 7 ? 0 : 1 + failures;
      },
      nullptr);
  EXPECT_EQ(status, 0);
}

TEST(LinuxLockdown, FailsWhenAServiceConnectionIsHeld) {
  // Static because in_child() takes a plain function pointer, so the lambda cannot capture a
  // local. The process id keeps simultaneous runs apart.
  static std::string path = "/tmp/zw-lockdown-service-" + std::to_string(getpid());
  // Listening starts before the fork, so the child finds the socket ready when it connects.
  int listener = testing::listen_on(path);
  ASSERT_GE(listener, 0);
  int status = in_child(
      [](void*) -> int {
        if (testing::connect_to(path) < 0) return 90;
        // The first service is not connected to, so the search has to go on to the second and name
        // that one.
        const Service services[] = {{"com.example.other", "/nowhere"},
                                    {"com.example.service", path}};
        // peers() leaves out descriptors 0 to 3, so the connection made above counts only under a
        // higher number.
        LinuxLockdownPlatform platform;
        std::string text = lockdown(platform, services);
        if (text != "the widget helper holds a connection to com.example.service before lockdown")
          return 1;
        // Not locked down: files still open.
        return open("/etc/hostname", O_RDONLY) >= 0 ? 0 : 2;
      },
      nullptr);
  EXPECT_EQ(status, 0);
  close(listener);
  // Closing a Unix-domain listener leaves its path in the file system, so it is removed
  // separately.
  unlink(path.c_str());
}

}  // namespace
}  // namespace zwidget_entry
