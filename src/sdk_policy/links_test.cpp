/*
 * Checks which links pass and the exact text they are rewritten to. Tables of accepted and refused
 * links run under "openLink", and a further table runs each link under both methods to show that
 * they split the hosts between them. The length test covers growth through percent-encoding, and
 * the last test covers the JSON wrapper.
 */
#include "sdk_policy/links.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zwidget_sdk_policy {
namespace {

using Out = std::optional<std::string>;

// Only the scheme and host change case; path, query and fragment keep theirs, and no slash is
// added after a bare host. The last two rows look like own hosts but are not: one has the name in
// front of another domain, the other lacks the dot before it.
TEST(CheckLink, AcceptsAndNormalises) {
  struct Case { std::string url; Out out; };
  const Case cases[] = {
      {"https://a.b", "https://a.b"},
      {"HTTPS://Example.COM/Path?Q=1#F", "https://example.com/Path?Q=1#F"},
      {"https://example.com:0/", "https://example.com:0/"},
      {"https://example.com:00443/x", "https://example.com:00443/x"},
      {"https://example.com:65535", "https://example.com:65535"},
      {"https://example.com/a@b", "https://example.com/a@b"},
      {"https://example.com/%2f", "https://example.com/%2f"},
      {"https://example.com/\xC3\xA9t\xC3\xA9", "https://example.com/%C3%A9t%C3%A9"},
      {"https://example.com/\xF0\x9F\x98\x80", "https://example.com/%F0%9F%98%80"},
      {"https://example.com?x=[1]&y=~!$'()*+,;", "https://example.com?x=[1]&y=~!$'()*+,;"},
      {"https://example.com#", "https://example.com#"},
      {"https://a-b.c0.example", "https://a-b.c0.example"},
      {"https://" + std::string(63, 'a') + ".com", "https://" + std::string(63, 'a') + ".com"},
      {"https://zelkora.me.evil.com/", "https://zelkora.me.evil.com/"},
      {"https://notzelkora.me/", "https://notzelkora.me/"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_link("openLink", c.url), c.out) << c.url;
}

TEST(CheckLink, Refuses) {
  // The strings are std::string so that the last one can carry a NUL byte: its explicit length of
  // 21 is the 20 visible characters plus the NUL, which a plain literal would lose. Most rows
  // break one rule of the host, port or path; the escapes "%2", "%zz" and "%" are cut short or not
  // hexadecimal.
  const std::string refused[] = {
      "https:/",                                  // 7 bytes
      "https://" + std::string(245, 'a') + ".com",  // 257 bytes
      "https://",                                 // empty host
      "http://example.com",
      "ftp://example.com/",
      "https://user@example.com/",
      "https://user:pw@example.com/",
      "https://exa_mple.com/",
      "https://example.com./",
      "https://.example.com/",
      "https://a..b/",
      "https://" + std::string(64, 'a') + ".com",
      "https://-a.com/",
      "https://a-.com/",
      "https://\xC3\xA9.com/",
      "https://example.com:/",
      "https://example.com:123456/",
      "https://example.com:65536/",
      "https://example.com:8a/",
      "https://example.com:-1/",
      "https://example.com/a b",
      "https://example.com/<", "https://example.com/>", "https://example.com/\"",
      "https://example.com/\\", "https://example.com/^", "https://example.com/`",
      "https://example.com/{", "https://example.com/|", "https://example.com/}",
      "https://example.com/%2",
      "https://example.com/%zz",
      "https://example.com/%",
      "https://example.com/\xFF",
      "https://example.com/\xED\xA0\x80",      // a surrogate
      "https://example.com/\x01",
      std::string("https://example.com/\0", 21),
  };
  for (const auto& url : refused) EXPECT_EQ(check_link("openLink", url), std::nullopt) << url;
}

TEST(CheckLink, OwnHostsOnlyForOpenZelkoraLink) {
  struct Case { std::string url; bool own; };
  const Case cases[] = {
      {"https://zelkora.me/c/1", true},
      {"https://ZELKORA.me/c/1", true},
      {"https://a.b.zelkora.org", true},
      {"https://zelkora.link/", true},
      {"https://example.com/", false},
      {"https://xzelkora.me/", false},
  };
  // Every link is accepted by exactly one of the two methods, so `own` gives both expectations.
  // The all-lower-case method name behaves like "openLink", because only the exact spelling
  // selects the own-link rule.
  for (const auto& c : cases) {
    EXPECT_EQ(check_link("openZelkoraLink", c.url).has_value(), c.own) << c.url;
    EXPECT_EQ(check_link("openLink", c.url).has_value(), !c.own) << c.url;
    EXPECT_EQ(check_link("openzelkoralink", c.url).has_value(), !c.own) << c.url;
  }
}

TEST(CheckLink, LengthIsCheckedAfterEncoding) {
  // 240 bytes that grow past 256 once the non-ASCII bytes are percent-encoded.
  std::string url = "https://example.com/";
  while (url.size() + 2 <= 240) url += "\xC3\xA9";
  while (url.size() < 240) url += "a";
  // The 220 bytes after the 20-byte prefix are 110 two-byte characters. Each becomes six bytes, so
  // the result would be 680 bytes although the input is within the limit.
  ASSERT_EQ(url.size(), 240u);
  EXPECT_EQ(check_link("openLink", url), std::nullopt);
  // Exactly 256 bytes after the rewrite is still accepted.
  std::string fits = "https://example.com/" + std::string(230, 'a') + "\xC3\xA9";
  // The prefix and 230 letters make 250 bytes, and the last character adds 2 before the rewrite
  // and 6 after it, which gives 256.
  ASSERT_EQ(fits.size(), 252u);
  EXPECT_EQ(check_link("openLink", fits)->size(), 256u);
}

TEST(CheckLink, ValueMustBeAString) {
  EXPECT_EQ(check_link_value("openLink", zwidget_json::Json("https://a.b")), "https://a.b");
  // A number or null is refused outright, not converted to text first.
  EXPECT_EQ(check_link_value("openLink", zwidget_json::Json(3.0)), std::nullopt);
  EXPECT_EQ(check_link_value("openLink", zwidget_json::Json()), std::nullopt);
}

}  // namespace
}  // namespace zwidget_sdk_policy
