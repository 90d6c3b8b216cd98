// The RegExp constructor and RegExp.escape (ECMAScript 22.2.4).
#include <cstdio>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_exec.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/white_space.h"

namespace vemla::regexp_constructor {

namespace ops = operations_on_objects;
using fundamental::arg;

// Settles the pattern and flags first, then allocates the object, and only then parses and
// compiles, so a bad pattern is reported after newTarget's prototype has been looked up. Property
// reads can run script and collect, so values needed across them are held in Scoped roots and read
// back from there.
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> arguments, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> pattern(heap, arg(arguments, 0));
  Scoped<> flags(heap, arg(arguments, 1));
  // 1. patternIsRegExp = IsRegExp(pattern).
  auto is_regexp = ops::is_reg_exp(agent, pattern.get(heap), gc);
  if (!is_regexp) return zw::Err(is_regexp.error());
  // 2. Called as a function: newTarget is the active function; a RegExp-like pattern without flags
  // whose constructor is that function is returned as it is.
  Object target = new_target ? *new_target : Object::from_value(agent.active_function_object());
  Scoped<Object> kept_target(heap, target);
  if (!new_target && *is_regexp && flags.get(heap).is_undefined()) {
    auto c = ops::get(agent, Object::from_value(pattern.get(heap)), PropertyKey::from_static_str(heap, "constructor"), gc);
    if (!c) return zw::Err(c.error());
    // With an unchanged constructor property, RegExp(re) gives back re itself, while new
    // RegExp(re) has a newTarget and goes on to make a new object.
    if (*c == kept_target.get(heap).value()) return pattern.get(heap);
  }
  // 3. P and F.
  Value p = pattern.get(heap), f = flags.get(heap);
  // Set only when the flags come straight from a RegExp's record; it then takes the place of the
  // flags value in the initialise step.
  std::optional<uint8_t> flag_byte;
  // A real RegExp is read from its record, so its "source" and "flags" properties are not
  // consulted and no script runs here.
  if (auto re = regexp::try_from(p)) {
    const RegExpRecord& rec = regexp::record(heap, *re);
    if (f.is_undefined()) flag_byte = rec.flags;
    p = rec.source;
  } else if (*is_regexp) {
    const Object po = Object::from_value(p);
    auto source = ops::get(agent, po, PropertyKey::from_static_str(heap, "source"), gc);
    if (!source) return zw::Err(source.error());
    // Rooted because the Get of "flags" below may run script before the source is used.
    Scoped<> kept_source(heap, *source);
    if (flags.get(heap).is_undefined()) {
      auto fl = ops::get(agent, Object::from_value(pattern.get(heap)), PropertyKey::from_static_str(heap, "flags"), gc);
      if (!fl) return zw::Err(fl.error());
      flags.replace(heap, *fl);
    }
    p = kept_source.get(heap);
    f = flags.get(heap);
    pattern.replace(heap, p);
  }
  // The chosen source replaces the original pattern in the root, to survive the allocation and the
  // prototype lookup.
  pattern.replace(heap, p);
  // 4. A proxy as newTarget.
  if (kept_target.get(heap).kind() == ValueTag::Proxy) {
    return zw::Err(regexp::type_error(agent, "Function Proxies not yet supported"));
  }
  // 5. RegExpAlloc(newTarget).
  RegExp r = regexp::reg_exp_alloc(heap);
  auto o = ordinary::ordinary_create_from_constructor(agent, Object::from_value(regexp::to_value(r)), kept_target.get(heap),
                                                      ProtoIntrinsics::RegExp, gc);
  if (!o) return zw::Err(o.error());
  // 6. RegExpInitialize(O, P, F).
  auto done = regexp::reg_exp_initialize(agent, *regexp::try_from(o->value()), pattern.get(heap),
                                         flag_byte ? Value::undefined() : flags.get(heap), flag_byte, gc);
  if (!done) return zw::Err(done.error());
  return regexp::to_value(*done);
}

namespace {

void push_hex(std::string& out, uint32_t c, int digits) {
  char buf[8];
  std::snprintf(buf, sizeof buf, digits == 2 ? "%02x" : "%04x", c);
  out += digits == 2 ? "\\x" : "\\u";
  out += buf;
}

// These may follow a plain backslash in a pattern, even with the u or v flag.
bool is_syntax_or_slash(uint32_t c) {
  switch (c) {
    case '$': case '(': case ')': case '*': case '+': case '.': case '?': case '[': case '\\': case ']':
    case '^': case '{': case '|': case '}': case '/':
      return true;
    default:
      return false;
  }
}

// These are written in hex, because a backslash before most of them is a syntax error in a u
// pattern.
bool is_other_punctuator(uint32_t c) {
  switch (c) {
    case ' ': case '!': case '"': case '#': case '%': case '&': case '\'': case ',': case '-': case ':':
    case ';': case '<': case '=': case '>': case '@': case '`': case '~':
      return true;
    default:
      return false;
  }
}

// One code point of WTF-8 text at `i` (a lone surrogate is its own 3-byte sequence).
uint32_t decode(std::string_view t, size_t& i) {
  const uint8_t b = static_cast<uint8_t>(t[i]);
  // The lead byte gives the length, and the mask keeps its payload bits. For C3 A9, n is 2, C3 &
  // 1F is 3, and (3 << 6) | 29 (hex) gives E9.
  const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  uint32_t c = n == 1 ? b : (b & (0xFF >> (n + 1)));
  for (size_t k = 1; k < n && i + k < t.size(); ++k) c = (c << 6) | (static_cast<uint8_t>(t[i + k]) & 0x3F);
  i += n;
  return c;
}

}  // namespace

// RegExp.escape(S): EncodeForRegExpEscape of every code point.
JsResult<Value> escape(Agent& agent, Value, std::span<const Value> arguments, std::optional<Object>, GcScope&) {
  Heap& heap = agent.heap();
  const Value v = arg(arguments, 0);
  // 1. S must be a String.
  auto s = String::try_from(v);
  // There is no ToString here: a number or an object throws as well.
  if (!s) return zw::Err(regexp::type_error(agent, "expected string"));
  const std::string text(heap.string_bytes(v));
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size();) {
    const bool first = i == 0;
    const size_t at = i;
    const uint32_t c = decode(text, i);
    // 2. A leading decimal digit or ASCII letter.
    if (first && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      // Escaped so that the result can follow an unfinished escape: after "\1", a plain leading
      // "2" would read as "\12". "foo" becomes "\x66oo"; later letters and digits stay as they
      // are.
      push_hex(out, c, 2);
      continue;
    }
    if (is_syntax_or_slash(c)) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x09 && c <= 0x0D) {
      static const char kControl[] = {'t', 'n', 'v', 'f', 'r'};
      out += '\\';
      // The table follows code order from tab: 0x09 gives \t, 0x0B (index 2) \v and 0x0D (index 4)
      // \r.
      out += kControl[c - 0x09];
    } else if (is_other_punctuator(c)) {
      push_hex(out, c, 2);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A lone surrogate becomes ASCII text, so it cannot join a neighbouring half, and no
      // surrogate bytes reach the from_utf8 call below.
      push_hex(out, c, 4);
    } else if (c >= 0x80 && white_space::is_white_space(c)) {
      push_hex(out, c, c < 0x100 ? 2 : 4);
    } else {
      // Everything else keeps its original bytes, from `at` to where decode left i, so a
      // multi-byte character is copied whole.
      out.append(text, at, i - at);
    }
    (void)agent;
  }
  auto charged = agent.check_string_size(out.size(), out.size());
  if (!charged) return zw::Err(charged.error());
  return String::from_wtf8_buf(heap, Wtf8Buf::from_utf8(std::move(out))).value();
}

}  // namespace vemla::regexp_constructor
