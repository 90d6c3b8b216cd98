/*
 * Guards a runtime's started and closed flags with one mutex. The first start on an open runtime
 * sets both flags and reports the failure to the sink; any later start, or one after close,
 * returns without a report.
 */
#include "server/remote_server.h"

namespace zwidget_server {

void SandboxRemoteServer::start(std::string, zwidget_engine::SandboxConfig) {
  {
    std::lock_guard lock(mutex_);
    if (closed_ || started_) return;
    started_ = true;
  }
  // Creating the engine fails: close the runtime, then report it.
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  // Runs after the lock is released, so mutex_ is not held while the sink works.
  sink_->remote_died("the widget engine could not start: " + std::string(kNoEngine));
}

std::string SandboxRemoteServer::probe(std::string_view) { return "ERROR no runtime"; }

void SandboxRemoteServer::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

bool SandboxRemoteServer::started() {
  std::lock_guard lock(mutex_);
  return started_;
}

bool SandboxRemoteServer::closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::string SandboxRemoteServer::debug_string() {
  std::lock_guard lock(mutex_);
  return std::string("SandboxRemoteServer { started: ") + (started_ ? "true" : "false") +
         ", closed: " + (closed_ ? "true" : "false") + " }";
}

}  // namespace zwidget_server
