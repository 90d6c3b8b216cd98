/*
 * Checks the HTML parser layer by layer: tag names, UTF-8 decoding, character references, tokens,
 * and finally whole trees. The helpers decode(), read_ref() and toks() each drive one layer over a
 * string and return plain values to compare, while parse() runs the complete parser. Errors are
 * collected beside the result, so malformed input is judged both by what it yields and by what it
 * reports. Source positions are byte offsets, and pieces of source text are resolved against the
 * same input string, which therefore has to stay around as long as the pieces are read. Nodes
 * refer to each other by index into the output's node list, which child() walks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellum/html5/char_ref.h"
#include "vellum/html5/mod.h"
#include "vellum/html5/parser.h"
#include "vellum/html5/tag.h"
#include "vellum/html5/test_format.h"
#include "vellum/html5/tokenizer.h"
#include "vellum/html5/utf8.h"

namespace vellum::html5 {
namespace {

// Upper, lower and mixed case lead to the same number, while a known name with one more letter
// does not match.
TEST(Tags, LookupIsCaseInsensitiveAndExact) {
  EXPECT_EQ(html5_tagn_enum("DIV"), 38u);
  EXPECT_EQ(html5_tagn_enum("Div"), 38u);
  EXPECT_EQ(html5_tagn_enum("div"), 38u);
  EXPECT_EQ(html5_tagn_enum("foreignObject"), 94u);
  EXPECT_EQ(html5_tagn_enum("dialog"), 149u);
  EXPECT_EQ(html5_tagn_enum("rtc"), 152u);
  EXPECT_EQ(html5_tagn_enum("x-widget"), tag::unknown);
  EXPECT_EQ(html5_tagn_enum(""), tag::unknown);
  EXPECT_EQ(html5_tagn_enum("divx"), tag::unknown);
  // The round trip ties the lookup to the table: an entry added to TAG_NAMES that the lookup
  // misses, or two entries with the same name, fail here.
  for (uint32_t t = 0; t < kTagTableSize; ++t) EXPECT_EQ(html5_tagn_enum(TAG_NAMES[t]), t);
}

// Unlike the lookup, this keeps the case of the source, which is how the spelling of an unknown
// tag can be recovered. The name ends at white space (CR included), "/" or ">", and the "/" of an
// end tag is skipped.
TEST(Tags, SourceTagName) {
  struct Case {
    std::string text, name;
  } cases[] = {
      {"<My-Widget class=a>", "My-Widget"},
      {"</My-Widget>", "My-Widget"},
      {"</My-Widget >", "My-Widget"},
      {"</My-Widget\n>", "My-Widget"},
      {"<x\r\n>", "x"},
      {"<br/>", "br"},
  };
  for (const Case& c : cases) {
    // The piece passed in spans the whole tag, brackets included; the result is a narrower piece
    // of the same text.
    Html5StringPiece p = source_tag_name(c.text, Html5StringPiece::of(0, c.text.size()));
    EXPECT_EQ(p.bytes(c.text), c.name) << c.text;
  }
}

// The first four vectors run in parallel, one entry per decoded character. The error kinds have
// their own length, as most characters cause none.
struct Decoded {
  std::vector<int32_t> chars;
  std::vector<uint64_t> widths, offsets;
  std::vector<SourcePos> pos;
  std::vector<uint32_t> error_kinds;
};

// Collects everything the iterator yields. init() already decodes the first character, so the loop
// reads the current one before it advances; -1 marks the end of input.
Decoded decode(std::string_view in) {
  Errors errors;
  Utf8Iterator it;
  it.init(in, 8, &errors);
  Decoded d;
  while (it.current != -1) {
    d.chars.push_back(it.current);
    d.widths.push_back(it.width);
    d.offsets.push_back(it.start);
    d.pos.push_back(it.pos);
    it.next();
  }
  for (const HtmlError& e : errors.list()) d.error_kinds.push_back(e.kind);
  return d;
}

TEST(Utf8Iterator, NewlinesAndPositions) {
  Decoded d = decode("A\r\nB\rC");
  EXPECT_EQ(d.chars, (std::vector<int32_t>{'A', '\n', 'B', '\n', 'C'}));
  // CR LF gives one newline that starts at the LF (offset 2, not 1), and a lone CR gives one at
  // its own offset 4.
  EXPECT_EQ(d.offsets, (std::vector<uint64_t>{0, 2, 3, 4, 5}));
  EXPECT_EQ(d.pos[2].line, 2u);
  EXPECT_EQ(d.pos[2].column, 1u);
  Decoded tabs = decode("a\tb");
  // Columns count from 1, and the column after a tab is the next multiple of 8: "a" is at 1, the
  // tab at 2, "b" at 8. In the second input the tab itself is at column 8, so "b" moves on to 16.
  EXPECT_EQ(tabs.pos[1].column, 2u);
  EXPECT_EQ(tabs.pos[2].column, 8u);
  Decoded tab8 = decode("1234567\tb");
  EXPECT_EQ(tab8.pos[7].column, 8u);
  EXPECT_EQ(tab8.pos[8].column, 16u);
}

TEST(Utf8Iterator, MalformedInput) {
  // After E0 the next byte must be at least A0, so 80 cannot continue the sequence. E0 is replaced
  // alone, then 80 as a stray byte: two errors of width 1.
  Decoded a = decode("\xE0\x80" "A");
  EXPECT_EQ(a.chars, (std::vector<int32_t>{0xFFFD, 0xFFFD, 'A'}));
  EXPECT_EQ(a.widths, (std::vector<uint64_t>{1, 1, 1}));
  EXPECT_EQ(a.error_kinds,
            (std::vector<uint32_t>{html_error::InvalidUtf8, html_error::InvalidUtf8}));
  // F0 90 80 is a good beginning that lacks its last byte, so the three bytes become a single
  // replacement character, and "A" is still read.
  Decoded b = decode("\xF0\x90\x80" "A");
  EXPECT_EQ(b.chars, (std::vector<int32_t>{0xFFFD, 'A'}));
  EXPECT_EQ(b.widths[0], 3u);
  // The input ends inside the sequence, which has an error kind of its own.
  Decoded c = decode("\xE2\x82");
  EXPECT_EQ(c.chars, (std::vector<int32_t>{0xFFFD}));
  EXPECT_EQ(c.widths[0], 2u);
  EXPECT_EQ(c.error_kinds, (std::vector<uint32_t>{html_error::EofInUtf8Sequence}));
  // Two control characters and the noncharacters U+FDD0 and U+1FFFF are correctly encoded but
  // still replaced. Numeric references differ: "&#1;" reports an error and keeps code point 1.
  Decoded bad = decode("\x01\x7F\xEF\xB7\x90\xF0\x9F\xBF\xBF");
  EXPECT_EQ(bad.chars, (std::vector<int32_t>{0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));
  EXPECT_EQ(bad.error_kinds.size(), 4u);
  // NUL, form feed and the byte order mark pass through without error. The length is given because
  // the literal contains a NUL.
  Decoded ok = decode(std::string("\0\x0C\xEF\xBB\xBF", 5));
  EXPECT_EQ(ok.chars, (std::vector<int32_t>{0, 0x0C, 0xFEFF}));
  EXPECT_TRUE(ok.error_kinds.empty());
}

TEST(Utf8Iterator, MaybeConsumeMatch) {
  Errors errors;
  Utf8Iterator it;
  it.init("doctype html", 8, &errors);
  // With false as the second argument letter case is ignored; a match moves the iterator past the
  // seven matched bytes.
  EXPECT_TRUE(it.maybe_consume_match("DOCTYPE", false));
  EXPECT_EQ(it.start, 7u);
  Utf8Iterator shrt;
  shrt.init("doc", 8, &errors);
  // Input shorter than the pattern is no match, and the iterator stays where it was.
  EXPECT_FALSE(shrt.maybe_consume_match("DOCTYPE", false));
  EXPECT_EQ(shrt.start, 0u);
}

// What one reference gave: its code points, the return value, the byte offset where the iterator
// stopped and the errors recorded.
struct RefResult {
  CharRefResult r;
  bool ok;
  uint64_t end;
  std::vector<uint32_t> kinds;
};

// The default for `allowed` is a space, which ends the attempt in any case, so it adds no further
// exception.
RefResult read_ref(std::string_view in, bool attr = false, int32_t allowed = ' ') {
  Errors errors;
  Utf8Iterator it;
  it.init(in, 8, &errors);
  RefResult out;
  out.ok = consume_char_ref(it, errors, allowed, attr, out.r);
  out.end = it.start;
  for (const auto& e : errors.list()) out.kinds.push_back(e.kind);
  return out;
}

// The return value, the consumed length and the error are checked together because they vary
// independently: "&foo;" consumes nothing and reports an error, "&foo " consumes nothing and
// reports none, and "&#65" yields its character along with an error.
TEST(CharRef, NamedAndNumeric) {
  constexpr uint32_t kNoDigits = html_error::AbsenceOfDigitsInNumericReference;
  constexpr uint32_t kNumericNoSemicolon = html_error::MissingSemicolonAfterNumericReference;
  constexpr uint32_t kBadNumber = html_error::InvalidNumericReference;
  constexpr uint32_t kNamedNoSemicolon = html_error::MissingSemicolonAfterNamedReference;
  constexpr uint32_t kUnknownName = html_error::UnknownNamedReference;
  // In "&notit;" the longest name that fits is "not", so four bytes are consumed and "it;" stays
  // as text. "&#4294967361;" is 2^32 + 65: the value stops growing once it passes 0x10FFFF, at
  // 4294967, so it cannot wrap round to "A". "&#13;" maps to itself in the replacement table but
  // still counts as an error.
  struct Case {
    std::string in;
    int32_t first, second;
    bool ok;
    // 0 means that the iterator went back to the ampersand.
    uint64_t end;
    std::vector<uint32_t> kinds;
  } cases[] = {
      {"&amp;", '&', -1, true, 5, {}},
      {"&amp ", '&', -1, false, 4, {kNamedNoSemicolon}},
      {"&notin;", 0x2209, -1, true, 7, {}},
      {"&notit;", 0xAC, -1, false, 4, {kNamedNoSemicolon}},
      {"&#65;", 'A', -1, true, 5, {}},
      {"&#x41;", 'A', -1, true, 6, {}},
      {"&#X41;", 'A', -1, true, 6, {}},
      {"&#0065;", 'A', -1, true, 7, {}},
      {"&#65", 'A', -1, false, 4, {kNumericNoSemicolon}},
      {"&#0;", 0xFFFD, -1, false, 4, {kBadNumber}},
      {"&#128;", 0x20AC, -1, false, 6, {kBadNumber}},
      {"&#x81;", 0x81, -1, false, 6, {kBadNumber}},
      {"&#13;", 0x0D, -1, false, 5, {kBadNumber}},
      {"&#xD800;", 0xFFFD, -1, false, 8, {kBadNumber}},
      {"&#x110000;", 0xFFFD, -1, false, 10, {kBadNumber}},
      {"&#4294967361;", 0xFFFD, -1, false, 13, {kBadNumber}},
      {"&#1;", 1, -1, false, 4, {kBadNumber}},
      {"&#xFFFF;", 0xFFFF, -1, false, 8, {kBadNumber}},
      {"&#;", -1, -1, false, 0, {kNoDigits}},
      {"&#x;", -1, -1, false, 0, {kNoDigits}},
      {"&foo;", -1, -1, false, 0, {kUnknownName}},
      {"&foo ", -1, -1, true, 0, {}},
      {"&NotEqualTilde;", 0x2242, 0x338, true, 15, {}},
      {"& ", -1, -1, true, 0, {}},
      {"&<", -1, -1, true, 0, {}},
  };
  for (const Case& c : cases) {
    RefResult r = read_ref(c.in);
    EXPECT_EQ(r.r.first, c.first) << c.in;
    EXPECT_EQ(r.r.second, c.second) << c.in;
    EXPECT_EQ(r.ok, c.ok) << c.in;
    EXPECT_EQ(r.end, c.end) << c.in;
    EXPECT_EQ(r.kinds, c.kinds) << c.in;
  }
}

TEST(CharRef, InAttributes) {
  // "amp" without ";" is a known name, but "=" or an alphanumeric after it makes it plain text
  // inside an attribute. That is no error, as the third check shows.
  EXPECT_EQ(read_ref("&amp=1", true, '"').r.first, -1);
  EXPECT_EQ(read_ref("&ampx", true, '"').r.first, -1);
  EXPECT_TRUE(read_ref("&amp=1", true, '"').kinds.empty());
  // With the ";" the following letter does not matter.
  EXPECT_EQ(read_ref("&amp;x", true, '"').r.first, '&');
  // The closing quote is passed as the additional allowed character, so an ampersand right before
  // it is literal.
  EXPECT_EQ(read_ref("&\"", true, '"').r.first, -1);
}

// The tokens of `in` in the test format.
std::string toks(std::string_view in, uint32_t state = tok_state::Data, TagId last = tag::none) {
  // `last` names the element whose end tag closes Rcdata text; with another name, "</title>" would
  // be read as characters.
  return dump_tokens_json(in, state, last);
}

// The final field of a DOCTYPE is true for a correct one and false when it is malformed or cut
// short. A NUL in an attribute name turns into U+FFFD, "</>" leaves no token at all, and "<?" as
// well as a CDATA section in plain HTML content end up as comments.
TEST(Tokenizer, Cases) {
  struct Case {
    std::string in, json;
  } cases[] = {
      {"<a href=x href=y>", R"([["StartTag","a",{"href":"x"}]])"},
      {std::string("<a \0x=1>", 8), "[[\"StartTag\",\"a\",{\"\xEF\xBF\xBDx\":\"1\"}]]"},
      {"<b></b >", R"([["StartTag","b",{}],["EndTag","b"]])"},
      {"</>", "[]"},
      {"<?x?>", R"([["Comment","?x?"]])"},
      {"<!---->", R"([["Comment",""]])"},
      {"<!-->", R"([["Comment",""]])"},
      {"<!--a--!>", R"([["Comment","a"]])"},
      {"<!--a", R"([["Comment","a"]])"},
      {"<!--a--", R"([["Comment","a"]])"},
      {"<!DOCTYPE html>", R"([["DOCTYPE","html",null,null,true]])"},
      {"<!DOCTYPE html PUBLIC x>", R"([["DOCTYPE","html",null,null,false]])"},
      {"<!DOCTYPE html SYSTEM 'abc", R"([["DOCTYPE","html",null,"abc",false]])"},
      {"<![CDATA[x]]>", R"([["Comment","[CDATA[x]]"]])"},
      {"a\r\nb", R"([["Character","a\nb"]])"},
      {"&NotEqualTilde;", "[[\"Character\",\"\xE2\x89\x82\xCC\xB8\"]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(toks(c.in), c.json) << c.in;
  EXPECT_EQ(toks("</title >x", tok_state::Rcdata, tag::title), R"([["EndTag","title"],["Character","x"]])");
  // "titlex" only begins with the expected name, so the whole tag falls back to characters, as
  // does the unfinished "</ti" below.
  EXPECT_EQ(toks("</titlex>", tok_state::Rcdata, tag::title), R"([["Character","</titlex>"]])");
  EXPECT_EQ(toks("</ti", tok_state::Rcdata, tag::title), R"([["Character","</ti"]])");
  // Started inside a CDATA section, the tokenizer takes "<![CDATA[" as text too and drops only the
  // closing "]]>".
  EXPECT_EQ(toks("<![CDATA[x]]>", tok_state::CdataSection), R"([["Character","<![CDATA[x"]])");
}

// Every end of input inside a tag drops the tag with its own error kind and ends in one EOF token;
// inside a DOCTYPE the DOCTYPE is still emitted, in quirks mode.
TEST(Tokenizer, EndOfInputInsideTagsAndDoctypes) {
  struct Case {
    std::string in;
    HtmlErrorKind kind;
    std::string code;
  } cases[] = {
      {"<div", html_error::EofInTagName, "eof-in-tag-name"},
      {"<div ", html_error::EofInAttributeName, "eof-in-attribute-name"},
      {"<div a", html_error::EofInAttributeName, "eof-in-attribute-name"},
      {"<div a=", html_error::EofInUnquotedAttributeValue, "eof-in-unquoted-attribute-value"},
      {"<div a=\"x", html_error::EofInDoubleQuotedAttributeValue,
       "eof-in-double-quoted-attribute-value"},
      {"<div a='x", html_error::EofInSingleQuotedAttributeValue,
       "eof-in-single-quoted-attribute-value"},
      {"<div a=x", html_error::EofInUnquotedAttributeValue, "eof-in-unquoted-attribute-value"},
      {"<div a='x'", html_error::EofAfterAttributeValue, "eof-after-attribute-value"},
      {"<div /", html_error::EofAfterSolidusInTag, "eof-after-solidus-in-tag"},
  };
  for (const Case& c : cases) {
    Errors errors;
    Tokenizer t;
    t.init(c.in, 8, &errors, nullptr);
    Html5Token tok;
    // The unfinished tag yields no token, so the very first call already reports the end.
    EXPECT_FALSE(t.next_token(tok)) << c.in;
    EXPECT_EQ(tok.kind, token_kind::Eof) << c.in;
    ASSERT_EQ(errors.list().size(), 1u) << c.in;
    EXPECT_EQ(errors.list()[0].kind, c.kind) << c.in;
    EXPECT_EQ(html_error_code(errors.list()[0].kind), c.code) << c.in;
  }
  // Even the last input, whose two identifiers are complete, forces quirks mode because its ">" is
  // missing.
  for (std::string in : {"<!DOCTYPE", "<!DOCTYPE html", "<!DOCTYPE html PUBLIC \"x",
                         "<!DOCTYPE html SYSTEM", "<!DOCTYPE html PUBLIC \"a\" \"b\""}) {
    Errors errors;
    Tokenizer t;
    t.init(in, 8, &errors, nullptr);
    Html5Token tok;
    t.next_token(tok);
    ASSERT_EQ(tok.kind, token_kind::Doctype) << in;
    EXPECT_TRUE(tok.doctype.force_quirks) << in;
    ASSERT_FALSE(errors.list().empty()) << in;
    // Only the last error is compared, which leaves room for others recorded earlier in the same
    // DOCTYPE.
    EXPECT_EQ(errors.list().back().kind, html_error::EofInDoctype) << in;
    t.next_token(tok);
    EXPECT_EQ(tok.kind, token_kind::Eof) << in;
  }
}

TEST(ParseErrors, EveryKindHasOneCode) {
  std::vector<std::string_view> codes;
  // Kinds are consecutive numbers from 0, and this bound is the last of them. A kind added after
  // it makes the "unknown" check below fail until the bound is moved.
  for (HtmlErrorKind k = 0; k <= html_error::UnacknowledgedSelfClosingTag; ++k) {
    std::string_view code = html_error_code(k);
    EXPECT_NE(code, "unknown") << k;
    // Compares with all earlier codes, so two kinds sharing a code are found. The codes are kept
    // as views, so their text has to outlive the call that returned it.
    for (std::string_view seen : codes) EXPECT_NE(code, seen) << k;
    codes.push_back(code);
  }
  EXPECT_EQ(html_error_code(html_error::UnacknowledgedSelfClosingTag + 1), "unknown");
}

// A character run stands for the single-character tokens it replaces: the same characters, the
// first one's position, the whole span of source text; CR and CR LF (which become LF), NUL, "<" and
// "&" end it.
TEST(Tokenizer, CharacterRunsStandForSingleCharacters) {
  // One pass over an input reduced to what both modes must agree on: the text, and where each
  // token starts. `runs` counts the tokens that stood for more than one character.
  struct Flat {
    std::string text;
    std::vector<uint32_t> offsets;  // token starts
    std::vector<uint32_t> lines, columns;
    uint32_t runs = 0;
  };
  // Reads the whole input in one tokenizer state, with runs on or off. The state, the last start
  // tag and the switch are set before the first token is read, so they govern it too.
  auto flatten = [](std::string_view in, uint32_t state, bool runs) {
    Flat f;
    Errors errors;
    Tokenizer t;
    t.init(in, 8, &errors, nullptr);
    t.state = state;
    t.last_start_tag = tag::title;
    t.text_runs = runs;
    Html5Token tok;
    std::string covered;
    for (;;) {
      t.next_token(tok);
      if (tok.kind == token_kind::Eof) break;
      if (tok.run_length > 1) {
        ++f.runs;
        EXPECT_EQ(tok.chars.size(), tok.run_length) << in;
        EXPECT_EQ(tok.code_point, tok.chars[0]) << in;
        EXPECT_EQ(tok.chars.find_first_of("\r<\0"), std::string_view::npos) << in;
        uint32_t blanks = 0;
        for (char ch : tok.chars) blanks += ch == ' ' || ch == '\t' || ch == '\n' || ch == '\f';
        // A run may mix words and blanks; it then counts as Character and carries the number of
        // blanks. Only a run made entirely of blanks is Whitespace.
        EXPECT_EQ(tok.run_whitespace, blanks) << in;
        EXPECT_EQ(tok.kind, blanks == tok.run_length ? token_kind::Whitespace : token_kind::Character) << in;
        f.text += tok.chars;
      } else if (tok.kind == token_kind::Character || tok.kind == token_kind::Whitespace) {
        append_codepoint(tok.code_point, f.text);
      } else {
        // Other tokens leave their kind between bars, so a tag that moved relative to the text
        // shows up as a difference.
        f.text += "|" + std::to_string(tok.kind) + "|";
      }
      f.offsets.push_back(tok.source_text.offset);
      f.lines.push_back(tok.position.line);
      f.columns.push_back(tok.position.column);
      covered += tok.source_text.bytes(in);
    }
    // The joined source text of the tokens follows the "#", so comparing the two texts also
    // compares the source they cover.
    f.text += "#" + covered;
    return f;
  };
  const std::string inputs[] = {
      "plain words and\ttabs\nand lines", "a\r\nb\rc\r\r\nd", "x &amp; y &notin z <b>bold</b>",
      "nul\0inside", "caf\xC3\xA9 au lait", "  \n\n  lead", "</title> after", "a<b", "&&&",
      "trailing\r",
      // runs longer than the sixteen bytes scanned at a time, stopped at every kind of byte
      "a run of plain text well past sixteen bytes <b> and on", "sixteen bytes ok&amp; more text here",
      "                                   spaces only, then words", "long text then caf\xC3\xA9 and more words",
      "long text then a DEL \x7F byte and on", "long text then a control \x01 byte", "long text\t\tthen tabs\fand feeds ok",
      "0123456789abcdef<0123456789abcdef&0123456789abcdef\n0123456789abcdef0",
  };
  for (uint32_t state : {tok_state::Data, tok_state::Rcdata, tok_state::Rawtext,
                         tok_state::ScriptData, tok_state::Plaintext}) {
    for (const std::string& in : inputs) {
      Flat single = flatten(in, state, false);
      Flat runs = flatten(in, state, true);
      EXPECT_EQ(single.runs, 0u);
      EXPECT_EQ(runs.text, single.text) << in;
      // Every token of the run stream starts where a single-character token started, at the
      // same line and column.
      size_t j = 0;
      // Both lists are in source order, so j only moves forward: past a run of five characters it
      // skips the single tokens inside the run and stops at the one where the next token starts.
      for (size_t i = 0; i < runs.offsets.size(); ++i) {
        while (j < single.offsets.size() && single.offsets[j] != runs.offsets[i]) ++j;
        // Reaching the end means that a token starts where no single token did. The assertion has
        // to stop the test here, because j is used as an index next.
        ASSERT_LT(j, single.offsets.size()) << in << " token " << i;
        EXPECT_EQ(runs.lines[i], single.lines[j]) << in;
        EXPECT_EQ(runs.columns[i], single.columns[j]) << in;
      }
    }
  }
  // Without this the comparison would also succeed if no runs were ever produced.
  EXPECT_GT(flatten("plain words", tok_state::Data, true).runs, 0u);
}

// A reference that gives two code points becomes two tokens. The first owns all 15 bytes of
// source; the second has an empty piece at offset 15, so joining the pieces does not repeat the
// reference.
TEST(Tokenizer, SourceTextAndCharRefPositions) {
  Errors errors;
  Tokenizer t;
  std::string in = "&NotEqualTilde;a";
  t.init(in, 8, &errors, nullptr);
  Html5Token a, b;
  t.next_token(a);
  EXPECT_EQ(a.source_text.bytes(in), "&NotEqualTilde;");
  EXPECT_EQ(a.position.offset, 0u);
  t.next_token(b);
  EXPECT_EQ(b.code_point, 0x338);
  EXPECT_EQ(b.source_text.length, 0u);
  EXPECT_EQ(b.position.offset, 15u);
  std::string crlf = "a\r\nb";
  Tokenizer u;
  u.init(crlf, 8, &errors, nullptr);
  u.next_token(a);
  u.next_token(b);
  EXPECT_EQ(b.kind, token_kind::Whitespace);
  // As in the decoder, the newline made from CR LF starts at the LF, so the CR is not part of its
  // source text.
  EXPECT_EQ(b.source_text.bytes(crlf), "\n");
}

TEST(Tokenizer, CdataInForeignContent) {
  Errors errors;
  Tokenizer t;
  std::string in = "<![CDATA[x]]>";
  t.init(in, 8, &errors, nullptr);
  // With this set, the same input that gives a comment in HTML content gives the section's text,
  // one Cdata token for "x" without the delimiters.
  t.foreign_content = true;
  Html5Token tok;
  t.next_token(tok);
  EXPECT_EQ(tok.kind, token_kind::Cdata);
  EXPECT_EQ(tok.code_point, 'x');
  t.next_token(tok);
  EXPECT_EQ(tok.kind, token_kind::Eof);
}

TEST(Tokenizer, DuplicateAttributesAreLinear) {
  // 50,000 attributes, half of them repeats: must finish quickly and keep the first of each.
  std::string in = "<a";
  // Names n0 to n24999 come first with value 1 and then again with value 2, so the value tells
  // which occurrence was kept. Comparing each name with all earlier ones would take hundreds of
  // millions of steps.
  for (int i = 0; i < 25000; ++i) in += " n" + std::to_string(i) + "=1";
  for (int i = 0; i < 25000; ++i) in += " n" + std::to_string(i) + "=2";
  in += ">";
  Errors errors;
  Tokenizer t;
  t.init(in, 8, &errors, nullptr);
  Html5Token tok;
  t.next_token(tok);
  ASSERT_EQ(tok.kind, token_kind::StartTag);
  EXPECT_EQ(tok.start.attributes.size(), 25000u);
  EXPECT_EQ(tok.start.attributes.back().value, "1");
  EXPECT_EQ(errors.list().size(), 25000u);
  const auto& d = std::get<DuplicateAttributeDetail>(errors.list()[0].detail);
  // The first repeat is n0: it stands at position 25000 of the tag, its original at 0.
  EXPECT_EQ(d.earlier_index, 0u);
  EXPECT_EQ(d.new_index, 25000u);
}

ParseOutput parse(std::string_view in, ParseOptions o = {}) { return html5_parse_with_options(o, in); }

// Documents and elements keep their children in different records. at() throws on a missing child,
// so a tree of the wrong shape fails the test instead of being read past its end.
uint32_t child(const ParseOutput& o, uint32_t n, size_t i) {
  return o.nodes[n].node_type == node_type::Document ? o.nodes[n].document().children.at(i)
                                                      : o.nodes[n].element().children.at(i);
}

TEST(Parse, EmptyInput) {
  ParseOutput o = parse("");
  const DocumentInfo& d = o.nodes[0].document();
  // Without a DOCTYPE the mode is 1; the test with only a DOCTYPE expects 0.
  EXPECT_EQ(d.document_mode, 1u);
  EXPECT_FALSE(d.doctype_seen);
  EXPECT_EQ(d.name.value(), "");
  ASSERT_TRUE(o.root);
  // The head is the first child of the root and the body the second; later tests rely on these
  // positions to reach the body. All three exist here although the input has no tags.
  uint32_t head = child(o, *o.root, 0), body = child(o, *o.root, 1);
  for (uint32_t n : {*o.root, head, body}) EXPECT_EQ(o.nodes[n].flags, 11u);
  EXPECT_EQ(o.errors.size(), 1u);
}

// The document record sits outside the node arena; a copied parse result owns its own.
TEST(Parse, CopiedOutputOwnsItsDocument) {
  ParseOutput a = parse("<!DOCTYPE html><p>x");
  ParseOutput b = a;
  // Changing the copy must leave the first result alone; a shared record would make both names
  // "changed".
  b.nodes[0].document_mut().name = "changed";
  EXPECT_EQ(a.nodes[0].document().name, "html");
  EXPECT_EQ(b.nodes[0].document().children, a.nodes[0].document().children);
  ParseOutput c = std::move(b);
  EXPECT_EQ(c.nodes[0].document().name, "changed");
}

TEST(Parse, DoctypeOnly) {
  ParseOutput o = parse("<!DOCTYPE html>");
  EXPECT_EQ(o.nodes[0].document().document_mode, 0u);
  EXPECT_TRUE(o.nodes[0].document().doctype_seen);
  EXPECT_EQ(o.nodes[0].document().name.value(), "html");
  // The html, head and body elements are implied without any error, so the single error for empty
  // input comes from the missing DOCTYPE.
  EXPECT_TRUE(o.errors.empty());
}

TEST(Parse, OpenElementLimit) {
  std::string in = "<!DOCTYPE html>";
  for (int i = 0; i < 500; ++i) in += "<div>";
  ParseOutput o = parse(in);
  EXPECT_TRUE(o.limit_hit);
  size_t divs = 0;
  for (const Html5Node& n : o.nodes)
    if (n.is_element() && n.element().tag == tag::div) {
      ++divs;
      // None of the divs has an end tag, and the limit does not change that they are marked as
      // implicitly ended.
      EXPECT_TRUE(n.flags & parse_flags::ImplicitEnd);
    }
  // Together with html and body, 399 divs make 401 elements; the remaining start tags produce no
  // nodes.
  EXPECT_EQ(divs, 399u);
}

TEST(Parse, ErrorLimitKeepsTheTree) {
  std::string in = "<p></x></y><b><i></b></i>";
  // The limit affects only the list of errors: 0 keeps none and 2 keeps two, and the tree comes
  // out the same as with the default.
  ParseOptions none;
  none.error_limit = 0;
  ParseOptions two;
  two.error_limit = 2;
  ParseOutput a = parse(in), b = parse(in, none), c = parse(in, two);
  EXPECT_GT(a.errors.size(), 2u);
  EXPECT_TRUE(b.errors.empty());
  EXPECT_EQ(c.errors.size(), 2u);
  EXPECT_EQ(dump_tree(a, in, false), dump_tree(b, in, false));
  EXPECT_EQ(dump_tree(a, in, false), dump_tree(c, in, false));
}

TEST(Parse, ErrorsNameTheOpenElements) {
  std::string in = "<!DOCTYPE html><div><span></x>";
  ParseOutput o = parse(in);
  ASSERT_EQ(o.errors.size(), 2u);  // the stray end tag, then the open elements at the end
  const auto& d = std::get<ParserDetail>(o.errors[0].detail);
  // The elements are listed from the outermost to the innermost, as they stood when the stray tag
  // was met.
  EXPECT_EQ(o.open_tags(d), (std::vector<TagId>{tag::html, tag::body, tag::div, tag::span}));
  EXPECT_EQ(d.tag, tag::unknown);
}

TEST(Parse, StrayEndTagsCostLittleMemory) {
  // A megabyte of stray end tags under a deep stack: every error is kept, but the open
  // elements are shared, not copied per error.
  std::string in = "<!DOCTYPE html>";
  // 300 levels stay below the depth at which parsing stops, so the whole megabyte is processed.
  for (int i = 0; i < 300; ++i) in += "<div>";
  while (in.size() < (1u << 20)) in += "</x>";
  ParseOutput o = parse(in);
  // At four bytes each, the fill holds about 261,000 end tags. Copying the open elements for each
  // error would need some 78 million entries instead of fewer than a thousand.
  EXPECT_GT(o.errors.size(), 250000u);
  EXPECT_LT(o.open_element_links.size(), 1000u);
  const auto& d = std::get<ParserDetail>(o.errors.back().detail);
  // 300 divs plus html and body: sharing loses nothing for the last error either.
  EXPECT_EQ(o.open_tags(d).size(), 302u);
}

// The "</b>" arrives while a p opened inside the b is still open. The p is moved out to the body,
// a clone of the b inside it takes over "y", and "z" lands in the p after the clone. The flags
// must tell the three apart: original, moved and cloned.
TEST(Parse, AdoptionAgencyFlags) {
  std::string in = "<b>x<p>y</b>z";
  ParseOutput o = parse(in);
  EXPECT_EQ(dump_tree(o, in, false),
            "| <html>\n|   <head>\n|   <body>\n|     <b>\n|       \"x\"\n|     <p>\n|       <b>\n"
            "|         \"y\"\n|       \"z\"\n");
  uint32_t body = child(o, *o.root, 1);
  uint32_t b = child(o, body, 0), p = child(o, body, 1), clone = child(o, p, 0);
  EXPECT_TRUE(o.nodes[b].flags & parse_flags::ImplicitEnd);
  EXPECT_TRUE(o.nodes[p].flags & parse_flags::AdoptionAgencyMoved);
  EXPECT_EQ(o.nodes[clone].flags & (parse_flags::ByParser | parse_flags::AdoptionAgencyCloned),
            parse_flags::ByParser | parse_flags::AdoptionAgencyCloned);
}

// A cell directly in a table gets its tbody and tr, and "<image>" becomes an img. Only the first
// newline after "<pre>" is dropped. Inside svg, a p or a font with a size leaves the foreign
// content and goes to the body, while "LinearGradient" gets its proper mixed case.
TEST(Parse, Trees) {
  struct Case {
    std::string in, tree;
  } cases[] = {
      {"<table><td>", "| <html>\n|   <head>\n|   <body>\n|     <table>\n|       <tbody>\n|         <tr>\n|           <td>\n"},
      {"<image>", "| <html>\n|   <head>\n|   <body>\n|     <img>\n"},
      {"<isindex/>", "| <html>\n|   <head>\n|   <body>\n|     <isindex>\n"},
      {"<pre>\n\nx</pre>", "| <html>\n|   <head>\n|   <body>\n|     <pre>\n|       \"\nx\"\n"},
      {"<b><b><b><b>x", "| <html>\n|   <head>\n|   <body>\n|     <b>\n|       <b>\n|         <b>\n|           <b>\n|             \"x\"\n"},
      {"<svg><font size=1>", "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|     <font>\n|       size=\"1\"\n"},
      {"<svg><LinearGradient></LinearGradient>x", "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|       <svg linearGradient>\n|       \"x\"\n"},
      {"<svg><p>", "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|     <p>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(dump_tree(parse(c.in), c.in, false), c.tree) << c.in;
}

TEST(Parse, ImageAndTableFlags) {
  ParseOutput o = parse("<table><td>");
  for (const Html5Node& n : o.nodes) {
    if (n.is_element() && (n.element().tag == tag::tbody || n.element().tag == tag::tr)) {
      // The mask 9 selects the bits 1 and 8, and both have to be set on the inserted elements;
      // other bits are ignored.
      EXPECT_EQ(n.flags & 9u, 9u);
    }
  }
  ParseOutput img = parse("<image>");
  for (const Html5Node& n : img.nodes) {
    if (n.is_element() && n.element().tag == tag::img) {
      EXPECT_TRUE(n.flags & parse_flags::FromImage);
    }
  }
}

TEST(Parse, Fragments) {
  ParseOptions o;
  // In a textarea context the markup is plain text, so no b element appears.
  o.context_tag = tag::textarea;
  std::string in = "<b>x</b>";
  EXPECT_EQ(dump_tree(html5_parse_with_options(o, in), in, true), "| \"<b>x</b>\"\n");
  // In a template context a cell stands on its own, without the table elements that the full
  // document needs around it.
  o.context_tag = tag::template_;
  std::string td = "<td>x";
  EXPECT_EQ(dump_tree(html5_parse_with_options(o, td), td, true), "| <td>\n|   \"x\"\n");
}

TEST(Parse, CloneCostLimitStopsHostileMarkup) {
  // Every paragraph reopens all the formatting elements closed before it.
  std::string in = "<!DOCTYPE html><p>";
  // The classes differ on purpose: the standard keeps at most three identical formatting elements
  // for reopening, so equal ones would not add up to 60.
  for (int i = 0; i < 60; ++i) in += "<b class=c" + std::to_string(i) + ">";
  in += "</p>";
  for (int i = 0; i < 20000; ++i) in += "<p>x</p>";
  ParseOutput o = parse(in);
  EXPECT_TRUE(o.limit_hit);
  // Unlimited, 20,000 paragraphs with 60 reopened elements each would make 1.2 million nodes.
  EXPECT_LT(o.nodes.size(), 200000u);
}

TEST(Parse, SelfClosingAndStatistics) {
  std::string in = "<!DOCTYPE html><div/><br/><svg><circle/></svg>x";
  ParseOutput o = parse(in);
  size_t unacknowledged = 0;
  for (const HtmlError& e : o.errors) unacknowledged += e.kind == html_error::UnacknowledgedSelfClosingTag;
  EXPECT_EQ(unacknowledged, 1u);  // the div; br and the SVG circle acknowledge theirs
  constexpr uint32_t kInBody = 6;
  // The statistics hold nine counters, one per token kind, for each insertion mode. The single "x"
  // at the end is the only character token in the body.
  EXPECT_EQ(o.reached[kInBody * 9 + token_kind::Character], 1u);
  EXPECT_EQ(o.reached[23 * 9 + token_kind::StartTag], 1u);  // circle, as foreign content
  EXPECT_GT(o.reached[kReachedTokenizerBase + tok_state::TagName], 0u);
}

// Text handed over in runs is counted as the character and white-space tokens it stands for,
// in the insertion-mode statistics and in the tokenizer's per-state steps; and a newline that a
// <pre> start tag drops is still dropped when a run could have started with it.
TEST(Parse, CharacterRunsCountAsTheirCharacters) {
  // The title's text is counted under its own mode, so it does not mix with the p and pre text.
  constexpr uint32_t kInBody = 6, kText = 7;
  ParseOutput o = parse("<p>hello big world</p><title>a b</title><pre>\nx y</pre>");
  // The p and pre text; the dropped LF reaches no rule.
  EXPECT_EQ(o.reached[kInBody * 9 + token_kind::Character], 13u + 2u);
  // Two blanks in the paragraph and one in the pre; counting the dropped newline would give four.
  EXPECT_EQ(o.reached[kInBody * 9 + token_kind::Whitespace], 2u + 1u);
  EXPECT_EQ(o.reached[kText * 9 + token_kind::Character], 2u);
  EXPECT_EQ(o.reached[kText * 9 + token_kind::Whitespace], 1u);
  EXPECT_EQ(o.reached[kReachedTokenizerBase + tok_state::Rcdata], 3u + 1u);  // a b, then "<"
  std::string pre;
  // Looks for the text whose parent is the pre. The check against kNoNode has to come before the
  // parent is used as an index.
  for (const Html5Node& n : o.nodes)
    if (n.node_type == node_type::Text && n.parent != kNoNode && o.nodes[n.parent].is_element() &&
        o.nodes[n.parent].element().tag == tag::pre)
      pre = n.text().text;
  EXPECT_EQ(pre, "x y");
}

TEST(Parse, TextRunsAndPositions) {
  std::string in = "<p>ab</p>";
  ParseOutput o = parse(in);
  uint32_t body = child(o, *o.root, 1), p = child(o, body, 0), text = child(o, p, 0);
  EXPECT_EQ(o.nodes[text].node_type, node_type::Text);
  EXPECT_EQ(o.nodes[text].text().text, "ab");
  // Adjacent characters join in one text node, and its source piece grows to cover them all.
  EXPECT_EQ(o.nodes[text].text().source_text.bytes(in), "ab");
  EXPECT_EQ(o.nodes[p].element().start_tag_text.bytes(in), "<p>");
  EXPECT_EQ(o.nodes[p].element().end_tag_text.bytes(in), "</p>");
  // An element with both tags written out carries no flags.
  EXPECT_EQ(o.nodes[p].flags, 0u);
  std::string tail = "<p>ab";
  ParseOutput t = parse(tail);
  uint32_t tb = child(t, *t.root, 1), tp = child(t, tb, 0), tt = child(t, tp, 0);
  // Text still being collected when the input ends gets its full source piece too; the p, lacking
  // an end tag, is marked as implicitly ended.
  EXPECT_EQ(t.nodes[tt].text().source_text.bytes(tail), "ab");
  EXPECT_TRUE(t.nodes[tp].flags & parse_flags::ImplicitEnd);
  std::string ws = "<!DOCTYPE html><body> <p>";
  ParseOutput w = parse(ws);
  uint32_t wb = child(w, *w.root, 1);
  // Blanks between the body tag and the p form a node with a type of its own, which makes it the
  // body's first child.
  EXPECT_EQ(w.nodes[child(w, wb, 0)].node_type, node_type::Whitespace);
}

TEST(Parse, ManyMergedAttributesAreLinear) {
  std::string in = "<html>";
  // Each repeated html tag adds its one new attribute to the existing root. Checking every name
  // against all earlier ones would come to about 800 million comparisons.
  for (int i = 0; i < 40000; ++i) in += "<html a" + std::to_string(i) + ">";
  ParseOutput o = parse(in);
  EXPECT_EQ(o.nodes[*o.root].element().attributes.size(), 40000u);
}

}  // namespace
}  // namespace vellum::html5
