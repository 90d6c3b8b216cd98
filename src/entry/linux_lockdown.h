#pragma once
// The Linux lockdown platform: the descriptor snapshot from /proc/self/fd, service connections
// found by the peer address of each Unix-domain socket, and confinement by
// PR_SET_NO_NEW_PRIVS, Landlock (where the kernel offers it) and a seccomp-bpf filter.
//
// The filter denies (EPERM): creating sockets, socket pairs and pipes, connecting, binding,
// listening and accepting; opening files for writing or creating them, and changing the file
// system; running programs; starting processes (threads stay allowed); debugging or reading
// other processes; mounts, namespaces, modules, BPF, keyrings, io_uring, userfaultfd and
// performance counters. Landlock limits reading to the system library folders. The open-file
// limit of zero then refuses every new descriptor.

#include "entry/lockdown.h"

namespace zwidget_entry {

class LinuxLockdownPlatform final : public LockdownPlatform {
 public:
  void load_time_zone() override;
  zw::Result<DescriptorSnapshot, std::string> snapshot() override;
  zw::Result<std::vector<std::string>, std::string> peers(
      const DescriptorSnapshot& snapshot) override;
  zw::Result<void, std::string> apply_sandbox() override;
  zw::Result<void, std::string> drop_file_limit() override;
};

// The pieces of apply_sandbox(), for tests.
zw::Result<void, std::string> install_seccomp_filter();
// False (and nothing done) when the kernel has no Landlock.
zw::Result<bool, std::string> apply_landlock();

}  // namespace zwidget_entry
