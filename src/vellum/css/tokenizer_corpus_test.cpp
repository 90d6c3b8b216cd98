// Runs the public CSS tokenizer corpus in testdata/css/tokenizer: every case's text is
// preprocessed and tokenized, and each token is compared with the corpus (kind, source text and
// the structured value; comments are not tokens here). A case that differs must be listed in
// expectations.txt with its reason, and every listed case must still differ.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "json/parse.h"
#include "vellum/css/corpus_expectations.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/css_tokenizer.h"

namespace vellum {
namespace {

using css_corpus::corpus_kind;
using css_corpus::read_file;
using zwidget_json::Json;

const std::string kDir = std::string(ZW_SOURCE_DIR) + "/testdata/css/tokenizer/";

// The first difference between our tokens and the corpus's, or empty.
std::string compare_case(const Json& c) {
  const std::string css(c["css"].as_string());
  const CssTokens got = css_tokenizer::tokenize(css_parser::filter_code_points(css));
  size_t i = 0;
  for (const Json& want : c["tokens"].items()) {
    const std::string kind(want["type"].as_string());
    if (kind == "comment") continue;
    if (i >= got.size()) return "missing token " + kind;
    const CssToken& t = got[i++];
    const std::string at = " at token " + std::to_string(i - 1) + " (" + t.repr + ")";
    if (corpus_kind(t) != kind) return "kind " + corpus_kind(t) + " instead of " + kind + at;
    if (t.repr != css_parser::filter_code_points(want["raw"].as_string()))
      return "source text differs" + at;
    const Json& s = want["structured"];
    if (s.is_null()) continue;
    const Json& value = s["value"];
    if (value.is_string()) {
      const std::string v(value.as_string());
      const std::string ours = kind == "delim-token" ? std::string(1, static_cast<char>(t.type)) : t.str.str();
      if (ours != v) return "value " + ours + " instead of " + v + at;
    } else if (value.is_number()) {
      const float want_n = static_cast<float>(value.as_number());
      if (!(t.n == want_n || (std::isnan(t.n) && std::isnan(want_n))))
        return "number " + std::to_string(t.n) + " instead of " + std::to_string(want_n) + at;
    }
    if (const Json* type = s.get("type")) {
      const std::string ty(type->as_string());
      const bool flag = kind == "hash-token" ? t.hash_type == 1 : t.number_type == 1;
      const bool want_flag = ty == "id" || ty == "number";
      if (flag != want_flag) return "type flag differs from " + ty + at;
    }
    if (const Json* unit = s.get("unit"))
      if (t.str != unit->as_string()) return "unit " + t.str + at;
  }
  if (i != got.size()) return "extra token " + got[i].repr;
  return {};
}

TEST(CssTokenizerCorpus, MatchesExpectations) {
  std::string text;
  ASSERT_TRUE(read_file(kDir + "corpus.json", text)) << "the tokenizer corpus is missing";
  css_corpus::Expectations expectations;
  ASSERT_TRUE(expectations.load(kDir + "expectations.txt"));
  auto parsed = zwidget_json::parse(text, 64, false);
  ASSERT_TRUE(parsed.ok());
  for (const auto& member : parsed->members())
    expectations.check(std::string(member.key()), compare_case(member.value));
  EXPECT_GE(expectations.total(), 287u);
  std::cout << "tokenizer corpus: " << expectations.finish() << "\n";
}

}  // namespace
}  // namespace vellum
