// The widget CSS readers and writers against Chromium's answers, recorded once by
// tools/gen/widget_css_oracle/generate.mjs into testdata/widget_css. Every deviation is one line of
// testdata/widget_css/expectations.txt with its reason; a deviation not listed there, or a listed
// one that no longer deviates, fails.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "computed_style/value_text.h"
#include "css/calc.h"
#include "css/color.h"
#include "css/text.h"
#include "css/transform.h"
#include "json/parse.h"
#include "vellum/document/document.h"
#include "vellum/layout/layout.h"
#include "computed_style/testing/layout_geometry.h"
#include "vellum/layout/testing/box_font_host.h"
#include "vellum/style/declaration_cache.h"
#include "computed_style/answer.h"

namespace zwidget_computed_style {
namespace {

using zwidget_json::Json;

// Binary mode keeps the bytes as recorded. The name is joined to testdata/widget_css, so a leading
// ../ reaches a sibling directory, as the page test does for its master sheet. A missing file
// records a failure and reads as empty text.
std::string read(const std::string& name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/widget_css/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing testdata/widget_css/" << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A failed parse is recorded here and the caller goes on with a default Json.
Json records(const std::string& name) {
  auto parsed = zwidget_json::parse(read(name), 64, false);
  EXPECT_TRUE(parsed.ok()) << name;
  return parsed.ok() ? std::move(parsed).value() : Json();
}

// (kind, input) → reason.
std::map<std::pair<std::string, std::string>, std::string> expectations() {
  std::map<std::pair<std::string, std::string>, std::string> out;
  std::istringstream in(read("expectations.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find('\t');
    // Without a first tab, a is npos and a + 1 wraps to 0, so this search also finds nothing and
    // the line is skipped below after its failure is recorded.
    const size_t b = line.find('\t', a + 1);
    EXPECT_TRUE(a != std::string::npos && b != std::string::npos && b + 1 < line.size())
        << "an expectation is kind, input and reason, tab-separated: " << line;
    if (b == std::string::npos) continue;
    // Just the first two tabs split the line, so a reason may contain tabs itself. When a kind and
    // input are listed twice, the later reason replaces the earlier.
    out[{line.substr(0, a), line.substr(a + 1, b - a - 1)}] = line.substr(b + 1);
  }
  return out;
}

// Compares results of one kind with the expectations list in both directions: an unlisted
// difference fails, and so does a listed input that now agrees. The kind is part of the key, so
// the same input text can be listed for colours and for transforms separately.
class Deviations {
 public:
  explicit Deviations(std::string kind) : kind_(std::move(kind)), expected_(expectations()) {}
  void check(const std::string& input, bool same, const std::string& ours, const std::string& theirs) {
    const bool listed = expected_.count({kind_, input}) != 0;
    // Counted whether or not the result agrees. The tests compare the total with a minimum, so a
    // record file that yields too few rows fails instead of passing with nothing compared.
    ++checked_;
    if (same) {
      EXPECT_FALSE(listed) << kind_ << " " << input << " is listed but now agrees: " << ours;
    } else {
      // The message opens with kind, tab, input, tab, the same layout as the start of an
      // expectations line.
      EXPECT_TRUE(listed) << kind_ << "\t" << input << "\tours " << ours << ", chromium " << theirs;
    }
  }
  size_t checked() const { return checked_; }

 private:
  std::string kind_;
  std::map<std::pair<std::string, std::string>, std::string> expected_;
  size_t checked_ = 0;
};

// The tolerance is absolute for expected values up to 1 and relative above that: 1e-4 allows
// 0.0001 around 0.5 but 0.02 around 200. A NaN compares as not close.
bool close(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
}

// The numbers of "matrix(a, b, ...)" or nothing.
std::vector<double> matrix_numbers(std::string_view text) {
  std::vector<double> out;
  // The seventh character must be the bracket, so a matrix3d text does not match and gives an
  // empty list.
  if (text.substr(0, 7) != "matrix(") return out;
  // Drops the 7 characters of the prefix and the closing bracket, 8 in all. The blanks left after
  // the commas do no harm, since stod skips leading white space.
  std::string inner(text.substr(7, text.size() - 8));
  std::istringstream in(inner);
  for (std::string n; std::getline(in, n, ',');) out.push_back(std::stod(n));
  return out;
}

TEST(Oracle, ColoursMatchChromium) {
  Deviations d("color");
  const Json colors = records("colors.json");
  for (const Json& row : colors.items()) {
    const std::string text(row.at(0).as_string());
    const bool accepted = row.at(1).as_bool();
    const std::string theirs(row.at(2).as_string());
    const auto word = zwidget_css::parse_color(text);
    std::string ours;
    if (word)
      ours = color(WebColor{zwidget_css::red_of(*word), zwidget_css::green_of(*word), zwidget_css::blue_of(*word),
                            zwidget_css::alpha_of(*word)});
    // Agreement needs the same verdict and the same text. For a refused colour ours stays empty,
    // so the recorded text must be empty too. An accepted one has passed through parse_color and
    // color(), so either can cause a difference.
    d.check(text, accepted == word.has_value() && ours == theirs, word ? ours : "(refused)",
            accepted ? theirs : "(refused)");
  }
  EXPECT_GT(d.checked(), 1500u);
}

TEST(Oracle, TransformsMatchChromium) {
  Deviations d("transform");
  const Json transforms = records("transforms.json");
  for (const Json& row : transforms.items()) {
    const std::string text(row.at(0).as_string());
    const std::string theirs(row.at(1).as_string());
    // Percentages resolve against a box of 200 by 80, so the recorded matrices hold for that size
    // alone.
    const auto m = zwidget_css::parse_transform(text, 200, 80);
    // none is recorded as a word while the parser gives numbers, so it is compared as the identity
    // matrix.
    const std::vector<double> want = theirs == "none" ? std::vector<double>{1, 0, 0, 1, 0, 0} : matrix_numbers(theirs);
    // A refusal on our side agrees with a recorded text that yields no matrix numbers, be it empty
    // or of another form.
    bool same = !m && want.empty();
    std::string ours = "(refused)";
    if (m) {
      const double got[] = {m->a, m->b, m->c, m->d, m->e, m->f};
      // This check guards the indexing of want in the loop, which is skipped once same is false.
      // The loop still runs to its end so that the message shows the full matrix.
      same = want.size() == 6;
      ours = "matrix(";
      for (size_t i = 0; i < 6; ++i) {
        if (same && !close(got[i], want[i], 1e-4)) same = false;
        ours += std::string(i ? ", " : "") + zwidget_css::format_number(got[i], 6);
      }
      ours += ")";
    }
    d.check(text, same, ours, theirs.empty() ? "(refused)" : theirs);
  }
  EXPECT_GT(d.checked(), 400u);
}

TEST(Oracle, CalcLengthsAndTimesMatchChromium) {
  Deviations lengths("length");
  const Json length_rows = records("lengths.json");
  for (const Json& row : length_rows.items()) {
    const std::string text(row.at(0).as_string());
    const std::string theirs(row.at(1).as_string());
    const auto ours = zwidget_css::parse_length(text, 200);
    // Chromium keeps layout lengths in 1/64 px.
    const bool same =
        ours ? !theirs.empty() && std::fabs(*ours - std::stod(theirs)) <= 1.0 / 64 : theirs.empty();
    lengths.check(text, same, ours ? zwidget_css::format_number(*ours, 4) + "px" : "(refused)",
                  theirs.empty() ? "(refused)" : theirs);
  }
  Deviations times("time");
  const Json time_rows = records("times.json");
  for (const Json& row : time_rows.items()) {
    const std::string text(row.at(0).as_string());
    const std::string theirs(row.at(1).as_string());
    const auto ours = zwidget_css::parse_time(text);
    // Times use the scaled tolerance of close() instead of the fixed 1/64 of the lengths.
    const bool same = ours ? !theirs.empty() && close(*ours, std::stod(theirs), 1e-4) : theirs.empty();
    times.check(text, same, ours ? zwidget_css::format_number(*ours, 4) + "s" : "(refused)",
                theirs.empty() ? "(refused)" : theirs);
  }
  EXPECT_GT(lengths.checked() + times.checked(), 300u);
}

}  // namespace
}  // namespace zwidget_computed_style

namespace zwidget_computed_style {
namespace {

// Members are initialised in declaration order and cx is built from names, host and cache, so
// those three must stay above it.
struct StyledPage {
  vellum::Names names;
  vellum::testing::BoxFontHost host;
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  vellum::Document doc;
};

// The tag elements below `id` in document order, generated pieces left out.
void elements_below(const vellum::Document& doc, vellum::ElementId id, std::vector<vellum::ElementId>& out) {
  // Walks depth first, adding an element before its descendants, which gives document order. The
  // start element is not added. A child that is skipped is not descended into either.
  const vellum::ElementData& e = doc.el(id);
  if (e.parts == nullptr) return;
  for (vellum::ElementId c : e.parts->children) {
    const vellum::ElementKind k = doc.el(c).kind;
    if (!vellum::is_tag_kind(k) || vellum::is_generated_kind(k)) continue;
    out.push_back(c);
    elements_below(doc, c, out);
  }
}

TEST(Oracle, PageAnswersMatchChromium) {
  const Json pages = records("pages.json");
  Deviations d("page");
  const std::string master = read("../pages/master.css");
  const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    std::istringstream in(read("computed_style_keys.txt"));
    for (std::string line; std::getline(in, line);) k.push_back(line);
    return k;
  }();
  for (const zwidget_json::Member& m : pages.members()) {
    const std::string name(m.key());
    StyledPage page;
    vellum::layout::install_layout_hooks();
    // The order matters: the hooks are installed before the document is created, and the layout
    // must have run before bridge_view reads sizes and edges from the render items.
    page.doc = vellum::Document::create_updatable(read("pages/" + name), master, page.cx);
    vellum::layout::Layout lx(page.doc, page.cx);
    lx.layout_document(800);
    // Chromium's rows: body and every element below it, each followed by its ::before and
    // ::after when they exist.
    std::optional<vellum::ElementId> body;
    // Stops at the first tag element named body, so elements before it have no part in the
    // comparison.
    for (vellum::ElementId id = 0; id < page.doc.size() && !body; ++id)
      if (page.doc.el(id).is_tag() && page.doc.get_tag_name(page.names, id) == "body") body = id;
    ASSERT_TRUE(body);
    std::vector<vellum::ElementId> elements = {*body};
    elements_below(page.doc, *body, elements);
    // A single cursor runs through the recorded rows while the elements are walked, so both sides
    // must list elements in the same order.
    size_t row = 0;
    const auto& rows = m.value.items();
    for (vellum::ElementId id : elements) {
      const Element v = testing::bridge_view(page.doc, page.cx, lx, id);
      const std::string tag = page.doc.get_tag_name(page.names, id);
      for (std::string_view pseudo : {"", "::before", "::after"}) {
        if (row >= rows.size()) break;
        const Json& theirs = rows[row];
        // A row for another pseudo-element means Chromium has none of this kind here, so the
        // cursor stays. With rows for p and p::after, the ::before turn passes without using a row
        // and ::after takes the second.
        if (std::string_view(theirs.at(1).as_string()) != pseudo) continue;
        ++row;
        // Stops at the first slip between the two walks, as later rows would be compared with the
        // wrong elements. The row was already advanced, so numbers in messages and in expectation
        // inputs count from 1.
        ASSERT_EQ(std::string(theirs.at(0).as_string()), tag) << name << " row " << row;
        const Json ours = computed_style(v, pseudo, {});
        for (const std::string& key : keys) {
          const std::string want(theirs.at(2).index(key).as_string());
          // When Chromium has a pseudo-element that our view lacks, ours is the two-key fallback,
          // and the other keys are compared as (absent).
          const Json* got = ours.get(key);
          const std::string have = got ? std::string(got->as_string()) : "(absent)";
          d.check(name + " " + std::to_string(row) + " " + tag + std::string(pseudo) + " " + key, have == want,
                  have, want);
        }
      }
    }
    // The loops end quietly when our elements run out first; rows left over show up here.
    EXPECT_EQ(row, rows.size()) << name << ": every Chromium row is matched";
  }
}

}  // namespace
}  // namespace zwidget_computed_style
