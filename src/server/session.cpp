#include "server/session.h"

#include <map>

#include "server/frame_writer.h"
#include "server/coding/coding.h"
#include "server/runtime_record.h"
#include "stream/frame_reader.h"

namespace zwidget_server {

using zwidget_stream::FieldValue;
using zwidget_stream::Kind;
using zwidget_stream::StreamFrame;

namespace {

constexpr int64_t kStreamVersion = 1;
constexpr size_t kStampBound = 4096;

std::string stamp_error(std::string_view stamp, const char* name) {
  if (stamp.size() > kStampBound) {
    return std::string("a ") + name + " stamp of " + std::to_string(stamp.size()) +
           " bytes, past the bound of 4096";
  }
  if (stamp.find('\n') != std::string_view::npos) {
    return std::string("a ") + name + " stamp of more than one line";
  }
  return "";
}

class Session {
 public:
  Session(std::shared_ptr<zwidget::SandboxRemoteStream> stream, std::string build,
          Lockdown lockdown, std::shared_ptr<zwidget::EnginePlatform> platform,
          zwidget::HostedRuntimeMaker maker)
      : stream_(std::move(stream)),
        reader_(*stream_, zwidget_stream::Side::Host),
        writer_(std::make_shared<FrameWriter>(stream_)),
        resources_(std::make_shared<const zw::SandboxResources>()),
        build_(std::move(build)),
        lockdown_(std::move(lockdown)),
        platform_(std::move(platform)),
        maker_(std::move(maker)) {}

  std::string run() {
    if (auto ended = open()) return *ended;
    return end(loop());
  }

 private:
  // The opening handshake; the end text when the session ends here, none when it goes on.
  std::optional<std::string> open();
  std::optional<std::string> check_opening(const StreamFrame& f);
  std::string loop();
  std::optional<std::string> handle(const StreamFrame& f);
  void open_runtime(uint32_t id);
  void probe(const std::shared_ptr<RuntimeRecord>& record, int64_t seq, std::string expression);
  std::optional<std::string> close_runtime(uint32_t id, std::shared_ptr<RuntimeRecord> record);
  std::optional<std::string> dispatch_plain(RuntimeRecord& record, const StreamFrame& f);
  std::optional<std::string> dispatch_hosted(RuntimeRecord& record, const StreamFrame& f);
  std::string end(std::string text);
  // Hands the inputs gathered for the runtime that has them over to it.
  void flush_inputs() {
    if (gathering_ == nullptr) return;
    gathering_->flush_inputs();
    gathering_ = nullptr;
  }

  void send_error(const std::string& text) {
    writer_->write(0, Kind::Error, {FieldValue(std::string_view(text))});
  }

  std::shared_ptr<zwidget::SandboxRemoteStream> stream_;
  zwidget_stream::FrameReader reader_;
  std::shared_ptr<FrameWriter> writer_;
  std::shared_ptr<const zw::SandboxResources> resources_;
  std::string build_;
  Lockdown lockdown_;
  std::shared_ptr<zwidget::EnginePlatform> platform_;
  zwidget::HostedRuntimeMaker maker_;
  bool hosting_ = false;
  std::map<uint32_t, std::shared_ptr<RuntimeRecord>> table_;
  uint32_t last_opened_ = 0;
  std::unique_ptr<zwidget_js::JsThread> reaper_;
  // The plain server that holds inputs read but not yet handed over, and its runtime id. Inputs
  // are gathered while frames are already in the reader's buffer, and handed over before the
  // loop waits for the stream and before any frame that is not an input of that same runtime,
  // so each runtime sees its frames in stream order and nothing waits behind a gathered input.
  SandboxRemoteServer* gathering_ = nullptr;
  uint32_t gathering_id_ = 0;
  // The table entry of the runtime the last frame was for (map entries stay put until erased).
  const std::shared_ptr<RuntimeRecord>* last_found_ = nullptr;
  uint32_t last_found_id_ = 0;
  void forget_found() { last_found_ = nullptr; }
};

std::optional<std::string> Session::open() {
  // The opening frame, within 16 MiB; a stream that closes first is a clean end.
  auto next = reader_.next(zwidget_stream::kOpeningBound);
  if (!next) {
    send_error(next.error());
    return next.error();
  }
  if (!next->has_value()) return std::string();
  const StreamFrame& f = **next;

  // Its kind, version, build and stamps.
  if (auto error = check_opening(f)) {
    send_error(*error);
    return error;
  }

  // The session's resources.
  resources_ = std::make_shared<const zw::SandboxResources>(zw::SandboxResources{
      std::string(f.strings[1]), std::string(f.strings[2]), std::string(f.strings[3])});
  hosting_ = f.kind == Kind::OpenHosting;

  // Lock the process down before anything of a widget can run.
  if (lockdown_) {
    std::string text = lockdown_();
    if (!text.empty()) {
      send_error(text);
      return text;
    }
  }

  // Answer that the stream is open.
  writer_->write(0, Kind::Opened, {FieldValue(kStreamVersion)});
  return std::nullopt;
}

std::optional<std::string> Session::check_opening(const StreamFrame& f) {
  const uint8_t k = f.kind.to_u8();
  if (!(f.kind == Kind::OpenPlain || (f.kind == Kind::OpenHosting && maker_))) {
    return "kind " + std::to_string(k) + " first, not the opening";
  }
  if (f.integer != kStreamVersion) {
    return "stream version " + std::to_string(f.integer) + ", this end's is 1";
  }
  if (f.strings[0] != build_) {
    return "build " + quote_build(f.strings[0]) + ", this end's is " + quote_build(build_);
  }
  if (f.kind == Kind::OpenPlain) {
    if (std::string e = stamp_error(f.strings[2], "validator"); !e.empty()) return e;
  }
  if (std::string e = stamp_error(f.strings[3], "renderer"); !e.empty()) return e;
  return std::nullopt;
}

std::string Session::loop() {
  for (;;) {
    if (!reader_.holds_frame()) flush_inputs();
    auto next = reader_.next_view(zwidget_stream::kFrameBound);
    if (!next) return next.error();
    if (*next == nullptr) return "";
    if (auto ended = handle(**next)) return *ended;
  }
}

// The kinds a plain server takes as inputs (gathered by the session).
bool plain_input(Kind kind) {
  switch (kind.id()) {
    case Kind::Event:
    case Kind::ActivationEvent:
    case Kind::FrameTick:
    case Kind::Viewport:
    case Kind::Resize:
    case Kind::Theme:
    case Kind::ContentSafeArea:
    case Kind::SetData:
    case Kind::Visible:
    case Kind::PressBegan:
    case Kind::PressEnded:
    case Kind::ChargeValidator:
    case Kind::Stop:
    case Kind::DeviceSafeArea:
      return true;
    default:
      return false;
  }
}

std::optional<std::string> Session::handle(const StreamFrame& f) {
  const uint8_t k = f.kind.to_u8();
  if (gathering_ != nullptr && !(f.runtime == gathering_id_ && plain_input(f.kind))) {
    flush_inputs();
  }
  // A second opening ends the session.
  if (f.kind == Kind::OpenPlain || f.kind == Kind::OpenHosting) {
    return "kind " + std::to_string(k) + " after the opening";
  }
  // Kinds that only the other kind of stream takes.
  if (hosting_ && !zwidget_stream::hosting_stream_takes(f.kind)) {
    return zwidget_stream::kind_on(f) + ", which a hosting stream does not take";
  }
  if (!hosting_ && !zwidget_stream::plain_stream_takes(f.kind)) {
    return zwidget_stream::kind_on(f) + ", which only a hosting stream takes";
  }
  // Open a runtime: ids only grow.
  if (f.kind == Kind::OpenRuntime) {
    if (f.runtime <= last_opened_) {
      return zwidget_stream::kind_on(f) + ", not above the last opened runtime " + std::to_string(last_opened_);
    }
    open_runtime(f.runtime);
    return std::nullopt;
  }
  // Every other kind needs a runtime of the table; frames mostly come in runs for one runtime,
  // so the last one found is looked at first.
  if (f.runtime != last_found_id_ || last_found_ == nullptr) {
    auto it = table_.find(f.runtime);
    if (it == table_.end()) {
      if (f.runtime > last_opened_) return zwidget_stream::kind_on(f) + ", which was never opened";
      return std::nullopt;  // closed: ignored
    }
    last_found_id_ = f.runtime;
    last_found_ = &it->second;
  }
  // The table's reference keeps the record alive while a frame is dispatched on this thread;
  // only probe and close take references of their own.
  const std::shared_ptr<RuntimeRecord>& entry = *last_found_;
  RuntimeRecord& record = *entry;
  switch (f.kind.id()) {
    case Kind::Probe:
      probe(entry, f.integer, std::string(f.strings[0]));
      return std::nullopt;
    case Kind::IntlAnswer:
      record.sink->query_slot().fill(SlotTag::IntlRequest, {std::string(f.strings[0]), {}});
      return std::nullopt;
    case Kind::CloseRuntime: {
      std::shared_ptr<RuntimeRecord> closing = entry;
      return close_runtime(f.runtime, std::move(closing));
    }
    default:  // the runtime's own inputs
      return hosting_ ? dispatch_hosted(record, f) : dispatch_plain(record, f);
  }
}

void Session::open_runtime(uint32_t id) {
  last_opened_ = id;
  auto sink = std::make_shared<EngineSink>(writer_, id);
  auto record = std::make_shared<RuntimeRecord>(sink);
  if (hosting_) {
    record->hosted = maker_(sink, resources_);
  } else {
    record->plain = std::make_shared<SandboxRemoteServer>(
        sink, resources_, platform_, zwidget_engine::EngineOptions{},
        SandboxRemoteServer::Inputs::Batched);
  }
  table_.emplace(id, std::move(record));
}

void Session::probe(const std::shared_ptr<RuntimeRecord>& record, int64_t seq,
                    std::string expression) {
  std::lock_guard lock(record->probe_mutex);
  if (!record->probe) {
    auto thread = zwidget_js::JsThread::spawn("widget.probe");
    if (!thread) {
      std::string text =
          "the engine process could not start the widget's probe thread: " + thread.error();
      if (auto hosted = record->take_hosted_ref()) {
        hosted->stop(text);
      } else if (auto plain = record->take_plain_ref()) {
        plain->stop(text);
      }
      if (!record->sink->closed()) {
        record->sink->writer().write(record->sink->runtime(), Kind::ProbeAnswer,
                                     {FieldValue(seq), FieldValue(std::string_view("ERROR no runtime"))});
      }
      return;  // the next probe tries again
    }
    record->probe = std::move(*thread);
  }
  record->probe->post([record, seq, expr = std::move(expression)](zwidget_js::ThreadState&) {
    std::string answer;
    if (auto hosted = record->take_hosted_ref()) {
      answer = hosted->probe(expr);
    } else if (auto plain = record->take_plain_ref()) {
      answer = plain->probe(expr);
    } else {
      answer = "ERROR no runtime";
    }
    if (!record->sink->closed()) {
      record->sink->writer().write(
          record->sink->runtime(), Kind::ProbeAnswer,
          {FieldValue(seq), FieldValue(zwidget_stream::cut(answer, kTextBound))});
    }
  });
}

std::optional<std::string> Session::close_runtime(uint32_t id,
                                                  std::shared_ptr<RuntimeRecord> record) {
  record->close();
  if (!reaper_) {
    auto thread = zwidget_js::JsThread::spawn("widget.reaper");
    if (!thread) {
      // The runtime stays in the table; the end of the session tears it down.
      return "the engine process could not start the thread that destroys closed runtimes: " +
             thread.error();
    }
    reaper_ = std::move(*thread);
  }
  reaper_->post([record](zwidget_js::ThreadState&) { record->teardown(); });
  forget_found();
  table_.erase(id);
  return std::nullopt;
}

std::optional<std::string> Session::dispatch_plain(RuntimeRecord& record, const StreamFrame& f) {
  // Only this thread sets a record's server (before the record enters the table) or drops it
  // (after it left the table), so reading it here needs neither the lock nor a reference.
  SandboxRemoteServer* plain = record.plain.get();
  if (!plain) return std::nullopt;
  if (plain_input(f.kind)) {
    gathering_ = plain;
    gathering_id_ = f.runtime;
  }
  auto undecodable = [&] { return zwidget_stream::kind_on(f) + " with a form that does not decode"; };
  const auto& s = f.strings;
  switch (f.kind.id()) {
    case Kind::StartPlain: {
      auto config = coding::decode_config(s[1]);
      if (!config) return undecodable();
      plain->start(std::string(s[0]), std::move(*config));
      break;
    }
    case Kind::Event: plain->event(reader_.keep(s[0])); break;
    case Kind::ActivationEvent: plain->activation_event(s[0], static_cast<int32_t>(f.integer)); break;
    case Kind::FrameTick: plain->frame(f.doubles[0]); break;
    case Kind::Viewport: plain->viewport(f.doubles[0], f.doubles[1], f.doubles[2]); break;
    case Kind::Resize: plain->resize(s[0]); break;
    case Kind::Theme: {
      auto params = coding::decode_theme_params(s[1]);
      if (!params) return undecodable();
      plain->theme(s[0], std::move(*params));
      break;
    }
    case Kind::ContentSafeArea: {
      auto area = coding::decode_safe_area(s[0]);
      if (!area) return undecodable();
      plain->content_safe_area(*area);
      break;
    }
    case Kind::SetData: {
      auto data = coding::decode_data(s[0]);
      if (!data) return undecodable();
      plain->set_data(std::move(*data));
      break;
    }
    case Kind::Visible: plain->set_visible(f.boolean); break;
    case Kind::PressBegan: plain->press_began(); break;
    case Kind::PressEnded: plain->press_ended(); break;
    case Kind::ChargeValidator: plain->charge_validator(f.doubles[0]); break;
    case Kind::Stop: plain->stop(s[0]); break;
    case Kind::RequestAnswer: {
      auto outcome = coding::decode_outcome(s[0]);
      if (!outcome) return undecodable();
      plain->answer(f.integer, std::move(*outcome));
      break;
    }
    case Kind::QueryAnswer: {
      SlotAnswer answer{std::string(s[0]), std::nullopt};
      if (f.boolean) answer.binary = std::string(s[1]);
      record.sink->query_slot().fill(SlotTag::LayoutQuery, std::move(answer));
      break;
    }
    case Kind::DeviceSafeArea: {
      auto area = coding::decode_device_safe_area(s[0]);
      if (!area) return undecodable();
      plain->safe_area(*area);
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> Session::dispatch_hosted(RuntimeRecord& record, const StreamFrame& f) {
  // As for a plain server: only this thread sets or drops it while the record is in the table.
  zwidget::HostedRuntime* hosted = record.hosted.get();
  if (!hosted) return std::nullopt;
  auto undecodable = [&] { return zwidget_stream::kind_on(f) + " with a form that does not decode"; };
  const auto& s = f.strings;
  switch (f.kind.id()) {
    case Kind::ContentSafeArea: {
      auto area = coding::decode_safe_area(s[0]);
      if (!area) return undecodable();
      hosted->content_safe_area(*area);
      break;
    }
    case Kind::SetData: {
      auto data = coding::decode_data(s[0]);
      if (!data) return undecodable();
      hosted->set_data(std::move(*data));
      break;
    }
    case Kind::Visible: hosted->set_visible(f.boolean); break;
    case Kind::Stop: hosted->stop(s[0]); break;
    case Kind::RequestAnswer: {
      auto outcome = coding::decode_outcome(s[0]);
      if (!outcome) return undecodable();
      hosted->answer(f.integer, std::move(*outcome));
      break;
    }
    case Kind::DeviceSafeArea: {
      auto area = coding::decode_device_safe_area(s[0]);
      if (!area) return undecodable();
      hosted->safe_area(*area);
      break;
    }
    case Kind::HostedStart: {
      // Both payloads are decoded; either failing ends the session.
      auto config = coding::decode_config(s[1]);
      auto start = coding::decode_hosted_start(s[2]);
      if (!config || !start) return undecodable();
      hosted->start(std::string(s[0]), std::move(*config), std::move(*start));
      break;
    }
    case Kind::HostedTheme: {
      auto theme = coding::decode_theme(s[0]);
      if (!theme) return undecodable();
      hosted->theme(std::move(*theme));
      break;
    }
    case Kind::HostPlatformMessage: hosted->platform(s[0]); break;
    case Kind::PlatformAnswer:
      record.sink->platform_slot().fill(SlotTag::PlatformRequest,
                                        {std::string(s[0]), std::nullopt});
      break;
    case Kind::ViewportHeight: hosted->viewport_height(f.doubles[0]); break;
    default:
      break;
  }
  return std::nullopt;
}

std::string Session::end(std::string text) {
  // Gathered inputs go where they would have gone one by one; no frame leaves from now on.
  flush_inputs();
  writer_->mark_broken();
  // Close every runtime; waiting round trips wake with no answer.
  for (auto& [id, record] : table_) record->close();
  // The reaper finishes what was queued, then ends.
  if (reaper_) {
    reaper_->quit();
    reaper_.reset();
  }
  // Tear down what is left.
  for (auto& [id, record] : table_) record->teardown();
  forget_found();
  table_.clear();
  return text;
}

}  // namespace

void RuntimeRecord::close() {
  sink->close();
  if (auto h = take_hosted_ref()) {
    h->close();
  } else if (auto p = take_plain_ref()) {
    p->close();
  }
}

void RuntimeRecord::teardown() {
  std::unique_ptr<zwidget_js::JsThread> probe_thread;
  {
    std::lock_guard lock(probe_mutex);
    probe_thread = std::move(probe);
  }
  if (probe_thread) probe_thread->quit();
  probe_thread.reset();
  std::shared_ptr<SandboxRemoteServer> p;
  {
    std::lock_guard lock(plain_mutex);
    p = std::move(plain);
  }
  p.reset();
  std::shared_ptr<zwidget::HostedRuntime> h;
  {
    std::lock_guard lock(hosted_mutex);
    h = std::move(hosted);
  }
  h.reset();
}

std::string quote_build(std::string_view build) {
  if (build.size() <= 64) return "\"" + std::string(build) + "\"";
  return "\"" + std::string(build.substr(0, 64)) + "...\"";
}

std::string serve(std::shared_ptr<zwidget::SandboxRemoteStream> stream, std::string build,
                  Lockdown lockdown, std::shared_ptr<zwidget::EnginePlatform> platform) {
  Session session(std::move(stream), std::move(build), std::move(lockdown), std::move(platform),
                  nullptr);
  return session.run();
}

std::string serve_hosting(std::shared_ptr<zwidget::SandboxRemoteStream> stream, std::string build,
                          Lockdown lockdown, std::shared_ptr<zwidget::EnginePlatform> platform,
                          zwidget::HostedRuntimeMaker maker) {
  Session session(std::move(stream), std::move(build), std::move(lockdown), std::move(platform),
                  std::move(maker));
  return session.run();
}

}  // namespace zwidget_server
