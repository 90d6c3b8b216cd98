#pragma once
// The version stamp at the head of each trusted bundle (sandbox, validator, renderer), and the
// session's bundle texts. The bundles are built apart from the helper; before a runtime
// evaluates one, the stamp must show the protocol, profile and sdk numbers of this helper's glue,
// or the runtime is refused with a text that names the bundle, both stamps and the fix.
//
// Stamp line (the first line of a bundle):
//   /* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */
// Tokens are key=value separated by single spaces; other keys are ignored; a repeated key takes
// its last value; the version is shown in messages and never compared.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zw {

// The three bundle texts of a session, immutable once built and shared by all its runtimes.
struct SandboxResources {
  std::string sandbox;    // checked as "sandbox-bundle.js"
  std::string validator;  // checked as "validator-bundle.js" (on a plain stream: its stamp line)
  std::string renderer;   // checked as "renderer-bundle.js" when not empty

  // Reads the bundles of a directory (a development aid; the session server builds its
  // resources from the opening frame). The sandbox and validator files are required.
  static Result<SandboxResources, std::string> from_directory(std::string_view dir);
};

struct BundleStamp {
  std::string version;  // never empty
  uint32_t protocol = 0;
  uint32_t profile = 0;
  uint32_t sdk = 0;

  // The stamp of this build's glue: version "0.6.5", protocol 1, profile 1, sdk 1.
  static BundleStamp glue();
  // The stamp line the bundle builder writes at the head of a bundle.
  std::string line() const;
  // "kelvarn <version> (protocol P, profile F, sdk S)".
  std::string describe() const;
  // The stamp of a text's first line, or nothing when that line is no valid stamp.
  static std::optional<BundleStamp> parse(std::string_view text);
  // Why a bundle does not fit the glue, or nothing when it fits.
  static std::optional<std::string> refusal(std::string_view text, std::string_view name);
  // The first refusal among a session's bundles (sandbox, validator, then a non-empty renderer).
  static std::optional<std::string> refusal_of(const SandboxResources& resources);
};

// The remedy a refusal names: a bundle of this release begins with the glue's stamp line
// (glue().line()), which is the remedy's text that follows.
inline constexpr std::string_view kBundleRemedy =
    "give each bundle this release's stamp as its first line, ";

// The text with every carriage return that directly precedes a line feed removed.
std::string lf_source(std::string text);

}  // namespace zw
