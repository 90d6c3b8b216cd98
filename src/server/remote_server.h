#pragma once
// SandboxRemoteServer: the plain runtime of one runtime id on a plain stream. It owns the
// runtime's widget engine once started, hands it every input of the runtime (keeping inputs
// that come before the engine exists), answers the widget's pending requests and its probes.
// The implementation lives in server/plain.

#include "server/engine_sink.h"
#include "server/plain/plain_server.h"

namespace zwidget_server {

using SandboxRemoteServer = plain::SandboxRemoteServer;

}  // namespace zwidget_server
