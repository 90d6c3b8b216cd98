// Replays testdata/vemla/arrays_trace.txt: random Reflect defines, sets and deletes on arrays
// ("length" included) with their results and the own keys and descriptors they leave, recorded
// once from an outside engine by testdata/vemla/gen_arrays_trace.js. Every line must match.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"

namespace vemla {
namespace {

// The trace names a key by its position here: the token's first character is dropped and the rest
// is the index, so a token ending in 7 means "length". Reordering or inserting entries would
// change what recorded lines mean. "4294967295" is 2^32 - 1, one past the largest array index, so
// it and "-1" are ordinary property names.
const char* const kTracedKeys[] = {"0", "1", "2", "3", "5", "10", "100", "length", "x", "4294967295", "-1"};

// State carries over from line to line, so lines must run in file order, and one wrong answer can
// cause later mismatches on the same array until it is reset.
class ArrayReplay {
 public:
  ArrayReplay() : agent_(AgentOptions{}, hooks_) {
    testing_realm::enter_test_realm(agent_);
    for (auto& a : arrays_) a = fresh();
  }

  // Runs one line and answers what this engine gives for it.
  std::string run(const std::string& line) {
    std::istringstream in(line);
    std::string op, array;
    in >> op >> array;
    // The digits after the first character pick the slot and must be 0 to 5, the bounds of
    // arrays_.
    Object a = arrays_[std::stoi(array.substr(1))];
    if (op == "reset") {
      arrays_[std::stoi(array.substr(1))] = fresh();
      // Matches a line without an arrow, whose expected text is empty.
      return "";
    }
    if (op == "prevent") return result(try_prevent_extensions(agent_, a));
    if (op == "keys") {
      std::string out;
      // Keys are joined in the order the engine lists them, so a wrong order is a mismatch too.
      for (PropertyKey k : std::vector<PropertyKey>(*try_own_property_keys(agent_, a))) out += (out.empty() ? "" : "|") + k.display(heap());
      return out;
    }
    std::string k;
    in >> k;
    PropertyKey key = PropertyKey::from_str(heap(), kTracedKeys[std::stoi(k.substr(1))]);
    if (op == "delete") return result(try_delete(agent_, a, key));
    if (op == "own") {
      auto d = try_get_own_property(agent_, a, key);
      return *d ? descriptor_text(**d) : "-";
    }
    std::string arg;
    in >> arg;
    if (op == "set") {
      auto r = try_set(agent_, a, key, number(arg), a.value());
      if (!r) return r.error().error.kind == ErrorKind::RangeError ? "RangeError" : "error";
      // A refused set, such as one on a read-only length, gives "false" and not an error.
      return r->kind == SetResult::Kind::Done ? "true" : "false";
    }
    if (op == "define") return result(try_define_own_property(agent_, a, key, descriptor(arg)));
    return "unknown op";
  }

 private:
  Heap& heap() { return agent_.heap(); }
  Object fresh() { return Object::make(ValueTag::Array, array::create_empty(heap()).id()); }
  Value number(const std::string& text) {
    if (text == "undefined") return Value::undefined();
    return Number::from_f64(heap(), std::stod(text)).value();
  }

  std::string result(const TryOutcome<bool>& r) {
    if (r) return *r ? "true" : "false";
    return r.error().error.kind == ErrorKind::RangeError ? "RangeError" : "error";
  }

  PropertyDescriptor descriptor(const std::string& text) {
    PropertyDescriptor d;
    // Fields not named stay absent, which differs from false: "v=5,w=0" sets a value and writable,
    // and leaves enumerable and configurable unset.
    if (text == "-") return d;
    std::istringstream in(text);
    std::string field;
    while (std::getline(in, field, ',')) {
      std::string v = field.substr(2);
      switch (field[0]) {
        case 'v': d.value = number(v); break;
        case 'w': d.writable = v == "1"; break;
        case 'e': d.enumerable = v == "1"; break;
        case 'c': d.configurable = v == "1"; break;
      }
    }
    return d;
  }

  std::string descriptor_text(const PropertyDescriptor& d) {
    std::ostringstream out;
    if (d.value->is_undefined()) {
      out << "v=undefined";
    } else {
      double v = Number::try_from(*d.value)->into_f64(heap());
      // Whole numbers print without decimals, others with six: 3 gives "3" and 1.5 gives
      // "1.500000".
      out << "v=" << (v == std::trunc(v) ? std::to_string(static_cast<int64_t>(v)) : std::to_string(v));
    }
    out
        << ",w=" << *d.writable << ",e=" << *d.enumerable << ",c=" << *d.configurable;
    return out.str();
  }

  // Must stay declared before agent_, whose constructor takes it: members are built in declaration
  // order.
  HostHooks hooks_;
  Agent agent_;
  Object arrays_[6];
};

TEST(ArrayReplay, MatchesTheRecordedEngine) {
  std::ifstream file(std::string(ZW_SOURCE_DIR) + "/testdata/vemla/arrays_trace.txt");
  ASSERT_TRUE(file) << "testdata/vemla/arrays_trace.txt is missing";
  ArrayReplay replay;
  std::string line;
  int lines = 0, mismatches = 0;
  while (std::getline(file, line)) {
    ++lines;
    size_t arrow = line.find(" -> ");
    std::string call = arrow == std::string::npos ? line : line.substr(0, arrow);
    std::string want = arrow == std::string::npos ? "" : line.substr(arrow + 4);
    std::string got = replay.run(call);
    // Each mismatch is counted, but only the first ten are printed.
    if (got != want && ++mismatches <= 10) ADD_FAILURE() << "line " << lines << ": " << line << "\n  got " << got;
  }
  // An exact count, because an empty or shortened trace would otherwise pass with no mismatches.
  EXPECT_EQ(lines, 20043);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace vemla
