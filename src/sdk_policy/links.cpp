/*
 * Decides whether a link from widget script may be opened and rebuilds it in normal form.
 * `check_link` works left to right: scheme, authority, port, host, own-host rule, then the rest
 * byte by byte into a new string, and it gives up at the first violation. The host must be
 * lowercased before `valid_host` and `is_own_link_host`, since both compare lower-case text only.
 * The functions share no state.
 */
#include "sdk_policy/links.h"

#include <cstdint>

#include "sdk_policy/text.h"

namespace zwidget_sdk_policy {
namespace {

// Applied to the raw link and again to the rewritten one, because percent-encoding turns one byte
// into three.
constexpr size_t kMaxLinkBytes = 256;

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool is_hex(unsigned char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Walks the labels between dots, each 1 to 63 bytes. A trailing dot, as in "a.b.", leaves an empty
// last label and is refused, and so is "a..b".
bool valid_host(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t start = 0;
  for (;;) {
    const size_t dot = host.find('.', start);
    const std::string_view label =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (unsigned char c : label) {
      if (!(c == '-' || is_digit(c) || (c >= 'a' && c <= 'z'))) return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

bool is_own_link_host(std::string_view host) {
  for (std::string_view own : kOwnLinkHosts) {
    if (host == own) return true;
    // The size test keeps the subtractions from wrapping below zero. The byte before the suffix
    // must be a dot: "a.zelkora.me" has one at index 1 and matches, while "xzelkora.me" has "x" at
    // index 0 and does not.
    if (host.size() > own.size() && host.substr(host.size() - own.size()) == own &&
        host[host.size() - own.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

bool is_url_char(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_digit(c)) return true;
  return c != 0 && std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(static_cast<char>(c)) !=
                       std::string_view::npos;
}

std::optional<std::string> check_link(std::string_view method, std::string_view url) {
  // An https:// link (the scheme in any case) within the size bound.
  if (url.size() < 8 || url.size() > kMaxLinkBytes) return std::nullopt;
  constexpr std::string_view kScheme = "https://";
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (lower(url[i]) != kScheme[i]) return std::nullopt;
  }
  // The authority, without user information, runs to the first "/", "?" or "#".
  size_t end = url.find_first_of("/?#", 8);
  if (end == std::string_view::npos) end = url.size();
  const std::string_view authority = url.substr(8, end - 8);
  // Only the authority is searched, so an "@" in the path, as in "/a@b", stays allowed.
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  // An optional port of 1 to 5 digits up to 65535.
  std::string_view host_text = authority;
  std::string_view port;
  bool has_port = false;
  if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host_text = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    has_port = true;
    // Five digits reach at most 99999, so the sum below cannot overflow. A second colon lands in
    // `port` and fails the digit test.
    if (port.empty() || port.size() > 5) return std::nullopt;
    uint32_t value = 0;
    for (unsigned char c : port) {
      if (!is_digit(c)) return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > 65535) return std::nullopt;
  }
  // The host, lowercased, must be a valid host name.
  std::string host(host_text);
  for (char& c : host) c = lower(c);
  if (!valid_host(host)) return std::nullopt;
  // Own links only through openZelkoraLink, and it opens nothing else.
  if (is_own_link_host(host) != (method == "openZelkoraLink")) return std::nullopt;
  // The normalised link: scheme, host, port and the rest as given.
  std::string out = "https://";
  out += host;
  if (has_port) {
    out += ':';
    // The port is copied as written, so "00443" keeps its zeros.
    out += port;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Here `out` is exactly `end` bytes long, as lowercasing keeps the length; a link with nothing
  // after the authority is therefore already within the bound.
  size_t i = end;
  while (i < url.size()) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c >= 0x80) {
      // A length of 0 marks an ill-formed sequence. Each byte of a good one becomes an escape: C3
      // A9 gives "%C3%A9".
      const size_t n = utf8_sequence_length(url, i);
      if (n == 0) return std::nullopt;
      for (size_t k = 0; k < n; ++k) {
        const auto b = static_cast<unsigned char>(url[i + k]);
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
      i += n;
    } else if (c == '%') {
      if (url.size() - i < 3) return std::nullopt;
      if (!is_hex(static_cast<unsigned char>(url[i + 1])) ||
          !is_hex(static_cast<unsigned char>(url[i + 2]))) {
        return std::nullopt;
      }
      out.append(url.substr(i, 3));
      i += 3;
    } else {
      if (!is_url_char(c)) return std::nullopt;
      out += static_cast<char>(c);
      ++i;
    }
    if (out.size() > kMaxLinkBytes) return std::nullopt;
  }
  return out;
}

std::optional<std::string> check_link_value(std::string_view method,
                                            const zwidget_json::Json& value) {
  if (!value.is_string()) return std::nullopt;
  return check_link(method, value.as_string());
}

}  // namespace zwidget_sdk_policy
