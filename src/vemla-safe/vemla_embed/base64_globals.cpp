#include "vemla-safe/vemla_embed/base64_globals.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "base64/base64.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_descriptor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla_embed {

using vemla::Agent;
using vemla::GcScope;
using vemla::JsResult;
using vemla::Value;

namespace {

// Charges `units` of work to the agent's interrupt poll; a poll that says stop throws the
// termination error.
JsResult<void> charge_work(Agent& agent, uint64_t bytes) { return agent.charge(work_units(bytes)); }

// Eight bytes at a time: btoa scans its whole input once before encoding it.
bool all_ascii(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  uint64_t high = 0;
  for (; end - p >= 32; p += 32) {
    uint64_t w[4];
    std::memcpy(w, p, sizeof w);
    high |= w[0] | w[1] | w[2] | w[3];
  }
  for (; end - p >= 8; p += 8) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    high |= w;
  }
  for (; p != end; ++p) high |= static_cast<uint8_t>(*p);
  return (high & 0x8080808080808080ull) == 0;
}

// Every byte as the code point of the same value, in UTF-8.
std::string latin1_to_utf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

// The bytes a string of code points U+0000..U+00FF stands for; none when it holds any other
// code point (lone surrogates included).
std::optional<std::string> utf8_to_latin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size()) {
      const uint8_t next = static_cast<uint8_t>(text[i + 1]);
      if ((next & 0xC0) == 0x80) {
        out.push_back(static_cast<char>(((b & 0x03) << 6) | (next & 0x3F)));
        ++i;
        continue;
      }
    }
    return std::nullopt;
  }
  return out;
}

Value first_argument(std::span<const Value> arguments) { return arguments.empty() ? Value::undefined() : arguments[0]; }

// atob(data)
JsResult<Value> atob(Agent& agent, Value, std::span<const Value> arguments, std::optional<vemla::Object>, GcScope& gc) {
  // 1. Let data be ToString(data).
  JsResult<vemla::String> data = vemla::type_conversion::to_string(agent, first_argument(arguments), gc);
  if (!data) return zw::Err(data.error());
  vemla::Heap& heap = agent.heap();
  const std::string_view bytes = data->as_wtf8(heap).bytes();
  // 2. Charge the work of the input.
  if (auto ok = charge_work(agent, bytes.size()); !ok) return zw::Err(ok.error());
  // 3-4. The forgiving-base64 decode, which also finds whether every byte is ASCII.
  std::optional<zwidget_base64::Decoded> decoded = zwidget_base64::forgiving_decode_checked(bytes);
  if (!decoded) return zw::Err(throw_invalid_character(agent, kNotCorrectlyEncoded));
  // 5-6. Charge the output and check it against the string-length limit.
  if (auto ok = charge_work(agent, decoded->bytes.size()); !ok) return zw::Err(ok.error());
  if (auto ok = agent.check_string_length(decoded->bytes.size()); !ok) return zw::Err(ok.error());
  // 7. Every byte becomes the code point of the same value (ASCII bytes are their own UTF-8).
  if (decoded->ascii) return vemla::String::from_string(heap, std::move(decoded->bytes)).value();
  return vemla::String::from_string(heap, latin1_to_utf8(decoded->bytes)).value();
}

// btoa(data)
JsResult<Value> btoa(Agent& agent, Value, std::span<const Value> arguments, std::optional<vemla::Object>, GcScope& gc) {
  // 1. Let data be ToString(data).
  JsResult<vemla::String> data = vemla::type_conversion::to_string(agent, first_argument(arguments), gc);
  if (!data) return zw::Err(data.error());
  vemla::Heap& heap = agent.heap();
  const std::string_view text = data->as_wtf8(heap).bytes();
  // 2. Charge the work of the input.
  if (auto ok = charge_work(agent, text.size()); !ok) return zw::Err(ok.error());
  // 3. The bytes the code points stand for.
  std::optional<std::string> latin1;
  std::string_view bytes = text;
  if (!all_ascii(text)) {
    latin1 = utf8_to_latin1(text);
    if (!latin1) return zw::Err(throw_invalid_character(agent, kInvalidCharacter));
    bytes = *latin1;
  }
  // 4. The output length against the string-length limit.
  const uint64_t out_length = (uint64_t{bytes.size()} + 2) / 3 * 4;
  if (auto ok = agent.check_string_length(out_length); !ok) return zw::Err(ok.error());
  // 5-6. Reserve and encode.
  std::string encoded;
  try {
    encoded = zwidget_base64::encode(bytes);
  } catch (const std::bad_alloc&) {
    return zw::Err(agent.throw_out_of_memory("Out of memory"));
  }
  // 7. Charge the output.
  if (auto ok = charge_work(agent, encoded.size()); !ok) return zw::Err(ok.error());
  return vemla::String::from_string(heap, std::move(encoded)).value();
}

constexpr vemla::BuiltinBehaviour kAtob{&atob, false};
constexpr vemla::BuiltinBehaviour kBtoa{&btoa, false};

vemla::PropertyDescriptor hidden_data(Value v) {
  vemla::PropertyDescriptor desc;
  desc.value = v;
  desc.writable = true;
  desc.enumerable = false;
  desc.configurable = true;
  return desc;
}

}  // namespace

uint32_t work_units(uint64_t bytes) {
  const uint64_t units = bytes / 1024;
  if (units > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  return std::max<uint32_t>(static_cast<uint32_t>(units), 1);
}

vemla::JsError throw_invalid_character(Agent& agent, std::string_view message) {
  vemla::Heap& heap = agent.heap();
  // 1. An Error with the message.
  const vemla::Error e =
      vemla::error::create(heap, vemla::ErrorKind::Error, vemla::String::from_static_str(heap, message).value(), std::nullopt);
  const Value thrown = Value::heap(vemla::ValueTag::Error, e.id());
  // 2. Its name and code, defined without running script.
  const vemla::Object o = *vemla::Object::try_from_value(thrown);
  const Value name = vemla::String::from_static_str(heap, "InvalidCharacterError").value();
  (void)vemla::try_define_own_property(agent, o, vemla::PropertyKey::from_static_str(heap, "name"), hidden_data(name));
  (void)vemla::try_define_own_property(agent, o, vemla::PropertyKey::from_static_str(heap, "code"),
                                       hidden_data(Value::integer(5)));
  return vemla::JsError::thrown(thrown);
}

zw::Result<void, std::string_view> define_base64_globals(Agent& agent, GcScope& gc) {
  struct Global {
    std::string_view name;
    const vemla::BuiltinBehaviour* behaviour;
  };
  static constexpr Global kGlobals[] = {{"atob", &kAtob}, {"btoa", &kBtoa}};
  for (const Global& g : kGlobals) {
    JsResult<vemla::BuiltinFunction> f = vemla::builtin_function::create_builtin_function(agent, *g.behaviour, g.name, 1);
    if (!f) return zw::Err(g.name);
    vemla::Heap& heap = agent.heap();
    const vemla::Object global = vemla::realm::global_object(heap, agent.current_realm());
    JsResult<bool> ok = vemla::internal_define_own_property(
        agent, global, vemla::PropertyKey::from_static_str(heap, g.name),
        hidden_data(Value::heap(vemla::ValueTag::BuiltinFunction, f->id())), gc);
    if (!ok || !*ok) return zw::Err(g.name);
  }
  return zw::Ok();
}

}  // namespace vemla_embed
