// The thread's installed check and its running count. Abandoning is an exception of this file's
// own type, thrown by note_work and caught by run_checked only: it never leaves the package's
// entry point, and the unwinding releases every digit buffer the abandoned work held.

#include "vemla-safe/brontal/work_check.h"

namespace brontal {
namespace {

struct Abandoned {};

thread_local WorkCheck* t_check = nullptr;
thread_local uint64_t t_units = 0;

// Installs a check and puts the outer one (and its count) back however the run ends.
class Installed {
 public:
  explicit Installed(WorkCheck& check) : outer_(t_check), outer_units_(t_units) {
    t_check = &check;
    t_units = 0;
  }
  ~Installed() {
    t_check = outer_;
    t_units = outer_units_;
  }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

 private:
  WorkCheck* outer_;
  uint64_t outer_units_;
};

}  // namespace

bool run_checked(WorkCheck& check, void (*work)(void*), void* context) {
  Installed installed(check);
  try {
    work(context);
  } catch (const Abandoned&) {
    return false;
  }
  return true;
}

void note_work(uint64_t units) {
  WorkCheck* check = t_check;
  if (check == nullptr) return;
  t_units += units;
  if (t_units < kWorkPerCheck) return;
  t_units = 0;
  if (!check->keep_going()) throw Abandoned{};
}

}  // namespace brontal
