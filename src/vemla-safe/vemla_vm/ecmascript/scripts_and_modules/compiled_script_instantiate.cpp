// Instantiation of a CompiledScript into an agent: every record the snapshot describes is made
// anew in the agent (strings interned, caches and shapes shared with the agent's own), in table
// order, each table using only what earlier tables made. Nothing is parsed or compiled.

#include <bit>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/compiled_script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::scripts {

namespace {

// The index `i` of a table of `size` entries; past the end the snapshot is malformed.
uint32_t checked(uint64_t i, size_t size) {
  // The comparison is made on the full 64 bits before narrowing. An index of 4294967296 therefore
  // stops here instead of being cut down to 0 and naming the first entry.
  if (i >= size) vemla::engine_fault("a compiled script's index lies within its table");
  return static_cast<uint32_t>(i);
}

// Turns the snapshot's indexes back into handles of one agent. make_tables must run first, then
// make_executables, and only then can body and summary_of be asked for finished executables. The
// vectors hold one handle per row in the snapshot's order, so a stored index can be used on them
// directly.
class Instantiation {
 public:
  Instantiation(const CompiledScript& snapshot, Agent& agent, Realm realm)
      : s_(snapshot), heap_(agent.heap()), records_(script_records(agent)) {
    const Intrinsics intrinsics = realm_intrinsics(heap_, realm);
    object_prototype_ = intrinsics.get_intrinsic_default_proto(ProtoIntrinsics::Object);
    function_prototype_ = intrinsics.get_intrinsic_default_proto(ProtoIntrinsics::Function);
    // The intrinsic array prototype is itself an array, hence the Array tag, unlike the two
    // prototypes above that come as ready values.
    array_prototype_ = Value::heap(ValueTag::Array, intrinsics.array_prototype().id());
  }

  void make_tables() {
    // 2. Strings: an equal string of the agent is reused, any other is made and interned.
    strings_.reserve(s_.strings().size());
    for (const CompiledString& c : s_.strings())
      strings_.push_back(Value::heap(ValueTag::String, heap_.restore_string(c.bytes).id()));
    // 3. Property lookup caches: the agent's cache of each key, made on first use.
    caches_.reserve(s_.cache_keys().size());
    // key_word turns a string index into a handle from strings_, so the strings have to be
    // complete before this loop, as they must be for the shapes and objects after it.
    for (const CompiledKey& k : s_.cache_keys())
      caches_.push_back(PropertyLookupCache::get_or_create(heap_, PropertyKey::from_raw(key_word(k))).id());
    // 4. Shapes: the shared shape that ordinary code reaches with the same keys from the same root.
    shapes_.reserve(s_.shapes().size());
    for (const CompiledShape& c : s_.shapes()) shapes_.push_back(make_shape(c));
    // 5. Objects: new RegExp literal templates and template objects, the realm's own prototypes.
    objects_.reserve(s_.objects().size());
    for (const CompiledObject& o : s_.objects()) objects_.push_back(make_object(o));
  }

  // 6. The executables in table order (children before parents).
  void make_executables() {
    bytecode::ExecutableStore& store = records_.store();
    executables_.reserve(s_.executables().size());
    // Both lists are reused from one executable to the next and cleared each time, so an
    // executable gets only its own constants and caches.
    std::vector<Value> constants;
    std::vector<uint32_t> caches;
    for (const CompiledExecutable& c : s_.executables()) {
      bytecode::ExecutableHeapData r;
      constants.clear();
      for (const CompiledConstant& k : c.constants) constants.push_back(value_of(k));
      caches.clear();
      for (uint32_t i : c.caches) caches.push_back(caches_[checked(i, caches_.size())]);
      // Site names are checked before the code is created from them. With three constants,
      // position 2 passes and 3 stops with a fault, while 65535 passes as the exporter's mark for
      // a site without a name.
      for (uint16_t at : c.site_names)
        if (at != UINT16_MAX && at >= constants.size()) vemla::engine_fault("a compiled site name is one of its constants");
      r.code = bytecode::ExecutableCode::create(heap_, c.instructions, constants, caches, c.site_names);
      r.wide_constants.reserve(c.wide_constants.size());
      for (const CompiledConstant& k : c.wide_constants) r.wide_constants.push_back(value_of(k));
      r.shapes.reserve(c.shapes.size());
      for (uint32_t i : c.shapes) r.shapes.push_back(shapes_[checked(i, shapes_.size())]);
      for (const CompiledFunctionExpression& f : c.functions) {
        bytecode::FunctionExpressionRecord e;
        e.name = value_of(f.name);
        e.summary = summary_of(f.summary);
        e.name_source = f.name_source;
        e.flag_a = f.flag_a;
        e.flag_b = f.flag_b;
        r.functions.push_back(e);
      }
      for (const CompiledArrowFunction& a : c.arrows) r.arrows.push_back({summary_of(a.summary), a.name_source});
      for (const CompiledClassInitializer& k : c.classes) r.classes.push_back({executable(k.field_initializer), k.derived, k.source_start, k.source_end});
      r.switch_tables = c.switch_tables;
      // The bound used by executable() is the number made so far. While row 3 is being built the
      // size is 3, so a reference to row 3 itself or a later one is a fault; the exporter's
      // children-first order keeps references below that.
      r.field_initializer = executable(c.field_initializer);
      r.arguments_layout = c.arguments_layout;
      r.environment_need = c.environment_need;
      r.source_positions = c.source_positions;
      executables_.push_back(store.create(heap_, std::move(r)));
    }
  }

  // The reverse of the exporter's summary_of. It serves nested functions while the table is being
  // built and the script's function declarations once it is complete.
  bytecode::FunctionSummary summary_of(const CompiledFunctionSummary& c) const {
    bytecode::FunctionSummary s;
    s.source_start = c.source_start;
    s.source_end = c.source_end;
    s.expected_argument_count = c.expected_argument_count;
    s.executable = executable(c.body);
    s.kind = c.kind;
    s.strict = c.strict;
    return s;
  }

  bytecode::Executable executable(uint32_t index) const {
    if (index == kNoExecutable) return {};
    return executables_[checked(index, executables_.size())];
  }
  // The body is the last row, which the exporter ensures by exporting it after the declarations
  // and refusing a script where it did not end up last.
  bytecode::Executable body() const {
    if (executables_.empty()) vemla::engine_fault("an exported script has its own executable");
    return executables_.back();
  }

 private:
  // Inline and integer words hold no handle and pass through unchanged. A string index becomes the
  // raw word of the agent's string value, which also serves as its property-key word.
  uint64_t key_word(const CompiledKey& k) const {
    switch (k.form) {
      case CompiledKeyForm::Inline:
      case CompiledKeyForm::Integer: return k.word;
      case CompiledKeyForm::StringIndex: return strings_[checked(k.word, strings_.size())].raw();
    }
    vemla::engine_fault("a compiled key has one of its forms");
  }

  // An object index can only be resolved once objects_ has that row. Within make_tables this is
  // called for template elements, which the exporter limits to strings and undefined.
  Value value_of(const CompiledConstant& k) {
    switch (k.form) {
      case CompiledConstantForm::None: return Value();
      case CompiledConstantForm::Inline: return Value::from_raw(k.bits);
      case CompiledConstantForm::StringIndex: return strings_[checked(k.bits, strings_.size())];
      case CompiledConstantForm::Number: return values::from_f64(heap_, std::bit_cast<double>(k.bits));
      case CompiledConstantForm::BigIntIndex: {
        const brontal::BigInt& b = s_.bigints()[checked(k.bits, s_.bigints().size())];
        // Each reference makes a new BigInt in the heap, even where several constants share one
        // row of the snapshot; strings and objects, by contrast, answer with the handle made in
        // make_tables.
        return Value::heap(ValueTag::BigInt, heap_.create_bigint(b).id());
      }
      case CompiledConstantForm::ObjectIndex: return objects_[checked(k.bits, objects_.size())];
    }
    vemla::engine_fault("a compiled constant has one of its forms");
  }

  // Follows the keys from the root shape, each step starting at the shape the last one reached.
  // For the keys "a", "b" it goes from the root to the child for "a" and from there to the child
  // for "b"; no keys leaves the root itself.
  uint32_t make_shape(const CompiledShape& c) {
    auto root = shape::get_shape_for_prototype(heap_, c.null_prototype ? 0 : object_prototype_.raw());
    if (!root) heap_.out_of_memory();
    uint32_t word = root->id();
    for (const CompiledKey& k : c.keys) {
      auto child = shape::get_child_shape(heap_, word, key_word(k));
      if (!child) heap_.out_of_memory();
      word = *child;
    }
    if (shape_id_of(word) == 0) vemla::engine_fault("ObjectShape index is a non-zero u31");
    // The flag is not part of the walk and is put back only at the end, giving the same kind of
    // word that convert_shape took apart.
    return c.flagged ? (word | kShapeWordFlag) : shape_id_of(word);
  }

  Value make_object(const CompiledObject& o) {
    switch (o.kind) {
      case CompiledObjectKind::RegExpLiteral: {
        const Value pattern = Value::from_raw(key_word(o.pattern));
        return regexp::to_value(regexp::regexp_create_literal(heap_, pattern, o.flags));
      }
      case CompiledObjectKind::TemplateObject: {
        // The two lists keep their order and equal length, so element i of the cooked strings
        // still belongs to element i of the raw ones.
        std::vector<Value> cooked, raw;
        for (const CompiledConstant& k : o.cooked) cooked.push_back(value_of(k));
        for (const CompiledConstant& k : o.raw) raw.push_back(value_of(k));
        const bytecode::LiteralPrototypes prototypes{object_prototype_, array_prototype_};
        return Value::heap(ValueTag::Array, bytecode::create_template_object(heap_, prototypes, cooked, raw).id());
      }
      case CompiledObjectKind::ObjectPrototype: return object_prototype_;
      case CompiledObjectKind::FunctionPrototype: return function_prototype_;
    }
    vemla::engine_fault("a compiled object has one of its kinds");
  }

  // Held by reference, so the snapshot must outlive this object; instantiate keeps it as a local
  // for the length of one call.
  const CompiledScript& s_;
  Heap& heap_;
  ScriptRecords& records_;
  Value object_prototype_, function_prototype_, array_prototype_;
  std::vector<Value> strings_;
  std::vector<uint32_t> caches_;
  std::vector<uint32_t> shapes_;
  std::vector<Value> objects_;
  std::vector<bytecode::Executable> executables_;
};

}  // namespace

// The snapshot is only read and its lists are copied, so it can be instantiated again, in the same
// agent or another, with each call creating its own source record, executables and Script.
Script CompiledScript::instantiate(Agent& agent, Realm realm, std::shared_ptr<void> host_defined) const {
  ScriptRecords& records = script_records(agent);
  // 1. The source text: the SourceCode record of a script.
  const SourceCode source = records.create_source_code(source_text_);
  // 2.-5. Strings, caches, shapes and object constants.
  Instantiation in(*this, agent, realm);
  in.make_tables();
  // 6. The executables.
  in.make_executables();
  // 7. The Script record.
  ScriptRecord record;
  record.realm = realm;
  record.source_code = source;
  // Needs the completed executables table, as do the summaries of the function declarations below;
  // the record is handed to create_script only when all its parts exist.
  record.executable = in.body();
  record.is_strict = is_strict_;
  record.host_defined = std::move(host_defined);
  record.lexically_declared_names = lexically_declared_names_;
  record.var_declared_names = var_declared_names_;
  record.var_names = var_names_;
  for (const auto& [name, is_constant] : lexical_declarations_) record.lexical_declarations.push_back({name, is_constant});
  for (const CompiledFunctionDeclaration& d : function_declarations_)
    record.function_declarations.push_back(bytecode::TopLevelFunction{d.name, in.summary_of(d.summary)});
  return records.create_script(std::move(record));
}

}  // namespace vemla::scripts
