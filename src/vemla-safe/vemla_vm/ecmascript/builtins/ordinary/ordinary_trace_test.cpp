// Replays random Reflect calls recorded from an outside engine (testdata/vemla/objects_trace.txt,
// made by testdata/vemla/gen_objects_trace.js) against the ordinary methods: every answer must be
// the recorded one.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"

namespace vemla::ordinary {
namespace {

// Each trace line is a call, an arrow and an answer: the test splits it, run() makes the call on
// an ordinary object, and the result is rendered back to text and compared as a string. Tokens
// name things by position, so k3, o3 and the function numbers are indexes into vectors filled once
// at construction. One heap and one set of objects serve the whole trace, so an answer depends on
// the calls before it and lines can't be reordered or skipped.
class Replay {
 public:
  Replay() {
    // The position here is the number in a k token, so reordering or inserting breaks the trace.
    // The two nulls become k12 and k13, separate symbols with the same description. 4294967294 is
    // the largest array index in ECMAScript; 4294967295 is already an ordinary string key.
    const char* texts[] = {"a", "b", "c", "longer_key_name", "0", "1", "2", "10", "4294967294", "4294967295", "-1",
                           "9007199254740991", nullptr, nullptr, "x", "yy"};
    for (const char* t : texts) {
      keys_.push_back(t ? PropertyKey::from_str(heap_, t)
                        : PropertyKey::from(symbols::create(heap_, String::from_str(heap_, "s"))));
    }
    for (int i = 0; i < 12; ++i) objects_.push_back(*create_object(heap_, std::nullopt, {}));
    // Stand-ins for the getter and setter functions: the methods only hand them back.
    for (int i = 0; i < 8; ++i) functions_.push_back(*create_object(heap_, std::nullopt, {}));
  }

  // Runs one line's call and answers the result in the trace's notation.
  std::string run(const std::vector<std::string>& t) {
    const std::string& op = t[0];
    OrdinaryObject o = object(t[1]);
    if (op == "define") return yes(*define_own_property(heap_, o, key(t[2]), descriptor(t[3])));
    if (op == "get") {
      GetResult r = get(heap_, o, key(t[2]));
      // The getter isn't called, only named. The capital keeps it apart from a data value:
      // accessor function 2 answers G2, while a property storing that function answers g2.
      if (r.getter) return "G" + std::to_string(function_index(*r.getter));
      return name(r.value);
    }
    if (op == "set") {
      SetResult r = *set(heap_, o, key(t[2]), value(t[3]), object(t[4]));
      // A setter that was found counts as success without being run, since Reflect.set answers
      // true once it has called one.
      return yes(r.success || r.setter.has_value());
    }
    if (op == "has") return yes(has_property(heap_, o, key(t[2])).found);
    if (op == "delete") return yes(*delete_property(heap_, o, key(t[2])));
    if (op == "keys") {
      // The keys stay in the order the method returns them, so a wrong order is a mismatch too:
      // [k4,k0] differs from [k0,k4]. No keys gives [].
      std::string out = "[";
      for (PropertyKey k : own_property_keys(heap_, o)) {
        if (out.size() > 1) out += ",";
        out += "k" + std::to_string(key_index(k));
      }
      return out + "]";
    }
    if (op == "own") {
      auto d = get_own_property(heap_, o, key(t[2]));
      return d ? descriptor_name(*d) : "-";
    }
    if (op == "proto") {
      std::optional<OrdinaryObject> p;
      if (t[2] != "null") p = object(t[2]);
      return yes(*set_prototype_of(heap_, o, p));
    }
    if (op == "getproto") {
      auto p = get_prototype_of(heap_, o);
      return p ? "o" + std::to_string(object_index(OrdinaryObject::from_id(p->id()))) : "null";
    }
    if (op == "seal") {
      // The answer is constant; the effect shows only in later lines that use the same object.
      prevent_extensions(heap_, o);
      return "true";
    }
    if (op == "extensible") return yes(is_extensible(heap_, o));
    ADD_FAILURE() << "unknown operation " << op;
    return "";
  }

 private:
  static std::string yes(bool b) { return b ? "true" : "false"; }
  OrdinaryObject object(const std::string& t) { return objects_.at(std::stoul(t.substr(1))); }
  PropertyKey key(const std::string& t) { return keys_.at(std::stoul(t.substr(1))); }
  Value function(size_t i) { return Value::heap(ValueTag::Object, functions_.at(i).id()); }
  // Getters sit at 0 to 3 of functions_ and setters at 4 to 7, so g2 is entry 2 and s2 is entry 6.
  // name() reverses this.
  Value value(const std::string& t) {
    if (t == "u") return Value::undefined();
    if (t[0] == 'i') return Value::integer(std::stoll(t.substr(1)));
    if (t[0] == 'g') return function(std::stoul(t.substr(1)));
    if (t[0] == 's') return function(4 + std::stoul(t.substr(1)));
    ADD_FAILURE() << "bad value " << t;
    return Value::undefined();
  }
  size_t function_index(Value f) {
    for (size_t i = 0; i < functions_.size(); ++i) {
      if (functions_[i].id() == f.heap_id()) return i;
    }
    ADD_FAILURE() << "not a stand-in function";
    return 0;
  }
  size_t object_index(OrdinaryObject o) {
    for (size_t i = 0; i < objects_.size(); ++i) {
      if (objects_[i].id() == o.id()) return i;
    }
    // No object has this number, so an unknown one renders as o99 and shows up as a mismatch.
    return 99;
  }
  size_t key_index(PropertyKey k) {
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i] == k) return i;
    }
    return 99;
  }
  std::string name(Value v) {
    if (v.is_undefined()) return "u";
    if (v.tag() == ValueTag::Integer) return "i" + std::to_string(v.integer_value());
    if (v.tag() == ValueTag::Object) {
      size_t f = function_index(v);
      return (f < 4 ? "g" : "s") + std::to_string(f % 4);
    }
    return "?";
  }
  // A field missing from the text stays unset, which differs from false or undefined: v=i5,w=0
  // sets the value and writable=false but leaves enumerable and configurable empty, and g=u sets a
  // getter that is undefined.
  PropertyDescriptor descriptor(const std::string& t) {
    PropertyDescriptor d;
    if (t == "-") return d;
    std::stringstream fields(t);
    std::string f;
    while (std::getline(fields, f, ',')) {
      std::string v = f.substr(2);
      switch (f[0]) {
        case 'v': d.value = value(v); break;
        case 'w': d.writable = v == "1"; break;
        case 'g': d.get = value(v); break;
        case 's': d.set = value(v); break;
        case 'e': d.enumerable = v == "1"; break;
        case 'c': d.configurable = v == "1"; break;
        default: ADD_FAILURE() << "bad field " << f;
      }
    }
    return d;
  }
  // The fields must come out in this fixed order, because the result is compared as text.
  std::string descriptor_name(const PropertyDescriptor& d) {
    std::vector<std::string> parts;
    if (d.value) parts.push_back("v=" + name(*d.value));
    if (d.writable) parts.push_back(std::string("w=") + (*d.writable ? "1" : "0"));
    if (d.get) parts.push_back("g=" + name(*d.get));
    if (d.set) parts.push_back("s=" + name(*d.set));
    if (d.enumerable) parts.push_back(std::string("e=") + (*d.enumerable ? "1" : "0"));
    if (d.configurable) parts.push_back(std::string("c=") + (*d.configurable ? "1" : "0"));
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
    return out.empty() ? "-" : out;
  }

  Heap heap_;
  std::vector<PropertyKey> keys_;
  std::vector<OrdinaryObject> objects_;
  std::vector<OrdinaryObject> functions_;
};

TEST(OrdinaryTrace, ReplayMatchesTheRecordedAnswers) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/vemla/objects_trace.txt");
  ASSERT_TRUE(in.good()) << "testdata/vemla/objects_trace.txt is missing";
  Replay replay;
  std::string line;
  int count = 0;
  int mismatches = 0;
  while (std::getline(in, line)) {
    size_t arrow = line.find(" -> ");
    ASSERT_NE(arrow, std::string::npos) << line;
    std::stringstream call(line.substr(0, arrow));
    std::vector<std::string> tokens;
    for (std::string t; call >> t;) tokens.push_back(t);
    std::string got = replay.run(tokens);
    if (got != line.substr(arrow + 4)) {
      ADD_FAILURE() << "line " << count + 1 << ": " << line << " answered " << got;
      // One wrong answer can leave the heap in a different state and spoil later lines, so the
      // replay stops at the eleventh mismatch.
      if (++mismatches > 10) break;
    }
    ++count;
  }
  // Guards against a truncated trace passing; the number has to follow when the trace changes its
  // length.
  EXPECT_EQ(count, 21723);
}

}  // namespace
}  // namespace vemla::ordinary
