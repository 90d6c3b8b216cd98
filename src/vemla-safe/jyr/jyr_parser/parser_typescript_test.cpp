// Table tests of the TypeScript forms a JavaScript source can reach: types after `as` and
// `satisfies`, default-exported interfaces, class index signatures and modifier lists; and the
// pure-call and no-side-effects annotations the parser applies to the tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_dump/dump.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"

namespace jyr_parser {
namespace {

using jyr_dump::dump_program;

// Every diagnostic of a parse, in result order (the first is the one scripts see).
std::vector<std::string> diagnostics_of(const std::string& text, bool module = false) {
  // The allocator is declared before the result and so outlives it. Only copied strings leave the
  // function, since both are destroyed on return.
  jyr_allocator::Allocator alloc;
  ParseResult r = parse(alloc, text, module ? jyr_span::SourceType::module() : jyr_span::SourceType::script());
  std::vector<std::string> out;
  for (const auto& e : r.errors) out.emplace_back(e.message());
  return out;
}

// One row of a table. An empty message list stands for a parse without errors, and rows that use
// `export` set module to true because that syntax is valid only in modules.
struct Case {
  const char* text;
  std::vector<std::string> messages;  // all diagnostics, in order
  bool module = false;
};

// In the rows below this message comes after the errors of the type itself, because the assertion
// is rejected once its type has been read. A row without it shows that the type ended the parse
// first: `x as );` gives just the unexpected token.
constexpr const char* kAs = "Type assertion expressions can only be used in TypeScript files.";
constexpr const char* kSat = "Type satisfaction expressions can only be used in TypeScript files.";

// Pins both how far a type reaches and which errors survive. Recoverable mistakes are followed by
// the assertion error, as in `x as Foo<>;`; fatal ones stand alone. The rows for `readonly`, for
// tuple order and for import options each isolate one rule, so a failing row points to one branch
// of the type reader.
TEST(ParserTypeScript, TypesAfterAsAndSatisfies) {
  const Case cases[] = {
      {"x as number;", {kAs}},
      {"x satisfies T", {kSat}},
      {"x as readonly string;", {"'readonly' type modifier is only permitted on array and tuple literal types.", kAs}},
      {"x as readonly string[];", {kAs}},
      {"x as readonly [a, b];", {kAs}},
      {"x as Foo<>;", {"Type argument list cannot be empty.", kAs}},
      {"x as Foo<A, B<C>>;", {kAs}},
      // `<<` is re-read as `<`; the generic function type then fails on its `<` in JavaScript.
      {"x as Foo<<T>() => T>;", {"Expected `(` but found `<`"}},
      {"x as Foo<(a) => T>;", {kAs}},
      {"x as A | B & C;", {kAs}},
      {"x as (a, ...b) => void;", {kAs}},
      {"x as ([a], {b}) => asserts a is T;", {kAs}},
      // Parameter and property type annotations are TypeScript-only and are left unread.
      {"x as (a: number) => void;", {"Expected `,` or `)` but found `:`"}},
      {"x as { a: number };", {"Unexpected token"}},
      {"x as new () => T;", {kAs}},
      {"x as T extends U ? A : B;", {kAs}},
      {"x as T extends U ? A B;", {"Expected `:` but found `Identifier`"}},
      {"x as keyof typeof y;", {kAs}},
      {"x as { a; b(): void; new (): T };", {kAs}},
      {"x as { [K in keyof T]?: T[K] };", {kAs}},
      {"x as [a: string, b?: number, ...rest: C[]];", {kAs}},
      {"x as [a: ...b];",
       {"A labeled tuple element is declared as rest with a '...' before the name, rather than before the type.", kAs}},
      {"x as [a?: A, b: B?];",
       {"A labeled tuple element is declared as optional with a question mark after the name and before the colon, "
        "rather than after the type.",
        kAs}},
      {"x as [...A?];", {"A tuple member cannot be both optional and rest.", kAs}},
      {"x as [A?, B];", {"A required element cannot follow an optional element.", kAs}},
      {"x as [...A, B?];", {"An optional element cannot follow a rest element.", kAs}},
      {"x as [...A, ...B];", {"A rest element cannot follow another rest element.", kAs}},
      {"x as [A, B?, ...C];", {kAs}},
      {"x as readonly (string[]);", {"'readonly' type modifier is only permitted on array and tuple literal types.", kAs}},
      {"x as readonly T[K];", {"'readonly' type modifier is only permitted on array and tuple literal types.", kAs}},
      {"x as [a b];", {"Expected `,` or `]` but found `Identifier`"}},
      {"x as `a${B}c`;", {kAs}},
      {"x as import(1);", {"String literal expected.", kAs}},
      {"x as import('m').T<U>;", {kAs}},
      {"x as import('m', { with: { type: 'json' } });", {kAs}},
      {"x as import('m', { assert: { 'type': 'json', } },);", {kAs}},
      {"x as import('m', { using: {} });", {"Expected 'with' in import type options", kAs}},
      {"x as import('m', { with: { ...a } });", {"Spread elements are not allowed in import type options.", kAs}},
      {"x as import('m', { with: { [a]: 1 } });", {"Import attributes keys must be identifier or string literal.", kAs}},
      {"x as -1;", {kAs}},
      {"x as );", {"Unexpected token"}},
      {"x as Foo<A B>;", {"Expected `,` or `>` but found `Identifier`"}},
      // The expression continues after the type.
      {"x as A, y satisfies B;", {kAs, kSat}},
      {"x as A\n(y)", {kAs}},
  };
  for (const auto& c : cases) {
    // The whole list is compared, so an extra, absent or reordered message fails the row. The
    // source text is printed to identify it.
    EXPECT_EQ(diagnostics_of(c.text, c.module), c.messages) << c.text;
  }
}

// Covers the two places that read type members or index signatures without an assertion around
// them. An interface can parse cleanly here, which is why the first rows expect no messages,
// whereas a class index signature ends in an error in each row. Where two messages are listed, the
// first is recoverable: a `static` index signature reports its modifier and then still stops at
// the colon.
TEST(ParserTypeScript, ReachedForms) {
  const Case cases[] = {
      // An interface whose members carry no type annotations parses.
      {"export default interface I { m(): void; get a(): T; set a(v); (x): R; new (): I }", {}, true},
      {"export default interface I extends A.B, C<D> {}", {}, true},
      // A property signature's type is not read: the `:` is where it fails.
      {"export default interface I { a: number }", {"Unexpected token"}, true},
      {"export default interface I { set a(v, w) }", {"A 'set' accessor must have exactly one parameter."}, true},
      {"export default interface I { get a(v) }", {"A 'get' accessor must not have any formal parameters."}, true},
      {"export default interface I { set a(v): T }", {"A 'set' accessor cannot have a return type annotation."}, true},
      {"export default interface I { readonly m() }",
       {"'readonly' modifier can only appear on a property declaration or index signature."}, true},
      {"export default interface I { static a }", {"'static' modifier cannot appear on a type member."}, true},
      {"export default interface I { static [k: string]: T }",
       {"'static' modifier cannot appear on an index signature.", "Expected `,` or `]` but found `:`"}, true},
      {"export default interface I implements J {}",
       {"'implements' clauses can only be used in TypeScript files."}, true},
      {"export default interface I extends f() {}",
       {"An interface can only extend an identifier/qualified-name with optional type arguments."}, true},
      {"export default interface I {", {"Expected `}` but found `EOF`"}, true},
      // Class index signatures always end the parse.
      {"class A { [k?] }", {"An index signature must have a type annotation."}},
      {"class A { [...k] }", {"An index signature must have a type annotation."}},
      {"class A { [k: string]: T }", {"Expected `,` or `]` but found `:`"}},
      {"class A { [a, b] }", {"An index signature must have exactly one parameter.",
                              "An index signature must have a type annotation."}},
      {"class A { [a,] }", {"Index signature declarations may not have a trailing comma.",
                            "An index signature must have a type annotation."}},
      {"class A { static [k,] }", {"Index signature declarations may not have a trailing comma.",
                                   "An index signature must have a type annotation."}},
  };
  for (const auto& c : cases) {
    // Exact comparison matters for the interface rows too, since a recoverable error must not
    // bring a second message with it when the rest of the member is valid.
    EXPECT_EQ(diagnostics_of(c.text, c.module), c.messages) << c.text;
  }
  // Computed keys are not index signatures.
  EXPECT_TRUE(diagnostics_of("class A { [[a]]() {} [b]() {} [c] = 1 }").empty());
}

// Checks the order, repetition and placement rules for class modifiers. Rows with an empty list
// matter as much as the others: they show `in`, `out` and `async` used as plain member names, and
// a line break after `async` ending a field, so a stricter modifier reader would break them.
TEST(ParserTypeScript, ModifierOrder) {
  const Case cases[] = {
      {"class A { static public x }", {"'public' modifier must precede 'static' modifier."}},
      {"class A { readonly static x }", {"'static' modifier must precede 'readonly' modifier."}},
      {"class A { accessor public x }", {"'public' modifier must precede 'accessor' modifier."}},
      {"class A { override public m() {} }", {"'public' modifier must precede 'override' modifier."}},
      {"class A { public public x }", {"Accessibility modifier already seen."}},
      {"class A { declare m() {} }", {"'declare' modifier cannot appear on class elements of this kind."}},
      {"class A { readonly m() {} }",
       {"'readonly' modifier can only appear on a property declaration or index signature."}},
      {"class A { declare get x() {} }", {"'declare' modifier cannot be used here."}},
      {"class A { declare accessor x }", {"'accessor' modifier cannot be used with 'declare' modifier."}},
      {"class A { in x }",
       {"'in' modifier can only appear on a type parameter of a class, interface or type alias."}},
      {"class A { out x }",
       {"'out' modifier can only appear on a type parameter of a class, interface or type alias."}},
      {"class A { public [k?] }", {"'public' modifier cannot appear on an index signature."}},
      {"class A { @(d) [k?] }", {"Decorators are not valid here."}},
      {"class A { static readonly [k?] }", {"An index signature must have a type annotation."}},
      {"class A { in() {} out = 1; static in; }", {}},
      {"class A { public static readonly x }", {}},
      {"class A { async async m() {} }", {"'async' modifier already seen."}},
      {"class A { async static m() {} }", {"'static' modifier must precede 'async' modifier."}},
      {"class A { async get x() {} }", {"'async' modifier cannot be used here."}},
      {"class A { static async *m() {} async\n m() {} async() {} async = 1; async }", {}},
  };
  for (const auto& c : cases) {
    // Kept in a variable because the checks below look at the size and at the first entry
    // separately.
    const auto got = diagnostics_of(c.text, c.module);
    if (c.messages.empty()) {
      // The conditional in the message avoids reading got[0] from an empty list.
      EXPECT_TRUE(got.empty()) << c.text << ": " << (got.empty() ? "" : got[0]);
    } else {
      // An assertion rather than an expectation, since the next line reads the first entry. When
      // it fails, the remaining rows of this test are not run.
      ASSERT_FALSE(got.empty()) << c.text;
      // Only the first message is compared in this table, so rows list that one alone even if the
      // parse reports more after it.
      EXPECT_EQ(got[0], c.messages[0]) << c.text;
    }
  }
}

// Every diagnostic of a modifier list names the modifier that was written: `in` and `out` are
// their own modifiers, never taken for `export`.
TEST(ParserTypeScript, ModifierDiagnosticsNameTheWrittenModifier) {
  // Here the full lists are compared, because the point is that each message names the right word.
  // `in in x` expects three: the placement error for the first `in`, then the repetition, then the
  // placement error for the second.
  const Case cases[] = {
      {"class A { in in x }",
       {"'in' modifier can only appear on a type parameter of a class, interface or type alias.",
        "'in' modifier already seen.",
        "'in' modifier can only appear on a type parameter of a class, interface or type alias."}},
      {"class A { declare out x }",
       {"'out' modifier can only appear on a type parameter of a class, interface or type alias."}},
      {"class A { accessor in x }",
       {"'in' modifier can only appear on a type parameter of a class, interface or type alias.",
        "'accessor' modifier cannot be used with 'in' modifier."}},
      {"class A { export declare x }",
       {"'export' modifier cannot appear on class elements of this kind."}},
      {"class A { declare export x }",
       {"'export' modifier must precede 'declare' modifier.",
        "'export' modifier cannot appear on class elements of this kind."}},
  };
  for (const auto& c : cases) EXPECT_EQ(diagnostics_of(c.text, c.module), c.messages) << c.text;
}

// Deeply nested types end in the nesting error, never in a crash.
TEST(ParserTypeScript, DeepTypesFailCleanly) {
  // Far more levels than the parser is expected to accept. Nothing is closed, so a parser without
  // a limit would recurse through the whole text.
  const size_t n = 200000;
  // The openers take different recursive paths. `keyof ` and `readonly ` recurse inside the
  // operator reader, `(` and `[` go through the primary reader, `{a(): ` goes through members and
  // return types, `A<` through type arguments, and the conditional through its first branch. Each
  // path needs a depth guard somewhere on its cycle.
  const char* openers[] = {"(", "[", "{a(): ", "keyof ", "A<", "readonly ", "T extends U ? "};
  for (const char* o : openers) {
    std::string text = "x as ";
    for (size_t i = 0; i < n; ++i) text += o;
    const auto got = diagnostics_of(text);
    ASSERT_FALSE(got.empty()) << o;
    // The last message is checked rather than the first: the nesting error has to be the one that
    // ends the parse, whatever was recorded before it.
    EXPECT_EQ(got.back(), "Nesting is too deep") << o;
  }
}

// One annotated source, with the piece of the dump that proves where the pure flag landed or that
// it is absent.
struct AnnotationCase {
  const char* text;
  const char* dump_part;  // a piece of the tree dump that must occur
  bool pure_comment_used;
};

// Pure-call and no-side-effects annotations set the pure flags of the tree, and a pure annotation
// that applies to nothing has its comment marked unused.
TEST(ParserAnnotations, PureAndNoSideEffects) {
  // The flag and the mark on the comment are independent, so each row states both. In the row with
  // `void f()` the call gets the flag and yet the comment counts as unused. In the row declaring
  // `f` and `g` with `const`, the expected piece shows the flag on the first arrow function.
  const AnnotationCase cases[] = {
      {"/*#__PURE__*/ f();", "(CallExpression pure (Identifier f))", true},
      {"x = /* @__PURE__ */ new A();", "(NewExpression pure (Identifier A))", true},
      {"x = /*#__PURE__*/ (f() || g());", "(CallExpression pure (Identifier f))", true},
      {"x = /*#__PURE__*/ a.b() + c();", "(CallExpression pure (StaticMemberExpression", true},
      {"x = a + /*#__PURE__*/ g();", "(CallExpression pure (Identifier g))", true},
      {"x = /*#__PURE__*/ a?.b();", "(CallExpression pure", true},
      // The operand gets the flag; the expression as a whole leads with no call.
      {"x = /*#__PURE__*/ void f();", "(CallExpression pure (Identifier f))", false},
      {"x = /*#__PURE__*/ a;", "(Identifier a)", false},
      {"/*#__PURE__*/ if (a) f();", "(CallExpression (Identifier f))", false},
      {"x = /*__PURE__*/ f();", "(CallExpression (Identifier f))", true},
      {"/*#__NO_SIDE_EFFECTS__*/ function f() {}", "(FunctionDeclaration pure f", true},
      {"/*#__NO_SIDE_EFFECTS__*/ const f = () => 1, g = () => 2;",
       "(ArrowFunctionExpression pure expression (Params) (Body (ExpressionStatement (NumericLiteral 1))))", true},
      {"/*#__NO_SIDE_EFFECTS__*/ let f = function () {};", "(FunctionExpression (Params)", true},
      {"x = /*#__NO_SIDE_EFFECTS__*/ function () {};", "(FunctionExpression pure (Params)", true},
      {"/*#__NO_SIDE_EFFECTS__*/ export function f() {}", "(FunctionDeclaration pure f", true},
      {"/*#__NO_SIDE_EFFECTS__*/ export default () => {}", "(ArrowFunctionExpression pure", true},
  };
  for (const auto& c : cases) {
    jyr_allocator::Allocator alloc;
    // The source type is derived from the text, so a row containing the word `export` anywhere is
    // parsed as a module.
    const bool module = std::string(c.text).find("export") != std::string::npos;
    ParseResult r = parse(alloc, c.text, module ? jyr_span::SourceType::module() : jyr_span::SourceType::script());
    // Stops the test before the tree is dumped if the source did not parse. The first error is
    // read only when the assertion fails, and then the list is not empty.
    ASSERT_TRUE(r.errors.empty()) << c.text << ": " << r.errors[0].message();
    const std::string dump = dump_program(*r.program);
    // A substring search keeps the rows short and independent of the rest of the dump. On failure
    // the whole dump is printed to show where the flag went instead.
    EXPECT_NE(dump.find(c.dump_part), std::string::npos) << c.text << "\n" << dump;
    bool unused = false;
    // A single marked comment is enough, whatever its position among the comments of the program.
    for (const auto& cm : r.program->comments) unused |= cm.content == jyr_ast::CommentContent::PureUnused;
    // The comparison works both ways: a mark that should not be there fails the row just as a lost
    // one does.
    EXPECT_EQ(unused, !c.pure_comment_used) << c.text;
  }
}

}  // namespace
}  // namespace jyr_parser
