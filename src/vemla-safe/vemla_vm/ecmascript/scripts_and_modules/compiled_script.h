#pragma once
// Compiled scripts: a parsed classic script turned into a snapshot that refers to no heap record
// of any agent, so that a trusted bundle is parsed and compiled once per process and started in
// every new script context without parsing.
//
//   auto snapshot = CompiledScript::export_script(scratch_agent, script);   // once
//   Script s = snapshot->instantiate(agent, realm);                          // per context
//   script::script_evaluation(agent, gc, s);
//
// Every heap handle of the script and its executables (strings, property lookup caches, shapes,
// object constants, nested executables) becomes inline data or an index into one of the
// snapshot's tables. The snapshot is immutable once made: any number of threads may instantiate
// one snapshot at the same time. Switch tables are shared with every instantiation through
// atomically counted pointers; the instruction bytes are held once in the snapshot and copied into
// each instantiated executable's code block (the block also holds the agent's constants and
// binding sites, and its count is not atomic).
//
// Export refuses, with a CompiledScriptError, every script that holds something a snapshot cannot
// carry; it creates and changes no heap record of the exporting agent. Instantiation has no
// refusals: a snapshot is only made by export, and a malformed one is an engine fault.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

namespace vemla::scripts {

// Why a script cannot be exported: already evaluated (no reason), or a reason that follows
// "the compiled script holds ".
struct CompiledScriptError {
  std::optional<std::string_view> reason;
  std::string display() const;
  friend bool operator==(const CompiledScriptError& a, const CompiledScriptError& b) { return a.reason == b.reason; }
};

// The refusal reasons, one row each: X(name, text).
#define VEMLA_COMPILED_SCRIPT_REFUSALS(X)                                                              \
  X(ScriptBodyReferredTo, "a script executable referred to from its own functions")                  \
  X(SelfReferringExecutable, "an executable that refers to itself")                                   \
  X(TooManyExecutables, "too many executables")                                                       \
  X(CacheWithoutKey, "a property lookup cache without a key")                                         \
  X(TooManyCaches, "too many property lookup caches")                                                 \
  X(SymbolOrPrivateKey, "a symbol or private name property key")                                      \
  X(ShapeWithOtherPrototype, "an object literal shape with another prototype")                        \
  X(TooManyShapes, "too many object shapes")                                                          \
  X(ArrayNotTemplate, "an array constant that is not a template object")                              \
  X(OtherObjectConstant, "an object constant that is not a RegExp or template literal's")             \
  X(TooManyObjects, "too many object constants")                                                      \
  X(UsedRegExpLiteral, "a RegExp literal that was used")                                              \
  X(ShortHeapString, "a heap string short enough to be a small string")                               \
  X(TooManyStrings, "too many strings")

enum class CompiledScriptRefusal : uint8_t {
#define VEMLA_REFUSAL_ENUM(name, text) name,
  VEMLA_COMPILED_SCRIPT_REFUSALS(VEMLA_REFUSAL_ENUM)
#undef VEMLA_REFUSAL_ENUM
};
std::string_view refusal_text(CompiledScriptRefusal r);
CompiledScriptError refusal(CompiledScriptRefusal r);
// The error of a script whose body was taken by its evaluation.
inline constexpr std::string_view kAlreadyEvaluated = "the script was already evaluated";
inline constexpr std::string_view kRefusalPrefix = "the compiled script holds ";

// A string of the snapshot: its WTF-8 bytes (valid UTF-8 unless `wtf8`: it holds lone surrogates).
struct CompiledString {
  std::string bytes;
  bool wtf8 = false;
};

// A string or property key without a heap handle.
enum class CompiledKeyForm : uint8_t {
  Inline = 0,  // `word` is the inline string's value word
  StringIndex = 1,  // `word` is an index into the strings table
  Integer = 2,  // `word` is the integer key's word
};
struct CompiledKey {
  CompiledKeyForm form = CompiledKeyForm::Inline;
  uint64_t word = 0;
  friend bool operator==(const CompiledKey& a, const CompiledKey& b) { return a.form == b.form && a.word == b.word; }
};

// One value of a constant table. Values that are their own word (undefined, null, booleans, inline
// strings, Integers, inline floats, inline BigInts) are kept as the word.
#define VEMLA_COMPILED_CONSTANT_FORMS(X)                                 \
  X(Inline)      /* `bits`: the value word */                           \
  X(StringIndex) /* `bits`: an index into the strings table */          \
  X(Number)      /* `bits`: the f64 of a heap number */                 \
  X(BigIntIndex) /* `bits`: an index into the BigInts table */          \
  X(ObjectIndex) /* `bits`: an index into the objects table */          \
  X(None)        /* the zero word (an absent optional value) */
enum class CompiledConstantForm : uint8_t {
#define VEMLA_CONSTANT_FORM_ENUM(name) name,
  VEMLA_COMPILED_CONSTANT_FORMS(VEMLA_CONSTANT_FORM_ENUM)
#undef VEMLA_CONSTANT_FORM_ENUM
};
struct CompiledConstant {
  CompiledConstantForm form = CompiledConstantForm::None;
  uint64_t bits = 0;
};

// An object literal shape: its keys in insertion order from the root of its prototype (null, or
// the realm's %Object.prototype%), and whether the handle carried the object model's flag bit.
struct CompiledShape {
  std::vector<CompiledKey> keys;
  bool null_prototype = false;
  bool flagged = false;
};

// The object constants a compiler makes.
#define VEMLA_COMPILED_OBJECT_KINDS(X)                                                             \
  X(RegExpLiteral)     /* the template of a RegExp literal: pattern and flags */                  \
  X(TemplateObject)    /* a tagged template's frozen strings and raw strings */                    \
  X(ObjectPrototype)   /* the realm's %Object.prototype% */                                        \
  X(FunctionPrototype) /* the realm's %Function.prototype% */
enum class CompiledObjectKind : uint8_t {
#define VEMLA_OBJECT_KIND_ENUM(name) name,
  VEMLA_COMPILED_OBJECT_KINDS(VEMLA_OBJECT_KIND_ENUM)
#undef VEMLA_OBJECT_KIND_ENUM
};
struct CompiledObject {
  CompiledObjectKind kind = CompiledObjectKind::ObjectPrototype;
  uint8_t flags = 0;  // RegExp flag bits
  CompiledKey pattern;  // RegExp pattern (Inline or StringIndex)
  std::vector<CompiledConstant> cooked;  // template strings (or undefined)
  std::vector<CompiledConstant> raw;  // template raw strings
};

inline constexpr uint32_t kNoExecutable = UINT32_MAX;
// Tables are indexed by u32: a table holds at most 2^32 entries.
inline constexpr uint64_t kMaxTableEntries = uint64_t{1} << 32;
// A function summary with its body as an executable index (kNoExecutable: not compiled).
struct CompiledFunctionSummary {
  uint32_t source_start = 0;
  uint32_t source_end = 0;
  uint32_t expected_argument_count = 0;
  uint32_t body = kNoExecutable;
  bytecode::FunctionKind kind = bytecode::FunctionKind::Ordinary;
  bool strict = false;
};
struct CompiledFunctionDeclaration {
  std::string name;
  CompiledFunctionSummary summary;
};
struct CompiledFunctionExpression {
  CompiledConstant name;  // a string, or None
  CompiledFunctionSummary summary;
  bytecode::NameSource name_source = bytecode::NameSource::None;
  uint8_t flag_a = 0;
  uint8_t flag_b = 0;
};
struct CompiledArrowFunction {
  CompiledFunctionSummary summary;
  bytecode::NameSource name_source = bytecode::NameSource::None;
};
struct CompiledClassInitializer {
  uint32_t field_initializer = kNoExecutable;
  bool derived = false;
  uint32_t source_start = 0;
  uint32_t source_end = 0;
};

// The counterpart of an executable record. Every executable index it holds is smaller than its own.
struct CompiledExecutable {
  uint32_t field_initializer = kNoExecutable;  // the linked executable
  std::vector<uint8_t> instructions;  // without the stream padding
  std::vector<uint32_t> caches;  // indexes into cache keys
  std::vector<CompiledConstant> constants;
  // For each binding site, the position in `constants` of the first string equal to its name, or
  // 65535 (the site gets no name).
  std::vector<uint16_t> site_names;
  std::vector<CompiledConstant> wide_constants;
  std::vector<uint32_t> shapes;  // indexes into shapes
  std::vector<CompiledFunctionExpression> functions;
  std::vector<CompiledArrowFunction> arrows;
  std::vector<CompiledClassInitializer> classes;
  std::shared_ptr<const std::vector<bytecode::SwitchTable>> switch_tables;  // shared, never copied
  bytecode::ArgumentsLayout arguments_layout;
  uint8_t environment_need = 0;
  std::vector<uint8_t> source_positions;  // the record's statement positions, as they are
};

class CompiledScript {
 public:
  // Export of a Script (which must belong to `agent`): the snapshot, or why it cannot be made.
  // Reads the agent's heap; creates and changes no heap record. Each table holds at most
  // `table_limit` entries (2^32: its indexes are u32; a smaller limit shows the refusals).
  static zw::Result<CompiledScript, CompiledScriptError> export_script(Agent& agent, Script script,
                                                                       uint64_t table_limit = kMaxTableEntries);

  // A new Script in `agent` for `realm`, ready for script_evaluation: strings interned, shapes and
  // property lookup caches shared with the agent's own, RegExp and template objects and
  // executables new. Nothing is parsed or compiled. Reads the snapshot only.
  Script instantiate(Agent& agent, Realm realm, std::shared_ptr<void> host_defined = nullptr) const;

  const std::string& source_text() const { return source_text_; }
  const std::vector<CompiledString>& strings() const { return strings_; }
  const std::vector<CompiledKey>& cache_keys() const { return cache_keys_; }
  const std::vector<CompiledShape>& shapes() const { return shapes_; }
  const std::vector<CompiledObject>& objects() const { return objects_; }
  const std::vector<brontal::BigInt>& bigints() const { return bigints_; }
  // Children before parents; the last one is the script body.
  const std::vector<CompiledExecutable>& executables() const { return executables_; }
  const std::vector<CompiledFunctionDeclaration>& function_declarations() const { return function_declarations_; }
  bool is_strict() const { return is_strict_; }
  // Bytes the snapshot holds (tables and instruction bytes), for the embedder's accounting.
  size_t byte_size() const;

 private:
  friend class CompiledScriptExporter;
  std::string source_text_;
  std::vector<CompiledString> strings_;
  std::vector<CompiledKey> cache_keys_;
  std::vector<CompiledShape> shapes_;
  std::vector<CompiledObject> objects_;
  std::vector<brontal::BigInt> bigints_;
  std::vector<CompiledExecutable> executables_;
  std::vector<std::string> lexically_declared_names_;
  std::vector<std::string> var_declared_names_;
  std::vector<CompiledFunctionDeclaration> function_declarations_;
  std::vector<std::string> var_names_;
  std::vector<std::pair<std::string, bool>> lexical_declarations_;
  bool is_strict_ = false;
};

}  // namespace vemla::scripts
