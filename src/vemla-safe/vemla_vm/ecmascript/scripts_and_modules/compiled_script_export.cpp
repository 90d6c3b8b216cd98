// Export of a Script into a CompiledScript: every handle the script and its executables hold
// becomes inline data or an index into one of the snapshot's tables, each thing stored once.

#include <bit>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "vemla-safe/small_string/small_string.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/compiled_script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::scripts {

namespace {

// The texts come from the same macro list that names the refusals, and refusal_text indexes this
// array by enumerator value. The enumerators must therefore count up from 0 in list order, or a
// refusal would show another refusal's text.
constexpr std::string_view kRefusalTexts[] = {
#define VEMLA_REFUSAL_TEXT(name, text) text,
    VEMLA_COMPILED_SCRIPT_REFUSALS(VEMLA_REFUSAL_TEXT)
#undef VEMLA_REFUSAL_TEXT
};

// A name position past this is not kept.
constexpr uint16_t kNoPosition = 65535;

// Whether WTF-8 bytes hold an encoded surrogate (ED A0..BF).
bool holds_surrogate(std::string_view bytes) {
  // Testing i + 1 rather than size() - 1 keeps the bound from wrapping on an empty string.
  // Example: ED A0 80 encodes U+D800 and answers true, while ED 9F BF is U+D7FF, an ordinary
  // character, and its second byte 9F is below A0.
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (static_cast<uint8_t>(bytes[i]) == 0xED && static_cast<uint8_t>(bytes[i + 1]) >= 0xA0) return true;
  return false;
}

}  // namespace

std::string_view refusal_text(CompiledScriptRefusal r) { return kRefusalTexts[static_cast<size_t>(r)]; }
// The error holds a view into kRefusalTexts, which lives as long as the program, so it can be
// returned and kept after the exporter is gone.
CompiledScriptError refusal(CompiledScriptRefusal r) { return CompiledScriptError{refusal_text(r)}; }

// An error without a reason has one meaning, that the script had already given up its body; run
// makes that one with an empty CompiledScriptError. An error made by refusal carries a reason and
// is shown behind the common prefix.
std::string CompiledScriptError::display() const {
  if (!reason) return std::string(kAlreadyEvaluated);
  std::string text(kRefusalPrefix);
  text += *reason;
  return text;
}

// Sums element counts times element sizes, not vector capacities. The literal 4 is the width of a
// cache or shape index and the 2 that of a site name position, so these factors must follow if the
// element types change.
size_t CompiledScript::byte_size() const {
  size_t n = sizeof(CompiledScript) + source_text_.size();
  for (const CompiledString& s : strings_) n += sizeof(s) + s.bytes.size();
  n += cache_keys_.size() * sizeof(CompiledKey) + objects_.size() * sizeof(CompiledObject);
  for (const CompiledShape& s : shapes_) n += sizeof(s) + s.keys.size() * sizeof(CompiledKey);
  for (const CompiledExecutable& e : executables_) {
    n += sizeof(e) + e.instructions.size() + e.caches.size() * 4 + e.site_names.size() * 2 +
         (e.constants.size() + e.wide_constants.size()) * sizeof(CompiledConstant) + e.shapes.size() * 4 +
         e.functions.size() * sizeof(CompiledFunctionExpression) + e.arrows.size() * sizeof(CompiledArrowFunction) +
         e.classes.size() * sizeof(CompiledClassInitializer) + e.source_positions.size();
  }
  return n;
}

// The working state of one export, dropped at its end.
class CompiledScriptExporter {
 public:
  template <typename T>
  using R = zw::Result<T, CompiledScriptError>;

  // The limit applies to each table on its own and is tested before an entry is added: with a
  // limit of 2 the third distinct string is refused, however few shapes or objects there are.
  CompiledScriptExporter(Heap& heap, const bytecode::ExecutableStore& store, Realm realm, uint64_t limit)
      : heap_(heap), store_(store), limit_(limit) {
    const Intrinsics intrinsics = realm_intrinsics(heap, realm);
    // The raw words of the realm's two prototypes are kept for identity comparison. They let
    // convert_object and convert_shape store "the object prototype" as a kind or a default instead
    // of a handle that means nothing in another heap.
    object_prototype_ = intrinsics.get_intrinsic_default_proto(ProtoIntrinsics::Object).raw();
    function_prototype_ = intrinsics.get_intrinsic_default_proto(ProtoIntrinsics::Function).raw();
    // The reverse map of every property lookup cache of the heap to its key.
    heap.lookup_caches().by_key.for_each([&](uint64_t key, uint32_t cache) { key_of_cache_.emplace(cache, key); });
  }

  // Meant to be called once per exporter, since success moves out_ away. On a refusal the tables
  // are left partly filled and are discarded with the exporter, so no path has to undo its
  // additions.
  R<CompiledScript> run(const ScriptRecord& script, const SourceCodeRecord& source) {
    // 1. An evaluated script has given up its body.
    if (!script.executable) return zw::Err(CompiledScriptError{});
    // 2. The source text and the declaration lists.
    out_.source_text_ = source.text;
    // These lists are copied as they stand and have no table of their own; instantiate copies them
    // back the same way.
    out_.lexically_declared_names_ = script.lexically_declared_names;
    out_.var_declared_names_ = script.var_declared_names;
    out_.var_names_ = script.var_names;
    for (const LexicalDeclarationEntry& l : script.lexical_declarations)
      out_.lexical_declarations_.emplace_back(l.name, l.is_constant);
    out_.is_strict_ = script.is_strict;
    // 3. The function declarations, each body exported with everything it reaches.
    for (const bytecode::TopLevelFunction& f : script.function_declarations) {
      CompiledFunctionDeclaration d;
      d.name = f.name;
      // The declarations go before the body so that their executables take the lower indexes and
      // the last place stays free for the body.
      auto summary = export_summary(f.summary);
      if (!summary) return zw::Err(summary.error());
      d.summary = *summary;
      out_.function_declarations_.push_back(std::move(d));
    }
    // 4. The body, which must come last: a function that reached it exported it earlier.
    auto body = export_executable(script.executable);
    if (!body) return zw::Err(body.error());
    // CompiledScript::instantiate takes the last executable as the script's body, so the body's
    // index must be the highest. Example: if a declared function refers to the body, the body is
    // stored as 0 and the function as 1; 0 + 1 differs from the size 2 and the export is refused.
    if (*body + 1 != out_.executables_.size()) return zw::Err(refusal(CompiledScriptRefusal::ScriptBodyReferredTo));
    // 5. The tables at their sizes.
    out_.strings_.shrink_to_fit();
    out_.executables_.shrink_to_fit();
    return std::move(out_);
  }

 private:
  // A top-level function's summary, its body exported first.
  R<CompiledFunctionSummary> export_summary(const bytecode::FunctionSummary& s) {
    // A summary without an executable is allowed: nothing is exported for it and summary_of writes
    // kNoExecutable as its body.
    if (s.executable) {
      auto index = export_executable(s.executable);
      if (!index) return zw::Err(index.error());
    }
    return summary_of(s);
  }

  // The executables an executable refers to, in the order they are exported.
  void children_of(const bytecode::ExecutableHeapData& r, std::vector<bytecode::Executable>& into) const {
    // This list must name every executable that convert_executable later looks up through
    // exported_index. A new kind of nested record that holds an executable has to be added here
    // too, or that lookup finds no entry and throws.
    for (const bytecode::FunctionExpressionRecord& f : r.functions)
      if (f.summary.executable) into.push_back(f.summary.executable);
    for (const bytecode::ArrowFunctionExpressionRecord& a : r.arrows)
      if (a.summary.executable) into.push_back(a.summary.executable);
    for (const bytecode::ClassInitializerRecord& c : r.classes)
      if (c.field_initializer) into.push_back(c.field_initializer);
    if (r.field_initializer) into.push_back(r.field_initializer);
  }

  // Export of one executable and, children first, of every executable it reaches; answers its
  // index. A walk with its own stack: nesting depth is the source's, never this thread's stack.
  R<uint32_t> export_executable(bytecode::Executable root) {
    // A root that an earlier call already exported answers at once with its old index, which is
    // how run notices a body that was reached from a function declaration.
    if (auto done = index_of_.find(root.id()); done != index_of_.end()) return done->second;
    struct Step {
      bytecode::Executable e;
      // False means the children have not been pushed yet; true means the step was put back
      // beneath its children, so when it surfaces again everything it refers to has an index.
      bool expanded;
    };
    // Example: a root R with functions A and B, where A contains C. R is put back expanded below B
    // and A, then A below C, so the steps finish as C = 0, A = 1, B = 2, R = 3 when the tables
    // start empty.
    std::vector<Step> stack{{root, false}};
    std::vector<bytecode::Executable> children;
    while (!stack.empty()) {
      Step step = stack.back();
      stack.pop_back();
      const uint32_t id = step.e.id();
      if (!step.expanded) {
        // 1. An executable reached twice is stored once.
        if (index_of_.count(id)) continue;
        // 2. One reached again while its own children are exported refers to itself.
        if (!in_progress_.insert(id).second) return zw::Err(refusal(CompiledScriptRefusal::SelfReferringExecutable));
        // The same executable goes back first, underneath its children, so that it is converted
        // only after the last of them has been popped.
        stack.push_back({step.e, true});
        children.clear();
        children_of(store_.get(step.e), children);
        // Pushing in reverse makes the first child surface first, so the indexes follow the order
        // given by children_of.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
          // A child that is in progress but has no index is an ancestor of this executable, or the
          // executable itself. Such a cycle has no children-first order, so it is refused rather
          // than walked.
          if (in_progress_.count(it->id()) && !index_of_.count(it->id()))
            return zw::Err(refusal(CompiledScriptRefusal::SelfReferringExecutable));
          stack.push_back({*it, false});
        }
        continue;
      }
      // All executables this one refers to have their indexes by now, which convert_executable
      // relies on.
      auto converted = convert_executable(store_.get(step.e));
      if (!converted) return zw::Err(converted.error());
      // 8. The executable after everything it refers to.
      if (out_.executables_.size() >= limit_) return zw::Err(refusal(CompiledScriptRefusal::TooManyExecutables));
      const uint32_t index = static_cast<uint32_t>(out_.executables_.size());
      out_.executables_.push_back(std::move(*converted));
      // The index is recorded before the id leaves in_progress_, so a finished executable is found
      // as done and not mistaken for a cycle when another parent reaches it.
      index_of_.emplace(id, index);
      in_progress_.erase(id);
    }
    return index_of_.at(root.id());
  }

  // An empty handle becomes kNoExecutable. Any other handle must already be exported: at() throws
  // on an id that has no index.
  uint32_t exported_index(bytecode::Executable e) const {
    if (!e) return kNoExecutable;
    return index_of_.at(e.id());
  }

  CompiledFunctionSummary summary_of(const bytecode::FunctionSummary& s) const {
    CompiledFunctionSummary c;
    c.source_start = s.source_start;
    c.source_end = s.source_end;
    c.expected_argument_count = s.expected_argument_count;
    c.kind = s.kind;
    c.strict = s.strict;
    c.body = exported_index(s.executable);
    return c;
  }

  // Builds the inline part of one executable and adds whatever its constants, caches and shapes
  // need to the shared tables. Executables are not added here; they are looked up, so the children
  // must have been exported. The first refusal met ends the conversion.
  R<CompiledExecutable> convert_executable(const bytecode::ExecutableHeapData& r) {
    CompiledExecutable c;
    c.field_initializer = exported_index(r.field_initializer);
    c.switch_tables = r.switch_tables;
    c.arguments_layout = r.arguments_layout;
    c.environment_need = r.environment_need;
    c.source_positions = r.source_positions;
    // An executable may have no code. The span is then empty and the steps over constants do
    // nothing, while the instructions, sites and caches are guarded by their own tests of r.code.
    const std::span<const Value> constants = r.code ? r.code->constants() : std::span<const Value>();
    // 3. The first position of each string among the constants gives each site its name.
    std::unordered_map<uint64_t, uint16_t> first_position;
    // Position 65535 is left out because it is the mark for "no position"; the highest one kept is
    // 65534. emplace does not overwrite, so the first of several equal words wins: for the
    // constants "foo", 7, "foo" the word of "foo" maps to 0.
    for (size_t i = 0; i < constants.size() && i < kNoPosition; ++i) {
      if (constants[i].is_string()) first_position.emplace(bytecode::site_name_word(constants[i]), static_cast<uint16_t>(i));
    }
    if (r.code) {
      const auto instructions = r.code->instructions();
      c.instructions.assign(instructions.begin(), instructions.end());
      for (const bytecode::BindingSite& s : r.code->sites()) {
        // A binding site's name is stored as the position of that string among the constants, so
        // it needs no handle of its own. A name that was not found there gets kNoPosition, and the
        // site keeps its place in the list either way.
        auto at = first_position.find(s.name);
        c.site_names.push_back(at == first_position.end() ? kNoPosition : at->second);
      }
    }
    // 4. The nested records (their executables were exported first), function names as strings.
    for (const bytecode::FunctionExpressionRecord& f : r.functions) {
      CompiledFunctionExpression e;
      auto name = convert_value(f.name);
      if (!name) return zw::Err(name.error());
      e.name = *name;
      e.summary = summary_of(f.summary);
      e.name_source = f.name_source;
      e.flag_a = f.flag_a;
      e.flag_b = f.flag_b;
      c.functions.push_back(e);
    }
    for (const bytecode::ArrowFunctionExpressionRecord& a : r.arrows)
      c.arrows.push_back(CompiledArrowFunction{summary_of(a.summary), a.name_source});
    for (const bytecode::ClassInitializerRecord& k : r.classes)
      c.classes.push_back(CompiledClassInitializer{exported_index(k.field_initializer), k.derived, k.source_start, k.source_end});
    // 5. The caches as indexes into the cache keys.
    if (r.code) {
      for (uint32_t cache : r.code->caches()) {
        auto key = convert_cache(cache);
        if (!key) return zw::Err(key.error());
        c.caches.push_back(*key);
      }
    }
    // 6. The constants, value by value.
    for (Value v : constants) {
      auto k = convert_value(v);
      if (!k) return zw::Err(k.error());
      // One entry is pushed for each constant, in order and without merging, because the positions
      // in site_names count along this list.
      c.constants.push_back(*k);
    }
    for (Value v : r.wide_constants) {
      auto k = convert_value(v);
      if (!k) return zw::Err(k.error());
      c.wide_constants.push_back(*k);
    }
    // 7. The object literal shapes.
    for (uint32_t word : r.shapes) {
      auto s = convert_shape(word);
      if (!s) return zw::Err(s.error());
      c.shapes.push_back(*s);
    }
    return c;
  }

  // Only the key of a lookup cache is kept, not what the cache has learned. Each cache handle gets
  // one entry in cache_keys_, shared by all executables of the script that use it, and a handle
  // missing from the reverse map is refused since its key cannot be recovered.
  R<uint32_t> convert_cache(uint32_t cache) {
    if (auto seen = cache_index_.find(cache); seen != cache_index_.end()) return seen->second;
    auto key = key_of_cache_.find(cache);
    if (key == key_of_cache_.end()) return zw::Err(refusal(CompiledScriptRefusal::CacheWithoutKey));
    auto k = convert_key(key->second);
    if (!k) return zw::Err(k.error());
    if (out_.cache_keys_.size() >= limit_) return zw::Err(refusal(CompiledScriptRefusal::TooManyCaches));
    const uint32_t index = static_cast<uint32_t>(out_.cache_keys_.size());
    out_.cache_keys_.push_back(*k);
    cache_index_.emplace(cache, index);
    return index;
  }

  // A property-key word: an inline string, a heap string through the strings table, an integer.
  R<CompiledKey> convert_key(uint64_t word) {
    // The low byte of a property-key word is its kind. Inline strings and integers carry their
    // content in the word and are kept whole; a heap string's word holds a handle, so it goes
    // through the strings table. Any other kind is refused.
    switch (static_cast<PropertyKeyKind>(word & 0xFF)) {
      case PropertyKeyKind::SmallString: return CompiledKey{CompiledKeyForm::Inline, word};
      case PropertyKeyKind::Integer: return CompiledKey{CompiledKeyForm::Integer, word};
      case PropertyKeyKind::String: {
        auto index = convert_string(Value::from_raw(word));
        if (!index) return zw::Err(index.error());
        return CompiledKey{CompiledKeyForm::StringIndex, *index};
      }
      default: return zw::Err(refusal(CompiledScriptRefusal::SymbolOrPrivateKey));
    }
  }

  R<uint32_t> convert_string(Value heap_string) {
    const uint32_t id = heap_string.heap_id();
    // Sharing goes by heap id and not by content, so two heap strings with equal bytes would take
    // two entries here; instantiation brings them together when it interns them.
    if (auto seen = string_index_.find(id); seen != string_index_.end()) return seen->second;
    const std::string_view bytes = heap_.string_bytes(heap_string);
    // A heap string whose bytes would fit the inline form is refused. Thus no text in the strings
    // table could also have been written as an inline word, and a text has one form throughout the
    // snapshot.
    if (SmallString::try_from(bytes)) return zw::Err(refusal(CompiledScriptRefusal::ShortHeapString));
    if (out_.strings_.size() >= limit_) return zw::Err(refusal(CompiledScriptRefusal::TooManyStrings));
    const uint32_t index = static_cast<uint32_t>(out_.strings_.size());
    out_.strings_.push_back(CompiledString{std::string(bytes), holds_surrogate(bytes)});
    string_index_.emplace(id, index);
    return index;
  }

  // A string value as a key of form Inline or StringIndex.
  R<CompiledKey> convert_string_key(Value s) {
    if (s.tag() == ValueTag::SmallString) return CompiledKey{CompiledKeyForm::Inline, s.raw()};
    auto index = convert_string(s);
    if (!index) return zw::Err(index.error());
    return CompiledKey{CompiledKeyForm::StringIndex, *index};
  }

  R<CompiledConstant> convert_value(Value v) {
    using F = CompiledConstantForm;
    // The empty value is stored as its own form, apart from undefined, so an absent function name
    // or constant stays absent when it is restored.
    if (!v.is_some()) return CompiledConstant{F::None, 0};
    if (!v.is_heap()) {
      // Inline values are their word; a symbol-like inline kind (a built-in function word) is
      // still an object and has no form.
      if (v.is_object()) return zw::Err(refusal(CompiledScriptRefusal::OtherObjectConstant));
      return CompiledConstant{F::Inline, v.raw()};
    }
    switch (v.tag()) {
      case ValueTag::String: {
        auto index = convert_string(v);
        if (!index) return zw::Err(index.error());
        return CompiledConstant{F::StringIndex, *index};
      }
      case ValueTag::Number: {
        const double x = heap_.number(HeapNumber::from_id(v.heap_id()));
        // The number is stored as its 64 bits, with no rounding or text form. Example: -0.0
        // becomes 0x8000000000000000 and remains distinct from 0.
        return CompiledConstant{F::Number, std::bit_cast<uint64_t>(x)};
      }
      case ValueTag::BigInt: {
        // A BigInt constant met again, in this or another executable, answers with the index it
        // got the first time.
        if (auto seen = bigint_index_.find(v.heap_id()); seen != bigint_index_.end())
          return CompiledConstant{F::BigIntIndex, seen->second};
        const uint32_t index = static_cast<uint32_t>(out_.bigints_.size());
        out_.bigints_.push_back(heap_.bigint(HeapBigInt::from_id(v.heap_id())).value);
        bigint_index_.emplace(v.heap_id(), index);
        return CompiledConstant{F::BigIntIndex, index};
      }
      default: break;
    }
    auto object = convert_object(v);
    if (!object) return zw::Err(object.error());
    return CompiledConstant{F::ObjectIndex, *object};
  }

  R<uint32_t> convert_object(Value v) {
    // The whole raw word is the key, tag included, so objects of different kinds cannot be
    // confused by having the same id.
    if (auto seen = object_index_.find(v.raw()); seen != object_index_.end()) return seen->second;
    CompiledObject o;
    // The two prototypes are recognised by identity before the tag is looked at, and only their
    // kind is stored. Instantiation then supplies the prototypes of the realm it is given.
    if (v.raw() == object_prototype_) {
      o.kind = CompiledObjectKind::ObjectPrototype;
    } else if (v.raw() == function_prototype_) {
      o.kind = CompiledObjectKind::FunctionPrototype;
    } else if (v.tag() == ValueTag::Array) {
      auto filled = convert_template(v, o);
      if (!filled) return zw::Err(filled.error());
    } else if (v.tag() == ValueTag::RegExp) {
      // The template of a literal is as the compiler made it: no backing object, lastIndex 0.
      const RegExpRecord& r = regexp::record(heap_, RegExp::from_id(v.heap_id()));
      if (r.backing != 0 || r.last_index != 0) return zw::Err(refusal(CompiledScriptRefusal::UsedRegExpLiteral));
      auto pattern = convert_string_key(r.source);
      if (!pattern) return zw::Err(pattern.error());
      o.kind = CompiledObjectKind::RegExpLiteral;
      o.flags = r.flags;
      o.pattern = *pattern;
    } else {
      return zw::Err(refusal(CompiledScriptRefusal::OtherObjectConstant));
    }
    if (out_.objects_.size() >= limit_) return zw::Err(refusal(CompiledScriptRefusal::TooManyObjects));
    const uint32_t index = static_cast<uint32_t>(out_.objects_.size());
    out_.objects_.push_back(std::move(o));
    object_index_.emplace(v.raw(), index);
    return index;
  }

  // The elements of an array (a hole ends them).
  std::vector<Value> array_elements(Array a) const {
    // The elements are copied into a vector of their own, so the caller's walk does not depend on
    // the heap's storage while strings are being converted.
    const ArrayColumns& arrays = heap_.kinds().arrays;
    const ElementsVector& v = arrays.elements[heap_.record_index(a, arrays.size(), "Invalid Array reference")];
    std::vector<Value> out;
    for (Value x : heap_.elements().get(v)) {
      if (!x.is_some()) break;
      out.push_back(x);
    }
    return out;
  }

  // A template object: an Array whose backing object holds "raw", an Array of as many elements;
  // the elements strings (or undefined among the cooked ones).
  R<void> convert_template(Value v, CompiledObject& o) {
    // The refusals below share one reason: an array constant that lacks any feature of a template
    // object is taken to be something else and not exported. o may be partly filled by then, but
    // convert_object drops it without adding it to the table.
    const auto not_template = [] { return zw::Err(refusal(CompiledScriptRefusal::ArrayNotTemplate)); };
    const Array a = Array::from_id(v.heap_id());
    const ArrayColumns& arrays = heap_.kinds().arrays;
    const size_t at = heap_.record_index(a, arrays.size(), "Invalid Array reference");
    const uint32_t backing = arrays.backing[at];
    // Named properties of an array live on its backing object, so an array without one cannot have
    // "raw".
    if (backing == 0) return not_template();
    const OrdinaryObject b = OrdinaryObject::from_id(backing);
    const ObjectShape shape = heap_.object(b).shape_handle();
    const uint64_t raw_key = Value::try_from_str("raw")->raw();
    const std::span<const Value> keys = heap_.shape_keys(shape);
    std::optional<size_t> raw_at;
    // The scan stops at the shorter of the key list and the shape's length. The position found is
    // also the position of the value in object_values, which is how the "raw" array is read below.
    for (size_t i = 0; i < keys.size() && i < heap_.shape(shape).len; ++i)
      if (keys[i].raw() == raw_key) raw_at = i;
    if (!raw_at) return not_template();
    const Value raw_value = heap_.object_values(b)[*raw_at];
    if (raw_value.tag() != ValueTag::Array) return not_template();
    const std::vector<Value> cooked = array_elements(a);
    const std::vector<Value> raw = array_elements(Array::from_id(raw_value.heap_id()));
    if (cooked.size() != raw.size()) return not_template();
    for (Value c : cooked) {
      // A cooked element may be undefined because a tagged template accepts an invalid escape: its
      // cooked text is then undefined, while the raw text is still a string. Since only strings
      // and undefined pass, convert_value cannot lead back into convert_object from here.
      if (!c.is_string() && !c.is_undefined()) return not_template();
      auto k = convert_value(c);
      if (!k) return zw::Err(k.error());
      o.cooked.push_back(*k);
    }
    for (Value r : raw) {
      if (!r.is_string()) return not_template();
      auto k = convert_value(r);
      if (!k) return zw::Err(k.error());
      o.raw.push_back(*k);
    }
    o.kind = CompiledObjectKind::TemplateObject;
    return {};
  }

  R<uint32_t> convert_shape(uint32_t word) {
    // The lookup uses the full word with its flag bit, so one shape used both with and without the
    // flag takes two entries, each restoring its own word.
    if (auto seen = shape_index_.find(word); seen != shape_index_.end()) return seen->second;
    const ObjectShape h = ObjectShape::from_id(shape_id_of(word));
    const ObjectShapeRecord& r = heap_.shape(h);
    CompiledShape s;
    s.flagged = (word & kShapeWordFlag) != 0;
    // A shape is described by its root and its keys alone, and the root can be expressed in two
    // ways: no prototype, or the realm's object prototype. Any other prototype would need a handle
    // and is refused.
    if (r.prototype == 0) s.null_prototype = true;
    else if (r.prototype != object_prototype_) return zw::Err(refusal(CompiledScriptRefusal::ShapeWithOtherPrototype));
    const std::span<const Value> keys = heap_.shape_keys(h);
    for (size_t i = 0; i < keys.size() && i < r.len; ++i) {
      // An empty key word ends the list even before the shape's length is reached. The keys are
      // kept in shape order, because make_shape repeats them one by one from the root.
      if (keys[i].raw() == 0) break;
      auto k = convert_key(keys[i].raw());
      if (!k) return zw::Err(k.error());
      s.keys.push_back(*k);
    }
    if (out_.shapes_.size() >= limit_) return zw::Err(refusal(CompiledScriptRefusal::TooManyShapes));
    const uint32_t index = static_cast<uint32_t>(out_.shapes_.size());
    out_.shapes_.push_back(std::move(s));
    shape_index_.emplace(word, index);
    return index;
  }

  Heap& heap_;
  const bytecode::ExecutableStore& store_;
  const uint64_t limit_;
  CompiledScript out_;
  // The words compared against during export; they belong to the realm the script was created in,
  // not to the one it is later instantiated in.
  uint64_t object_prototype_ = 0;
  uint64_t function_prototype_ = 0;
  std::unordered_map<uint32_t, uint64_t> key_of_cache_;
  // These maps lead from a handle of the exporting heap to an index in the snapshot, and an entry
  // is added together with its table row. They last for the whole export, which makes functions
  // share strings, caches, shapes and objects.
  std::unordered_map<uint32_t, uint32_t> cache_index_;
  std::unordered_map<uint32_t, uint32_t> string_index_;
  std::unordered_map<uint32_t, uint32_t> bigint_index_;
  std::map<uint32_t, uint32_t> shape_index_;
  std::unordered_map<uint64_t, uint32_t> object_index_;
  std::unordered_map<uint32_t, uint32_t> index_of_;
  // Holds the ids whose children are being exported; an id leaves it once it has its index in
  // index_of_.
  std::unordered_set<uint32_t> in_progress_;
};

// Reads the script's record and source without changing them, so a script can still be evaluated
// after its export. The realm must be the script's own, since its prototypes are what the
// constants and shapes are compared with.
zw::Result<CompiledScript, CompiledScriptError> CompiledScript::export_script(Agent& agent, Script script,
                                                                              uint64_t table_limit) {
  ScriptRecords& records = script_records(agent);
  const ScriptRecord& record = records.script(script);
  CompiledScriptExporter exporter(agent.heap(), records.store(), record.realm, table_limit);
  return exporter.run(record, records.source_code(record.source_code));
}

}  // namespace vemla::scripts
