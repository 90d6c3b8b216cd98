// atob and btoa: the forgiving decoder against a slow reference over the input, encoding round
// trips, and both globals called through an engine with the input as their argument.

#include <cstdint>
#include <optional>
#include <string>

#include "base/fatal.h"
#include "base64/base64.h"
#include "vemla-safe/vemla_embed/engine.h"

namespace {

// The WHATWG forgiving-base64 decode, step by step.
std::optional<std::string> reference_decode(const std::string& in) {
  // Whitespace goes first because the length checks below count only what is left; empty or
  // all-whitespace input decodes to an empty string, not a failure.
  std::string data;
  for (char c : in) {
    if (c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ') data.push_back(c);
  }
  // Padding is dropped only when it completes a group of four: "YQ==" becomes "YQ", while "YQ="
  // keeps its '=' and fails the alphabet lookup, as does a third '='.
  if (data.size() % 4 == 0 && !data.empty()) {
    if (data.back() == '=') data.pop_back();
    if (!data.empty() && data.back() == '=') data.pop_back();
  }
  // One leftover character carries six bits, too few for a byte.
  if (data.size() % 4 == 1) return std::nullopt;
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : data) {
    const size_t v = kAlphabet.find(c);
    if (v == std::string::npos) return std::nullopt;
    buffer = buffer << 6 | static_cast<uint32_t>(v);
    bits += 6;
    if (bits == 24) {
      out.push_back(static_cast<char>(buffer >> 16));
      out.push_back(static_cast<char>(buffer >> 8));
      out.push_back(static_cast<char>(buffer));
      buffer = 0;
      bits = 0;
    }
  }
  // Two leftover characters hold 12 bits, of which the low four are discarded unchecked: "YQ"
  // gives 24 << 6 | 16 = 1552, and 1552 >> 4 is 97, 'a'.
  if (bits == 12) out.push_back(static_cast<char>(buffer >> 4));
  if (bits == 18) {
    out.push_back(static_cast<char>(buffer >> 10));
    out.push_back(static_cast<char>(buffer >> 2));
  }
  return out;
}

// Built on the first call and never deleted, so one engine serves every input in the process.
vemla_embed::Engine& engine() {
  static vemla_embed::Engine* e = [] {
    auto made = vemla_embed::Engine::create(16u << 20, 0, std::make_shared<vemla_embed::NoHost>());
    if (!made) zw::fatal("the fuzz engine could not be created");
    // In t each builtin has its own try, so a throwing atob doesn't keep btoa from running.
    auto* raw = made->release();
    (void)raw->evaluate("function t(s) { var r = ''; try { r += atob(s).length; } catch (e) { r += e.code; }"
                        " try { r += btoa(s).length; } catch (e) { r += e.code; } return r; }", false);
    return raw;
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> want = reference_decode(text);
  if (zwidget_base64::forgiving_decode(text) != want) zw::fatal("forgiving_decode differs from the reference");
  // The vector and scalar decoders agree, bytes and ASCII flag.
  for (zwidget_base64::DecodePath path : {zwidget_base64::DecodePath::Best, zwidget_base64::DecodePath::Scalar}) {
    const std::optional<zwidget_base64::Decoded> got = zwidget_base64::forgiving_decode_checked(text, path);
    // Presence is compared first, so *want is read only when both hold a value.
    if (got.has_value() != want.has_value() || (got && got->bytes != *want)) zw::fatal("a decode path differs from the reference");
    if (got) {
      bool ascii = true;
      // The cast matters where char is signed; empty output counts as ASCII.
      for (char c : *want) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
      if (got->ascii != ascii) zw::fatal("a decode path's ASCII flag is wrong");
    }
  }
  const std::string encoded = zwidget_base64::encode(text);
  // Comparing optionals makes a refused decode fail too, not just different bytes.
  if (zwidget_base64::forgiving_decode(encoded) != std::optional<std::string>(text)) zw::fatal("a round trip lost bytes");
  (void)engine().call("t", {text});
  return 0;
}
