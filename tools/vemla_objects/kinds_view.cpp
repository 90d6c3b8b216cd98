/*
 * Runs a small script over arrays and other object kinds and collects a numbered answer or an
 * error for each line that holds words. run_kinds_script cuts the text into lines and split cuts
 * each into words with columns; a KindsRunner made for that one call then carries the line out.
 * Objects live in the heap of the runner's agent and are reached through a table of names, each
 * holding a Global, so they survive the gc operation and stay usable by later lines. The work is
 * done by the try_ forms of the internal methods, which may decline to answer.
 */
#include "kinds_view.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla_objects {

namespace {

using namespace vemla;

struct Word {
  std::string_view text;
  size_t column;
};

// A # opens a comment where a word would start, not inside one: a#b stays a single word. The line
// "get a x # note" gives get at column 1, a at 5 and x at 7.
std::vector<Word> split(std::string_view line) {
  std::vector<Word> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    out.push_back(Word{line.substr(start, i - start), start + 1});
  }
  return out;
}

class KindsRunner {
 public:
  KindsRunner() : agent_(AgentOptions{}, hooks_) { testing_realm::enter_test_realm(agent_); }

  // Runs one line; answers the text or an error message with its column.
  std::optional<std::string> run(const std::vector<Word>& w, std::string& error, size_t& column) {
    // Stores the error for the caller and gives back nullopt, so that a failing branch can return
    // the call directly.
    auto fail = [&](size_t col, std::string m) {
      column = col;
      error = std::move(m);
      return std::nullopt;
    };
    std::string_view op = w[0].text;
    static constexpr std::string_view kOperations[] = {"array", "object", "define", "set", "get", "delete", "keys",
                                                       "extensible", "prevent", "proto", "show", "gc"};
    // Checked ahead of the operands, so a misspelt operation is reported as unknown and not as
    // short of words or as naming an unknown object.
    if (std::find(std::begin(kOperations), std::end(kOperations), op) == std::end(kOperations)) {
      return fail(w[0].column, "unknown operation " + std::string(op));
    }
    auto need = [&](size_t n) { return w.size() >= n; };
    if (op == "gc") {
      GcScope gc = heap().gc_scope();
      heap_gc(heap(), gc, {});
      return "collected";
    }
    if (!need(2)) return fail(w[0].column, std::string(op) + " needs more operands");
    if (op == "array") {
      std::vector<Value> values;
      for (size_t i = 2; i < w.size(); ++i) {
        // h is taken as a hole before value() sees it, so an object named h cannot be put into an
        // array. "array a 1 2 h 4" passes four values, the third of them empty.
        if (w[i].text == "h") {
          values.push_back(Value());
          continue;
        }
        auto v = value(w[i].text);
        if (!v) return fail(w[i].column, "not a value: " + std::string(w[i].text));
        values.push_back(*v);
      }
      auto a = array::create_from_values(agent_, values);
      if (!a) return fail(w[0].column, std::string(a.error().message));
      return bind(w[1].text, Value::heap(ValueTag::Array, a->id()));
    }
    if (op == "object") {
      if (!need(3)) return fail(w[0].column, "object needs a kind");
      std::string_view kind = w[2].text;
      Value v;
      if (kind == "map") v = Value::heap(ValueTag::Map, map::create(heap()).id());
      else if (kind == "set") v = Value::heap(ValueTag::Set, set::create(heap()).id());
      else if (kind == "date") v = Value::heap(ValueTag::Date, records::create_date(heap(), DateRecord{0, 0}).id());
      else if (kind == "error") v = Value::heap(ValueTag::Error, records::create_error(heap(), ErrorRecord{}).id());
      else if (kind == "function") {
        v = Value::heap(ValueTag::BuiltinFunction,
                        builtin_function::create(agent_, testing_realm::kPlaceholderBehaviour, Value(), 0).id());
      } else return fail(w[2].column, "unknown kind " + std::string(kind));
      return bind(w[1].text, v);
    }
    auto o = object(w[1].text);
    if (!o) return fail(w[1].column, "unknown object " + std::string(w[1].text));
    if (op == "keys") {
      std::string out = "[";
      auto keys = try_own_property_keys(agent_, *o);
      if (!keys) return fail(w[0].column, "cannot list keys here");
      // out starts as the bracket alone, so a size above 1 means a key is there already and a
      // comma is due.
      for (PropertyKey k : std::vector<PropertyKey>(*keys)) out += (out.size() > 1 ? ", " : "") + k.display(heap());
      return out + "]";
    }
    if (op == "extensible") return std::string(*try_is_extensible(agent_, *o) ? "true" : "false");
    if (op == "prevent") return std::string(*try_prevent_extensions(agent_, *o) ? "true" : "false");
    if (op == "show") return show(*o);
    if (op == "proto") {
      if (!need(3)) return fail(w[0].column, "proto needs a prototype");
      std::optional<Object> p;
      if (w[2].text != "null") {
        p = object(w[2].text);
        if (!p) return fail(w[2].column, "unknown object " + std::string(w[2].text));
      }
      return answer(try_set_prototype_of(agent_, *o, p));
    }
    if (!need(3)) return fail(w[0].column, std::string(op) + " needs a key");
    PropertyKey key = PropertyKey::from_str(heap(), w[2].text);
    if (op == "get") {
      auto r = try_get(agent_, *o, key, o->value());
      // No result means the short form cannot settle the lookup. That is an answer like the others
      // and does not make the script fail; a getter is likewise named here and not called.
      if (!r) return std::string("(needs the full [[Get]])");
      if (r->kind == TryGetResult::Kind::Get) return std::string("(getter)");
      return show(r->kind == TryGetResult::Kind::Value ? r->value : Value::undefined());
    }
    if (op == "delete") return answer(try_delete(agent_, *o, key));
    if (!need(4)) return fail(w[0].column, std::string(op) + " needs a value");
    auto v = value(w[3].text);
    if (!v) return fail(w[3].column, "not a value: " + std::string(w[3].text));
    if (op == "set") {
      auto r = try_set(agent_, *o, key, *v, o->value());
      if (!r) return r.error().is_gc_needed() ? std::string("(needs the full [[Set]])") : thrown(r.error().error);
      return std::string(r->kind == SetResult::Kind::Done ? "true" : "false");
    }
    if (op == "define") {
      PropertyDescriptor d = PropertyDescriptor::data(*v);
      if (w.size() > 4) {
        std::string attrs(w[4].text);
        std::istringstream in(attrs);
        std::string field;
        // Each field is three characters: a letter, = and a digit. "w=0,c=1" clears writable, sets
        // configurable and leaves enumerable as data() made it. The define comes after the loop,
        // so a bad field leaves the object untouched.
        while (std::getline(in, field, ',')) {
          if (field.size() != 3 || field[1] != '=') return fail(w[4].column, "attributes are w=0,e=1,c=0");
          bool on = field[2] == '1';
          if (field[0] == 'w') d.writable = on;
          else if (field[0] == 'e') d.enumerable = on;
          else if (field[0] == 'c') d.configurable = on;
          else return fail(w[4].column, "attributes are w, e and c");
        }
      }
      return answer(try_define_own_property(agent_, *o, key, d));
    }
    return fail(w[0].column, "unknown operation " + std::string(op));
  }

 private:
  Heap& heap() { return agent_.heap(); }

  std::string bind(std::string_view name, Value v) {
    auto it = names_.find(std::string(name));
    // emplace does nothing for a key that is present, so the old entry goes first. Its Global goes
    // with it, and from then on this table no longer keeps the earlier object alive.
    if (it != names_.end()) names_.erase(it);
    names_.emplace(std::string(name), Global(heap(), v));
    return std::string(name) + " made";
  }
  std::optional<Object> object(std::string_view name) {
    auto it = names_.find(std::string(name));
    if (it == names_.end()) return std::nullopt;
    return Object::from_value(it->second.get(heap()));
  }
  // Literals and numbers win over names, so an object named 7 cannot be used as a value.
  // from_chars has to consume the whole text: 12x is not 12 but is looked up as a name.
  std::optional<Value> value(std::string_view t) {
    if (t == "undefined") return Value::undefined();
    if (t == "true" || t == "false") return Value::boolean(t == "true");
    int64_t n = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec == std::errc() && end == t.data() + t.size()) return Value::try_from_i64(n);
    if (auto o = object(t)) return o->value();
    return std::nullopt;
  }
  std::string show(Value v) {
    if (v.tag() == ValueTag::Integer) return std::to_string(v.integer_value());
    if (v.is_undefined()) return "undefined";
    if (v.is_boolean()) return v.boolean_value() ? "true" : "false";
    if (v.is_string()) return "\"" + std::string(heap().string_bytes(v)) + "\"";
    // An object prints under its script name. One whose name has since been given to another
    // object is not found here and prints its tag name.
    for (const auto& [name, g] : names_) {
      if (g.get(heap()) == v) return name;
    }
    return value_tags::name(v.tag_byte());
  }
  std::string thrown(const JsError& e) { return std::string(error_kind_name(e.kind)) + ": " + std::string(e.message); }
  std::string answer(const TryOutcome<bool>& r) {
    if (r) return *r ? "true" : "false";
    if (r.error().is_gc_needed()) return "(needs the full form)";
    return thrown(r.error().error);
  }
  std::string show(Object o) {
    std::string out = value_tags::name(o.value().tag_byte());
    if (o.kind() == ValueTag::Array) {
      Array a = Array::from_id(o.id());
      const ElementsVector& v = array::elements(heap(), a);
      out += " length " + std::to_string(v.len) + (v.len_writable ? "" : " (read-only)") + ", storage " +
             element_array_key_name(v.cap);
      if (const ElementDescriptorMap* d = array::descriptors(heap(), a)) {
        out += ", descriptors at";
        auto entries = d->entries();
        // Sorted by index so that the output does not depend on the order in which the map yields
        // its entries.
        std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [index, desc] : entries) out += " " + std::to_string(index) + ":" + std::to_string(desc.kind());
      }
      out += array::is_dense(heap(), a) ? ", dense" : ", holes";
    }
    if (o.kind() != ValueTag::Object && o.kind() != ValueTag::Proxy && o.kind() != ValueTag::Module) {
      out += get_backing_object(heap(), o) ? ", backing object" : ", no backing object";
    }
    return out;
  }

  // The order matters: agent_ is built with hooks_, and the Globals in names_ belong to the
  // agent's heap. Members are destroyed from the last to the first, so the roots go before the
  // heap.
  HostHooks hooks_;
  Agent agent_;
  std::map<std::string, Global> names_;
};

}  // namespace

ScriptResult run_kinds_script(std::string_view file_name, std::string_view text) {
  ScriptResult result;
  KindsRunner runner;
  size_t line_no = 0;
  size_t pos = 0;
  // The <= lets an empty text through as one empty line. A last line without a line feed, or the
  // empty rest after one, has end at the size, and both breaks rely on that to stop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    std::vector<Word> words = split(line);
    if (words.empty()) {
      if (end == text.size()) break;
      continue;
    }
    std::string error;
    size_t column = 0;
    auto out = runner.run(words, error, column);
    if (out) {
      result.output += std::to_string(line_no) + ": " + *out + "\n";
    } else {
      // A failed line marks the result but the loop goes on; what earlier lines made stays in
      // place.
      result.ok = false;
      result.diagnostics += std::string(file_name) + ":" + std::to_string(line_no) + ":" + std::to_string(column) +
                            ": error: " + error + "\n";
    }
    if (end == text.size()) break;
  }
  return result;
}

}  // namespace vemla_objects
