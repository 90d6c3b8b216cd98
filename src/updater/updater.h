#pragma once
// The whole run of the Updater: locate the bundle, read the command line, open the debug log,
// wait for the application, install the update, clear the quarantine attributes and start the
// application again.

#include <string>
#include <vector>

#include "updater/platform.h"

namespace updater {

// Returns 0 when the application was started again and -1 otherwise.
int run(const std::vector<std::string>& arguments, Platform& platform);

// The debug log file name under the work path for a moment in time:
// "DebugLogs/yyyyMMdd_HHmmss_update.txt".
std::string debug_log_name(const std::tm& time);

// The extended attribute that marks a downloaded file as quarantined.
inline constexpr const char* kQuarantineAttribute = "com.apple.quarantine";

}  // namespace updater
