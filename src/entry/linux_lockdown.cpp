/*
 * Supplies the Linux steps that lock a process down: listing its open descriptors and the peers of
 * its Unix sockets, then taking away file access, system calls and new descriptors. The snapshot
 * feeds the peer lookup, and failures come back as text in a Result. apply_sandbox sets
 * no_new_privs first, which Landlock and seccomp need in an unprivileged process, then adds the
 * Landlock rules and last the seccomp filter. These limits cannot be undone, so work that needs
 * files, such as loading the time zone, has to come before them.
 */
#include "entry/linux_lockdown.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace zwidget_entry {
namespace {

std::string errno_text(int code) { return std::generic_category().message(code); }

// The services in the order they are checked; the last is the user's session bus.
std::vector<Service> make_services() {
  std::vector<Service> services = {
    {"/run/dbus/system_bus_socket", "/run/dbus/system_bus_socket"},
    {"/var/run/dbus/system_bus_socket", "/var/run/dbus/system_bus_socket"},
    {"/run/systemd/journal/socket", "/run/systemd/journal/socket"},
    {"/run/systemd/journal/stdout", "/run/systemd/journal/stdout"},
    {"/run/systemd/journal/dev-log", "/run/systemd/journal/dev-log"},
    {"/dev/log", "/dev/log"},
    {"/run/nscd/socket", "/run/nscd/socket"},
    {"/var/run/nscd/socket", "/var/run/nscd/socket"},
    {"/run/systemd/userdb/io.systemd.Multiplexer", "/run/systemd/userdb/io.systemd.Multiplexer"},
    {"/run/systemd/userdb/io.systemd.DynamicUser", "/run/systemd/userdb/io.systemd.DynamicUser"},
    {"/run/systemd/resolve/io.systemd.Resolve", "/run/systemd/resolve/io.systemd.Resolve"},
    {"/run/systemd/notify", "/run/systemd/notify"},
    {"/run/systemd/private", "/run/systemd/private"},
    {"/run/avahi-daemon/socket", "/run/avahi-daemon/socket"},
  };
  std::string session_bus = "/run/user/" + std::to_string(getuid()) + "/bus";
  services.push_back({session_bus, session_bus});
  return services;
}

// Records a descriptor with its file-type bits, which peers() later compares with S_IFSOCK. One
// that cannot be examined, for instance because it has closed, is left out.
bool add_entry(int fd, DescriptorSnapshot& out) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  out.push_back({static_cast<uint32_t>(fd), static_cast<uint32_t>(st.st_mode & S_IFMT)});
  return true;
}

// Without /proc: probe every descriptor below the open-file limit (at most 65,536).
DescriptorSnapshot probe_descriptors() {
  rlimit lim{};
  rlim_t top = 1024;
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0) top = lim.rlim_cur;
  // The limit may be RLIM_INFINITY; the cap bounds the loop and lets the value fit an int.
  if (top > 65536) top = 65536;
  DescriptorSnapshot out;
  for (int fd = 0; fd < static_cast<int>(top); ++fd) {
    if (fcntl(fd, F_GETFD) != -1) add_entry(fd, out);
  }
  return out;
}

// --- seccomp-bpf ---------------------------------------------------------------------------

#if defined(__x86_64__)
constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
#error "the lockdown filter knows x86-64 and AArch64"
#endif

constexpr uint32_t kDeny = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
// Reported as missing and not as forbidden, because ENOSYS is what makes the C library try clone.
constexpr uint32_t kNoSys = SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA);

// System calls refused outright.
const int kDenied[] = {
    SYS_socket, SYS_socketpair, SYS_connect, SYS_bind, SYS_listen, SYS_accept4,
#ifdef SYS_accept
    SYS_accept,
#endif
#ifdef SYS_pipe
    SYS_pipe,
#endif
    SYS_pipe2, SYS_execve, SYS_execveat, SYS_ptrace, SYS_process_vm_readv, SYS_process_vm_writev,
#ifdef SYS_fork
    SYS_fork,
#endif
#ifdef SYS_vfork
    SYS_vfork,
#endif
    SYS_kcmp, SYS_pidfd_open, SYS_pidfd_getfd, SYS_mount, SYS_umount2, SYS_pivot_root, SYS_chroot,
    SYS_unshare, SYS_setns, SYS_kexec_load, SYS_kexec_file_load, SYS_init_module,
    SYS_finit_module, SYS_delete_module, SYS_bpf, SYS_perf_event_open, SYS_keyctl, SYS_add_key,
    SYS_request_key, SYS_userfaultfd, SYS_io_uring_setup, SYS_io_uring_enter,
    SYS_io_uring_register, SYS_open_by_handle_at, SYS_name_to_handle_at, SYS_memfd_create,
    SYS_openat2, SYS_mknodat, SYS_unlinkat, SYS_renameat2, SYS_mkdirat, SYS_linkat, SYS_symlinkat,
    SYS_fchmodat, SYS_fchownat, SYS_truncate, SYS_setxattr, SYS_lsetxattr, SYS_removexattr,
    SYS_lremovexattr, SYS_utimensat, SYS_reboot, SYS_swapon, SYS_swapoff, SYS_acct, SYS_quotactl,
    SYS_syslog, SYS_settimeofday, SYS_clock_settime, SYS_adjtimex, SYS_fanotify_init,
    SYS_move_mount, SYS_open_tree, SYS_fsopen, SYS_fsmount, SYS_fspick,
#ifdef SYS_creat
    SYS_creat,
#endif
#ifdef SYS_mknod
    SYS_mknod,
#endif
#ifdef SYS_unlink
    SYS_unlink, SYS_rename, SYS_renameat, SYS_mkdir, SYS_rmdir, SYS_link, SYS_symlink, SYS_chmod,
    SYS_chown, SYS_lchown, SYS_utimes, SYS_utime,
#endif
#ifdef SYS_iopl
    SYS_iopl, SYS_ioperm,
#endif
#ifdef SYS_uselib
    SYS_uselib,
#endif
};

// Flags that make an open write to, create or truncate a file.
constexpr uint32_t kWritingOpenFlags =
    O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | 020000000 /* __O_TMPFILE */;

sock_filter stmt(uint16_t code, uint32_t k) { return BPF_STMT(code, k); }
// t and f are the numbers of instructions to skip after this one when the test holds or fails.
sock_filter jump(uint16_t code, uint32_t k, uint8_t t, uint8_t f) {
  return BPF_JUMP(code, k, t, f);
}

constexpr uint32_t kNr = offsetof(seccomp_data, nr);
constexpr uint32_t kArchOffset = offsetof(seccomp_data, arch);
// Arguments are 8 bytes wide from offset 16, so argument 2 is read at 32.
uint32_t arg_low(int n) {
  // The low 32 bits of argument n (little-endian).
  return static_cast<uint32_t>(offsetof(seccomp_data, args) + 8 * n);
}

// Builds the program top to bottom; the first return reached decides. The accumulator holds the
// call number through the list of refusals, and a block that loads an argument over it ends the
// program or is followed by a reload or the final allow.
std::vector<sock_filter> build_filter() {
  std::vector<sock_filter> f;
  // Another architecture's calling convention: kill.
  f.push_back(stmt(BPF_LD | BPF_W | BPF_ABS, kArchOffset));
  // A match skips the kill. Call numbers mean different calls on another architecture, so this
  // comes before a number is tested.
  f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
  f.push_back(stmt(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  f.push_back(stmt(BPF_LD | BPF_W | BPF_ABS, kNr));
#if defined(__x86_64__)
  // x32 system calls.
  f.push_back(jump(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1));
  // x32 calls carry this bit under the same architecture value, so the comparisons below would not
  // match them.
  f.push_back(stmt(BPF_RET | BPF_K, kDeny));
#endif
  for (int nr : kDenied) {
    f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(nr), 0, 1));
    f.push_back(stmt(BPF_RET | BPF_K, kDeny));
  }
  // clone3's arguments live in memory the filter cannot see; the C library falls back to clone.
  f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1));
  f.push_back(stmt(BPF_RET | BPF_K, kNoSys));
  // clone: threads only.
  f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 4));
  // Other calls have jumped over these four instructions and still have their number loaded. For
  // clone, argument 0 holds the flags: with CLONE_THREAD the call is allowed, without it refused.
  f.push_back(stmt(BPF_LD | BPF_W | BPF_ABS, arg_low(0)));
  f.push_back(jump(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1));
  f.push_back(stmt(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  f.push_back(stmt(BPF_RET | BPF_K, kDeny));
  // open and openat: reading only.
  struct OpenCall {
    int nr;
    // Position of the flags, counted from 0: open(path, flags) has them at 1, openat(dir, path,
    // flags) at 2.
    int flags_arg;
  };
  const OpenCall opens[] = {
#ifdef SYS_open
      {SYS_open, 1},
#endif
      {SYS_openat, 2},
  };
  for (const OpenCall& o : opens) {
    // Reloaded because the previous block may have left the flags in the accumulator.
    f.push_back(stmt(BPF_LD | BPF_W | BPF_ABS, kNr));
    f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(o.nr), 0, 3));
    f.push_back(stmt(BPF_LD | BPF_W | BPF_ABS, arg_low(o.flags_arg)));
    // JSET matches when at least one of the bits is set. O_RDONLY is 0, so O_RDONLY | O_CLOEXEC
    // passes and O_WRONLY | O_CREAT is refused.
    f.push_back(jump(BPF_JMP | BPF_JSET | BPF_K, kWritingOpenFlags, 0, 1));
    f.push_back(stmt(BPF_RET | BPF_K, kDeny));
  }
  f.push_back(stmt(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return f;
}

// --- Landlock ------------------------------------------------------------------------------

#ifndef LANDLOCK_ACCESS_FS_REFER
#define LANDLOCK_ACCESS_FS_REFER (1ULL << 13)
#endif
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

// The read-only folders that stay visible: the system libraries and the dynamic loader's files.
const char* const kReadable[] = {"/usr/lib", "/usr/lib64", "/lib", "/lib64"};

}  // namespace

std::span<const Service> system_services() {
  // Built at the first call and kept until the process exits, so the returned span stays valid.
  static const std::vector<Service> services = make_services();
  return services;
}

// Makes the C library read the zone data now; once Landlock applies, only files under the
// kReadable folders can be opened.
void LinuxLockdownPlatform::load_time_zone() { tzset(); }

zw::Result<DescriptorSnapshot, std::string> LinuxLockdownPlatform::snapshot() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) {
    if (errno == ENOENT) return probe_descriptors();  // no /proc
    // Saved first, as building the text may change errno.
    int e = errno;
    return zw::Err("the descriptor list could not be read: " + errno_text(e) + " (" +
                   std::to_string(e) + ")");
  }
  int own = dirfd(dir);
  DescriptorSnapshot out;
  for (;;) {
    // readdir returns null both at the end and on failure; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    dirent* entry = readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) {
        int e = errno;
        closedir(dir);
        return zw::Err("the descriptor list could not be read: " + errno_text(e) + " (" +
                       std::to_string(e) + ")");
      }
      break;
    }
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    int fd = std::atoi(entry->d_name);
    // The listing's own descriptor closes below and would be a stale entry.
    if (fd == own) continue;
    add_entry(fd, out);  // a descriptor closed meanwhile is simply not there
  }
  closedir(dir);
  std::sort(out.begin(), out.end(),
            [](const DescriptorEntry& a, const DescriptorEntry& b) { return a.fd < b.fd; });
  return out;
}

// Names the far end of each connected Unix socket above descriptor 3. Other families and
// unconnected or unnamed sockets are passed over; an unexpected failure returns an error and not a
// shortened list.
zw::Result<std::vector<std::string>, std::string> LinuxLockdownPlatform::peers(
    const DescriptorSnapshot& snapshot) {
  std::vector<std::string> out;
  for (const DescriptorEntry& d : snapshot) {
    if (d.fd <= 3 || d.kind != S_IFSOCK) continue;
    int fd = static_cast<int>(d.fd);
    int domain = 0;
    socklen_t size = sizeof domain;
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0) {
      if (errno == EBADF || errno == ENOTSOCK) continue;  // closed meanwhile
      int e = errno;
      return zw::Err("the peer of descriptor " + std::to_string(fd) +
                     " could not be read: " + errno_text(e) + " (" + std::to_string(e) + ")");
    }
    if (domain != AF_UNIX) continue;
    sockaddr_un addr{};
    socklen_t len = sizeof addr;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      if (errno == ENOTCONN || errno == EBADF || errno == ENOTSOCK) continue;
      int e = errno;
      return zw::Err("the peer of descriptor " + std::to_string(fd) +
                     " could not be read: " + errno_text(e) + " (" + std::to_string(e) + ")");
    }
    // len counts the family field too, so that is taken off: an abstract peer named abc has len 6
    // and path_len 4, its leading zero byte included.
    size_t path_len = len > offsetof(sockaddr_un, sun_path) ? len - offsetof(sockaddr_un, sun_path)
                                                             : 0;
    if (path_len > sizeof addr.sun_path) path_len = sizeof addr.sun_path;
    if (path_len == 0) continue;  // an unnamed peer (a socket pair)
    if (addr.sun_path[0] == '\0') {
      // Abstract names have no terminator, so the length decides where they end; the leading zero
      // byte is written as "@", giving "@abc".
      out.push_back("@" + std::string(addr.sun_path + 1, path_len - 1));
    } else {
      // The length may include the terminating zero: "/dev/log" with path_len 9 gives 8
      // characters.
      out.push_back(std::string(addr.sun_path, strnlen(addr.sun_path, path_len)));
    }
  }
  return out;
}

// Denies each handled right except where a rule grants it. false means that the kernel offers no
// Landlock, which is not an error; an Err means that the setup failed. The restriction binds the
// calling thread and the threads it starts later.
zw::Result<bool, std::string> apply_landlock() {
  long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) return false;  // not offered by this kernel
  uint64_t handled = (1ULL << 13) - 1;  // every right of the first version
  // Newer rights are added by version because a kernel refuses a ruleset with bits it does not
  // know. Version 1 gives 0x1fff, version 3 gives 0x7fff.
  if (abi >= 2) handled |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3) handled |= LANDLOCK_ACCESS_FS_TRUNCATE;
  landlock_ruleset_attr attr{};
  attr.handled_access_fs = handled;
  // Only the first field: older kernels refuse a larger record.
  int ruleset = static_cast<int>(
      syscall(SYS_landlock_create_ruleset, &attr, sizeof(attr.handled_access_fs), 0));
  if (ruleset < 0) {
    return zw::Err("landlock_create_ruleset failed: " + errno_text(errno));
  }
  for (const char* path : kReadable) {
    int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0) continue;  // not on this system
    landlock_path_beneath_attr rule{};
    // Writing and executing are handled but not granted, so they stay refused here too.
    rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
    rule.parent_fd = fd;
    long rc = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    // Kept before close can overwrite it.
    int e = errno;
    close(fd);
    if (rc != 0) {
      close(ruleset);
      return zw::Err("landlock_add_rule failed: " + errno_text(e));
    }
  }
  long rc = syscall(SYS_landlock_restrict_self, ruleset, 0);
  int e = errno;
  close(ruleset);
  if (rc != 0) return zw::Err("landlock_restrict_self failed: " + errno_text(e));
  return true;
}

zw::Result<void, std::string> install_seccomp_filter() {
  std::vector<sock_filter> filter = build_filter();
  sock_fprog prog{};
  prog.len = static_cast<unsigned short>(filter.size());
  prog.filter = filter.data();
  // TSYNC: every thread of the process gets the filter, not just this one.
  if (syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &prog) != 0) {
    // With TSYNC a positive result is the ID of a thread that could not take the filter, so the
    // test is for anything but 0.
    return zw::Err("seccomp failed: " + errno_text(errno));
  }
  return zw::Ok();
}

zw::Result<void, std::string> LinuxLockdownPlatform::apply_sandbox() {
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    return zw::Err("prctl(PR_SET_NO_NEW_PRIVS) failed: " + errno_text(errno));
  }
  // Only an error stops here; a false, for no Landlock, still goes on to the filter.
  if (auto r = apply_landlock(); !r) return zw::Err(r.error());
  return install_seccomp_filter();
}

zw::Result<void, std::string> LinuxLockdownPlatform::drop_file_limit() {
  // Soft and hard limit both go to 0, so an unprivileged process cannot raise them again. Open
  // descriptors keep working but new ones fail, so snapshot() and apply_sandbox() have to come
  // first.
  rlimit none{0, 0};
  if (setrlimit(RLIMIT_NOFILE, &none) != 0) {
    return zw::Err("setrlimit failed: " + errno_text(errno));
  }
  return zw::Ok();
}

std::string lockdown_process() {
  LinuxLockdownPlatform platform;
  return lockdown(platform, system_services());
}

}  // namespace zwidget_entry
