#pragma once
// Media query lists: the parsed model, its evaluation against the document's media features in
// three-valued logic (false, true, unknown: a term naming nothing this engine evaluates is
// unknown, which never counts as a match but survives negation), and the parser that builds the
// model from tokens. Feature values are converted at parse time (lengths to pixels, resolutions
// to dots per inch, ratios to their quotient, keywords to name ids), so evaluation only
// compares numbers. A query that does not parse becomes "not all" and never matches.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"

namespace vellum {

class DocumentContainer;

// Result codes of the checks.
enum class MediaResult : uint8_t { False = 0, True = 1, Unknown = 2 };

// Comparison codes: the operators' characters.
inline constexpr char16_t kMediaLess = u'<';
inline constexpr char16_t kMediaEqual = u'=';
inline constexpr char16_t kMediaGreater = u'>';
inline constexpr char16_t kMediaNotEqual = u'\u2260';
inline constexpr char16_t kMediaLessEqual = u'\u2A7D';
inline constexpr char16_t kMediaGreaterEqual = u'\u2A7E';

struct MediaFeature {
  std::string name;  // lower case, without "min-"/"max-"
  float value = 0;
  float value2 = 0;
  char16_t op = 0;   // with op2: value op feature; else feature op value
  char16_t op2 = 0;  // feature op2 value2, 0 when none

  bool check(const Names& names, const MediaFeatures& features) const;
  bool compare(float x) const;
};

struct MediaCondition;

// A term in parentheses: a nested condition, a feature test, or a general enclosed term.
struct MediaGeneralEnclosed {};
struct MediaInParens {
  std::variant<std::shared_ptr<MediaCondition>, MediaFeature, MediaGeneralEnclosed> term;
  MediaResult check(const Names& names, const MediaFeatures& features) const;
};

struct MediaCondition {
  std::vector<MediaInParens> items;
  StringId op = kEmptyName;  // "and", "or" or "not"
  MediaResult check(const Names& names, const MediaFeatures& features) const;
};

// Media types by position: all 1, print 2, screen 3, tty 4, tv 5, projection 6, handheld 7,
// braille 8, embossed 9, aural 10, speech 11; 0 unknown.
struct MediaQuery {
  std::vector<MediaCondition> conditions;
  int32_t media_type = 1;
  bool negated = false;
  MediaResult check(const Names& names, const MediaFeatures& features) const;
  static MediaQuery not_all() {
    MediaQuery q;
    q.negated = true;
    return q;
  }
};

struct MediaQueryList {
  std::vector<MediaQuery> queries;
  // True for an empty list, else when some query is true.
  bool check(const Names& names, const MediaFeatures& features) const;
};

// The media lists one style rule depends on, and whether the rule is in force.
class MediaQueryListList {
 public:
  std::vector<MediaQueryList> lists;
  bool used = false;

  void add(MediaQueryList list) { lists.push_back(std::move(list)); }
  // `used` becomes true when every non-empty list matches; returns whether it changed.
  bool apply_media_features(const Names& names, const MediaFeatures& features);
  bool is_used() const { return used; }
};

// The parse context of media lists.
struct MediaDocument {
  Names* names = nullptr;
  DocumentContainer* container = nullptr;
  MediaFeatures features;
  float root_font_size = 0;
};

namespace media_query {

// The token read in place of any token at or past the end of a media query's values: kind 0,
// which no test of the media query grammar accepts. Built on first use, then only read.
const CssToken& default_token();

// What a feature of the fixed table accepts.
enum class FeatureValueType : uint8_t { Integer, Length, Resolution, Ratio, Keyword };
struct FeatureDefinition {
  std::string_view name;
  bool range = true;  // else discrete
  FeatureValueType value_type = FeatureValueType::Integer;
  std::vector<StringId> keywords;
};

MediaQueryList parse_media_query_list(const CssTokens& tokens, const MediaDocument& doc);
MediaQueryList parse_media_query_list_text(std::string_view text, const MediaDocument& doc);
std::optional<MediaCondition> parse_media_condition(const CssTokens& values, size_t& index,
                                                    bool or_allowed, const MediaDocument& doc);
std::optional<MediaInParens> parse_media_in_parens(const CssToken& value, const MediaDocument& doc);
std::optional<char16_t> parse_mf_comparison(const CssTokens& values, size_t& index);
std::optional<CssTokens> parse_mf_value(const CssTokens& values, size_t& index);
const FeatureDefinition* find_media_feature(std::string_view name);
std::optional<float> check_feature_value(const FeatureDefinition& def, const CssTokens& value,
                                         const MediaDocument& doc);
bool keep_comparison_whitespace(const CssToken& before, const CssToken& after);

}  // namespace media_query
}  // namespace vellum
