// The realm's intrinsics against node 20's: the same objects' own keys, attributes, function names
// and lengths (key order excluded: the tables fix their own), read from the file the committed
// node script wrote once. Every difference must be listed, with its reason, in the deviations file.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"

namespace vemla {
namespace {

// Object name -> key -> "attributes name=... length=..." (values left out).
using Listing = std::map<std::string, std::map<std::string, std::string>>;

Listing parse(std::istream& in) {
  static const std::regex kValue(R"( value=("[^"]*"|\S+))");
  Listing out;
  std::string line, object;
  while (std::getline(in, line)) {
    if (line.rfind("  ", 0) != 0) {
      object = line;
      out[object];
      continue;
    }
    std::string body = std::regex_replace(line.substr(2), kValue, "");
    if (object == "global functions") {
      out[object][body] = body;
      continue;
    }
    const size_t space = body.find(' ');
    out[object][body.substr(0, space)] = space == std::string::npos ? "" : body.substr(space + 1);
  }
  return out;
}

std::string read(const std::string& path) {
  std::ifstream f(path);
  EXPECT_TRUE(f.good()) << "missing " << path;
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(IntrinsicsDifferential, AgreesWithNode20ExceptListedDeviations) {
  HostHooks hooks;
  Agent agent(AgentOptions{}, hooks);
  const Realm realm = realm::create_realm(agent);
  agent.push_execution_context(ExecutionContext::realm_only(realm));
  std::stringstream dump(realm::dump_intrinsics(agent, realm));
  std::stringstream node(read(ZW_SOURCE_DIR "/testdata/vemla/intrinsics_node20.txt"));
  const Listing engine = parse(dump), reference = parse(node);

  // "OBJECT KEY" of every difference.
  std::map<std::string, std::string> differences;
  for (const auto& [object, keys] : reference) {
    auto at = engine.find(object);
    ASSERT_NE(at, engine.end()) << object << " is missing from the engine's dump";
    std::set<std::string> all;
    for (const auto& [k, v] : keys) all.insert(k);
    for (const auto& [k, v] : at->second) all.insert(k);
    for (const std::string& k : all) {
      auto e = at->second.find(k), n = keys.find(k);
      if (e == at->second.end()) differences[object + " " + k] = "engine lacks it (node: " + n->second + ")";
      else if (n == keys.end()) differences[object + " " + k] = "node lacks it (engine: " + e->second + ")";
      else if (e->second != n->second) differences[object + " " + k] = "engine " + e->second + ", node " + n->second;
    }
  }
  for (const auto& [object, keys] : engine) EXPECT_TRUE(reference.count(object)) << object << " is not in node's listing";

  std::map<std::string, std::string> listed;
  std::stringstream deviations(read(ZW_SOURCE_DIR "/testdata/vemla/intrinsics_node20_deviations.txt"));
  std::string line;
  while (std::getline(deviations, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos) << "a deviation without its reason: " << line;
    listed[line.substr(0, colon)] = line.substr(colon + 2);
  }
  for (const auto& [entry, what] : differences) EXPECT_TRUE(listed.count(entry)) << entry << ": " << what;
  for (const auto& [entry, reason] : listed) EXPECT_TRUE(differences.count(entry)) << entry << " no longer differs (" << reason << ")";
  EXPECT_EQ(reference.size(), 99u);  // 53 filled objects, 45 constructor slots, the global functions
}

}  // namespace
}  // namespace vemla
