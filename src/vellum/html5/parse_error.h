/*
 * Defines the numeric kinds of parse error and the single table they come from. The table is a
 * macro that takes another macro, X, and applies it to every row, so the same list can yield the
 * constants here and, with a different X, anything else that needs the numbers or texts. An error
 * record carries the plain number, and html_error_code turns a number back into its text. The tree
 * builder's parse_error stores TreeConstruction for its errors and puts the token, insertion mode
 * and open elements in a detail record beside it. The table macro stays defined for code that
 * includes this header.
 */
#pragma once
// The kinds of HTML parse errors, from one table: each row gives the identifier used in code, the
// number stored in `HtmlError::kind` and the error's code text (the stable, hyphenated name tools
// print). Numbers are part of the record format: a row never changes its number.

#include <cstdint>
#include <string_view>

namespace vellum::html5 {

using HtmlErrorKind = uint32_t;

// X(identifier, number, code text)
#define ZW_HTML_ERROR_KINDS(X)                                                                    \
  X(InvalidUtf8, 0, "invalid-utf-8")                                                              \
  X(EofInUtf8Sequence, 1, "eof-in-utf-8-sequence")                                                \
  X(UnexpectedNullCharacter, 2, "unexpected-null-character")                                      \
  X(AbsenceOfDigitsInNumericReference, 3, "absence-of-digits-in-numeric-character-reference")     \
  X(MissingSemicolonAfterNumericReference, 4,                                                     \
    "missing-semicolon-after-numeric-character-reference")                                        \
  X(InvalidNumericReference, 5, "invalid-numeric-character-reference")                            \
  X(MissingSemicolonAfterNamedReference, 6, "missing-semicolon-after-named-character-reference")  \
  X(UnknownNamedReference, 7, "unknown-named-character-reference")                                \
  X(UnexpectedQuestionMarkInsteadOfTagName, 8, "unexpected-question-mark-instead-of-tag-name")    \
  X(EofInTagName, 9, "eof-in-tag-name")                                                           \
  X(InvalidFirstCharacterOfTagName, 10, "invalid-first-character-of-tag-name")                    \
  X(MissingEndTagName, 11, "missing-end-tag-name")                                                \
  X(EofBeforeTagName, 12, "eof-before-tag-name")                                                  \
  X(InvalidFirstCharacterOfEndTagName, 13, "invalid-first-character-of-end-tag-name")             \
  X(EofInEscapedScriptData, 14, "eof-in-escaped-script-data")                                     \
  X(EofInAttributeName, 15, "eof-in-attribute-name")                                              \
  X(UnexpectedCharacterInAttributeName, 16, "unexpected-character-in-attribute-name")             \
  X(EofInDoubleQuotedAttributeValue, 17, "eof-in-double-quoted-attribute-value")                  \
  X(EofInSingleQuotedAttributeValue, 18, "eof-in-single-quoted-attribute-value")                  \
  X(EofInUnquotedAttributeValue, 19, "eof-in-unquoted-attribute-value")                           \
  X(MissingAttributeValue, 20, "missing-attribute-value")                                         \
  X(UnexpectedCharacterInUnquotedAttributeValue, 21,                                              \
    "unexpected-character-in-unquoted-attribute-value")                                           \
  X(EofAfterAttributeValue, 22, "eof-after-attribute-value")                                      \
  X(MissingWhitespaceBetweenAttributes, 23, "missing-whitespace-between-attributes")              \
  X(DuplicateAttribute, 24, "duplicate-attribute")                                                \
  X(EofAfterSolidusInTag, 25, "eof-after-solidus-in-tag")                                         \
  X(UnexpectedSolidusInTag, 26, "unexpected-solidus-in-tag")                                      \
  X(IncorrectlyOpenedComment, 27, "incorrectly-opened-comment")                                   \
  X(EofInComment, 28, "eof-in-comment")                                                           \
  X(UnexpectedCharacterInComment, 29, "unexpected-character-in-comment")                          \
  X(ExclamationMarkAfterDoubleDash, 30, "exclamation-mark-after-double-dash")                     \
  X(DashAfterDoubleDash, 31, "dash-after-double-dash")                                            \
  X(NeverRecorded, 32, "never-recorded")                                                          \
  X(EofAfterCommentEndBang, 33, "eof-after-comment-end-bang")                                     \
  X(EofInDoctype, 34, "eof-in-doctype")                                                           \
  X(UnexpectedCharacterInDoctype, 35, "unexpected-character-in-doctype")                          \
  X(MissingWhitespaceBeforeDoctypeName, 36, "missing-whitespace-before-doctype-name")             \
  X(MissingDoctypeNameOrPublicIdentifier, 37, "missing-doctype-name-or-public-identifier")        \
  X(InvalidCharacterSequenceAfterDoctypeName, 38, "invalid-character-sequence-after-doctype-name") \
  X(AbruptDoctypeIdentifier, 39, "abrupt-doctype-identifier")                                     \
  X(TreeConstruction, 40, "tree-construction")                                                    \
  X(UnacknowledgedSelfClosingTag, 41, "unacknowledged-self-closing-tag")

namespace html_error {
// Keeps the first two columns of a row and drops the third, so the TreeConstruction row becomes
// "TreeConstruction = 40,". The helper is undefined again right after the enum and does not leak
// into code that includes this header. A macro passed as X has to accept three arguments even when
// it ignores one of them, as this one does.
#define ZW_HTML_ERROR_ENUM(name, number, text) name = number,
// The enum has no name of its own, so the namespace around it supplies the qualifier, as in
// html_error::TreeConstruction. Its values still convert to HtmlErrorKind without a cast, which a
// scoped enum would not allow. The compiler rejects a repeated identifier but accepts two names
// with the same number, so a new row's number must be compared with the table by hand; 42 is the
// first one free after the last row.
enum : HtmlErrorKind { ZW_HTML_ERROR_KINDS(ZW_HTML_ERROR_ENUM) };
#undef ZW_HTML_ERROR_ENUM
}  // namespace html_error

// The code text of a kind ("unexpected-null-character"); "unknown" for a number no row has.
std::string_view html_error_code(HtmlErrorKind kind);

}  // namespace vellum::html5
