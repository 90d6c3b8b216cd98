/*
 * Turns one line of text, an operation and one or two values, into engine calls and writes the
 * answer back in the same notation. evaluate splits the line, has State::make build each operand,
 * and passes them to unary or binary, whose results go through show or thrown. A JavaScript
 * exception is an answer, written throws:KIND; the error side of a Result is kept for lines that
 * cannot be evaluated. The agent, heap and realm live as long as the Evaluator, while the table of
 * named values and g_symbol_a are renewed for each line.
 */
#include "ops_eval.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/heap/roots.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla_ops {
namespace {

using namespace vemla;  // NOLINT(google-build-using-namespace): a tool over the engine's types
namespace tc = type_conversion;
namespace tac = testing_and_comparison;

// The symbol "a" of the line being evaluated (valueOfSym answers it).
thread_local Value g_symbol_a;

using Fn = JsResult<Value> (*)(Agent&, Value, std::span<const Value>, std::optional<Object>, GcScope&);
// Defines a function with exactly the signature of Fn. The this value and the last two parameters
// stay unnamed because no body uses them; the void casts quiet warnings in the bodies that ignore
// agent or args.
#define VEMLA_OPS_METHOD(name, body)                                                                 \
  JsResult<Value> name(Agent& agent, Value, std::span<const Value> args, std::optional<Object>, GcScope&) { \
    (void)agent;                                                                                     \
    (void)args;                                                                                      \
    body                                                                                             \
  }
// These bodies give conversions a known outcome to run into. ret_hint echoes its first argument,
// so ToPrimitive:string on toPrimHint shows which hint the engine passed: str:"string".
// ret_bare_object answers an object, which a conversion may not accept as a primitive.
VEMLA_OPS_METHOD(ret_one, return Value::integer(1);)
VEMLA_OPS_METHOD(ret_abc, return String::from_small_string("abc").value();)
VEMLA_OPS_METHOD(ret_12, return String::from_small_string("12").value();)
VEMLA_OPS_METHOD(ret_hint, return args.empty() ? Value::undefined() : args[0];)
VEMLA_OPS_METHOD(ret_42, return Value::integer(42);)
VEMLA_OPS_METHOD(ret_bare_object, return Object::ordinary(*ordinary::create_object(agent.heap(), std::nullopt, {})).value();)
VEMLA_OPS_METHOD(throw_boom, return zw::Err(agent.throw_exception(ErrorKind::RangeError, "boom"));)
VEMLA_OPS_METHOD(ret_7, return String::from_small_string("7").value();)
VEMLA_OPS_METHOD(ret_5n, return Value::small_bigint(5);)
VEMLA_OPS_METHOD(ret_symbol_a, return g_symbol_a;)
#undef VEMLA_OPS_METHOD

// One own property of a matrix object: a method (a built-in function) or a plain value.
struct Member {
  std::string_view key;  // "@@toPrimitive" for the well-known symbol
  // When null, the member is a plain value taken from integer; when set, it wins and integer is
  // ignored.
  Fn method = nullptr;
  std::optional<int64_t> integer;
};
struct ObjectRow {
  std::string_view name;
  std::vector<Member> members;
};
// The table is built on first use and then only read. The cases differ in what a conversion meets:
// in toPrimNotFn the value 5 is present but not callable, and in valueOfObj the number hint gets
// an object from valueOf and has to go on to toString, which gives "7". Row order is also the
// order of object_names.
const std::vector<ObjectRow>& object_rows() {
  static const std::vector<ObjectRow> rows = {
      {"valueOf1", {{"valueOf", &ret_one, {}}}},
      {"toStringAbc", {{"toString", &ret_abc, {}}}},
      {"toStringNum", {{"toString", &ret_12, {}}}},
      {"toPrimHint", {{"@@toPrimitive", &ret_hint, {}}}},
      {"toPrim42", {{"@@toPrimitive", &ret_42, {}}}},
      {"toPrimObj", {{"@@toPrimitive", &ret_bare_object, {}}}},
      {"toPrimNotFn", {{"@@toPrimitive", nullptr, 5}}},
      {"valueOfThrows", {{"valueOf", &throw_boom, {}}}},
      {"valueOfObj", {{"valueOf", &ret_bare_object, {}}, {"toString", &ret_7, {}}}},
      {"valueOfBig", {{"valueOf", &ret_5n, {}}}},
      {"valueOfSym", {{"valueOf", &ret_symbol_a, {}}}},
      {"nullProto", {}},
  };
  return rows;
}

// Behaviours must outlive the functions made from them: one per method, made once.
const BuiltinBehaviour& behaviour_of(Fn fn) {
  // References into a std::map stay valid when further entries are added, so a behaviour handed
  // out earlier is not moved by a later one. Rows that share a method, such as toPrimObj and
  // valueOfObj with ret_bare_object, share its entry.
  static std::map<Fn, BuiltinBehaviour> behaviours;
  auto [it, inserted] = behaviours.try_emplace(fn, BuiltinBehaviour{fn, false});
  return it->second;
}

// --- Text of the notation ------------------------------------------------------------------------

// The tokens of a line: words split at spaces, a str:"..." token kept whole.
zw::Result<std::vector<std::string_view>, std::string> tokens_of(std::string_view line) {
  // The tokens are views into line, so the caller's text must outlive them. Only the space
  // separates; a tab would become part of a word.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    size_t start = i;
    if (line.substr(i, 5) == "str:\"") {
      // A backslash takes the following character with it, so an escaped quote does not end the
      // value. That step of two can pass the end of the line, hence the >= in the test for a
      // missing closing quote.
      i += 5;
      while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
      if (i >= line.size()) return zw::Err("an unterminated string value");
      // Steps past the closing quote. The token ends right there, so text glued to it starts a new
      // token: str:"a"b gives str:"a" and b.
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ') ++i;
    }
    out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A JSON string's text as UTF-16 code units (lone surrogates kept).
zw::Result<std::vector<uint16_t>, std::string> parse_json_string(std::string_view quoted) {
  // The size test comes first so that a single quote character is not taken as both the opening
  // and the closing one. An unquoted value such as str:abc is refused here, since the tokenizer
  // lets it through as a plain word.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return zw::Err("a string value is not quoted");
  std::string_view body = quoted.substr(1, quoted.size() - 2);
  std::vector<uint16_t> units;
  for (size_t i = 0; i < body.size();) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    if (c == '\\') {
      if (i + 1 >= body.size()) return zw::Err("a string value ends in a backslash");
      char e = body[i + 1];
      i += 2;
      switch (e) {
        case '"': units.push_back('"'); break;
        case '\\': units.push_back('\\'); break;
        case '/': units.push_back('/'); break;
        case 'b': units.push_back('\b'); break;
        case 'f': units.push_back('\f'); break;
        case 'n': units.push_back('\n'); break;
        case 'r': units.push_back('\r'); break;
        case 't': units.push_back('\t'); break;
        case 'u': {
          unsigned v = 0;
          if (i + 4 > body.size()) return zw::Err("a short \\u escape");
          auto [end, ec] = std::from_chars(body.data() + i, body.data() + i + 4, v, 16);
          if (ec != std::errc() || end != body.data() + i + 4) return zw::Err("a bad \\u escape");
          units.push_back(static_cast<uint16_t>(v));
          i += 4;
          break;
        }
        default: return zw::Err("an unknown escape in a string value");
      }
      continue;
    }
    // UTF-8 to UTF-16.
    uint32_t cp = c;
    // The lead byte alone gives the length of the sequence, and the bound check must precede the
    // loop that reads the following bytes.
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + n > body.size()) return zw::Err("a string value with cut UTF-8");
    if (n > 1) {
      // The mask strips the length bits of the lead byte, then each further byte adds six bits.
      // For C3 A9, n is 2 and the mask 0x1F, leaving 3; shifting by six and adding 0x29 gives
      // 0xE9.
      cp = c & (0xFF >> (n + 1));
      for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(body[i + k]) & 0x3F);
    }
    i += n;
    if (cp >= 0x10000) {
      // Above the 16-bit range the code point is split into a surrogate pair: 0x1F600 less 0x10000
      // is 0xF600, whose upper bits give 0xD83D and whose low ten bits give 0xDE00.
      cp -= 0x10000;
      units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(cp));
    }
  }
  return units;
}

// JSON.stringify of a string given as UTF-16 code units.
std::string json_string(const std::vector<uint16_t>& units) {
  std::string out = "\"";
  char buf[8];
  for (size_t i = 0; i < units.size(); ++i) {
    uint16_t u = units[i];
    switch (u) {
      // Inside this switch, continue moves the for loop to the next unit, so the units with short
      // escapes skip the UTF-8 encoding below.
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    uint32_t cp = u;
    const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair again, the reverse of the split in parse_json_string: 0xD83D and
      // 0xDE00 give 0x1F600. The extra increment consumes the low half, which would otherwise be
      // printed a second time as a lone surrogate.
      cp = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (high || low || u < 0x20) {
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
      continue;
    }
    // Encodes the code point as one to four UTF-8 bytes, so text outside ASCII appears as itself:
    // 0xE9 becomes C3 A9.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out + "\"";
}

}  // namespace

// The names come from object_rows, so a new row there is listed here without further change. They
// lack the obj: prefix that a value on a line needs.
const std::vector<std::string_view>& object_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const ObjectRow& r : object_rows()) n.push_back(r.name);
    return n;
  }();
  return names;
}

// The hint is part of the operation's name, so ToPrimitive takes three entries. The spellings must
// match the comparisons in State::unary, which does not consult this list; an entry added only
// here would be answered as an unknown operation.
const std::vector<std::string_view>& unary_operations() {
  static const std::vector<std::string_view> ops = {
      "ToNumber", "ToString", "ToBoolean", "ToPrimitive:default", "ToPrimitive:string", "ToPrimitive:number",
      "ToPropertyKey", "ToInt32", "ToUint32", "ToUint8Clamp", "ToBigInt"};
  return ops;
}

// As with the unary list, each spelling has to have its branch in State::binary.
const std::vector<std::string_view>& binary_operations() {
  static const std::vector<std::string_view> ops = {"==", "===", "<", ">", "<=", ">=", "+", "SameValue",
                                                    "SameValueZero"};
  return ops;
}

// Members are initialised in the order they are declared, and here each depends on earlier ones:
// gc_agent takes hooks, agent and heap are references reached through gc_agent, and root is a
// realm made in it. Reordering them would use members before they exist.
struct Evaluator::State {
  HostHooks hooks;
  GcAgent gc_agent{{}, hooks};
  Agent& agent = gc_agent.agent();
  Heap& heap = agent.heap();
  RealmRoot root = realm::create_default_realm(gc_agent);

  // Enters the realm's execution context once; nothing here pops it, so it stays current for every
  // line evaluated.
  State() { agent.push_execution_context(ExecutionContext::realm_only(gc_agent.get_realm_by_root(root))); }

  // The values named in one line.
  std::map<std::string, Value, std::less<>> named;

  zw::Result<Value, std::string> make(std::string_view token);
  zw::Result<Value, std::string> make_object(std::string_view name);
  std::string show(Value v);
  zw::Result<std::string, std::string> unary(std::string_view op, Value x, GcScope& gc);
  zw::Result<std::string, std::string> binary(std::string_view op, Value x, Value y, GcScope& gc);
  zw::Result<std::string, std::string> add(Value x, Value y, GcScope& gc);

  // Call this only on a failed result, since it reads error() without testing. Only the kind is
  // kept, so the message of an exception, such as "boom", does not show in the output.
  template <typename T>
  std::string thrown(const JsResult<T>& r) {
    // The engine's errors carry their kind; a value thrown by script counts as Error.
    return "throws:" + std::string(error_kind_name(r.error().kind));
  }
  std::string boolean(const JsResult<bool>& r) { return r ? (*r ? "true" : "false") : thrown(r); }
};

zw::Result<Value, std::string> Evaluator::State::make(std::string_view token) {
  // A token repeated on a line must mean the same value, not a new one. Without this lookup, ===
  // obj:valueOf1 obj:valueOf1 would compare two separate objects and print false; the same holds
  // for sym:NAME. The key is the whole token with its prefix.
  if (auto it = named.find(token); it != named.end()) return it->second;
  Value v;
  if (token == "undefined") {
    v = Value::undefined();
  } else if (token == "null") {
    v = Value::null();
  } else if (token == "true" || token == "false") {
    v = Value::boolean(token == "true");
  } else if (token.substr(0, 4) == "num:") {
    std::string_view t = token.substr(4);
    double x = 0;
    if (t == "NaN") x = NAN;
    else if (t == "Infinity") x = INFINITY;
    else if (t == "-Infinity") x = -INFINITY;
    else if (t == "-0") x = -0.0;
    else {
      // The comparison of end with the end of the text refuses trailing characters: 12x parses as
      // 12 but stops early. An empty num: fails through ec.
      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
      if (ec != std::errc() || end != t.data() + t.size()) return zw::Err("not a number value: " + std::string(token));
    }
    v = Number::from_f64(heap, x).value();
  } else if (token.substr(0, 4) == "str:") {
    auto units = parse_json_string(token.substr(4));
    if (!units) return zw::Err(units.error());
    // Going by way of WTF-8 lets lone surrogates through, which strict UTF-8 could not hold.
    v = String::from_wtf8_buf(heap, Wtf8Buf::from_ill_formed_utf16(units->data(), units->size())).value();
  } else if (token.substr(0, 4) == "big:") {
    // The decimal text through StringToBigInt, which refuses anything but an integer text.
    std::string_view t = token.substr(4);
    // StringToBigInt by itself is more lenient than the notation: it reads an empty text as 0 and
    // accepts forms such as 0x10. This filter removes those, while a misplaced sign such as 1-2
    // passes it and is refused by the conversion below.
    if (t.empty() || t.find_first_not_of("-0123456789") != std::string_view::npos) {
      return zw::Err("not a BigInt value: " + std::string(token));
    }
    auto b = tc::string_to_big_int(agent, String::from_str(heap, t));
    if (!b) return zw::Err("not a BigInt value: " + std::string(token));
    v = *b;
  } else if (token.substr(0, 4) == "sym:") {
    String description = String::from_str(heap, token.substr(4));
    // Each call creates a distinct symbol, even for an equal description; within a line, identity
    // comes from the named table.
    v = Value::heap(ValueTag::Symbol, symbols::create(heap, description).id());
  } else if (token.substr(0, 4) == "obj:") {
    auto o = make_object(token.substr(4));
    if (!o) return zw::Err(o.error());
    v = *o;
  } else {
    return zw::Err("not a value: " + std::string(token));
  }
  // Reached only when the value was made, so a failed token leaves no entry. show also relies on
  // this table to turn an object back into its name.
  named.emplace(std::string(token), v);
  return v;
}

zw::Result<Value, std::string> Evaluator::State::make_object(std::string_view name) {
  for (const ObjectRow& row : object_rows()) {
    if (row.name != name) continue;
    // The same call, with no prototype given, makes each matrix object, so the objects differ only
    // in the members defined below.
    Object o = Object::ordinary(*ordinary::create_object(heap, std::nullopt, {}));
    for (const Member& m : row.members) {
      PropertyKey k = m.key == "@@toPrimitive" ? PropertyKey::from(Heap::well_known(WellKnownSymbol::ToPrimitive))
                                               : PropertyKey::from_str(heap, m.key);
      // The value starts as the plain integer and is replaced when the row names a method. A
      // member with neither would become 0.
      Value v = Value::integer(m.integer.value_or(0));
      if (m.method) {
        String fname = String::from_str(heap, m.key);
        v = Value::heap(ValueTag::BuiltinFunction, builtin_function::create(agent, behaviour_of(m.method), fname.value(), 0).id());
      }
      (void)try_define_own_property(agent, o, k, ordinary::PropertyDescriptor::data(v));
    }
    return o.value();
  }
  return zw::Err("no matrix object named " + std::string(name));
}

// Writes a value in the notation that make reads. Objects have no text of their own and are
// handled after the switch, through the table of the current line.
std::string Evaluator::State::show(Value v) {
  switch (value_tags::type_of(v.tag_byte())) {
    case value_tags::Type::Undefined: return "undefined";
    case value_tags::Type::Null: return "null";
    case value_tags::Type::Boolean: return v.boolean_value() ? "true" : "false";
    case value_tags::Type::Number: {
      Value text = number_text::to_string_radix_10(heap, *Number::try_from(v));
      double x = Number::try_from(v)->into_f64(heap);
      // Number to string conversion gives "0" for negative zero too, so the sign bit has to be
      // asked for separately; x == 0 alone holds for both zeros.
      if (x == 0 && std::signbit(x)) return "num:-0";
      return "num:" + String::try_from(text)->to_string_lossy(heap);
    }
    case value_tags::Type::String: return "str:" + json_string(String::try_from(v)->to_utf16(heap));
    case value_tags::Type::BigInt: return "big:" + BigInt::try_from(v)->to_decimal(heap);
    case value_tags::Type::Symbol: {
      auto d = symbols::description(heap, Symbol::from_id(v.heap_id()));
      // A symbol without a description prints as a bare sym:, the same as one whose description is
      // empty.
      return "sym:" + (d ? d->to_string_lossy(heap) : std::string());
    }
    default: break;
  }
  // Finds the token whose value is identical to v, so the answer already includes the obj: prefix.
  // An object created during the operation, for instance by ret_bare_object, is in no entry and
  // falls through to obj:?.
  for (const auto& [name, value] : named) {
    if (value == v) return name;
  }
  return "obj:?";
}

zw::Result<std::string, std::string> Evaluator::State::unary(std::string_view op, Value x, GcScope& gc) {
  // Serves the conversions that already yield a Value; the others below unwrap their own result
  // type first. ToBoolean needs neither, as it cannot throw.
  auto value_result = [&](const JsResult<Value>& r) { return r ? show(*r) : thrown(r); };
  if (op == "ToNumber") {
    auto r = tc::to_number(agent, x, gc);
    return r ? show(r->value()) : thrown(r);
  }
  if (op == "ToString") {
    auto r = tc::to_string(agent, x, gc);
    return r ? show(r->value()) : thrown(r);
  }
  if (op == "ToBoolean") return std::string(tc::to_boolean(heap, x) ? "true" : "false");
  if (op == "ToPrimitive:default") return value_result(tc::to_primitive(agent, x, tc::PreferredType::Default, gc));
  if (op == "ToPrimitive:string") return value_result(tc::to_primitive(agent, x, tc::PreferredType::String, gc));
  if (op == "ToPrimitive:number") return value_result(tc::to_primitive(agent, x, tc::PreferredType::Number, gc));
  if (op == "ToPropertyKey") {
    auto r = tc::to_property_key(agent, x, gc);
    if (!r) return thrown(r);
    // A symbol key is wrapped in its tag again and other keys are converted back to a language
    // value, so both kinds can go through show.
    return r->is_symbol() ? show(Value::heap(ValueTag::Symbol, r->symbol().id())) : show(r->convert_to_value(heap));
  }
  // The integer conversions differ in how they treat values out of range: ToInt32 of 4294967295
  // wraps to -1, ToUint32 of -1 wraps to 4294967295, and ToUint8Clamp of 300 stops at 255.
  if (op == "ToInt32") {
    auto r = tc::to_int32(agent, x, gc);
    return r ? show(Value::integer(*r)) : thrown(r);
  }
  if (op == "ToUint32") {
    auto r = tc::to_uint32(agent, x, gc);
    return r ? show(Value::integer(*r)) : thrown(r);
  }
  if (op == "ToUint8Clamp") {
    auto r = tc::to_uint8_clamp(agent, x, gc);
    return r ? show(Value::integer(*r)) : thrown(r);
  }
  if (op == "ToBigInt") return value_result(tc::to_big_int(agent, x, gc));
  return zw::Err("unknown operation " + std::string(op));
}

// The addition operator: ApplyStringOrNumericBinaryOperator with +.
zw::Result<std::string, std::string> Evaluator::State::add(Value x, Value y, GcScope& gc) {
  // Converting an operand can run its methods and allocate, so values needed later are held in
  // Scoped handles and read back through get. y is stored before x is converted, and the left
  // primitive before the right operand is converted.
  NativeScope scope(heap);
  Scoped<> right(heap, y);
  // 1-2. lprim = ToPrimitive(lval), rprim = ToPrimitive(rval).
  auto lprim = tc::to_primitive(agent, x, tc::PreferredType::Default, gc);
  // The left error is returned before the right operand is touched, so when both sides would
  // throw, the left one's kind is printed.
  if (!lprim) return thrown(lprim);
  Scoped<> left(heap, *lprim);
  auto rprim = tc::to_primitive(agent, right.get(heap), tc::PreferredType::Default, gc);
  if (!rprim) return thrown(rprim);
  Value lp = left.get(heap), rp = *rprim;
  // 3. A string on either side concatenates.
  if (lp.is_string() || rp.is_string()) {
    // The string test looks at the primitives, not at the operands, so an object whose conversion
    // gives a string concatenates too: num:1 and obj:toStringNum give str:"112".
    auto ls = tc::to_string_primitive(agent, lp);
    if (!ls) return thrown(ls);
    auto rs = tc::to_string_primitive(agent, rp);
    if (!rs) return thrown(rs);
    return show(String::concat2(heap, *ls, *rs).value());
  }
  // 4-6. Numeric addition of one type.
  auto ln = tc::to_numeric_primitive(agent, lp);
  if (!ln) return thrown(ln);
  auto rn = tc::to_numeric_primitive(agent, rp);
  if (!rn) return thrown(rn);
  // A BigInt and a Number do not mix in addition. The text is written directly because no engine
  // call has thrown here.
  if (ln->is_bigint() != rn->is_bigint()) return std::string("throws:TypeError");
  if (ln->is_bigint()) {
    // The sum is made first and its size checked afterwards; one beyond the engine's limit comes
    // back as an exception instead of a value.
    auto sum = BigInt::check_bit_length(agent, BigInt::add(heap, *BigInt::try_from(*ln), *BigInt::try_from(*rn)));
    if (!sum) return thrown(sum);
    return show(sum->value());
  }
  double s = Number::try_from(*ln)->into_f64(heap) + Number::try_from(*rn)->into_f64(heap);
  return show(Number::from_f64(heap, s).value());
}

zw::Result<std::string, std::string> Evaluator::State::binary(std::string_view op, Value x, Value y, GcScope& gc) {
  // x < y and x >= y convert x first; x > y and x <= y are asked as y < x with x converted first.
  auto less = [&](Value a, Value b, bool left_first) {
    return left_first ? tac::is_less_than_left_first(agent, a, b, gc) : tac::is_less_than_right_first(agent, a, b, gc);
  };
  if (op == "==") return boolean(tac::is_loosely_equal(agent, x, y, gc));
  // The strict and SameValue comparisons convert nothing, so they return a plain bool and cannot
  // throw. They part on two cases: NaN with itself is false for === and true for the other two,
  // and 0 with -0 is false only for SameValue.
  if (op == "===") return std::string(tac::is_strictly_equal(heap, x, y) ? "true" : "false");
  if (op == "SameValue") return std::string(tac::same_value(heap, x, y) ? "true" : "false");
  if (op == "SameValueZero") return std::string(tac::same_value_zero(heap, x, y) ? "true" : "false");
  if (op == "+") return add(x, y, gc);
  if (op == "<" || op == ">" || op == "<=" || op == ">=") {
    // All four operators come down to one less-than question. For num:1 <= num:2 it is 2 < 1,
    // which answers false, so the result is true. With NaN the answer is undefined, equal to
    // neither true nor false, so all four print false.
    const bool swapped = op == ">" || op == "<=";
    auto r = swapped ? less(y, x, false) : less(x, y, true);
    if (!r) return thrown(r);
    // < and >: true only for true; <= and >=: true only for false (undefined gives false).
    const bool result = (op == "<" || op == ">") ? (*r == std::optional<bool>(true)) : (*r == std::optional<bool>(false));
    return std::string(result ? "true" : "false");
  }
  return zw::Err("unknown operation " + std::string(op));
}

// The Evaluator owns its State through this pointer, which is released in the destructor.
Evaluator::Evaluator() : state_(new State()) {}
Evaluator::~Evaluator() { delete state_; }

// The scopes are opened before any value of the line is made. Operands are built from left to
// right before the operation is looked at, so a bad value is reported ahead of an unknown
// operation.
zw::Result<std::string, std::string> Evaluator::evaluate(std::string_view line) {
  State& s = *state_;
  auto tokens = tokens_of(line);
  if (!tokens) return zw::Err(tokens.error());
  if (tokens->size() < 2 || tokens->size() > 3) return zw::Err("a line is an operation and one or two values");
  GcScope gc = s.heap.gc_scope();
  NativeScope scope(s.heap);
  // Forgets the previous line, so equal names on different lines are different objects and
  // symbols, and show cannot answer with a stale name.
  s.named.clear();
  // Symbol "a" first, so valueOfSym answers the same symbol as sym:a on this line.
  auto sym_a = s.make("sym:a");
  // The sym: branch of make has no failing path, so the result is used unchecked. The symbol
  // travels through a thread_local because ret_symbol_a has the fixed signature of Fn and cannot
  // reach this State.
  g_symbol_a = *sym_a;
  std::vector<Value> operands;
  for (size_t i = 1; i < tokens->size(); ++i) {
    auto v = s.make((*tokens)[i]);
    if (!v) return zw::Err(v.error());
    operands.push_back(*v);
  }
  std::string_view op = (*tokens)[0];
  // The number of values alone picks the group of operations, so == with a single value is
  // reported as an unknown operation.
  if (operands.size() == 1) return s.unary(op, operands[0], gc);
  return s.binary(op, operands[0], operands[1], gc);
}

}  // namespace vemla_ops
