// The methods and accessors of %RegExp.prototype% other than the symbol-keyed protocols
// (ECMAScript 22.2.6): exec, test, toString, compile, source, flags and the flag getters.
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_prototype.h"

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_exec.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::regexp_prototype {

namespace ops = operations_on_objects;
using fundamental::arg;
using regexp::type_error;

namespace {

// An identity test against the running realm only: the %RegExp.prototype% of another realm is a
// different object, so the getters below throw a TypeError for it.
bool is_intrinsic_prototype(Agent& agent, Value v) {
  return v == Object::ordinary(current_intrinsics(agent).reg_exp_prototype()).value();
}

// EscapeRegExpPattern: a text that reads back as the same pattern between two slashes. An
// unescaped "/" gets its backslash, line terminators become their escapes; the rest is copied.
std::string escape_reg_exp_pattern(std::string_view source) {
  // An empty pattern would print as "//", which starts a line comment, so it becomes an empty
  // non-capturing group that matches the same.
  if (source.empty()) return "(?:)";
  std::string out;
  // The extra sixteenth leaves room for added backslashes; a text that needs more just makes the
  // string grow.
  out.reserve(source.size() + source.size() / 16);
  bool escaped = false;
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (escaped) {
      escaped = false;
      // The backslash before this line feed is already in the output, so the letter alone
      // completes the escape. Adding "\\n" here would give an escaped backslash followed by a
      // plain "n", a different pattern.
      if (c == '\n') {
        out += 'n';
        continue;
      }
      if (c == '\r') {
        out += 'r';
        continue;
      }
    } else if (c == '\\') {
      // The backslash is copied now and the next byte goes through the branch above. That keeps an
      // existing "\/" unchanged: a second backslash would escape the first one and leave the slash
      // to end the literal.
      escaped = true;
      out += c;
      continue;
    } else if (c == '/') {
      // Character classes are not tracked, so a slash inside one is escaped too: "a/[/]" becomes
      // "a\/[\/]", which matches the same texts.
      out += "\\/";
      continue;
    }
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\xE2' && i + 2 < source.size() && source[i + 1] == '\x80' &&
               (source[i + 2] == '\xA8' || source[i + 2] == '\xA9')) {
      // U+2028 and U+2029 are line terminators as well, in UTF-8 the bytes E2 80 A8 and E2 80 A9.
      // The index then moves past the two trailing bytes, and the loop's own step past the first.
      out += source[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// The letters come in the same order as in the table of get_flags, so both spell a flag set alike:
// kSticky with kGlobal gives "gy", however the flags were first written.
std::string flag_text(uint8_t b) {
  std::string s;
  if (b & regexp::kHasIndices) s += 'd';
  if (b & regexp::kGlobal) s += 'g';
  if (b & regexp::kIgnoreCase) s += 'i';
  if (b & regexp::kMultiline) s += 'm';
  if (b & regexp::kDotAll) s += 's';
  if (b & regexp::kUnicode) s += 'u';
  if (b & regexp::kUnicodeSets) s += 'v';
  if (b & regexp::kSticky) s += 'y';
  return s;
}

// The answer comes from the flag bits in the record, without a property lookup. The prototype is
// no RegExp but must answer undefined instead of throwing; otherwise reading
// RegExp.prototype.flags, which calls these getters on the prototype, would fail.
JsResult<Value> has_flag(Agent& agent, Value this_value, uint8_t bit) {
  if (!this_value.is_object()) return zw::Err(type_error(agent, "not an object"));
  if (auto r = regexp::try_from(this_value)) return Value::boolean((regexp::record(agent.heap(), *r).flags & bit) != 0);
  if (is_intrinsic_prototype(agent, this_value)) return Value::undefined();
  return zw::Err(type_error(agent, "not a RegExp object"));
}

JsError not_an_object(Agent& agent, Value v, GcScope& gc) {
  String text = type_conversion::string_repr(agent, v, gc);
  return agent.throw_exception(ErrorKind::TypeError, text.to_string_lossy(agent.heap()) + " is not an object");
}

}  // namespace

// Each flag gets a function of its own, because the pristine test tells the getters apart by
// comparing function pointers with its table.
#define VEMLA_REGEXP_FLAG_GETTER(name, bit)                                                               \
  JsResult<Value> name(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) { \
    return has_flag(agent, this_value, bit);                                                                \
  }
VEMLA_REGEXP_FLAG_GETTER(get_global, regexp::kGlobal)
VEMLA_REGEXP_FLAG_GETTER(get_ignore_case, regexp::kIgnoreCase)
VEMLA_REGEXP_FLAG_GETTER(get_multiline, regexp::kMultiline)
VEMLA_REGEXP_FLAG_GETTER(get_dot_all, regexp::kDotAll)
VEMLA_REGEXP_FLAG_GETTER(get_unicode, regexp::kUnicode)
VEMLA_REGEXP_FLAG_GETTER(get_unicode_sets, regexp::kUnicodeSets)
VEMLA_REGEXP_FLAG_GETTER(get_sticky, regexp::kSticky)
VEMLA_REGEXP_FLAG_GETTER(get_has_indices, regexp::kHasIndices)
#undef VEMLA_REGEXP_FLAG_GETTER

JsResult<Value> get_source(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  if (!this_value.is_object()) return zw::Err(type_error(agent, "not an object"));
  Heap& heap = agent.heap();
  if (auto r = regexp::try_from(this_value)) {
    const Value source = regexp::record(heap, *r).source;
    return String::from_wtf8_buf(heap, Wtf8Buf::from_utf8(escape_reg_exp_pattern(heap.string_bytes(source)))).value();
  }
  // With get_flags answering "" for the prototype, this makes an unmodified RegExp.prototype print
  // as "/(?:)/" through the general path of to_string.
  if (is_intrinsic_prototype(agent, this_value)) return String::from_str(heap, "(?:)").value();
  return zw::Err(type_error(agent, "Expected RegExp object or %RegExp.prototype% intrinsic object"));
}

JsResult<Value> get_flags(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  // 1-2. R must be an object.
  if (!this_value.is_object()) return zw::Err(type_error(agent, "value is not object"));
  Heap& heap = agent.heap();
  // The getters read below can run script and so collect, hence the receiver is rooted and fetched
  // again from its root for each read.
  NativeScope scope(heap);
  Scoped<Object> r(heap, Object::from_value(this_value));
  struct Flag {
    std::string_view key;
    char letter;
  };
  // The order of the keys is observable through getters or a proxy, so it must stay as the
  // standard lists it.
  static constexpr Flag kFlags[] = {{"hasIndices", 'd'}, {"global", 'g'},      {"ignoreCase", 'i'}, {"multiline", 'm'},
                                    {"dotAll", 's'},     {"unicode", 'u'},     {"unicodeSets", 'v'}, {"sticky", 'y'}};
  // 3-19. Each flag property in order, through its getter.
  std::string out;
  // Works on any object, not only RegExps: { global: 1, sticky: "x" } gives "gy", since a value
  // counts by its truthiness. The first read that throws ends the loop, and later flags are not
  // read.
  for (const Flag& f : kFlags) {
    auto v = ops::get(agent, r.get(heap), PropertyKey::from_static_str(heap, f.key), gc);
    if (!v) return zw::Err(v.error());
    if (type_conversion::to_boolean(heap, *v)) out += f.letter;
  }
  return String::from_string(heap, std::move(out)).value();
}

JsResult<Value> to_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (!this_value.is_object()) return zw::Err(not_an_object(agent, this_value, gc));
  // A RegExp object answers from its record.
  if (auto r = regexp::try_from(this_value)) {
    const RegExpRecord& rec = regexp::record(heap, *r);
    std::string out = "/" + escape_reg_exp_pattern(heap.string_bytes(rec.source)) + "/" + flag_text(rec.flags);
    return String::from_wtf8_buf(heap, Wtf8Buf::from_utf8(std::move(out))).value();
  }
  // Any other object is read through its properties and nothing is escaped: { source: "a/b",
  // flags: "g" } gives "/a/b/g".
  NativeScope scope(heap);
  Scoped<Object> r(heap, Object::from_value(this_value));
  auto source = ops::get(agent, r.get(heap), PropertyKey::from_static_str(heap, "source"), gc);
  if (!source) return zw::Err(source.error());
  auto pattern = type_conversion::to_string(agent, *source, gc);
  if (!pattern) return zw::Err(pattern.error());
  // Rooted because reading "flags" and converting it can run script. The flag string needs no
  // root, as no script runs between its conversion and its use.
  Scoped<String> kept_pattern(heap, *pattern);
  auto flags = ops::get(agent, r.get(heap), PropertyKey::from_static_str(heap, "flags"), gc);
  if (!flags) return zw::Err(flags.error());
  auto flag_string = type_conversion::to_string(agent, *flags, gc);
  if (!flag_string) return zw::Err(flag_string.error());
  // WTF-8 can hold lone surrogates, which either string may contain and plain UTF-8 could not
  // carry.
  Wtf8Buf out;
  out.push_wtf8("/");
  String::push_string_to_wtf8(heap, out, kept_pattern.get(heap));
  out.push_wtf8("/");
  String::push_string_to_wtf8(heap, out, *flag_string);
  return String::from_wtf8_buf(heap, std::move(out)).value();
}

JsResult<Value> compile(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                        GcScope& gc) {
  auto o = regexp::try_from(this_value);
  if (!o) return zw::Err(type_error(agent, "RegExp.prototype.compile called on an object that is not a RegExp"));
  Heap& heap = agent.heap();
  const Value pattern = arg(arguments, 0), flags = arg(arguments, 1);
  if (auto p = regexp::try_from(pattern)) {
    // Only undefined counts as absent: a null given as flags along with a RegExp throws as well.
    if (!flags.is_undefined()) return zw::Err(type_error(agent, "RegExp.prototype.compile takes no flags with a RegExp"));
    const RegExpRecord& rec = regexp::record(heap, *p);
    // Source and flags are taken from the other RegExp's record, so its "source" and "flags"
    // properties are not read. The flags go in as ready bits; the call further down passes nullopt
    // there and hands over the flags value instead.
    auto done = regexp::reg_exp_initialize(agent, *o, rec.source, Value::undefined(), rec.flags, gc);
    if (!done) return zw::Err(done.error());
    return regexp::to_value(*done);
  }
  auto done = regexp::reg_exp_initialize(agent, *o, pattern, flags, std::nullopt, gc);
  if (!done) return zw::Err(done.error());
  return regexp::to_value(*done);
}

JsResult<Value> exec(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>, GcScope& gc) {
  // 1-2. R must be a RegExp object.
  if (!this_value.is_object()) return zw::Err(not_an_object(agent, this_value, gc));
  // Checked before the argument is converted, so a wrong receiver throws without running the
  // argument's toString.
  if (!regexp::try_from(this_value)) return zw::Err(type_error(agent, "Expected this to be RegExp"));
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> r(heap, this_value);
  // 3. S = ToString(string).
  auto s = type_conversion::to_string(agent, arg(arguments, 0), gc);
  if (!s) return zw::Err(s.error());
  // The receiver is read back from its root, since ToString may have collected; its kind was
  // checked above, so the optional holds a value. This calls the built-in steps and not
  // reg_exp_exec, which would look up "exec" again: an own "exec" that wraps this function would
  // then recurse without end.
  return regexp::reg_exp_builtin_exec(agent, *regexp::try_from(r.get(heap)), *s, gc);
}

JsResult<Value> test(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>, GcScope& gc) {
  const Value argument = arg(arguments, 0);
  // The built-in run without an array when nothing can observe the difference.
  if (argument.is_string()) {
    if (auto r = regexp::has_builtin_exec(agent, this_value)) {
      auto t = regexp::reg_exp_builtin_test(agent, *r, *String::try_from(argument), gc);
      if (!t) return zw::Err(t.error());
      return Value::boolean(*t);
    }
  }
  // 1-2. R must be an object.
  if (!this_value.is_object()) return zw::Err(type_error(agent, "not an object"));
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> r(heap, Object::from_value(this_value));
  // 3. S = ToString(S).
  auto s = type_conversion::to_string(agent, argument, gc);
  if (!s) return zw::Err(s.error());
  // 4. match = RegExpExec(R, S).
  auto m = regexp::reg_exp_exec(agent, r.get(heap), *s, gc);
  if (!m) return zw::Err(m.error());
  // A match is reported as an object and a failed one as null, so the null test is the whole
  // answer.
  return Value::boolean(!m->is_null());
}

// An empty optional means the call was not answered here and the caller has to take the full exec;
// it does not mean "no match". No test of the "exec" property is needed, as this function already
// is the one being called.
std::optional<Value> exec_direct(Agent& agent, Value this_value, Value argument) {
  if (!argument.is_string()) return std::nullopt;
  const std::optional<RegExp> r = regexp::try_from(this_value);
  if (!r) return std::nullopt;
  return regexp::builtin_exec_direct(agent, *r, *String::try_from(argument));
}

std::optional<Value> test_direct(Agent& agent, Value this_value, Value argument) {
  if (!argument.is_string()) return std::nullopt;
  // Unlike exec, test is defined through a lookup of "exec", so the shortcut holds only while that
  // lookup would find the built-in.
  const std::optional<RegExp> r = regexp::has_builtin_exec(agent, this_value);
  if (!r) return std::nullopt;
  const std::optional<bool> found = regexp::builtin_test_direct(agent, *r, *String::try_from(argument));
  // This asks whether there is an answer, not what it is: a found value of false goes on to the
  // next line and returns the boolean false.
  if (!found) return std::nullopt;
  return Value::boolean(*found);
}

}  // namespace vemla::regexp_prototype
