// DirectBuiltin::of over the realm's behaviour list.

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/direct_builtin.h"

#include <gtest/gtest.h>

#include <set>

namespace vemla::direct_builtin {
namespace {

// Checks the compile-time tables behind `of` and `reads_receiver` from the caller's side. Chosen
// behaviours and rows are compared with literal expectations, so a renumbered row shows up here
// even when the header's own static_asserts still hold. A sweep over the whole behaviour list then
// ties the numbers handed out to the row count.
TEST(DirectBuiltin, NumbersTheHotBuiltinsOnce) {
  struct Case {
    Behaviour behaviour;
    uint8_t number;
  };
  // The kNone entries are behaviours without a row, several of them siblings of numbered ones:
  // ReflectApply is 107 while ReflectGet and ReflectConstruct have none.
  const Case cases[] = {
      {Behaviour::MathAbs, 0},           {Behaviour::MathRandom, 12},       {Behaviour::DateNow, 13},
      {Behaviour::GlobalIsNaN, 14},      {Behaviour::GlobalIsFinite, 15},   {Behaviour::FunctionPrototypeCall, 20},
      {Behaviour::StringConstructor, 22}, {Behaviour::NumberConstructor, 23}, {Behaviour::ArrayIsArray, 38},
      {Behaviour::SetPrototypeAdd, 43},  {Behaviour::ObjectConstructor, 116}, {Behaviour::ReflectGet, kNone},
      {Behaviour::GlobalParseInt, 63}, {Behaviour::ProxyConstructor, kNone},
      {Behaviour::DatePrototypeGetTime, 44}, {Behaviour::DatePrototypeValueOf, 45},
      {Behaviour::DatePrototypeGetUTCSeconds, 61}, {Behaviour::DatePrototypeGetTimezoneOffset, 62},
      {Behaviour::DatePrototypeGetYear, kNone}, {Behaviour::DatePrototypeSetTime, 67},
      {Behaviour::MapPrototypeDelete, 65}, {Behaviour::DatePrototypeSetUTCMilliseconds, 81}, {Behaviour::DatePrototypeSetYear, kNone},
      {Behaviour::ObjectPrototypeToString, 100}, {Behaviour::FunctionPrototypeApply, 101},
      {Behaviour::FunctionPrototypeBind, 103}, {Behaviour::SymbolFor, 102}, {Behaviour::SymbolKeyFor, kNone},
      {Behaviour::PromisePrototypeThen, 104}, {Behaviour::PromisePrototypeCatch, kNone},
      {Behaviour::NumberPrototypeToPrecision, 105}, {Behaviour::NumberPrototypeToExponential, 106},
      {Behaviour::NumberPrototypeToString, kNone}, {Behaviour::ReflectApply, 107}, {Behaviour::ReflectConstruct, kNone},
      {Behaviour::StringPrototypeToUpperCase, 108}, {Behaviour::StringPrototypeToLowerCase, 109},
      {Behaviour::StringPrototypeToLocaleUpperCase, kNone}, {Behaviour::DateUTC, 110},
      {Behaviour::DatePrototypeToUTCString, 113}, {Behaviour::DateConstructor, 114},
      {Behaviour::DatePrototypeToString, kNone}, {Behaviour::BooleanPrototypeToString, 115},
      {Behaviour::BooleanPrototypeValueOf, kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(of(c.behaviour), c.number) << behaviour_name(c.behaviour);
  std::set<uint8_t> seen;
  // Goes through the behaviours, not the rows, so it sees what is left after make_numbers has
  // filled the table. Two rows naming one behaviour would pass the header's order check, but the
  // later number overwrites the earlier.
  for (uint16_t i = 0; i < kBehaviourCount; ++i) {
    uint8_t n = of(static_cast<Behaviour>(i));
    if (n == kNone) continue;
    EXPECT_TRUE(seen.insert(n).second) << int(n);
  }
  // Rows 0 to 124 give a kRowCount of 125; if one behaviour were listed in two rows, only 124
  // numbers would be seen here.
  EXPECT_EQ(seen.size(), size_t{kRowCount});
}

// Only the rows that take their receiver from the call read it: the global functions, the
// constructors and the static methods run whatever the this value.
TEST(DirectBuiltin, MarksTheRowsThatReadTheirReceiver) {
  struct Case {
    DirectBuiltin row;
    bool reads;
  };
  // None is a valid index too: the receiver table has 256 entries, and those without a row, 255
  // included, stay false.
  const Case cases[] = {
      {DirectBuiltin::MathAbs, false},  {DirectBuiltin::IsNaN, false},       {DirectBuiltin::String, false},
      {DirectBuiltin::ArrayIsArray, false}, {DirectBuiltin::FunctionPrototypeCall, true},
      {DirectBuiltin::NumberPrototypeToFixed, true}, {DirectBuiltin::MapPrototypeGet, true},
      {DirectBuiltin::DateGetTimezoneOffset, true},  {DirectBuiltin::None, false},
      {DirectBuiltin::Date, false}, {DirectBuiltin::DateParse, false}, {DirectBuiltin::DateToISOString, true},
      {DirectBuiltin::BooleanPrototypeToString, true}, {DirectBuiltin::Object, false},
  };
  // The cast to int prints the row's number on failure; a scoped enum has no implicit conversion
  // for the stream.
  for (const Case& c : cases) EXPECT_EQ(reads_receiver(static_cast<uint8_t>(c.row)), c.reads) << int(c.row);
}

}  // namespace
}  // namespace vemla::direct_builtin
