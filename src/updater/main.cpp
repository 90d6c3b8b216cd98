// The Updater: installs a downloaded update into the application bundle and starts the
// application again. Exit status 0 after a relaunch, 255 otherwise.

#include <string>
#include <vector>

#include "updater/linux_platform.h"
#include "updater/updater.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  updater::LinuxPlatform platform;
  return updater::run(arguments, platform);
}
