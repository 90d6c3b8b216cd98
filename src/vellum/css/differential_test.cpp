// Replays the differential data in testdata/css/differential, generated once from independent
// implementations (tools/gen/css_differential): tokens and component values, colours, An+B,
// selector structure and style sheet decoding. Each set has its cases known to differ listed
// with their reasons in expectations.txt, as "set#case: reason".

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "json/parse.h"
#include "vellum/css/corpus_expectations.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/css_selector.h"
#include "vellum/css/css_tokenizer.h"
#include "vellum/css/encodings.h"
#include "vellum/css/web_color.h"

namespace vellum {
namespace {

using css_corpus::corpus_kind;
using zwidget_json::Json;

// The trailing slash matters, because file names are appended straight to this string.
const std::string kDir = std::string(ZW_SOURCE_DIR) + "/testdata/css/differential/";

// A set's cases; fails the test when the file is missing or does not parse.
bool load_set(const std::string& file, Json& out) {
  std::string text;
  if (!css_corpus::read_file(kDir + file, text)) {
    // ADD_FAILURE records the failure and carries on, so callers have to check the returned bool
    // to stop.
    ADD_FAILURE() << "missing differential data " << kDir + file;
    return false;
  }
  auto parsed = zwidget_json::parse(text, 1024, false);
  if (!parsed.ok()) {
    ADD_FAILURE() << file << " does not parse";
    return false;
  }
  // Written only after a clean parse; on either failure `out` keeps what it held.
  out = std::move(*parsed);
  return true;
}

// The listed cases of the sets whose names start the prefixes.
css_corpus::Expectations expectations_of(std::initializer_list<std::string_view> prefixes) {
  css_corpus::Expectations e;
  e.load(kDir + "expectations.txt", prefixes);
  return e;
}

// Runs a set of [input, expected] pairs, expected null meaning "no result": `compare` gives the
// difference for one pair, empty when they agree. Prints the tally and wants `min_cases`.
template <typename Compare>
void run_pairs(const std::string& set_name, const char* title, size_t min_cases,
               Compare&& compare) {
  Json set;
  // A failed ASSERT_TRUE leaves only this function, not the calling test. That is enough as long
  // as run_pairs is the last statement of each test that uses it.
  ASSERT_TRUE(load_set(set_name + ".json", set));
  // The "#" closes the set name, so the prefix "nth#" cannot match a longer name that merely
  // begins with "nth".
  css_corpus::Expectations expectations = expectations_of({set_name + "#"});
  size_t i = 0;
  for (const Json& c : set.items()) {
    const std::string input(c.at(0).as_string());
    // A case is identified by its position from zero: the third pair of the nth set is "nth#2".
    // Inserting or removing a pair in the middle of a file shifts every later id, and the entries
    // in expectations.txt have to follow.
    expectations.check(set_name + "#" + std::to_string(i++), compare(input, c.at(1)), input);
  }
  std::cout << title << ": " << expectations.finish() << "\n";
  // Without a minimum, a truncated or empty set would pass having compared nothing.
  EXPECT_GE(i, min_cases);
}

// The difference when only one side has a result.
std::string presence_diff(bool ours, const Json& want) {
  // Empty also when both sides have no result, so callers still check that they have one before
  // reading its fields.
  if (ours == !want.is_null()) return {};
  return ours ? "a result here where the peer has none" : "no result here";
}

// ---- tokens and component values ---------------------------------------------------------------

std::string compare_tokens(const CssTokens& got, const Json& want) {
  // Equal sizes are settled first, which keeps want.at(i) in range below. Each expected row holds
  // the kind, source text, value, number and type flag, in that order.
  if (got.size() != want.size())
    return std::to_string(got.size()) + " tokens instead of " + std::to_string(want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    const CssToken& t = got[i];
    const Json& row = want.at(i);
    const std::string at = " at token " + std::to_string(i) + " (" + t.repr + ")";
    const std::string kind(row.at(0).as_string());
    if (corpus_kind(t) != kind) return corpus_kind(t) + " instead of " + kind + at;
    if (t.repr != row.at(1).as_string()) return "source text differs" + at;
    // A delim carries its character in the token type itself, so "+" is rebuilt from t.type; the
    // other kinds keep their value in str.
    const std::string ours =
        kind == "delim-token" ? std::string(1, static_cast<char>(t.type)) : t.str.str();
    if (ours != row.at(2).as_string()) return "value " + ours + " instead of " + std::string(row.at(2).as_string()) + at;
    if (row.at(3).is_number()) {
      // The expected number is narrowed to float first, since a decimal such as 0.1 differs
      // between float and double. NaN never equals itself and needs its own test.
      const float n = static_cast<float>(row.at(3).as_number());
      if (!(t.n == n || (std::isnan(t.n) && std::isnan(n))))
        return "number " + std::to_string(t.n) + " instead of " + std::to_string(n) + at;
    }
    // One column serves two flags: hash_type for hash tokens, number_type for the rest. It is
    // compared for every token, not just the numeric ones.
    const bool flag = t.type == CssTokenType::Hash ? t.hash_type == 1 : t.number_type == 1;
    if (flag != (row.at(4).as_number() == 1)) return "type flag differs" + at;
  }
  return {};
}

// Walks both trees in step and returns the first difference. `where` grows with the depth, so a
// message can end in " at value 2 at value 0": the first value inside the third one.
std::string compare_values(const CssTokens& got, const Json& want, const std::string& where) {
  if (got.size() != want.size())
    return std::to_string(got.size()) + " values instead of " + std::to_string(want.size()) +
           where;
  for (size_t i = 0; i < got.size(); ++i) {
    const CssToken& t = got[i];
    const Json& w = want.at(i);
    const std::string at = where + " at value " + std::to_string(i);
    if (w.is_string()) {
      // A whitespace token counts as one space whatever its source text, so the length of a run is
      // not compared.
      const std::string text = t.is(CssTokenType::Whitespace) ? " " : t.repr.str();
      // A string in the data stands for a plain token. A function or block in its place is a
      // difference even if the texts agree.
      if (is_component_value(t.type) || text != w.as_string())
        return "token " + t.get_repr() + " instead of " + std::string(w.as_string()) + at;
      continue;
    }
    // Anything else is an array of tag, name or opening bracket, and contents. The tag "f" marks a
    // function, and other tags are treated as simple blocks.
    const bool function = w.at(0).as_string() == "f";
    // For blocks the kind is tested before the bracket, so block_opener is asked only about tokens
    // that are simple blocks.
    if (function ? !t.is(CssTokenType::CvFunction)
                 : !is_simple_block(t.type) || block_opener(t.type) != w.at(1).as_string()[0])
      return t.get_repr() + " is not the expected " + std::string(w.at(0).as_string()) + at;
    if (function && t.str != w.at(1).as_string()) return "function " + t.str + at;
    std::string inner = compare_values(t.value, w.at(2), at);
    if (!inner.empty()) return inner;
  }
  return {};
}

TEST(CssDifferential, TokensAndComponentValues) {
  Json set;
  ASSERT_TRUE(load_set("tokens.json", set));
  css_corpus::Expectations expectations = expectations_of({"tokens#", "values#"});
  size_t cases = 0;
  for (const Json& c : set.items()) {
    const std::string id(c["id"].as_string());
    const std::string css(c["css"].as_string());
    // The tokenizer is handed text that has already been through filter_code_points, while
    // normalize below takes the raw source.
    std::string diff = compare_tokens(css_tokenizer::tokenize(css_parser::filter_code_points(css)),
                                      c["tokens"]);
    expectations.check("tokens#" + id, diff, css);
    diff = compare_values(css_parser::normalize(css, css_parser::kComponentize), c["values"], "");
    // The two checks have separate ids, so a source can be listed as differing in its values while
    // its tokens must still agree.
    expectations.check("values#" + id, diff, css);
    ++cases;
  }
  std::cout << "tokens and component values: " << expectations.finish() << "\n";
  EXPECT_GE(cases, 2000u);
}

// ---- colours -----------------------------------------------------------------------------------

TEST(CssDifferential, ColoursWithinOnePerChannel) {
  Names names;
  run_pairs("colors", "colours", 600, [&](const std::string& input, const Json& want) {
    CssTokens values = css_parser::normalize(input, css_parser::kComponentize);
    // Surrounding whitespace would otherwise make " red " three values. Any count other than one
    // leaves `got` empty, which agrees only with an expected null.
    css_parser::trim_whitespace(values);
    std::optional<WebColor> got;
    if (values.size() == 1) got = web_color::parse_color(names, values[0], nullptr);
    std::string diff = presence_diff(got.has_value(), want);
    if (!diff.empty() || !got) return diff;
    const int ours[4] = {got->red, got->green, got->blue, got->alpha};
    for (size_t k = 0; k < 4; ++k) {
      const int w = static_cast<int>(want.at(k).as_number());
      // One step of slack absorbs rounding: half of 255 is 127.5, which may come out as 127 or
      // 128. If several channels are off, the last one is reported.
      if (std::abs(ours[k] - w) > 1)
        diff = "channel " + std::to_string(k) + " is " + std::to_string(ours[k]) + ", not " +
               std::to_string(w);
    }
    return diff;
  });
}

// ---- An+B --------------------------------------------------------------------------------------

TEST(CssDifferential, AnPlusB) {
  Names names;
  run_pairs("nth", "An+B", 300, [&](const std::string& input, const Json& want) {
    // The An+B text is tested through a whole selector, so "2n+1" is parsed as ":nth-child(2n+1)"
    // and should give a = 2 and b = 1.
    const std::optional<CssSelector> s =
        CssSelector::parse(names, ":nth-child(" + input + ")", DocumentMode::NoQuirks);
    std::string diff = presence_diff(s.has_value(), want);
    if (!diff.empty() || !s) return diff;
    // The wrapped selector is a single compound with one pseudo-class, hence the first entry of
    // attrs.
    const CssAttributeSelector& item = s->right.attrs.at(0);
    if (item.a != want.at(0).as_number() || item.b != want.at(1).as_number())
      diff = std::to_string(item.a) + "n+" + std::to_string(item.b);
    return diff;
  });
}

// ---- selectors ---------------------------------------------------------------------------------

Json selector_rows(const Names& names, const CssSelectorList& list);

// One complex selector, leftmost compound first, in the generator's item texts.
void complex_rows(const Names& names, const CssSelector& s, Json& out) {
  // Recursing before this compound is written puts the items in source order: for "a > b" they are
  // a's tag, the combinator, then b's tag.
  if (s.left) {
    complex_rows(names, *s.left, out);
    out.push(std::string(combinator_text(s.combinator)));
  }
  const CompoundSelector& c = s.right;
  // A universal or absent type selector gives no item, so "*.x" and ".x" both become just
  // "class:x".
  if (c.tag != kStarName && c.tag != kEmptyName) out.push("tag:" + *names.s(c.tag));
  for (const CssAttributeSelector& a : c.attrs) {
    const std::string name = *names.s(a.name);
    switch (a.kind) {
      case SelectorKind::Class: out.push("class:" + name); break;
      case SelectorKind::Id: out.push("id:" + name); break;
      case SelectorKind::Attribute:
        out.push("attr:" + name + std::string(attr_matcher_text(a.matcher)) + a.value +
                 (a.caseless ? " i" : ""));
        break;
      case SelectorKind::PseudoClass:
        out.push("pseudo:" + name);
        // The argument list follows its pseudo-class as a nested array. These four names need
        // selector_list to be set, as it is dereferenced here; for other pseudo-classes only the
        // name is compared.
        if (name == "is" || name == "where" || name == "not" || name == "has")
          out.push(selector_rows(names, *a.selector_list));
        break;
      case SelectorKind::PseudoElement: out.push("element:" + name); break;
    }
  }
}

Json selector_rows(const Names& names, const CssSelectorList& list) {
  Json arr = Json::array();
  for (const auto& s : list) {
    Json row = Json::array();
    complex_rows(names, *s, row);
    arr.push(std::move(row));
  }
  return arr;
}

std::string compare_json(const Json& got, const Json& want) {
  if (got.is_string() || want.is_string()) {
    if (!got.is_string() || !want.is_string() || got.as_string() != want.as_string())
      return "\"" + std::string(got.as_string()) + "\" where \"" + std::string(want.as_string()) +
             "\" is expected";
    return {};
  }
  if (got.size() != want.size())
    return std::to_string(got.size()) + " items where " + std::to_string(want.size()) +
           " are expected";
  // Depth first, stopping at the first difference; the size check above keeps both indexes in
  // range.
  for (size_t i = 0; i < got.size(); ++i) {
    std::string d = compare_json(got.at(i), want.at(i));
    if (!d.empty()) return d;
  }
  return {};
}

TEST(CssDifferential, SelectorStructure) {
  Names names;
  run_pairs("selectors", "selectors", 300, [&](const std::string& input, const Json& want) {
    const CssSelectorList list = css_selector::parse_selector_list(
        names, css_parser::normalize(input, css_parser::kComponentize), 0, DocumentMode::NoQuirks);
    // An empty list is how the parser's refusal shows here, and it is matched against an expected
    // null.
    const std::string diff = presence_diff(!list.empty(), want);
    if (!diff.empty() || list.empty()) return diff;
    return compare_json(selector_rows(names, list), want);
  });
}

// ---- decoding ----------------------------------------------------------------------------------

std::string from_hex(std::string_view hex) {
  std::string out;
  // Two digits make one byte, so "EFBBBF" gives three bytes; a lone digit at the end is dropped.
  // Hex lets the JSON carry byte sequences that are not valid UTF-8.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

TEST(CssDifferential, DecodingAgreesWithTheEncodingStandard) {
  run_pairs("decode", "decoding", 1000, [](const std::string& input, const Json& want) {
    // UTF-8 is only the fallback: an input that starts with FE FF or FF FE is decoded as UTF-16.
    const std::string got = encodings::decode(from_hex(input), encodings::Encoding::Utf8);
    return got == from_hex(want.as_string()) ? std::string() : "decoded text differs";
  });
}

}  // namespace
}  // namespace vellum
