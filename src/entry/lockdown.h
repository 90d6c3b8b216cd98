#pragma once
// The lockdown: after a valid opening the helper proves that it holds no connection to a system
// service, then confines itself so that it can reach nothing but its one socket, then lowers its
// open-file limit to zero. It returns the empty text on success, or one sentence that says what
// failed (the session then reports it as an error frame and ends).
//
// The steps run against LockdownPlatform so that their order, retries and texts are the same on
// every system and can be tested without locking the test process down.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace zwidget_entry {

// One open descriptor of the process and its kind (the file type bits of its mode).
struct DescriptorEntry {
  uint32_t fd;
  uint32_t kind;
  friend bool operator==(const DescriptorEntry&, const DescriptorEntry&) = default;
};
// The open descriptors, ascending.
using DescriptorSnapshot = std::vector<DescriptorEntry>;

// A system service that the helper must not be connected to: the name used in texts and the
// socket address it listens on ("@name" for an abstract socket).
struct Service {
  std::string name;
  std::string address;
};

// The system services checked before lockdown, in order.
std::span<const Service> system_services();

class LockdownPlatform {
 public:
  virtual ~LockdownPlatform() = default;
  // Loads the time-zone rules while files can still be read.
  virtual void load_time_zone() = 0;
  // The process's open descriptors with their kinds, ascending, or an error text.
  virtual zw::Result<DescriptorSnapshot, std::string> snapshot() = 0;
  // The addresses that the sockets of `snapshot`, other than descriptors 0 to 3, are connected
  // to, or an error text.
  virtual zw::Result<std::vector<std::string>, std::string> peers(
      const DescriptorSnapshot& snapshot) = 0;
  // Confines the process: no new sockets, files, programs or debugging of other processes.
  virtual zw::Result<void, std::string> apply_sandbox() = 0;
  // Lowers the open-file limit (soft and hard) to 0.
  virtual zw::Result<void, std::string> drop_file_limit() = 0;
};

// The lockdown steps over `platform`, checking `services` in order.
std::string lockdown(LockdownPlatform& platform, std::span<const Service> services);

// The lockdown of this process with the system services.
std::string lockdown_process();

}  // namespace zwidget_entry
