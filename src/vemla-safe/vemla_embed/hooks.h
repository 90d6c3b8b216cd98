#pragma once
// The engine side of host functions and the engine's host hooks. An engine's HookState holds its
// Host, its queue of pending promise jobs and its host-function slots; EntryGuard makes it the
// innermost entry of this thread's entered stack while the engine runs, and EmbedHooks (the
// agent's HostHooks) forwards every hook to the host of that innermost entry. Host functions are
// 32 builtin behaviours that share one entry point: it reads its slot number from the called
// function's record and converts the script's arguments for the host and the reply back.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_embed/host.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/host_hooks.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla_embed {

// At most this many host functions per engine, and this many arguments reach the host.
inline constexpr size_t kMaxHostSlots = 32;
inline constexpr size_t kMaxHostArguments = 8;
// Names of host functions are 1 to 64 bytes; the process keeps at most 256 distinct ones.
inline constexpr size_t kMaxHostNameBytes = 64;
inline constexpr size_t kMaxInternedNames = 256;
// Arguments of more bytes than this are checked against the heap limit before they are copied.
inline constexpr uint64_t kArgumentCheckBytes = 4096;

// One registered host function: the index the host receives and whether typed-array arguments
// reach it as bytes.
struct HostSlot {
  uint32_t host_index = 0;
  bool bytes = false;
};

// At most this many rejected promises wait for a handler at once; a rejection past them is only
// counted (HookState::untracked_rejections), and uncounted when a promise that is neither kept
// nor reported gets its handler. Such a promise of an earlier run is taken for one of this run,
// so a run that follows another flood may count fewer, never more, than went unreported.
inline constexpr size_t kMaxTrackedRejections = 1000;

// A promise rejected while no handler was on it, kept until a handler comes or the host asks for
// the rejections nobody took: the promise and where the rejection came from (the source code
// record and byte offset of the throw or of the running code that rejected it; 0 and 0 when
// unknown).
struct TrackedRejection {
  vemla::Global promise;
  uint32_t source_code = 0;
  uint32_t offset = 0;
};

// The host-side state of one engine, shared by the engine and the entries that name it.
struct HookState {
  explicit HookState(std::shared_ptr<Host> h) : host(std::move(h)) {}
  std::shared_ptr<Host> host;
  std::deque<vemla::Job> jobs;  // pending promise jobs, oldest first
  std::vector<HostSlot> slots;  // at most kMaxHostSlots
  // The rejected promises no handler has taken yet, oldest first (at most
  // kMaxTrackedRejections), and the rejections past them since the host last asked that have
  // no handler yet.
  std::vector<TrackedRejection> rejections;
  uint64_t untracked_rejections = 0;
};

// Makes `state` the innermost entry of this thread's entered stack until it is dropped.
class EntryGuard {
 public:
  explicit EntryGuard(std::shared_ptr<HookState> state);
  EntryGuard(const EntryGuard&) = delete;
  EntryGuard& operator=(const EntryGuard&) = delete;
  ~EntryGuard();
};

// The innermost entered engine's state on this thread; none when no engine is entered.
std::shared_ptr<HookState> innermost_entry();

// The agent's host hooks: every hook goes to the innermost entered engine's host.
class EmbedHooks final : public vemla::HostHooks {
 public:
  const char* debug_name() const override { return "EmbedHooks"; }
  bool check_interrupt() override;
  std::optional<uint64_t> allocated_bytes() override;
  // The innermost entered host's offset; 0 (UTC) when no engine is entered.
  int32_t local_time_zone_offset(int64_t epoch_seconds) override;
  void enqueue_promise_job(vemla::Agent& agent, vemla::Job job) override;
  // HostPromiseRejectionTracker: a rejection with no handler is kept, with where it came from;
  // a handler added later takes it off again.
  void promise_rejection_tracker(vemla::Agent& agent, vemla::Value promise, vemla::PromiseRejectionOperation op) override;
  // load_imported_module keeps the default, which refuses every static and dynamic import: the
  // module layer finishes the load with the TypeError "modules cannot be imported here".
  void* host_data() override { return this; }
};

// The behaviour of host slot n (0..31).
const vemla::BuiltinBehaviour& host_slot_behaviour(size_t n);

// The process-wide copy of a host function name (it lives until the process ends): none for a
// name of 0 or more than 64 bytes; the empty name once 256 distinct names are kept.
std::optional<std::string_view> intern_host_function_name(std::string_view name);

// Bytes from the host as an engine string: valid UTF-8 as it is; otherwise encoded surrogates are
// kept (a high and a following low one joined), and every other invalid sequence becomes U+FFFD.
vemla::String string_from_host_bytes(vemla::Heap& heap, std::string_view bytes);
// The WTF-8 text string_from_host_bytes makes of `bytes`.
std::string wtf8_from_host_bytes(std::string_view bytes);

// The element kind and the viewed bytes of a typed array whose view lies within its buffer;
// none for every other value.
std::optional<std::pair<ElementKind, std::string>> typed_array_bytes(vemla::Agent& agent, vemla::Value value);

}  // namespace vemla_embed
