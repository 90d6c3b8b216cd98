// The tokenizer reads start and end tags of the usual shapes in one pass; every field of every
// token, the errors, the positions and the steps counted per state must be those the state
// machine's steps give (with `plain_tags` off every tag goes through them), so the two are
// compared whole.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "vellum/html5/tokenizer.h"

namespace vellum::html5 {
namespace {

std::string pos(const SourcePos& p) {
  return std::to_string(p.line) + ":" + std::to_string(p.column) + "@" + std::to_string(p.offset);
}
// An absent piece gives a dash, while a present but empty one at offset 12 gives 12+0. The two
// stay distinct, as they must for an attribute with no value and one with an empty value.
std::string piece(const Html5StringPiece& s) {
  return s.present ? std::to_string(s.offset) + "+" + std::to_string(s.length) : "-";
}

// Every token of `in` from the data state, each field written out, then the errors.
std::string token_stream(std::string_view in, bool one_pass, bool runs) {
  // The error list and counters are new for each call, so nothing carries over from one run to the
  // other.
  Errors errors;
  Tokenizer t;
  uint32_t counters[tok_state::Count] = {};
  t.init(in, 8, &errors, counters);
  t.text_runs = runs;
  t.plain_tags = one_pass;
  Html5Token tok;
  std::string out;
  // The test is at the bottom so that the Eof token is written out, and its position compared,
  // before the loop ends.
  do {
    // A false result marks the token with an exclamation mark and does not end the loop; only Eof
    // does.
    bool ok = t.next_token(tok);
    out += std::to_string(tok.kind) + (ok ? "" : "!") + " " + pos(tok.position) + " " +
           piece(tok.source_text) + " cp" + std::to_string(tok.code_point) + " n" +
           std::to_string(tok.run_length) + "/" + std::to_string(tok.run_whitespace) + " [" +
           std::string(tok.chars) + "]";
    if (tok.kind == token_kind::StartTag || tok.kind == token_kind::EndTag) {
      out += " tag" + std::to_string(tok.start.tag) + (tok.start.self_closing ? "/" : "");
      // Attributes are written for start tags alone. An end tag that carries attributes is
      // compared by its tag number, slash, source text and position, and through the errors it
      // raises.
      if (tok.kind == token_kind::StartTag) {
        for (const Html5Attr& a : tok.start.attributes)
          out += " {" + a.name + "=" + a.value + " " + piece(a.name_text) + " " +
                 piece(a.value_text) + " " + pos(a.name_start) + "-" + pos(a.name_end) + " " +
                 pos(a.value_start) + "-" + pos(a.value_end) + " ns" +
                 std::to_string(a.attr_namespace) + "}";
      }
    }
    if (tok.kind == token_kind::Comment) out += " <!--" + tok.comment + "-->";
    out += "\n";
    // The tree builder switches the tokenizer for raw text elements; so does this loop, so
    // what follows them is read as the parser reads it.
    if (tok.kind == token_kind::StartTag) {
      // The state is set after the start tag is returned and before the next call, so it governs
      // the first character of the content. Script, style and title each need their own state:
      // character references, for instance, are decoded in title but not in style.
      if (tok.start.tag == tag::script) t.state = tok_state::ScriptData;
      if (tok.start.tag == tag::style) t.state = tok_state::Rawtext;
      if (tok.start.tag == tag::title || tok.start.tag == tag::textarea) t.state = tok_state::Rcdata;
    }
  } while (tok.kind != token_kind::Eof);
  for (const HtmlError& e : errors.list())
    out += "error " + std::to_string(e.kind) + " " + pos(e.position) + " " +
           std::to_string(e.source_offset) + "\n";
  // The one-pass reader must credit each state with the steps it skipped, or these lines differ.
  // States never entered are left out to keep the output short.
  for (uint32_t st = 0; st < tok_state::Count; ++st)
    if (counters[st] != 0) out += "steps " + std::to_string(st) + " " + std::to_string(counters[st]) + "\n";
  return out;
}

void expect_same_tokens(std::string_view in, const std::string& what) {
  // Both sides get the same run setting, because it affects how text is divided into tokens.
  // Trying both settings checks tags next to single characters as well as next to runs.
  for (bool runs : {false, true})
    EXPECT_EQ(token_stream(in, true, runs), token_stream(in, false, runs)) << what << " runs " << runs;
}

TEST(PlainTags, SameTokensAsTheStates) {
  // The two groups record which path a shape is expected to take; the comparison itself does not
  // check that. The long anchors mark a boundary: eight attributes are listed as read in one pass,
  // nine as left to the states.
  const char* cases[] = {
      // the shapes read in one pass
      "<p>", "<DIV>", "<h1>x</h1>", "<a href=\"#x\">", "<a  href=\"\" >", "<img SRC=\"a.png\" Alt=\"b\">",
      "<x-y data-a=\"1\" data_b=\"2\" xml:lang=\"en\" a.b=\"c\">", "<my-element>", "<td   >",
      "<a b=\"1\" c=\"2\" d=\"3\" e=\"4\" f=\"5\" g=\"6\" h=\"7\" i=\"8\">",
      "<span class=\"a b  c\" title=\"it's (fine) =<>/\">", "text<b>bold</b>more",
      "\xC3\xA9<i>\xC3\xA9</i>", "line\n<p a=\"1\">\n<p b=\"2\">",
      // shapes left to the states
      "<a b=\"1\" c=\"2\" d=\"3\" e=\"4\" f=\"5\" g=\"6\" h=\"7\" i=\"8\" j=\"9\">", "<a href=x>",
      "<a href='x'>", "<a b>", "<a b c=\"1\">", "<a b=\"1\"c=\"2\">", "<a b = \"1\">", "<br/>",
      "<br />", "<a\tb=\"1\">", "<a\nb=\"1\">", "<a b=\"1\r\">", "<a b=\"&amp;\">", "<a b=\"\xC3\xA9\">",
      "<a b=\"1\" B=\"2\">", "<a b=\"1\" b=\"1\">", "<a b=\"x", "<a b=\"", "<a b=", "<a b", "<a ",
      "<a", "<", "<1>", "<a\0b>", "<a b=\"\0\">", "<a b=\"\x01\">", "<a b=\"\x7F\">", "<a\"b=\"1\">",
      "<a b<c=\"1\">", "<a =\"1\">", "<a /b=\"1\">", "</a b=\"1\">", "<!-- <a b=\"1\"> -->",
      "<title><b c=\"1\"></title><b c=\"1\">", "<script><a b=\"1\"></script><a b=\"1\">",
      "<style>p{}</style><p x=\"1\">", "<textarea><a></textarea>", "&amp;<a b=\"1\">&lt;",
      "<a b=\"1\">\r\n<a b=\"2\">\r<a c=\"3\">",
      // end tags
      "</p>", "</DIV>", "x</h1>y", "</a></b></c>", "<b>x</b\n>", "</a >", "</a b=\"1\">", "</a/>",
      "</>", "</1>", "</a", "</", "</ab\0>", "</my-el>", "</a\xC3\xA9>", "<title></b></title></b>",
      "<script>x</script></p>", "<textarea></p></textarea>",
  };
  for (const char* c : cases) expect_same_tokens(c, c);
  // The explicit length carries the string past the embedded NUL; built from the pointer alone, it
  // would end after the first tag.
  const std::string nul_inside("<a b=\"1\">\0<c d=\"2\">", 20);
  expect_same_tokens(nul_inside, "NUL between tags");
}

TEST(PlainTags, SameTokensOnRealDocuments) {
  for (const char* name : {"testdata/html5/page.html", "testdata/html5/documents/node-fs.html",
                           "testdata/html5/documents/nettle-manual.html",
                           "testdata/html5/documents/cmake-modules.7.html",
                           "testdata/html5/documents/news.html"}) {
    // Binary mode keeps carriage returns as they are in the file, so line endings and offsets are
    // tested on the real bytes.
    std::ifstream f(std::string(ZW_SOURCE_DIR) + "/" + name, std::ios::binary);
    // A missing file ends the whole test here, so the documents after it are not compared.
    ASSERT_TRUE(f) << name << " is missing";
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    const std::string fast = token_stream(text, true, true);
    const std::string stepped = token_stream(text, false, true);
    // The strings are compared by hand because an EXPECT_EQ failure would print both outputs of a
    // whole document.
    if (fast == stepped) continue;
    size_t at = 0;
    while (at < fast.size() && at < stepped.size() && fast[at] == stepped[at]) ++at;
    // Backs up to the start of the output line so that the report shows the token from its kind
    // onward. With line breaks at 40 and 95 and a difference at 70, it starts at 41; with no
    // earlier break it starts at 0.
    const size_t line = fast.rfind('\n', at) == std::string::npos ? 0 : fast.rfind('\n', at) + 1;
    // Does not end the test, so the remaining documents are still compared and each can report its
    // own first difference.
    ADD_FAILURE() << name << ": first difference:\n  one pass: " << fast.substr(line, 300)
                  << "\n  steps:    " << stepped.substr(line, 300);
  }
}

}  // namespace
}  // namespace vellum::html5
