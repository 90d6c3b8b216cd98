#pragma once
// Link checks of the "openLink" and "openZelkoraLink" bridge methods: only plain https links
// with a valid host name leave the sandbox, rewritten into one normal form (scheme and host in
// lower case, non-ASCII bytes of the rest percent-encoded in upper-case hexadecimal).
// "openZelkoraLink" opens only the messenger's own link hosts, "openLink" only other hosts.

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace zwidget_sdk_policy {

// The messenger's link service. A host is one of them when it equals a name or ends with "."
// and the name.
inline constexpr std::string_view kOwnLinkHosts[3] = {"zelkora.me", "zelkora.org", "zelkora.link"};

bool is_own_link_host(std::string_view host);

// ASCII letters, digits and the 23 characters of "-._~:/?#[]@!$&'()*+,;=%".
bool is_url_char(unsigned char c);

// The normalised link, or nothing when the link is refused. Only the exact method name
// "openZelkoraLink" selects the own-link rule.
std::optional<std::string> check_link(std::string_view method, std::string_view url);
// A JSON string checked as its bytes; any other value is refused.
std::optional<std::string> check_link_value(std::string_view method, const zwidget_json::Json& value);

}  // namespace zwidget_sdk_policy
