// parseInt and parseFloat per call, through the built-in function's call path on a default realm,
// beside node --jitless running the same calls in a loop (bench/vemla_globals/node_peer.js), in
// one run: the table gives each side's nanoseconds per call and the ratio ours / node's. The
// node side includes its interpreter's loop; ours is the call as the interpreter makes it
// (function_object::call with an execution context), without a loop around it in script.
//
//   vemla_globals_bench [--no-peer] [--min-ms N]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace {

using namespace vemla;
using Clock = std::chrono::steady_clock;

struct Hooks : HostHooks {};

struct Case {
  std::string name;
  bool parse_int;
  Value argument;
  Value radix;  // the zero word for none
};

double ns_per_call(const std::function<void()>& f, double min_ms) {
  for (size_t n = 1000;; n *= 4) {
    auto t0 = Clock::now();
    for (size_t i = 0; i < n; ++i) f();
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    if (ns >= min_ms * 1e6) return ns / double(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool peer = true;
  double min_ms = 200;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-peer") == 0) peer = false;
    else if (std::strcmp(argv[i], "--min-ms") == 0 && i + 1 < argc) min_ms = std::atof(argv[++i]);
  }
  Hooks hooks;
  GcAgent gc_agent({}, hooks);
  Agent& agent = gc_agent.agent();
  Heap& heap = agent.heap();
  RealmRoot root = realm::create_default_realm(gc_agent);
  Realm realm = gc_agent.get_realm_by_root(root);
  agent.push_execution_context(ExecutionContext::realm_only(realm));
  GcScope gc = heap.gc_scope();
  Intrinsics in = current_intrinsics(agent);
  auto s = [&](std::string_view t) { return String::from_str(heap, t).value(); };
  const std::vector<Case> cases = {
      {"parseInt_short", true, s("12345"), Value()},
      {"parseInt_hex_space", true, s("  -0x1F"), Value()},
      {"parseInt_21_digits", true, s("123456789012345678901"), Value()},
      {"parseInt_radix36", true, s("zz9"), Value::integer(36)},
      {"parseInt_integer", true, Value::integer(12345), Value()},
      {"parseInt_junk", true, s("abc"), Value()},
      {"parseFloat_pi", false, s("3.14159"), Value()},
      {"parseFloat_exponent", false, s("1e-7"), Value()},
      {"parseFloat_long", false, s("  -123.456e10xyz"), Value()},
      {"parseFloat_tenth", false, s("0.1"), Value()},
      {"parseFloat_infinity", false, s("Infinity"), Value()},
  };
  std::vector<Global> arguments;
  arguments.reserve(cases.size());
  for (const Case& c : cases) arguments.emplace_back(heap, c.argument);
  std::map<std::string, double> ours;
  // Two rounds: the first warms the caches, the allocator and the collector's tables, so the first
  // row is not charged for them; the second is the one reported.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    Object f = Object::make(ValueTag::BuiltinFunction, (c.parse_int ? in.parse_int() : in.parse_float()).id());
    // The arguments are rooted: the collections below move heap strings.
    const Global& argument = arguments[i];
    Value args[2] = {argument.get(heap), c.radix};
    const size_t count = c.radix.is_some() ? 2 : 1;
    // A collection every 4096 calls, as the interpreter's collection points would make: the
    // results that are heap numbers are garbage at once.
    uint32_t calls = 0;
    ours[c.name] = ns_per_call(
        [&] {
          auto r = function_object::call(agent, f, Value::undefined(), {args, count}, gc);
          if (!r) std::abort();
          if (++calls % 4096 == 0) {
            Realm realms[] = {realm};
            agent.gc(gc, realms);
            args[0] = argument.get(heap);
          }
        },
        round == 0 ? min_ms / 4 : min_ms);
    }
  }
  std::map<std::string, double> node;
  if (peer) {
    std::string cmd = "node --jitless " ZW_SOURCE_DIR "/bench/vemla_globals/node_peer.js " +
                      std::to_string(int(min_ms)) + " 2>/dev/null";
    if (FILE* f = popen(cmd.c_str(), "r")) {
      char name[128];
      double ns;
      while (std::fscanf(f, "%127s %lf", name, &ns) == 2) node[name] = ns;
      pclose(f);
    }
  }
  std::printf("%-24s %12s %12s %8s\n", "case", "vemla ns", "node ns", "ratio");
  double log_sum = 0, worst = 0;
  int n = 0;
  for (const Case& c : cases) {
    double a = ours[c.name];
    if (node.count(c.name)) {
      double ratio = a / node[c.name];
      log_sum += std::log(ratio);
      worst = std::max(worst, ratio);
      ++n;
      std::printf("%-24s %12.1f %12.1f %8.2f\n", c.name.c_str(), a, node[c.name], ratio);
    } else {
      std::printf("%-24s %12.1f %12s %8s\n", c.name.c_str(), a, "-", "-");
    }
  }
  if (n) std::printf("geometric mean ratio %.2f, worst %.2f over %d rows (below 1: faster than node --jitless)\n",
                     std::exp(log_sum / n), worst, n);
  return 0;
}
