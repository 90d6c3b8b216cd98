// Fuzzes the cascade: a random element tree with a random sheet, built from the input bytes over
// small vocabularies of tags, classes, attributes and selector pieces, is styled three times.
// Sharing on and off must give the same records; rule buckets on and off must give the same
// matched rules and the same step count. No input may crash or trip a sanitizer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vellum/style/testing/styled_document.h"

using namespace vellum;

namespace {

// Stays active in builds that compile assertions out, and aborts so that the fuzzer records the
// input.
void check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "mismatch: %s\n", what);
    abort();
  }
}

// Reads the input front to back. After the end next() gives 0, so pick() returns the first entry
// and a half-built element or rule is still finished.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
  template <size_t N>
  const char* pick(const char* const (&list)[N]) {
    // The index comes from one byte, so a list needs at most 256 entries for all of them to be
    // reachable.
    return list[next() % N];
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

constexpr const char* kTags[] = {"div", "p", "span", "b", "ul", "li", "img", "table", "td", "i"};
constexpr const char* kClasses[] = {"a", "b", "c", "d"};
// These pair with the selectors and declarations below: id=x with #x, lang=en-US with [lang|=en]
// and :lang(en), --v with width:var(--v). Renaming one side alone leaves the other without a
// match.
constexpr const char* kAttrs[] = {"", " title=t", " data-x=1", " lang=en-US", " dir=auto",
                                  " id=x", " style='color:red'", " disabled", " style='--v:3px'"};
// The two-byte text is a Hebrew letter, which gives dir=auto a right-to-left case; the empty text
// and the comment exercise :empty.
constexpr const char* kTexts[] = {"", "t", " ", "\xd7\xa9", "<!--c-->"};
// Pieces are joined blindly, so ::before can also land in the middle of a chain, which CSS does
// not allow.
constexpr const char* kCompounds[] = {"*", "div", "p", ".a", ".b", "span.c", "#x", "[title]",
                                      "[lang|=en]", ":first-child", ":nth-child(2n+1)",
                                      ":nth-last-of-type(2)", ":empty", ":hover", ":not(.a)",
                                      ":is(p, .d)", "li:nth-child(odd of .b)", ":lang(en)",
                                      "::before", "p::after", "td:only-child"};
constexpr const char* kCombinators[] = {" ", " > ", " + ", " ~ "};
constexpr const char* kDeclarations[] = {
    "color:red", "display:flex", "display:grid", "float:left", "position:absolute",
    "font-size:2em", "font-size:larger", "font-family:monospace", "margin:1em 10%",
    "border:solid .3px", "line-height:1.5", "opacity:.5", "transform:rotate(10deg)",
    "filter:blur(900px)", "box-shadow:1em 1em", "grid-template-columns:1fr 20px",
    "grid-column:2 / span 3", "flex-basis:5", "text-decoration:underline",
    "letter-spacing:inherit", "color:revert", "margin-left:unset", "width:var(--v)",
    "background:url(x.png) 1px 2px", "list-style-image:url(l.png)", "z-index:1e12",
    "outline:solid 1.7px", "contain:size paint", "text-align:-internal-th-center"};

// Each step uses at most 7 bytes, so the markup takes at most 420 and the sheet gets what follows.
// A short input is used up here and leaves the sheet empty.
std::string build_markup(Bytes& in) {
  std::string out;
  int open = 0;
  for (int n = 0; n < 60 && !in.empty(); ++n) {
    const uint8_t op = in.next() % 4;
    // With nothing open, a closing step opens an element instead. Elements still open at the end
    // are left unclosed.
    if (op == 3 && open > 0) {
      out += "</x>";  // closes the innermost element whatever its tag
      --open;
      continue;
    }
    out += "<";
    out += in.pick(kTags);
    out += " class='";
    out += in.pick(kClasses);
    if (in.next() & 1) {
      out += " ";
      out += in.pick(kClasses);
    }
    out += "'";
    out += in.pick(kAttrs);
    out += ">";
    out += in.pick(kTexts);
    ++open;
  }
  return out;
}

// Up to 40 rules of one to four compounds. The bytes 1, 1, 1, 3, 0, 0 give two parts, div, the
// child combinator, .a, the first declaration and no !important: "div > .a{color:red}".
std::string build_sheet(Bytes& in) {
  std::string out;
  for (int r = 0; r < 40 && !in.empty(); ++r) {
    const int parts = 1 + in.next() % 4;
    for (int i = 0; i < parts; ++i) {
      if (i > 0) out += in.pick(kCombinators);
      out += in.pick(kCompounds);
    }
    out += "{";
    out += in.pick(kDeclarations);
    if (in.next() & 1) out += "!important";
    out += "}";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const std::string markup = build_markup(in);
  const std::string sheet = build_sheet(in);
  const std::string ua = "td{display:table-cell}li{display:list-item}div,p,ul{display:block}";
  vellum::testing::StyledDocument base, unshared, plain;
  // Each variant turns off one switch, and does so before load(), which already computes the
  // styles compared below.
  unshared.cx.switches.style_sharing = false;
  plain.cx.switches.rule_buckets = false;
  base.load(markup, sheet, ua);
  unshared.load(markup, sheet, ua);
  plain.load(markup, sheet, ua);
  // The sizes come first because the loop below uses ids of the base document to index the other
  // two.
  check(base.doc.size() == unshared.doc.size() && base.doc.size() == plain.doc.size(), "sizes");
  check(base.doc.select_steps == plain.doc.select_steps, "step counts with and without buckets");
  for (ElementId e = 0; e < base.doc.size(); ++e) {
    if (!base.doc.el(e).is_tag()) continue;
    // Copies, so that clearing style_number leaves the documents untouched. The number is cleared
    // because it may differ between the runs without being a mismatch.
    CssProperties a = base.doc.el(e).parts->css, b = unshared.doc.el(e).parts->css;
    a.style_number = b.style_number = 0;
    check(css_properties::describe_changes(a) == css_properties::describe_changes(b),
          "records with and without sharing");
    const auto& ra = base.doc.el(e).parts->matched_rules;
    const auto& rp = plain.doc.el(e).parts->matched_rules;
    // Equal counts let the loop below index both lists with one i. Order matters too: the same
    // rules in another sequence fail.
    check(ra.size() == rp.size(), "matched rule counts with and without buckets");
    for (size_t i = 0; i < ra.size(); ++i)
      check(ra[i].selector->order == rp[i].selector->order &&
                ra[i].selector->sheet_value == rp[i].selector->sheet_value &&
                ra[i].applies == rp[i].applies,
            "matched rules with and without buckets");
  }
  // A second walk over the same document restarts the budget and keeps the results.
  base.restyle();
  return 0;
}
