// vemla-intrinsics: prints every intrinsic a fresh realm's tables fill, with its own keys in
// order, their attributes, and the names and lengths of the functions they hold.
#include <cstdio>
#include <string>

#include "common/args.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"

namespace {

constexpr zw_tools::ToolSpec kTool{"vemla-intrinsics", "", "Prints the intrinsics of a fresh realm: keys, attributes, function names and lengths.",
                                   {}, 0, 0,
                                   "Attributes: w writable, e enumerable, c configurable ('-' when cleared).\n"};

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  vemla::HostHooks hooks;
  vemla::Agent agent(vemla::AgentOptions{}, hooks);
  vemla::Realm realm = vemla::realm::create_realm(agent);
  agent.push_execution_context(vemla::ExecutionContext::realm_only(realm));
  std::string dump = vemla::realm::dump_intrinsics(agent, realm);
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  return 0;
}
