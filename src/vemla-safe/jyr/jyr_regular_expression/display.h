#pragma once
// The pattern printer: every node of the syntax tree writes itself back as pattern text, so that
// printing a Pattern gives a pattern that reads back to an equal tree (spans aside). Characters
// print as they were spelled; names and property texts print as written.

#include <string>
#include <string_view>

#include "vemla-safe/jyr/jyr_regular_expression/ast.h"

namespace jyr_regular_expression {

// The printed forms of the kind enumerations ("\b", "?<=", "\W").
std::string_view text_of(BoundaryAssertionKind k);
std::string_view text_of(LookAroundAssertionKind k);
std::string_view text_of(CharacterClassEscapeKind k);

void display(const Pattern& p, std::string& out);
void display(const Disjunction& d, std::string& out);
void display(const Alternative& a, std::string& out);
void display(const Term& t, std::string& out);
void display(const Character& c, std::string& out);
void display(const CharacterClass& c, std::string& out);
void display(const ClassItem& item, std::string& out);
void display(const ClassStringDisjunction& d, std::string& out);
void display(const ClassString& s, std::string& out);
void display(const UnicodePropertyEscape& p, std::string& out);
void display(const Quantifier& q, std::string& out);
void display(const IgnoreGroup& g, std::string& out);

std::string to_string(const Pattern& p);

// The modifier set's byte (i = 1, m = 2, s = 4) as an unsigned number in base 8, 2 or 16.
enum class NumberForm { Octal, Binary, LowerHex, UpperHex };
std::string format_modifier(Modifier m, NumberForm form);

}  // namespace jyr_regular_expression
