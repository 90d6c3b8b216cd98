#pragma once
// Tag numbers of the HTML parser: the fixed table of HTML, SVG and MathML tag names, its lookup,
// and the recovery of a tag's spelling from its source text.

#include <cstdint>
#include <string_view>

namespace vellum::html5 {

// Number of a tag name: 0 to 152 index TAG_NAMES, 153 is any other name, 154 is no tag at all.
using TagId = uint32_t;

namespace tag {
enum : TagId {
  html, head, title, base, link, meta, style, script, noscript, template_, body, article, section,
  nav, aside, h1, h2, h3, h4, h5, h6, hgroup, header, footer, address, p, hr, pre, blockquote, ol,
  ul, li, dl, dt, dd, figure, figcaption, main, div, a, em, strong, small, s, cite, q, dfn, abbr,
  data, time, code, var, samp, kbd, sub, sup, i, b, u, mark, ruby, rt, rp, bdi, bdo, span, br, wbr,
  ins, del, image, img, picture, iframe, embed, object, param, video, audio, source, track, canvas,
  map, area, math, mi, mo, mn, ms, mtext, mglyph, malignmark, annotation_xml, svg, foreignobject,
  desc, table, caption, colgroup, col, tbody, thead, tfoot, tr, td, th, form, fieldset, legend,
  label, input, button, select, datalist, optgroup, option, textarea, keygen, output, progress,
  meter, details, summary, menu, menuitem, applet, acronym, bgsound, dir, frame, frameset, noframes,
  isindex, listing, xmp, nextid, noembed, plaintext, rb, strike, basefont, big, blink, center, font,
  marquee, multicol, nobr, spacer, dialog, search, tt, rtc,
  unknown = 153,
  none = 154,
};
}  // namespace tag

inline constexpr uint32_t kTagTableSize = 153;

// The lower-case names of tags 0 to 152.
extern const std::string_view TAG_NAMES[kTagTableSize];

// Namespaces of elements.
using TagNamespace = uint32_t;
inline constexpr TagNamespace kNsHtml = 0;
inline constexpr TagNamespace kNsSvg = 1;
inline constexpr TagNamespace kNsMathml = 2;

// The tag whose table name equals `name` ASCII case-insensitively; tag::unknown otherwise
// (also for the empty name). One hash probe and one comparison, no allocation.
TagId html5_tagn_enum(std::string_view name);

// The name of a known tag; the empty text for 153 and 154.
std::string_view tag_name(TagId t);

}  // namespace vellum::html5
