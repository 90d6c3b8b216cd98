#pragma once
// RuntimeDelegate: the engine delegate of a hosted runtime. Outputs meant for the renderer (DOM
// operations, listeners, preventDefault keys, frame requests, animations, layout queries) pass
// the trusted validator and go to the renderer on the host thread; load and death are reported
// through the sink and to the renderer; every other output goes to the plain delegate that a
// plain runtime would use. It holds the runtime's state only weakly: an engine that outlives
// its runtime reports into nothing (a query then answers {"error":"dead"}).

#include <memory>
#include <string_view>

#include "engine/delegate.h"
#include "host/control.h"
#include "host/served.h"
#include "server/remote_sink.h"

namespace zwidget_host {

class RuntimeDelegate final : public zwidget_engine::EngineDelegate {
 public:
  using Engine = zwidget_engine::Engine;

  RuntimeDelegate(std::weak_ptr<ServedState> shared, std::weak_ptr<HostedControl> control,
                  std::shared_ptr<zwidget_engine::EngineDelegate> plain,
                  std::shared_ptr<zwidget::SandboxRemoteSink> sink)
      : shared_(std::move(shared)),
        control_(std::move(control)),
        plain_(std::move(plain)),
        sink_(std::move(sink)) {}

  void on_ops(Engine& engine, std::string_view ops) override;
  zwidget_engine::QueryAnswer on_query(Engine& engine, std::string_view query) override;
  void on_listen(Engine& engine, std::string_view types) override;
  void on_prevent_default(Engine& engine, std::string_view keys) override;
  void on_request_frame(Engine& engine) override;
  void on_media_settled(Engine& engine, std::string_view seen) override;
  void on_log(Engine& e, std::string_view level, std::string_view message) override {
    plain_->on_log(e, level, message);
  }
  void on_diag(Engine& e, std::string_view kind, std::string_view detail) override {
    plain_->on_diag(e, kind, detail);
  }
  void on_bridge_action(Engine& e, const zwidget_sdk_policy::WidgetAction& action) override {
    plain_->on_bridge_action(e, action);
  }
  void on_resize_anchor(Engine& e, std::string_view anchor) override {
    plain_->on_resize_anchor(e, anchor);
  }
  void on_public_data_watch(Engine& e, bool on) override { plain_->on_public_data_watch(e, on); }
  void on_storage(Engine& e, std::string_view area,
                  const zwidget_sdk_policy::StorageArea& entries) override {
    plain_->on_storage(e, area, entries);
  }
  void on_bridge_request(Engine& e, const zwidget_sdk_policy::RequestCall& request,
                         std::shared_ptr<zwidget_engine::WidgetRequestResponder> responder) override {
    plain_->on_bridge_request(e, request, std::move(responder));
  }
  void on_bridge_wallet(Engine& e, const zwidget_sdk_policy::WalletCall& call,
                        std::shared_ptr<zwidget_engine::WidgetRequestResponder> responder) override {
    plain_->on_bridge_wallet(e, call, std::move(responder));
  }
  void on_bridge_copy_text(Engine& e, std::string_view text) override {
    plain_->on_bridge_copy_text(e, text);
  }
  void on_bridge(Engine& e, std::string_view method, std::string_view args) override {
    plain_->on_bridge(e, method, args);
  }
  void on_loaded(Engine& engine) override;
  void on_stats(Engine& e, const zwidget_engine::EngineStats& stats) override {
    plain_->on_stats(e, stats);
  }
  void on_died(Engine& engine, std::string_view reason) override;
  void on_anim(Engine& engine, std::string_view animations) override;
  // A hosting stream reports no tasks.
  void on_task_started(Engine&) override {}
  void on_task_completed(Engine&) override {}

 private:
  enum class Check { listen, prevent_default, anim };
  void checked(Check check, std::string_view text);

  std::weak_ptr<ServedState> shared_;
  std::weak_ptr<HostedControl> control_;
  std::shared_ptr<zwidget_engine::EngineDelegate> plain_;
  std::shared_ptr<zwidget::SandboxRemoteSink> sink_;
};

}  // namespace zwidget_host
