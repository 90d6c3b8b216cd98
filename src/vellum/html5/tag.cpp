/*
 * Converts tag names, in any ASCII case, to their numbers and back. A name's position in one list
 * is its number, and a hash table filled at compile time maps names to those positions. Lookup
 * repeats the hash and the probing that filled the table, so the two must change together. All the
 * tables are constant, so lookups need no setup and can run on several threads at once.
 */
#include "vellum/html5/tag.h"

#include <array>

namespace vellum::html5 {
namespace {

// The order must match the enum in tag.h, from html at 0 to rtc at 152. A new name also needs a
// place in that enum, a larger kTagTableSize, new values for unknown and none, and an entry in
// TAG_NAMES. Names must be lower case, because the comparison folds only the other side.
constexpr std::string_view kNames[kTagTableSize] = {
    "html", "head", "title", "base", "link", "meta", "style", "script", "noscript", "template",
    "body", "article", "section", "nav", "aside", "h1", "h2", "h3", "h4", "h5", "h6", "hgroup",
    "header", "footer", "address", "p", "hr", "pre", "blockquote", "ol", "ul", "li", "dl", "dt",
    "dd", "figure", "figcaption", "main", "div", "a", "em", "strong", "small", "s", "cite", "q",
    "dfn", "abbr", "data", "time", "code", "var", "samp", "kbd", "sub", "sup", "i", "b", "u",
    "mark", "ruby", "rt", "rp", "bdi", "bdo", "span", "br", "wbr", "ins", "del", "image", "img",
    "picture", "iframe", "embed", "object", "param", "video", "audio", "source", "track", "canvas",
    "map", "area", "math", "mi", "mo", "mn", "ms", "mtext", "mglyph", "malignmark",
    "annotation-xml", "svg", "foreignobject", "desc", "table", "caption", "colgroup", "col",
    "tbody", "thead", "tfoot", "tr", "td", "th", "form", "fieldset", "legend", "label", "input",
    "button", "select", "datalist", "optgroup", "option", "textarea", "keygen", "output",
    "progress", "meter", "details", "summary", "menu", "menuitem", "applet", "acronym", "bgsound",
    "dir", "frame", "frameset", "noframes", "isindex", "listing", "xmp", "nextid", "noembed",
    "plaintext", "rb", "strike", "basefont", "big", "blink", "center", "font", "marquee",
    "multicol", "nobr", "spacer", "dialog", "search", "tt", "rtc",
};

// Folds A to Z alone, so the bytes of non-ASCII characters pass unchanged and the result does not
// depend on the locale.
constexpr uint8_t fold(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// An open-addressed table keyed by a hash of the folded name, built at compile time: one probe
// sequence (rarely longer than one slot) and one comparison per lookup.
constexpr uint32_t kSlots = 512;

// FNV-1a over the folded bytes, so DIV and div get the same hash. The product wraps modulo 2^32,
// as unsigned arithmetic defines, and the cast keeps the result the same whether char is signed or
// not.
constexpr uint32_t hash_name(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ fold(static_cast<uint8_t>(c))) * 16777619u;
  return h;
}

constexpr std::array<uint8_t, kSlots> build_table() {
  std::array<uint8_t, kSlots> t{};  // tag + 1; 0 = empty
  for (uint32_t i = 0; i < kTagTableSize; ++i) {
    // The mask stands in for a remainder, which works because kSlots is a power of two. A taken
    // slot moves the entry to the next one, and slot 511 is followed by 0. With 153 names in 512
    // slots, a free one is always found.
    uint32_t h = hash_name(kNames[i]) & (kSlots - 1);
    while (t[h] != 0) h = (h + 1) & (kSlots - 1);
    // Adding one keeps html, number 0, distinct from an empty slot. The largest value stored is
    // 153, which fits in a byte.
    t[h] = static_cast<uint8_t>(i + 1);
  }
  return t;
}

constexpr std::array<uint8_t, kSlots> kTable = build_table();

bool equal_folded(std::string_view a, std::string_view lower) {
  // Equal lengths make lower[i] valid throughout the loop, and they stop a prefix such as h from
  // matching h1.
  if (a.size() != lower.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(static_cast<uint8_t>(a[i])) != static_cast<uint8_t>(lower[i])) return false;
  return true;
}

}  // namespace

// Gives the names external linkage for users of tag.h, since kNames is private to this file. The
// entries are views of the same literals, in the same order.
const std::string_view TAG_NAMES[kTagTableSize] = {
    kNames[0],
    kNames[1],
    kNames[2],
    kNames[3],
    kNames[4],
    kNames[5],
    kNames[6],
    kNames[7],
    kNames[8],
    kNames[9],
    kNames[10],
    kNames[11],
    kNames[12],
    kNames[13],
    kNames[14],
    kNames[15],
    kNames[16],
    kNames[17],
    kNames[18],
    kNames[19],
    kNames[20],
    kNames[21],
    kNames[22],
    kNames[23],
    kNames[24],
    kNames[25],
    kNames[26],
    kNames[27],
    kNames[28],
    kNames[29],
    kNames[30],
    kNames[31],
    kNames[32],
    kNames[33],
    kNames[34],
    kNames[35],
    kNames[36],
    kNames[37],
    kNames[38],
    kNames[39],
    kNames[40],
    kNames[41],
    kNames[42],
    kNames[43],
    kNames[44],
    kNames[45],
    kNames[46],
    kNames[47],
    kNames[48],
    kNames[49],
    kNames[50],
    kNames[51],
    kNames[52],
    kNames[53],
    kNames[54],
    kNames[55],
    kNames[56],
    kNames[57],
    kNames[58],
    kNames[59],
    kNames[60],
    kNames[61],
    kNames[62],
    kNames[63],
    kNames[64],
    kNames[65],
    kNames[66],
    kNames[67],
    kNames[68],
    kNames[69],
    kNames[70],
    kNames[71],
    kNames[72],
    kNames[73],
    kNames[74],
    kNames[75],
    kNames[76],
    kNames[77],
    kNames[78],
    kNames[79],
    kNames[80],
    kNames[81],
    kNames[82],
    kNames[83],
    kNames[84],
    kNames[85],
    kNames[86],
    kNames[87],
    kNames[88],
    kNames[89],
    kNames[90],
    kNames[91],
    kNames[92],
    kNames[93],
    kNames[94],
    kNames[95],
    kNames[96],
    kNames[97],
    kNames[98],
    kNames[99],
    kNames[100],
    kNames[101],
    kNames[102],
    kNames[103],
    kNames[104],
    kNames[105],
    kNames[106],
    kNames[107],
    kNames[108],
    kNames[109],
    kNames[110],
    kNames[111],
    kNames[112],
    kNames[113],
    kNames[114],
    kNames[115],
    kNames[116],
    kNames[117],
    kNames[118],
    kNames[119],
    kNames[120],
    kNames[121],
    kNames[122],
    kNames[123],
    kNames[124],
    kNames[125],
    kNames[126],
    kNames[127],
    kNames[128],
    kNames[129],
    kNames[130],
    kNames[131],
    kNames[132],
    kNames[133],
    kNames[134],
    kNames[135],
    kNames[136],
    kNames[137],
    kNames[138],
    kNames[139],
    kNames[140],
    kNames[141],
    kNames[142],
    kNames[143],
    kNames[144],
    kNames[145],
    kNames[146],
    kNames[147],
    kNames[148],
    kNames[149],
    kNames[150],
    kNames[151],
    kNames[152]
};

TagId html5_tagn_enum(std::string_view name) {
  // The longest name in the table, annotation-xml, has 14 characters, so anything longer is
  // rejected without hashing it. A longer table name would need this bound raised, or it could
  // never be found.
  if (name.empty() || name.size() > 14) return tag::unknown;
  uint32_t h = hash_name(name) & (kSlots - 1);
  // An empty slot proves that the name is absent, since filling the table would have used that
  // slot. Free slots exist, so the loop ends.
  while (kTable[h] != 0) {
    uint32_t t = kTable[h] - 1u;
    // The comparison is needed because different names can land in the same slot. For P the stored
    // value is 26, t is 25, and the folded text equals the table's p, so 25 is returned.
    if (equal_folded(name, kNames[t])) return t;
    h = (h + 1) & (kSlots - 1);
  }
  return tag::unknown;
}

// The range test also covers numbers above 154. A name returned here views a string literal, so it
// stays valid for the whole run.
std::string_view tag_name(TagId t) { return t < kTagTableSize ? kNames[t] : std::string_view(); }

}  // namespace vellum::html5
