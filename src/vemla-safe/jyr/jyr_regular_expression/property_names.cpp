/*
 * Decides whether a name written in a property escape is known, by binary search over constant
 * arrays of string views. The four single-name predicates each search one array, while the
 * name=value check first uses the name to pick the category or script predicate and then passes it
 * the value. The same arrays are handed out as pointer-and-size views, so whoever walks them sees
 * exactly the entries the predicates accept. Everything is constant data with no state to set up,
 * so calls may come in any order and from several threads at once.
 */
#include "vemla-safe/jyr/jyr_regular_expression/property_names.h"

#include <algorithm>

namespace jyr_regular_expression::property_names {

namespace {

// Each table is sorted by byte value; lookups are exact (case-sensitive, no loose matching).
constexpr std::string_view kGeneralCategoryValues[] = {
    "C", "Cased_Letter", "Cc", "Cf", "Close_Punctuation", "Cn", "Co", "Combining_Mark",
    "Connector_Punctuation", "Control", "Cs", "Currency_Symbol", "Dash_Punctuation", "Decimal_Number",
    "Enclosing_Mark", "Final_Punctuation", "Format", "Initial_Punctuation", "L", "LC", "Letter",
    "Letter_Number", "Line_Separator", "Ll", "Lm", "Lo", "Lowercase_Letter", "Lt", "Lu", "M", "Mark",
    "Math_Symbol", "Mc", "Me", "Mn", "Modifier_Letter", "Modifier_Symbol", "N", "Nd", "Nl", "No",
    "Nonspacing_Mark", "Number", "Open_Punctuation", "Other", "Other_Letter", "Other_Number",
    "Other_Punctuation", "Other_Symbol", "P", "Paragraph_Separator", "Pc", "Pd", "Pe", "Pf", "Pi", "Po",
    "Private_Use", "Ps", "Punctuation", "S", "Sc", "Separator", "Sk", "Sm", "So", "Space_Separator",
    "Spacing_Mark", "Surrogate", "Symbol", "Titlecase_Letter", "Unassigned", "Uppercase_Letter", "Z", "Zl",
    "Zp", "Zs", "cntrl", "digit", "punct",
};
// Script values, long and short names. Katakana_Or_Hiragana (Hrkt) is not offered: it has no code
// points of its own, and the compiler refuses it, so a pattern naming it must fail here too.
constexpr std::string_view kScriptValues[] = {
    "Adlam", "Adlm", "Aghb", "Ahom", "Anatolian_Hieroglyphs", "Arab", "Arabic", "Armenian", "Armi", "Armn",
    "Avestan", "Avst", "Bali", "Balinese", "Bamu", "Bamum", "Bass", "Bassa_Vah", "Batak", "Batk", "Beng",
    "Bengali", "Berf", "Beria_Erfe", "Bhaiksuki", "Bhks", "Bopo", "Bopomofo", "Brah", "Brahmi", "Brai",
    "Braille", "Bugi", "Buginese", "Buhd", "Buhid", "Cakm", "Canadian_Aboriginal", "Cans", "Cari", "Carian",
    "Caucasian_Albanian", "Chakma", "Cham", "Cher", "Cherokee", "Chorasmian", "Chrs", "Common", "Copt",
    "Coptic", "Cpmn", "Cprt", "Cuneiform", "Cypriot", "Cypro_Minoan", "Cyrillic", "Cyrl", "Deseret", "Deva",
    "Devanagari", "Diak", "Dives_Akuru", "Dogr", "Dogra", "Dsrt", "Dupl", "Duployan", "Egyp",
    "Egyptian_Hieroglyphs", "Elba", "Elbasan", "Elym", "Elymaic", "Ethi", "Ethiopic", "Gara", "Garay", "Geor",
    "Georgian", "Glag", "Glagolitic", "Gong", "Gonm", "Goth", "Gothic", "Gran", "Grantha", "Greek", "Grek",
    "Gujarati", "Gujr", "Gukh", "Gunjala_Gondi", "Gurmukhi", "Guru", "Gurung_Khema", "Han", "Hang", "Hangul",
    "Hani", "Hanifi_Rohingya", "Hano", "Hanunoo", "Hatr", "Hatran", "Hebr", "Hebrew", "Hira", "Hiragana",
    "Hluw", "Hmng", "Hmnp", "Hung", "Imperial_Aramaic", "Inherited", "Inscriptional_Pahlavi",
    "Inscriptional_Parthian", "Ital", "Java", "Javanese", "Kaithi", "Kali", "Kana", "Kannada", "Katakana",
    "Kawi", "Kayah_Li", "Khar", "Kharoshthi", "Khitan_Small_Script", "Khmer", "Khmr", "Khoj", "Khojki",
    "Khudawadi", "Kirat_Rai", "Kits", "Knda", "Krai", "Kthi", "Lana", "Lao", "Laoo", "Latin", "Latn", "Lepc",
    "Lepcha", "Limb", "Limbu", "Lina", "Linb", "Linear_A", "Linear_B", "Lisu", "Lyci", "Lycian", "Lydi",
    "Lydian", "Mahajani", "Mahj", "Maka", "Makasar", "Malayalam", "Mand", "Mandaic", "Mani", "Manichaean",
    "Marc", "Marchen", "Masaram_Gondi", "Medefaidrin", "Medf", "Meetei_Mayek", "Mend", "Mende_Kikakui",
    "Merc", "Mero", "Meroitic_Cursive", "Meroitic_Hieroglyphs", "Miao", "Mlym", "Modi", "Mong", "Mongolian",
    "Mro", "Mroo", "Mtei", "Mult", "Multani", "Myanmar", "Mymr", "Nabataean", "Nag_Mundari", "Nagm", "Nand",
    "Nandinagari", "Narb", "Nbat", "New_Tai_Lue", "Newa", "Nko", "Nkoo", "Nshu", "Nushu",
    "Nyiakeng_Puachue_Hmong", "Ogam", "Ogham", "Ol_Chiki", "Ol_Onal", "Olck", "Old_Hungarian", "Old_Italic",
    "Old_North_Arabian", "Old_Permic", "Old_Persian", "Old_Sogdian", "Old_South_Arabian", "Old_Turkic",
    "Old_Uyghur", "Onao", "Oriya", "Orkh", "Orya", "Osage", "Osge", "Osma", "Osmanya", "Ougr", "Pahawh_Hmong",
    "Palm", "Palmyrene", "Pau_Cin_Hau", "Pauc", "Perm", "Phag", "Phags_Pa", "Phli", "Phlp", "Phnx",
    "Phoenician", "Plrd", "Prti", "Psalter_Pahlavi", "Qaac", "Qaai", "Rejang", "Rjng", "Rohg", "Runic",
    "Runr", "Samaritan", "Samr", "Sarb", "Saur", "Saurashtra", "Sgnw", "Sharada", "Shavian", "Shaw", "Shrd",
    "Sidd", "Siddham", "Sidetic", "Sidt", "SignWriting", "Sind", "Sinh", "Sinhala", "Sogd", "Sogdian", "Sogo",
    "Sora", "Sora_Sompeng", "Soyo", "Soyombo", "Sund", "Sundanese", "Sunu", "Sunuwar", "Sylo", "Syloti_Nagri",
    "Syrc", "Syriac", "Tagalog", "Tagb", "Tagbanwa", "Tai_Le", "Tai_Tham", "Tai_Viet", "Tai_Yo", "Takr",
    "Takri", "Tale", "Talu", "Tamil", "Taml", "Tang", "Tangsa", "Tangut", "Tavt", "Tayo", "Telu", "Telugu",
    "Tfng", "Tglg", "Thaa", "Thaana", "Thai", "Tibetan", "Tibt", "Tifinagh", "Tirh", "Tirhuta", "Tnsa",
    "Todhri", "Todr", "Tolong_Siki", "Tols", "Toto", "Tulu_Tigalari", "Tutg", "Ugar", "Ugaritic", "Unknown",
    "Vai", "Vaii", "Vith", "Vithkuqi", "Wancho", "Wara", "Warang_Citi", "Wcho", "Xpeo", "Xsux", "Yezi",
    "Yezidi", "Yi", "Yiii", "Zanabazar_Square", "Zanb", "Zinh", "Zyyy", "Zzzz",
};
// Byte order puts capitals before the underscore and the underscore before small letters, which is
// not dictionary order. So "IDSB" and "IDST" come before "IDS_Binary_Operator", "EPres" comes
// before "Emoji", and "space" comes last, far from its long form "White_Space". A new entry has to
// follow this order, since one out of place can make the search miss it or its neighbours without
// any error.
constexpr std::string_view kBinaryProperties[] = {
    "AHex", "ASCII", "ASCII_Hex_Digit", "Alpha", "Alphabetic", "Any", "Assigned", "Bidi_C", "Bidi_Control",
    "Bidi_M", "Bidi_Mirrored", "CI", "CWCF", "CWCM", "CWKCF", "CWL", "CWT", "CWU", "Case_Ignorable", "Cased",
    "Changes_When_Casefolded", "Changes_When_Casemapped", "Changes_When_Lowercased",
    "Changes_When_NFKC_Casefolded", "Changes_When_Titlecased", "Changes_When_Uppercased", "DI", "Dash",
    "Default_Ignorable_Code_Point", "Dep", "Deprecated", "Dia", "Diacritic", "EBase", "EComp", "EMod",
    "EPres", "Emoji", "Emoji_Component", "Emoji_Modifier", "Emoji_Modifier_Base", "Emoji_Presentation", "Ext",
    "ExtPict", "Extended_Pictographic", "Extender", "Gr_Base", "Gr_Ext", "Grapheme_Base", "Grapheme_Extend",
    "Hex", "Hex_Digit", "IDC", "IDS", "IDSB", "IDST", "IDS_Binary_Operator", "IDS_Trinary_Operator",
    "ID_Continue", "ID_Start", "Ideo", "Ideographic", "Join_C", "Join_Control", "LOE",
    "Logical_Order_Exception", "Lower", "Lowercase", "Math", "NChar", "Noncharacter_Code_Point", "Pat_Syn",
    "Pat_WS", "Pattern_Syntax", "Pattern_White_Space", "QMark", "Quotation_Mark", "RI", "Radical",
    "Regional_Indicator", "SD", "STerm", "Sentence_Terminal", "Soft_Dotted", "Term", "Terminal_Punctuation",
    "UIdeo", "Unified_Ideograph", "Upper", "Uppercase", "VS", "Variation_Selector", "White_Space", "XIDC",
    "XIDS", "XID_Continue", "XID_Start", "space",
};
// Kept apart from the binary properties, with no name in both, so a caller can tell names that may
// match sequences of several code points from those that match a single one. "RGI_Emoji" stands
// before the longer names it begins, because a prefix sorts first.
constexpr std::string_view kPropertiesOfStrings[] = {
    "Basic_Emoji", "Emoji_Keycap_Sequence", "RGI_Emoji", "RGI_Emoji_Flag_Sequence",
    "RGI_Emoji_Modifier_Sequence", "RGI_Emoji_Tag_Sequence", "RGI_Emoji_ZWJ_Sequence",
};

// Taking the array by reference lets the compiler deduce N, so the bounds of the search follow the
// table when entries are added or removed.
template <size_t N>
bool contains(const std::string_view (&table)[N], std::string_view text) {
  // The search uses the ordering of string_view, which compares chars as unsigned bytes and then
  // by length, the same order the tables are written in. The number of comparisons grows with the
  // logarithm of N. Empty text gives false, as no table has an empty entry.
  return std::binary_search(std::begin(table), std::end(table), text);
}

// The result points into the table and copies nothing. It stays valid for the whole run because
// the tables have static storage and their views refer to string literals.
template <size_t N>
Table view(const std::string_view (&table)[N]) {
  return Table{table, N};
}

}  // namespace

// Answers for a category given alone as well as for the value half of name=value, where
// is_valid_name_and_value calls it.
bool is_general_category_value(std::string_view text) { return contains(kGeneralCategoryValues, text); }
// A script name passes here but in none of the other three single-name checks: "Latin" is neither
// a category, a binary property nor a property of strings. A caller that wants scripts only in the
// name=value form must therefore not use this check on a lone name.
bool is_script_value(std::string_view text) { return contains(kScriptValues, text); }
bool is_binary_property(std::string_view text) { return contains(kBinaryProperties, text); }
bool is_property_of_strings(std::string_view text) { return contains(kPropertiesOfStrings, text); }

// The name selects the table, so a value that is good for one name fails under another: ("gc",
// "Lu") and ("sc", "Latn") are true, while ("sc", "Lu") and ("gc", "Latn") are false.
bool is_valid_name_and_value(std::string_view name, std::string_view value) {
  if (name == "General_Category" || name == "gc") return is_general_category_value(value);
  // Script and Script_Extensions take the same values, so one table serves both. The result
  // doesn't say which was named, and the caller has to keep that difference itself.
  if (name == "Script" || name == "sc" || name == "Script_Extensions" || name == "scx") return is_script_value(value);
  // Binary properties end up here too, since they take no value: ("Alphabetic", "Yes") is false
  // although "Alphabetic" alone is accepted.
  return false;
}

// Long and short spellings are separate entries, "Lu" and "Uppercase_Letter" for example, so the
// size counts spellings rather than distinct categories, and the two spellings of one category
// need not be adjacent.
Table general_category_values() { return view(kGeneralCategoryValues); }
Table script_values() { return view(kScriptValues); }
Table binary_properties() { return view(kBinaryProperties); }
Table properties_of_strings() { return view(kPropertiesOfStrings); }

}  // namespace jyr_regular_expression::property_names
