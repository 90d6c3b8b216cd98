/*
 * Runs a script of object operations against a heap of its own and collects a numbered answer or
 * an error for each line that holds words. run_script splits the text and passes the words of each
 * line to one Runner, whose heap, names and private names last for the whole script, so later
 * lines build on earlier ones. Objects are held by name through Globals and heap-string keys
 * through key_roots_, which keeps both alive across collections. get, has and set are given a
 * lookup cache for their key, and the shape and cache operations print the state the heap is in by
 * then.
 */
#include "script.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla_objects {

namespace {

using namespace vemla;

struct Word {
  std::string_view text;
  size_t column;  // 1-based
};

// Lines that begin with private have no comments, because their names may start with #: "private a
// #x" gives three words, while "get a x #x" drops the last one. Counting \r as a blank lets files
// with CRLF line ends through.
std::vector<Word> split(std::string_view line) {
  std::vector<Word> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || (line[i] == '#' && (out.empty() || out[0].text != "private"))) break;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.push_back(Word{line.substr(start, i - start), start + 1});
  }
  return out;
}

struct Failure {
  size_t column;
  std::string message;
};

class Runner {
 public:
  Runner() : gc_(heap_.gc_scope()) {}

  // Runs one line; answers the text to print (empty for none).
  std::optional<Failure> run(const std::vector<Word>& w, std::string& out) {
    std::string_view op = w[0].text;
    auto need = [&](size_t n) -> std::optional<Failure> {
      // Points just past the last word, where the missing one belongs: for "get a" the a is at
      // column 5 and one long, so column 6.
      if (w.size() < n) return Failure{w.back().column + w.back().text.size(), std::string(op) + " needs more operands"};
      return std::nullopt;
    };
    static constexpr std::string_view kOperations[] = {"new", "define", "accessor", "get", "set", "has", "delete",
                                                       "keys", "proto", "seal", "extensible", "private", "shape",
                                                       "cache", "gc"};
    if (std::find(std::begin(kOperations), std::end(kOperations), op) == std::end(kOperations)) {
      return Failure{w[0].column, "unknown operation " + std::string(op)};
    }
    if (op == "gc") {
      heap_gc(heap_, gc_, {});
      out = "collected: " + std::to_string(heap_.object_count()) + " objects, " + std::to_string(heap_.shape_count()) +
            " shapes";
      return std::nullopt;
    }
    if (op == "cache") {
      if (auto f = need(2)) return f;
      out = describe_cache(key(w[1].text));
      return std::nullopt;
    }
    if (auto f = need(2)) return f;
    if (op == "new") {
      std::optional<OrdinaryObject> proto;
      if (w.size() > 2) {
        auto p = object(w[2]);
        if (!p) return Failure{w[2].column, "unknown object " + std::string(w[2].text)};
        proto = *p;
      }
      auto made = create_object_named(w[1].text, proto);
      if (!made) return Failure{w[1].column, "out of memory"};
      out = std::string(w[1].text) + " made";
      return std::nullopt;
    }
    auto o = object(w[1]);
    if (!o) return Failure{w[1].column, "unknown object " + std::string(w[1].text)};
    if (op == "shape") {
      out = describe_shape(*o);
      return std::nullopt;
    }
    if (op == "keys") {
      out = "[";
      for (PropertyKey k : ordinary::own_property_keys(heap_, *o)) out += (out.size() > 1 ? ", " : "") + k.display(heap_);
      out += "]";
      return std::nullopt;
    }
    if (op == "extensible") {
      out = ordinary::is_extensible(heap_, *o) ? "true" : "false";
      return std::nullopt;
    }
    if (op == "seal") {
      // This goes through prevent_extensions alone: no step here changes the attributes of
      // properties already present.
      ordinary::prevent_extensions(heap_, *o);
      out = "true";
      return std::nullopt;
    }
    if (op == "proto") {
      if (auto f = need(3)) return f;
      std::optional<OrdinaryObject> p;
      if (w[2].text != "null") {
        p = object(w[2]);
        if (!p) return Failure{w[2].column, "unknown object " + std::string(w[2].text)};
      }
      auto r = ordinary::set_prototype_of(heap_, *o, p);
      if (!r) return Failure{w[0].column, "out of memory"};
      out = *r ? "true" : "false";
      return std::nullopt;
    }
    if (op == "private") {
      std::vector<ordinary::PrivateElement> batch;
      for (size_t i = 2; i < w.size(); ++i) {
        // A name gets its number on first use, counted from 1, and keeps it on later lines. After
        // "private a #x #y" gives 1 and 2, "private b #x" uses 1 again, so both objects carry the
        // same private name.
        auto [at, fresh] = private_names_.try_emplace(std::string(w[i].text), private_names_.size() + 1);
        (void)fresh;
        batch.push_back({ordinary::PrivateElementKind::Field, PropertyKey::private_name(at->second), {}, {}});
      }
      auto r = ordinary::add_private_elements(heap_, *o, batch);
      if (!r) return Failure{w[0].column, "out of memory"};
      out = *r ? "true" : "false (a name is there already)";
      return std::nullopt;
    }
    if (auto f = need(3)) return f;
    PropertyKey k = key(w[2].text);
    // Asked for on define, accessor and delete lines too, though only get, has and set hand it on.
    PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap_, k);
    if (op == "get") {
      ordinary::GetResult r = ordinary::get(heap_, *o, k, cache);
      out = r.getter ? "(getter)" : show(r.value);
      return std::nullopt;
    }
    if (op == "has") {
      out = ordinary::has_property(heap_, *o, k, cache).found ? "true" : "false";
      return std::nullopt;
    }
    if (op == "delete") {
      auto r = ordinary::delete_property(heap_, *o, k);
      if (!r) return Failure{w[0].column, "out of memory"};
      out = *r ? "true" : "false";
      return std::nullopt;
    }
    if (op == "accessor") {
      ordinary::PropertyDescriptor d;
      d.get = stand_in();
      d.set = stand_in();
      if (auto f = attributes(w, 3, d)) return f;
      auto r = ordinary::define_own_property(heap_, *o, k, d);
      if (!r) return Failure{w[0].column, "out of memory"};
      out = *r ? "true" : "false";
      return std::nullopt;
    }
    if (auto f = need(4)) return f;
    auto v = value(w[3]);
    if (!v) return Failure{w[3].column, "bad value " + std::string(w[3].text)};
    if (op == "define") {
      ordinary::PropertyDescriptor d = ordinary::PropertyDescriptor::data(*v);
      if (auto f = attributes(w, 4, d)) return f;
      auto r = ordinary::define_own_property(heap_, *o, k, d);
      if (!r) return Failure{w[0].column, "out of memory"};
      out = *r ? "true" : "false";
      return std::nullopt;
    }
    if (op == "set") {
      // The receiver is the object itself unless a fifth word names another: "set a x 1 b" starts
      // the lookup at a with b as receiver.
      std::optional<OrdinaryObject> receiver = *o;
      if (w.size() > 4) {
        receiver = object(w[4]);
        if (!receiver) return Failure{w[4].column, "unknown object " + std::string(w[4].text)};
      }
      auto r = ordinary::set(heap_, *o, k, *v, receiver, cache);
      if (!r) return Failure{w[0].column, "out of memory"};
      out = r->setter ? "(setter)" : r->success ? "true" : "false";
      return std::nullopt;
    }
    return Failure{w[0].column, "unknown operation " + std::string(op)};
  }

  void collect() { heap_gc(heap_, gc_, {}); }

 private:
  std::optional<OrdinaryObject> object(const Word& w) {
    auto at = names_.find(std::string(w.text));
    if (at == names_.end()) return std::nullopt;
    return OrdinaryObject::from_id(at->second.get(heap_).heap_id());
  }
  zw::Result<OrdinaryObject, AllocationFailure> create_object_named(std::string_view name,
                                                                    std::optional<OrdinaryObject> proto) {
    // The new object is made before the old name is dropped. A failure thus leaves the name as it
    // was, and "new a a" works, with the earlier a as prototype of the new one.
    auto made = ordinary::create_object(heap_, proto, {});
    if (!made) return made;
    names_.erase(std::string(name));
    names_.emplace(std::string(name), Global(heap_, Value::heap(ValueTag::Object, made->id())));
    return made;
  }
  PropertyKey key(std::string_view text) {
    auto k = PropertyKey::from_str(heap_, text);
    // Heap-string keys are rooted for the script's life, so collections keep them.
    if (k.kind() == PropertyKeyKind::String) key_roots_.emplace_back(heap_, Value::from_raw(k.raw()));
    return k;
  }
  Value stand_in() {
    // Made on the first accessor line and reused after that; the Global keeps it through
    // collections.
    if (!stand_in_) stand_in_.emplace(heap_, Value::heap(ValueTag::Object, ordinary::create_object(heap_, std::nullopt, {})->id()));
    return stand_in_->get(heap_);
  }
  std::optional<Value> value(const Word& w) {
    if (w.text == "undefined") return Value::undefined();
    if (w.text == "true") return Value::boolean(true);
    if (w.text == "false") return Value::boolean(false);
    int64_t n = 0;
    auto [end, ec] = std::from_chars(w.text.data(), w.text.data() + w.text.size(), n);
    // Both bounds are exclusive: 4503599627370495, which is 2 to the 52nd less 1, passes, and one
    // more does not. Such a number, like 12x, falls through to the name lookup and ends as a bad
    // value unless an object has that name.
    if (ec == std::errc() && end == w.text.data() + w.text.size() && n > -(int64_t{1} << 52) && n < (int64_t{1} << 52)) {
      return Value::integer(n);
    }
    if (auto o = object(w)) return Value::heap(ValueTag::Object, o->id());
    return std::nullopt;
  }
  // Changes d in place and leaves fields that are not named as they were: "w=0,c=1" clears
  // writable, sets configurable and does not touch enumerable. Without the word it succeeds at
  // once. On a bad field d may be half changed, so callers must return before using it, as both
  // do.
  std::optional<Failure> attributes(const std::vector<Word>& w, size_t at, ordinary::PropertyDescriptor& d) {
    if (w.size() <= at) return std::nullopt;
    std::stringstream fields{std::string(w[at].text)};
    std::string f;
    while (std::getline(fields, f, ',')) {
      if (f.size() != 3 || f[1] != '=' || (f[2] != '0' && f[2] != '1')) return Failure{w[at].column, "bad attribute " + f};
      bool on = f[2] == '1';
      switch (f[0]) {
        case 'w':
          if (d.is_accessor()) return Failure{w[at].column, "an accessor has no w attribute"};
          d.writable = on;
          break;
        case 'e': d.enumerable = on; break;
        case 'c': d.configurable = on; break;
        default: return Failure{w[at].column, "bad attribute " + f};
      }
    }
    return std::nullopt;
  }
  std::string show(Value v) {
    if (v.is_undefined()) return "undefined";
    if (v.tag() == ValueTag::Integer) return std::to_string(v.integer_value());
    if (v.tag() == ValueTag::Boolean) return v.raw() == Value::boolean(true).raw() ? "true" : "false";
    if (v.tag() == ValueTag::Object) {
      for (const auto& [name, root] : names_) {
        if (root.get(heap_).raw() == v.raw()) return name;
      }
      return "(object)";
    }
    return "(value)";
  }
  std::string object_name(uint64_t word) {
    if (word == 0) return "null";
    return show(Value::from_raw(word));
  }
  std::string describe_shape(OrdinaryObject o) {
    // The word packs the shape id with a flag, so shape_id_of has to take the id out before the
    // shape is looked up; the flag is read at the end for not extensible.
    uint32_t word = heap_.object(o).shape;
    ObjectShape s = ObjectShape::from_id(shape_id_of(word));
    const ObjectShapeRecord& r = heap_.shape(s);
    // Uniqueness is asked first, so a unique shape without a parent prints unique and not root.
    std::string kind = shape::is_unique(heap_, s) ? "unique" : r.parent == 0 ? "root" : "tree";
    std::string out = "shape " + std::to_string(s.id()) + " (" + kind + ") len " + std::to_string(r.len) +
                      " values " + element_array_key_name(r.values_cap) + " keys " +
                      element_array_key_name(r.keys_cap) + " prototype " + object_name(r.prototype) + " [";
    bool first = true;
    for (Value k : heap_.shape_keys(s)) {
      out += (first ? "" : ", ") + PropertyKey::from_raw(k.raw()).display(heap_);
      first = false;
    }
    out += "]";
    if (word & kShapeWordFlag) out += " not extensible";
    return out;
  }
  std::string describe_cache(PropertyKey k) {
    // Uses get, not get_or_create, so that a key without a cache is reported as such.
    PropertyLookupCache c = PropertyLookupCache::get(heap_, k);
    if (!c) return "no cache";
    const LookupCaches& caches = heap_.lookup_caches();
    std::string out = "cache " + std::to_string(c.id()) + ":";
    // Ids count from 1, with 0 as the end of the chain, so record r sits at index r - 1, and its
    // holders at the same index in the parallel array.
    for (uint32_t r = c.id(); r != 0; r = caches.records[r - 1].next) {
      for (int e = 0; e < 4; ++e) {
        uint32_t s = caches.records[r - 1].shapes[e];
        if (s == 0) continue;
        uint16_t w = caches.records[r - 1].offsets[e];
        out += " [shape " + std::to_string(shape_id_of(s)) + ((s & kShapeWordFlag) ? "*" : "") + " ";
        // The missing bit is tested first, as such an entry has no offset to print. With neither
        // bit set the property is the object's own: shape 3 with offset 1 prints [shape 3 own at
        // 1].
        if (w & kCacheMissingBit) {
          out += "missing";
        } else if (w & kCacheHolderBit) {
          out += "on " + object_name(caches.holders[r - 1].holders[e]) + " at " + std::to_string(w & kCacheOffsetMask);
        } else {
          out += "own at " + std::to_string(w & kCacheOffsetMask);
        }
        out += "]";
      }
    }
    return out;
  }

  // heap_ has to come first: gc_ is taken from it, and the Globals below root into it and are
  // destroyed before it.
  Heap heap_;
  GcScope gc_;
  std::map<std::string, Global> names_;
  std::map<std::string, uint32_t> private_names_;
  std::vector<Global> key_roots_;
  std::optional<Global> stand_in_;
};

}  // namespace

ScriptResult run_script(std::string_view file_name, std::string_view text, unsigned gc_every) {
  ScriptResult result;
  Runner runner;
  size_t line_number = 0;
  unsigned since_gc = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    std::vector<Word> words = split(line);
    if (words.empty()) continue;
    std::string out;
    if (auto failure = runner.run(words, out)) {
      result.diagnostics += std::string(file_name) + ":" + std::to_string(line_number) + ":" +
                            std::to_string(failure->column) + ": error: " + failure->message + "\n";
      result.ok = false;
      continue;
    }
    result.output += std::to_string(line_number) + ": " + out + "\n";
    // Failed and blank lines do not reach this, so the count is of lines that ran. With gc_every
    // at 2 a collection follows the second, fourth and sixth of them.
    if (gc_every > 0 && ++since_gc == gc_every) {
      since_gc = 0;
      runner.collect();
    }
  }
  return result;
}

}  // namespace vemla_objects
