/*
 * Carries the base style rules as one string compiled into the program, so no file has to be found
 * or read at run time. There is no logic here: the text takes effect only once it is parsed as
 * CSS. Since further sheets are placed after it, a rule there overrides one here when both have
 * the same specificity and importance, and rules added here should stay as weak as they can.
 * Within the text, too, order and specificity decide which of several matching rules applies.
 */
#pragma once
// The layout engine's default style sheet: the CSS 2 style defaults of an HTML engine, in 76
// rules (column groups and columns have their table display, as in a browser's sheet). `vellum_master_css()` (master_css.h) hands it out; the form-control sheet and the
// widget user-agent sheet follow it in the master sheet.

namespace zwidget_renderer::engine_sheet {

// Some rules depend on their place. A table with border="0" matches both table[border] and
// table[border^="0"], which weigh the same, so the second must stay later for the border to
// vanish. Others win by specificity: input[type="hidden"] stays hidden although a later plain
// input rule sets inline-block, and "ol ol ul" beats "ul ul". Heading margins in em scale with the
// heading's own font size: under a 16px parent, h1 is 32px and its margins are 0.67 * 32 =
// 21.44px. The text must not contain the closing delimiter of the raw string.
inline constexpr char master_css[] = R"##(
html, body, p, center, h1, h2, h3, h4, h5, h6, div, article, aside, footer, header, hgroup, main,
nav, search, section, address, figure, figcaption, form, dl, dt, dd, blockquote, ul, menu, dir,
ol, pre, xmp, plaintext, listing { display: block; }
head, meta, title, link, style, script, option, input[type="hidden"] { display: none; }
body { margin: 8px; }
p { margin-top: 1em; margin-bottom: 1em; }
b, strong { font-weight: bold; }
i, em, cite { font-style: italic; }
address, var, dfn { font-style: italic; }
ins, u { text-decoration: underline; }
del, s, strike { text-decoration: line-through; }
abbr[title], acronym[title] { text-decoration: underline dotted; }
center { text-align: center; }
a:link { text-decoration: underline; color: #00f; cursor: pointer; }
h1, h2, h3, h4, h5, h6 { font-weight: bold; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: .83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: .67em; margin-top: 2.33em; margin-bottom: 2.33em; }
br { display: inline-block; }
br[clear="all"] { clear: both; }
br[clear="left"] { clear: left; }
br[clear="right"] { clear: right; }
span { display: inline; }
img { display: inline-block; }
img[align="right"] { float: right; }
img[align="left"] { float: left; }
hr { display: block; margin-top: 0.5em; margin-bottom: 0.5em; margin-left: auto;
  margin-right: auto; border-style: inset; border-width: 1px; color: gray; overflow: hidden; }
table { display: table; border-collapse: separate; border-spacing: 2px; border-color: gray; box-sizing: border-box; }
table[border] { border-style: outset; }
table[border^="0"] { border-style: none; }
table[border] td, table[border] th { border-style: inset; }
table[border^="0"] td, table[border^="0"] th { border-style: none; }
table[align="left"] { float: left; }
table[align="right"] { float: right; }
table[align="center"] { margin-left: auto; margin-right: auto; }
tbody, tfoot, thead { display: table-row-group; vertical-align: middle; border-color: inherit; }
tr { display: table-row; vertical-align: inherit; border-color: inherit; }
td, th { display: table-cell; vertical-align: inherit; border-width: 1px; padding: 1px; }
th { font-weight: bold; text-align: -internal-th-center; }
caption { display: table-caption; }
colgroup { display: table-column-group; }
col { display: table-column; }
td[nowrap], th[nowrap] { white-space: nowrap; }
tt, code, kbd, samp { font-family: monospace; }
pre, xmp, plaintext, listing { font-family: monospace; white-space: pre; margin: 1em 0; }
ul, menu, dir { list-style-type: disc; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ol { list-style-type: decimal; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
li { display: list-item; }
ul ul, ol ul { list-style-type: circle; }
ol ol ul, ol ul ul, ul ol ul, ul ul ul { list-style-type: square; }
ul ul, ul ol, ol ul, ol ol, ul menu, ol menu, menu ul, menu ol, menu menu { margin-top: 0;
  margin-bottom: 0; }
dd { margin-left: 40px; }
blockquote { margin: 1em 40px; }
figure { margin: 1em 40px; }
dl { margin: 1em 0; }
form { margin-top: 0em; }
textarea { resize: both; }
vl-placeholder { color: #a9a9a9; }
input, textarea, keygen, select, button, isindex { margin: 0; color: initial; line-height: normal;
  text-transform: none; text-indent: 0; text-shadow: none; display: inline-block; }
small { font-size: smaller; }
big { font-size: larger; }
mark { background-color: yellow; color: black; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
)##";

}  // namespace zwidget_renderer::engine_sheet
