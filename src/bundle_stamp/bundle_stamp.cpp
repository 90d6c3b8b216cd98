/*
 * Checks that a bundle was built for this glue: the stamp on its first line is parsed, its three
 * numbers are compared with the glue's, and a mismatch becomes a message. from_directory fills a
 * SandboxResources from disk but checks no stamp, so its caller still has to pass the result to
 * refusal_of, which runs refusal and through it parse on the texts. The functions share no mutable
 * state.
 */
#include "bundle_stamp/bundle_stamp.h"

#include <cstdio>
#include <map>
#include <utility>

namespace zw {
namespace {

// The trailing space belongs to the mark, so the first token starts right behind it. line() writes
// these two marks and parse() matches them.
constexpr std::string_view kOpening = "/* kelvarn ";
constexpr std::string_view kClosing = " */";

// 1 to 6 ASCII digits, no sign, leading zeros allowed.
std::optional<uint32_t> stamp_number(std::string_view text) {
  // Six digits keep the value at 999999 or less, so the sum below cannot overflow. "01" gives 1;
  // "" and "1234567" give nothing.
  if (text.empty() || text.size() > 6) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

std::string closing_sentence() {
  std::string s = "the bundles and the glue must come from one release (";
  s.append(kBundleRemedy);
  s += BundleStamp::glue().line();
  s += ")";
  return s;
}

// The whole file, or nothing when it cannot be opened or read (a directory cannot be read).
std::optional<std::string> read_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  std::string text;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  // fread returns 0 at the end of the file and on an error alike, so the error flag tells a whole
  // text from a cut one. It must be read before fclose ends the stream.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return text;
}

}  // namespace

BundleStamp BundleStamp::glue() { return BundleStamp{"0.6.5", 1, 1, 1}; }

// For parse() to read the line back, the version must be non-empty and hold no space, and each
// number must have at most six digits.
std::string BundleStamp::line() const {
  return std::string(kOpening) + "version=" + version + " protocol=" + std::to_string(protocol) +
         " profile=" + std::to_string(profile) + " sdk=" + std::to_string(sdk) +
         std::string(kClosing);
}

std::string BundleStamp::describe() const {
  return "kelvarn " + version + " (protocol " + std::to_string(protocol) + ", profile " +
         std::to_string(profile) + ", sdk " + std::to_string(sdk) + ")";
}

std::optional<BundleStamp> BundleStamp::parse(std::string_view text) {
  // 1. The first line; a carriage return before the line feed stays part of it.
  const size_t lf = text.find('\n');
  const std::string_view line = lf == std::string_view::npos ? text : text.substr(0, lf);
  // 2. The line is the opening mark, the tokens and the closing mark.
  if (line.size() < kOpening.size() + kClosing.size()) return std::nullopt;
  if (line.substr(0, kOpening.size()) != kOpening) return std::nullopt;
  if (line.substr(line.size() - kClosing.size()) != kClosing) return std::nullopt;
  std::string_view middle =
      line.substr(kOpening.size(), line.size() - kOpening.size() - kClosing.size());
  // 3, 4. Single-space separated key=value tokens; a later key replaces an earlier one.
  std::map<std::string_view, std::string_view> tokens;
  for (;;) {
    const size_t space = middle.find(' ');
    const std::string_view token = middle.substr(0, space);
    const size_t eq = token.find('=');
    // Two spaces in a row, or one at either end, show up here as an empty token. An empty value
    // passes, as in "extra=".
    if (token.empty() || eq == std::string_view::npos || eq == 0) return std::nullopt;
    tokens[token.substr(0, eq)] = token.substr(eq + 1);
    // Must come before the prefix is removed: npos + 1 wraps to 0, so the last token would be read
    // forever.
    if (space == std::string_view::npos) break;
    middle.remove_prefix(space + 1);
  }
  // 5. A version and the three numbers are required.
  const auto version = tokens.find("version");
  if (version == tokens.end() || version->second.empty()) return std::nullopt;
  std::optional<uint32_t> numbers[3];
  // The order matches the BundleStamp fields filled by position below.
  const std::string_view keys[3] = {"protocol", "profile", "sdk"};
  for (int i = 0; i < 3; ++i) {
    const auto it = tokens.find(keys[i]);
    if (it == tokens.end()) return std::nullopt;
    numbers[i] = stamp_number(it->second);
    if (!numbers[i]) return std::nullopt;
  }
  // 6. The stamp.
  return BundleStamp{std::string(version->second), *numbers[0], *numbers[1], *numbers[2]};
}

std::optional<std::string> BundleStamp::refusal(std::string_view text, std::string_view name) {
  const BundleStamp g = glue();
  const std::optional<BundleStamp> stamp = parse(text);
  if (!stamp) {
    return std::string(name) + " has no version stamp, this glue is " + g.describe() + ": " +
           closing_sentence();
  }
  if (stamp->protocol == g.protocol && stamp->profile == g.profile && stamp->sdk == g.sdk) {
    return std::nullopt;
  }
  return std::string(name) + " is " + stamp->describe() + ", this glue is " + g.describe() + ": " +
         closing_sentence();
}

std::optional<std::string> BundleStamp::refusal_of(const SandboxResources& resources) {
  if (auto r = refusal(resources.sandbox, "sandbox-bundle.js")) return r;
  if (auto r = refusal(resources.validator, "validator-bundle.js")) return r;
  if (!resources.renderer.empty()) return refusal(resources.renderer, "renderer-bundle.js");
  return std::nullopt;
}

Result<SandboxResources, std::string> SandboxResources::from_directory(std::string_view dir) {
  SandboxResources resources;
  const std::string base = std::string(dir) + "/";
  const std::pair<const char*, std::string*> required[] = {
      {"sandbox-bundle.js", &resources.sandbox},
      {"validator-bundle.js", &resources.validator},
  };
  for (const auto& [name, target] : required) {
    std::optional<std::string> text = read_file(base + name);
    // Only an unreadable file fails here; an empty one loads and is refused later by refusal_of.
    if (!text) {
      return Err("Kelvarn: missing resource " + base + name +
                 " \xE2\x80\x94 the directory must hold the sandbox and validator bundles");
    }
    *target = lf_source(std::move(*text));
  }
  // Without a readable renderer the text stays empty, which refusal_of skips.
  if (std::optional<std::string> text = read_file(base + "renderer-bundle.js")) {
    resources.renderer = lf_source(std::move(*text));
  }
  return resources;
}

std::string lf_source(std::string text) {
  if (text.find("\r\n") == std::string::npos) return text;
  // Compacts in place: out never passes i, so no unread character is overwritten.
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[out++] = text[i];
  }
  text.resize(out);
  return text;
}

}  // namespace zw
