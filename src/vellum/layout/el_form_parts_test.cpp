#include "vellum/layout/el_form_parts.h"

#include <gtest/gtest.h>

#include "vellum/layout/el_form_styles.h"
#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

constexpr std::string_view kZwsp = "\xE2\x80\x8B";

struct FormPage : LayoutPage {
  FormPage() { install_form_hooks(); }
  Env env() { return Env{names, host}; }
  // The generated parts of the control: "tag{style}text" joined by " | ", a part's own parts in
  // brackets.
  std::string parts(ElementId id) {
    std::string out;
    for (ElementId k : doc.el(id).parts->children) {
      if (!is_generated_part(doc, names, k)) continue;
      if (!out.empty()) out += " | ";
      out += part(k);
    }
    return out;
  }
  std::string part(ElementId k) {
    std::string out = doc.get_tag_name(names, k) + "{" +
                      std::string(doc.get_attr(k, "style").value_or("")) + "}";
    for (ElementId c : doc.el(k).parts->children) {
      if (doc.el(c).parts) out += "[" + part(c) + "]";
      else out += doc.el(c).text;
    }
    return out;
  }
  std::string text_of(std::string_view id) {
    const ElementId e = by_id(id);
    for (ElementId k : doc.el(e).parts->children)
      if (is_generated_part(doc, names, k)) {
        std::string t;
        doc.get_text(k, t);
        return t;
      }
    return "(none)";
  }
  std::string style_of(std::string_view id) {
    const ElementId e = by_id(id);
    for (ElementId k : doc.el(e).parts->children)
      if (is_generated_part(doc, names, k)) return std::string(*doc.get_attr(k, "style"));
    return "(none)";
  }
};

std::string text_style(std::string_view width, bool placeholder = false) {
  return "display:block;flex:1 1 auto;min-width:0;overflow:hidden;white-space:pre;width:" +
         std::string(width) + "em" + (placeholder ? ";color:#a9a9a9" : "");
}

TEST(FormParts, StyleTextsAreExact) {
  // Byte for byte: the table is what author sheets and layout see.
  EXPECT_EQ(form_part_style(FormPart::input_text, "12.901999"), text_style("12.901999"));
  EXPECT_EQ(form_part_style(FormPart::button_text), "display:block;white-space:pre");
  EXPECT_EQ(form_part_style(FormPart::input_spin),
            "display:block;flex:none;width:10px;align-self:stretch");
  EXPECT_EQ(form_part_style(FormPart::range_track),
            "display:block;flex:1 1 auto;position:relative;min-width:0");
  EXPECT_EQ(form_part_style(FormPart::range_thumb, "50%"),
            "display:block;position:absolute;top:0;left:50%;transform:translateX(-50%)");
  EXPECT_EQ(form_part_style(FormPart::select_value),
            "display:block;flex:1 1 auto;min-width:0;overflow:hidden;white-space:pre");
  EXPECT_EQ(form_part_style(FormPart::placeholder), "display:inline");
  EXPECT_EQ(kZwsp.size(), 3u);
}

TEST(FormParts, InputsByType) {
  struct Case {
    const char* markup;
    const char* type;  // in the state
    std::string parts;
  };
  const std::string t = text_style("12.901999");
  const Case cases[] = {
      {"<input id=c>", "text", "vl-input-text{" + t + "}" + std::string(kZwsp)},
      {"<input id=c type=''>", "", "vl-input-text{" + t + "}" + std::string(kZwsp)},
      {"<input id=c type=CheckBox checked>", "checkbox", ""},
      {"<input id=c type=radio>", "radio", ""},
      {"<input id=c type=file>", "file", ""},
      {"<input id=c type=hidden value=x>", "hidden", ""},
      {"<input id=c type=image>", "image", ""},
      {"<input id=c type=color value=red>", "color", ""},
      {"<input id=c type=bogus value=v>", "bogus", "vl-input-text{" + t + "}v"},
      {"<input id=c type=number value=4>", "number",
       "vl-input-text{" + text_style("11.992000") +
           "}4 | vl-input-spin{display:block;flex:none;width:10px;align-self:stretch}"},
      {"<input id=c type=submit>", "submit", "vl-input-text{display:block;white-space:pre}Submit"},
      {"<input id=c type=reset>", "reset", "vl-input-text{display:block;white-space:pre}Reset"},
      {"<input id=c type=button>", "button",
       "vl-input-text{display:block;white-space:pre}" + std::string(kZwsp)},
      {"<input id=c type=submit value=''>", "submit",
       "vl-input-text{display:block;white-space:pre}" + std::string(kZwsp)},
      {"<input id=c type=submit value=Go>", "submit", "vl-input-text{display:block;white-space:pre}Go"},
      {"<input id=c type=range>", "range",
       "vl-range-track{display:block;flex:1 1 auto;position:relative;min-width:0}"
       "[vl-range-thumb{display:block;position:absolute;top:0;left:50%;"
       "transform:translateX(-50%)}]"},
  };
  for (const Case& c : cases) {
    FormPage p;
    p.load(c.markup);
    const ElementId e = p.by_id("c");
    EXPECT_EQ(input_state(p.doc, e).input_type, c.type) << c.markup;
    EXPECT_EQ(p.parts(e), c.parts) << c.markup;
  }
}

TEST(FormParts, DisplayTextAndPlaceholder) {
  struct Case {
    const char* markup;
    std::string text;
    bool grey;
  };
  const Case cases[] = {
      {"<input id=c value=hello placeholder=p>", "hello", false},
      {"<input id=c value='' placeholder=Name>", "Name", true},
      {"<input id=c placeholder=Name>", "Name", true},
      {"<input id=c placeholder=''>", std::string(kZwsp), false},
      // Five characters, one of them two bytes: five bullets.
      {"<input id=c type=password value='p\xC3\xA4ssw'>",
       "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", false},
      {"<input id=c type=password placeholder=Secret>", "Secret", true},
      {"<input id=c type=date value=2024-02-31>", "02/31/2024", false},
      {"<input id=c type=date value=2024-2-5>", "mm/dd/yyyy", true},
      {"<input id=c type=date value=+202-01-01>", "01/01/0202", false},
      {"<input id=c type=date value=' 2024-1-05'>", "01/05/2024", false},
      {"<input id=c type=date value=2024-13-01>", "mm/dd/yyyy", true},
      {"<input id=c type=date value=0000-01-01>", "mm/dd/yyyy", true},
      {"<input id=c type=date placeholder=When>", "mm/dd/yyyy", true},
  };
  for (const Case& c : cases) {
    FormPage p;
    p.load(c.markup);
    EXPECT_EQ(p.text_of("c"), c.text) << c.markup;
    const std::string style = p.style_of("c");
    EXPECT_EQ(style.find(";color:#a9a9a9") != std::string::npos, c.grey) << c.markup;
  }
}

TEST(FormParts, ScanIntFieldFollowsScanfWidths) {
  struct Case {
    const char* text;
    size_t start, width;
    std::optional<int32_t> value;
    size_t end;
  };
  const Case cases[] = {
      {"2024-02-31", 0, 4, 2024, 4}, {"20245", 0, 4, 2024, 4},   {"+202-", 0, 4, 202, 4},
      {"-1-", 0, 4, -1, 2},          {" \t12", 0, 2, 12, 4},      {"+-1", 0, 2, std::nullopt, 0},
      {"x1", 0, 2, std::nullopt, 0}, {"1-05", 2, 2, 5, 4},        {"  ", 0, 2, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    size_t pos = c.start;
    EXPECT_EQ(scan_int_field(c.text, pos, c.width), c.value) << c.text;
    EXPECT_EQ(pos, c.value ? c.end : c.start) << c.text;
  }
  EXPECT_FALSE(read_date("2024-01-011"));
  EXPECT_FALSE(read_date("2024/01/01"));
}

TEST(FormParts, TextBoxWidths) {
  struct Case {
    const char* size;
    bool number;
    const char* width;
  };
  const Case cases[] = {
      {nullptr, false, "12.901999"}, {"5", false, "3.362000"},  {"0", false, "12.901999"},
      {"1001", false, "12.901999"},  {nullptr, true, "11.992000"}, {"1", true, "-0.092000"},
      {"1e39", false, "12.901999"},  {"nan", false, "12.901999"},  {"x", false, "12.901999"},
      {"1000", false, "636.182007"},
  };
  for (const Case& c : cases) {
    FormPage p;
    std::string markup = std::string("<input id=c") + (c.number ? " type=number" : "") +
                         (c.size ? std::string(" size='") + c.size + "'" : "") + ">";
    p.load(markup);
    EXPECT_EQ(p.style_of("c"), text_style(c.width)) << markup;
  }
}

TEST(FormParts, RangeThumbPositions) {
  struct Case {
    const char* attrs;
    const char* percent;
    float fraction;
  };
  const Case cases[] = {
      {"min=10 max=10", "0%", 0},
      {"min=0 max=100 value=150", "100%", 1},
      {"", "50%", 0.5f},
      {"min=0 max=3 value=1", "33.3333%", 1.0f / 3},
      {"max=5 min=10 value=7", "0%", 0},
      {"value=-20", "0%", 0},
      {"value=nan", "50%", 0.5f},
      {"min=-3e38 max=3e38", "0%", 0},
  };
  for (const Case& c : cases) {
    FormPage p;
    p.load(std::string("<input id=c type=range ") + c.attrs + ">");
    const ElementId e = p.by_id("c");
    EXPECT_FLOAT_EQ(input_state(p.doc, e).fraction, c.fraction) << c.attrs;
    const std::string thumb = std::string("left:") + c.percent + ";transform:translateX(-" +
                              c.percent + ")";
    EXPECT_NE(p.parts(e).find(thumb), std::string::npos) << c.attrs << ": " << p.parts(e);
  }
}

TEST(FormParts, StateCarriesOverBetweenTypes) {
  FormPage p;
  p.load("<input id=c type=range min=0 max=4 value=1>");
  const ElementId e = p.by_id("c");
  EXPECT_FLOAT_EQ(input_state(p.doc, e).fraction, 0.25f);
  // A text type keeps the range position and the colour.
  p.doc.set_attr(p.names, e, "type", "text");
  p.doc.parse_attributes(p.env(), e);
  EXPECT_FLOAT_EQ(input_state(p.doc, e).fraction, 0.25f);
  p.doc.set_attr(p.names, e, "type", "color");
  p.doc.set_attr(p.names, e, "value", "#0a0b0c");
  p.doc.parse_attributes(p.env(), e);
  EXPECT_EQ(input_state(p.doc, e).color, (WebColor{10, 11, 12, 255}));
  EXPECT_EQ(p.parts(e), "");
}

TEST(FormParts, ColorValues) {
  struct Case {
    const char* value;
    WebColor color;
  };
  const Case cases[] = {
      {"#ff0000", {255, 0, 0, 255}},     {"rgb(1, 2, 3)", {1, 2, 3, 255}},
      {"bogus", {0, 0, 0, 255}},         {"red blue", {0, 0, 0, 255}},
      {"", {0, 0, 0, 255}},              {"currentcolor", WebColor::current_color()},
  };
  for (const Case& c : cases) {
    FormPage p;
    p.load(std::string("<input id=c type=color value='") + c.value + "'>");
    EXPECT_EQ(input_state(p.doc, p.by_id("c")).color, c.color) << c.value;
  }
}

TEST(FormParts, SelectShowsItsChosenOption) {
  struct Case {
    const char* markup;
    std::string text;
  };
  const Case cases[] = {
      {"<select id=c><option>One<option>Two</select>", "One"},
      {"<select id=c><option>One<optgroup><option selected>  Two\n</optgroup></select>", "Two"},
      {"<select id=c></select>", std::string(kZwsp)},
      {"<select id=c><option> </select>", std::string(kZwsp)},
      {"<select id=c><optgroup><option>Deep</optgroup></select>", "Deep"},
  };
  for (const Case& c : cases) {
    FormPage p;
    p.load(c.markup);
    EXPECT_EQ(p.text_of("c"), c.text) << c.markup;
    EXPECT_EQ(p.style_of("c"),
              "display:block;flex:1 1 auto;min-width:0;overflow:hidden;white-space:pre");
  }
}

TEST(FormParts, TextareaPlaceholder) {
  struct Case {
    const char* markup;
    const char* parts;
  };
  const Case cases[] = {
      {"<textarea id=c placeholder=Note></textarea>", "vl-placeholder{display:inline}Note"},
      // The parser drops one leading line feed; the second stays as text.
      {"<textarea id=c placeholder=Note>\n\n</textarea>", ""},
      {"<textarea id=c placeholder=Note>x</textarea>", ""},
      {"<textarea id=c placeholder=''></textarea>", ""},
  };
  for (const Case& c : cases) {
    FormPage p;
    p.load(c.markup);
    EXPECT_EQ(p.parts(p.by_id("c")), c.parts) << c.markup;
  }
}

TEST(FormParts, PendingPartsTakeTheMasterSheet) {
  // The parts are made after the master sheet was matched; the pending pass matches them too.
  FormPage p;
  p.load("<textarea id=c placeholder=Note></textarea><input id=r type=range>",
         "vl-placeholder { color: #a9a9a9 } vl-range-thumb { width: 7px }");
  const ElementId c = p.by_id("c");
  const ElementId part = p.doc.el(c).parts->children.back();
  EXPECT_EQ(p.doc.el(part).parts->css.color, (WebColor{0xa9, 0xa9, 0xa9, 255}));
  EXPECT_TRUE(form_flags(p.doc, part).sheets_applied);
}

TEST(FormParts, PassesReuseTheirParts) {
  FormPage p;
  p.load("<input id=a value=1><input id=r type=range><select id=s><option>x</select>"
         "<textarea id=t placeholder=p></textarea>");
  const ElementId a = p.by_id("a");
  // Parsing twice leaves one set of parts.
  p.doc.parse_attributes(p.env(), p.doc.el(a).parent);
  for (const char* id : {"a", "r", "s", "t"}) {
    size_t n = 0;
    for (ElementId k : p.doc.el(p.by_id(id)).parts->children) n += is_generated_part(p.doc, p.names, k);
    EXPECT_EQ(n, 1u) << id;
  }
  // 10,000 value changes leave the element count as it was after the first.
  const size_t before = p.doc.size();
  for (int i = 0; i < 10000; ++i) {
    p.doc.set_attr(p.names, a, "value", std::to_string(i));
    p.doc.parse_attributes(p.env(), a);
  }
  EXPECT_EQ(p.doc.size(), before);
  EXPECT_EQ(p.text_of("a"), "9999");
  // A type change takes what the spares hold and makes only what is missing.
  p.doc.set_attr(p.names, a, "type", "range");
  p.doc.parse_attributes(p.env(), a);
  const size_t ranged = p.doc.size();
  EXPECT_LE(ranged, before + 1);
  for (const char* type : {"text", "number", "range", "submit", "text"}) {
    p.doc.set_attr(p.names, a, "type", type);
    p.doc.parse_attributes(p.env(), a);
  }
  EXPECT_LE(p.doc.size(), ranged + 1);
  // No detached record is reachable from the tree.
  for (ElementId k : form_flags(p.doc, a).spare_parts) EXPECT_EQ(p.doc.el(k).parent, kNoElement);
}

}  // namespace
}  // namespace vellum::layout
