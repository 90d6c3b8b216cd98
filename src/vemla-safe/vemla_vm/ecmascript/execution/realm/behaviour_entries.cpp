// The entry points of the behaviours: the built-in modules' functions, by behaviour, and the
// shared entry of those not landed yet.
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviour_entries.h"

#include <array>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/direct_builtin.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/async_function_objects/async_function_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/async_generator_objects/async_generator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/iteration/iterator_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_iterator_objects/array_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_combinators.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_getters.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_setters.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_strings.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/boolean_objects/boolean_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/error_objects/error_constructors.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/function_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/function_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/symbol_objects/symbol_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/global_functions.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/bigint_objects/bigint_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/math_object/math_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/number_objects/number_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/set_objects/set_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/set_objects/set_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/set_objects/set_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/weak_map_objects/weak_map_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/weak_set_objects/weak_set_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/reflection/reflect_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/array_buffer_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/data_view_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/json_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_regexp_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/weak_ref/weak_ref.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_behaviours.h"

namespace vemla::realm {
namespace {

// Declared ahead of its body because make_entries needs its address to fill the table, while the
// body itself goes back to that table through behaviour_of to find a name. Taking the address of a
// function that is only declared is allowed in a constant expression, so the table can still be
// built at compile time. The parameter list has to stay that of the other entry points, since the
// address is stored in the same fn member as theirs.
JsResult<Value> not_available(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&);

// One row of kLanded, written as a braced pair, so the order of the two members is the order every
// row relies on. Rows carry no position of their own: make_entries places each by its behaviour,
// so they can be listed in whatever order reads well, and the typed array macros can add their
// rows in the middle of the list. A row says nothing about constructors or direct calls;
// make_entries works those out from the behaviour.
struct Landed {
  // The key of the row, which picks the slot in kEntries that the row fills. It may occur in one
  // row only, which landed_once checks. A behaviour that occurs in no row is legal and keeps
  // not_available as its function.
  Behaviour behaviour;
  // The function put into the slot. It must not be null, but it need not be unique:
  // DatePrototypeGetTime and DatePrototypeValueOf both name date_prototype::value_of, and
  // StringPrototypeToLocaleLowerCase shares to_lower_case with StringPrototypeToLowerCase. Because
  // of this sharing a function address can't be turned back into a behaviour, which is why
  // behaviour_of works from the address of the table slot instead.
  BuiltinFn entry;
};

// One line per landed behaviour: a built-in module adds its entry point here (and its library to
// this one's dependencies).
constexpr Landed kLanded[] = {
    {Behaviour::FunctionPrototype, &intrinsic_behaviours::function_prototype},
    {Behaviour::ThrowTypeError, &intrinsic_behaviours::throw_type_error},
    {Behaviour::GlobalEval, &intrinsic_behaviours::global_eval},
    {Behaviour::ProxyConstructor, &proxy_constructor::constructor},
    {Behaviour::ProxyRevocable, &proxy_constructor::revocable},
    {Behaviour::ReflectApply, &reflect_object::apply},
    {Behaviour::ReflectConstruct, &reflect_object::construct},
    {Behaviour::ReflectDefineProperty, &reflect_object::define_property},
    {Behaviour::ReflectDeleteProperty, &reflect_object::delete_property},
    {Behaviour::ReflectGet, &reflect_object::get},
    {Behaviour::ReflectGetOwnPropertyDescriptor, &reflect_object::get_own_property_descriptor},
    {Behaviour::ReflectGetPrototypeOf, &reflect_object::get_prototype_of},
    {Behaviour::ReflectHas, &reflect_object::has},
    {Behaviour::ReflectIsExtensible, &reflect_object::is_extensible},
    {Behaviour::ReflectOwnKeys, &reflect_object::own_keys},
    {Behaviour::ReflectPreventExtensions, &reflect_object::prevent_extensions},
    {Behaviour::ReflectSet, &reflect_object::set},
    {Behaviour::ReflectSetPrototypeOf, &reflect_object::set_prototype_of},
    {Behaviour::GlobalParseInt, &global_object::parse_int},
    {Behaviour::GlobalParseFloat, &global_object::parse_float},
    {Behaviour::GlobalIsNaN, &global_object::is_nan},
    {Behaviour::GlobalIsFinite, &global_object::is_finite},
    {Behaviour::GlobalEncodeURI, &global_object::encode_uri},
    {Behaviour::GlobalEncodeURIComponent, &global_object::encode_uri_component},
    {Behaviour::GlobalDecodeURI, &global_object::decode_uri},
    {Behaviour::GlobalDecodeURIComponent, &global_object::decode_uri_component},
    {Behaviour::GlobalEscape, &global_object::escape},
    {Behaviour::GlobalUnescape, &global_object::unescape},
    {Behaviour::WeakRefConstructor, &weak_ref::constructor},
    {Behaviour::WeakRefPrototypeDeref, &weak_ref::deref},
    {Behaviour::FinalizationRegistryConstructor, &weak_ref::finalization_registry_constructor},
    {Behaviour::FinalizationRegistryPrototypeRegister, &weak_ref::finalization_registry_register},
    {Behaviour::FinalizationRegistryPrototypeUnregister, &weak_ref::finalization_registry_unregister},
    {Behaviour::GeneratorFunctionConstructor, &generator_function_constructor::constructor},
    {Behaviour::AsyncFunctionConstructor, &async_function_constructor::constructor},
    {Behaviour::AsyncGeneratorFunctionConstructor, &generator_function_constructor::async_constructor},
    {Behaviour::AsyncGeneratorPrototypeNext, &async_generator::next},
    {Behaviour::AsyncGeneratorPrototypeReturn, &async_generator::return_},
    {Behaviour::AsyncGeneratorPrototypeThrow, &async_generator::throw_},
    {Behaviour::AsyncIteratorPrototypeSymbolAsyncIterator, &generator::iterator_prototype_symbol_iterator},
    {Behaviour::GeneratorPrototypeNext, &generator::next},
    {Behaviour::GeneratorPrototypeReturn, &generator::return_},
    {Behaviour::GeneratorPrototypeThrow, &generator::throw_},
    {Behaviour::IteratorPrototypeSymbolIterator, &generator::iterator_prototype_symbol_iterator},
    {Behaviour::IteratorConstructor, &iterator_constructor::constructor},
    {Behaviour::IteratorPrototypeEvery, &iterator_prototype::every},
    {Behaviour::IteratorPrototypeFind, &iterator_prototype::find},
    {Behaviour::IteratorPrototypeForEach, &iterator_prototype::for_each},
    {Behaviour::IteratorPrototypeSome, &iterator_prototype::some},
    {Behaviour::IteratorPrototypeReduce, &iterator_prototype::reduce},
    {Behaviour::IteratorPrototypeToArray, &iterator_prototype::to_array},
    {Behaviour::IteratorPrototypeSymbolToStringTagGetter, &iterator_prototype::get_to_string_tag},
    {Behaviour::IteratorPrototypeSymbolToStringTagSetter, &iterator_prototype::set_to_string_tag},
    {Behaviour::ObjectConstructor, &object_constructor::constructor},
    {Behaviour::ObjectAssign, &object_constructor::assign},
    {Behaviour::ObjectCreate, &object_constructor::create},
    {Behaviour::ObjectDefineProperties, &object_constructor::define_properties},
    {Behaviour::ObjectDefineProperty, &object_constructor::define_property},
    {Behaviour::ObjectEntries, &object_constructor::entries},
    {Behaviour::ObjectFreeze, &object_constructor::freeze},
    {Behaviour::ObjectFromEntries, &object_constructor::from_entries},
    {Behaviour::ObjectGetOwnPropertyDescriptor, &object_constructor::get_own_property_descriptor},
    {Behaviour::ObjectGetOwnPropertyDescriptors, &object_constructor::get_own_property_descriptors},
    {Behaviour::ObjectGetOwnPropertyNames, &object_constructor::get_own_property_names},
    {Behaviour::ObjectGetOwnPropertySymbols, &object_constructor::get_own_property_symbols},
    {Behaviour::ObjectGetPrototypeOf, &object_constructor::get_prototype_of},
    {Behaviour::ObjectGroupBy, &object_constructor::group_by},
    {Behaviour::ObjectHasOwn, &object_constructor::has_own},
    {Behaviour::ObjectIs, &object_constructor::is},
    {Behaviour::ObjectIsExtensible, &object_constructor::is_extensible},
    {Behaviour::ObjectIsFrozen, &object_constructor::is_frozen},
    {Behaviour::ObjectIsSealed, &object_constructor::is_sealed},
    {Behaviour::ObjectKeys, &object_constructor::keys},
    {Behaviour::ObjectPreventExtensions, &object_constructor::prevent_extensions},
    {Behaviour::ObjectSeal, &object_constructor::seal},
    {Behaviour::ObjectSetPrototypeOf, &object_constructor::set_prototype_of},
    {Behaviour::ObjectValues, &object_constructor::values},
    {Behaviour::ObjectPrototypeHasOwnProperty, &object_prototype::has_own_property},
    {Behaviour::ObjectPrototypeIsPrototypeOf, &object_prototype::is_prototype_of},
    {Behaviour::ObjectPrototypePropertyIsEnumerable, &object_prototype::property_is_enumerable},
    {Behaviour::ObjectPrototypeToLocaleString, &object_prototype::to_locale_string},
    {Behaviour::ObjectPrototypeToString, &object_prototype::to_string},
    {Behaviour::ObjectPrototypeValueOf, &object_prototype::value_of},
    {Behaviour::FunctionConstructor, &function_constructor::constructor},
    {Behaviour::FunctionPrototypeApply, &function_prototype::apply},
    {Behaviour::FunctionPrototypeBind, &function_prototype::bind},
    {Behaviour::FunctionPrototypeCall, &function_prototype::call},
    {Behaviour::FunctionPrototypeToString, &function_prototype::to_string},
    {Behaviour::FunctionPrototypeSymbolHasInstance, &function_prototype::has_instance},
    {Behaviour::ErrorConstructor, &error_constructors::error_constructor},
    {Behaviour::EvalErrorConstructor, &error_constructors::eval_error_constructor},
    {Behaviour::RangeErrorConstructor, &error_constructors::range_error_constructor},
    {Behaviour::ReferenceErrorConstructor, &error_constructors::reference_error_constructor},
    {Behaviour::SyntaxErrorConstructor, &error_constructors::syntax_error_constructor},
    {Behaviour::TypeErrorConstructor, &error_constructors::type_error_constructor},
    {Behaviour::URIErrorConstructor, &error_constructors::uri_error_constructor},
    {Behaviour::AggregateErrorConstructor, &error_constructors::aggregate_error_constructor},
    {Behaviour::ErrorPrototypeToString, &error_constructors::error_prototype_to_string},
    {Behaviour::SymbolConstructor, &symbol_objects::constructor},
    {Behaviour::SymbolFor, &symbol_objects::symbol_for},
    {Behaviour::SymbolKeyFor, &symbol_objects::key_for},
    {Behaviour::SymbolPrototypeDescriptionGetter, &symbol_objects::get_description},
    {Behaviour::SymbolPrototypeToString, &symbol_objects::to_string},
    {Behaviour::SymbolPrototypeValueOf, &symbol_objects::value_of},
    {Behaviour::BooleanConstructor, &boolean_objects::constructor},
    {Behaviour::BooleanPrototypeToString, &boolean_objects::to_string},
    {Behaviour::BooleanPrototypeValueOf, &boolean_objects::value_of},
    // Date objects.
    {Behaviour::DateConstructor, &date_constructor::constructor},
    {Behaviour::DateNow, &date_constructor::now},
    {Behaviour::DateParse, &date_constructor::parse},
    {Behaviour::DateUTC, &date_constructor::utc},
    {Behaviour::DatePrototypeGetDate, &date_prototype::get_date},
    {Behaviour::DatePrototypeGetDay, &date_prototype::get_day},
    {Behaviour::DatePrototypeGetFullYear, &date_prototype::get_full_year},
    {Behaviour::DatePrototypeGetHours, &date_prototype::get_hours},
    {Behaviour::DatePrototypeGetMilliseconds, &date_prototype::get_milliseconds},
    {Behaviour::DatePrototypeGetMinutes, &date_prototype::get_minutes},
    {Behaviour::DatePrototypeGetMonth, &date_prototype::get_month},
    {Behaviour::DatePrototypeGetSeconds, &date_prototype::get_seconds},
    {Behaviour::DatePrototypeGetTime, &date_prototype::value_of},
    {Behaviour::DatePrototypeGetTimezoneOffset, &date_prototype::get_timezone_offset},
    {Behaviour::DatePrototypeGetUTCDate, &date_prototype::get_utc_date},
    {Behaviour::DatePrototypeGetUTCDay, &date_prototype::get_utc_day},
    {Behaviour::DatePrototypeGetUTCFullYear, &date_prototype::get_utc_full_year},
    {Behaviour::DatePrototypeGetUTCHours, &date_prototype::get_utc_hours},
    {Behaviour::DatePrototypeGetUTCMilliseconds, &date_prototype::get_utc_milliseconds},
    {Behaviour::DatePrototypeGetUTCMinutes, &date_prototype::get_utc_minutes},
    {Behaviour::DatePrototypeGetUTCMonth, &date_prototype::get_utc_month},
    {Behaviour::DatePrototypeGetUTCSeconds, &date_prototype::get_utc_seconds},
    {Behaviour::DatePrototypeGetYear, &date_prototype::get_year},
    {Behaviour::DatePrototypeSetDate, &date_prototype::set_date},
    {Behaviour::DatePrototypeSetFullYear, &date_prototype::set_full_year},
    {Behaviour::DatePrototypeSetHours, &date_prototype::set_hours},
    {Behaviour::DatePrototypeSetMilliseconds, &date_prototype::set_milliseconds},
    {Behaviour::DatePrototypeSetMinutes, &date_prototype::set_minutes},
    {Behaviour::DatePrototypeSetMonth, &date_prototype::set_month},
    {Behaviour::DatePrototypeSetSeconds, &date_prototype::set_seconds},
    {Behaviour::DatePrototypeSetTime, &date_prototype::set_time},
    {Behaviour::DatePrototypeSetUTCDate, &date_prototype::set_utc_date},
    {Behaviour::DatePrototypeSetUTCFullYear, &date_prototype::set_utc_full_year},
    {Behaviour::DatePrototypeSetUTCHours, &date_prototype::set_utc_hours},
    {Behaviour::DatePrototypeSetUTCMilliseconds, &date_prototype::set_utc_milliseconds},
    {Behaviour::DatePrototypeSetUTCMinutes, &date_prototype::set_utc_minutes},
    {Behaviour::DatePrototypeSetUTCMonth, &date_prototype::set_utc_month},
    {Behaviour::DatePrototypeSetUTCSeconds, &date_prototype::set_utc_seconds},
    {Behaviour::DatePrototypeSetYear, &date_prototype::set_year},
    {Behaviour::DatePrototypeToDateString, &date_prototype::to_date_string},
    {Behaviour::DatePrototypeToISOString, &date_prototype::to_iso_string},
    {Behaviour::DatePrototypeToJSON, &date_prototype::to_json},
    {Behaviour::DatePrototypeToLocaleDateString, &date_prototype::to_locale_date_string},
    {Behaviour::DatePrototypeToLocaleString, &date_prototype::to_locale_string},
    {Behaviour::DatePrototypeToLocaleTimeString, &date_prototype::to_locale_time_string},
    {Behaviour::DatePrototypeToString, &date_prototype::to_string},
    {Behaviour::DatePrototypeToTimeString, &date_prototype::to_time_string},
    {Behaviour::DatePrototypeToUTCString, &date_prototype::to_utc_string},
    {Behaviour::DatePrototypeValueOf, &date_prototype::value_of},
    {Behaviour::DatePrototypeSymbolToPrimitive, &date_prototype::to_primitive},
    // Array objects.
    {Behaviour::ArrayConstructor, &array_constructor::constructor},
    {Behaviour::ArrayFrom, &array_constructor::from},
    {Behaviour::ArrayIsArray, &array_constructor::is_array},
    {Behaviour::ArrayOf, &array_constructor::of},
    {Behaviour::ArrayIteratorPrototypeNext, &array_iterator_prototype::next},
    {Behaviour::ArrayPrototypeAt, &array_prototype::at},
    {Behaviour::ArrayPrototypeConcat, &array_prototype::concat},
    {Behaviour::ArrayPrototypeCopyWithin, &array_prototype::copy_within},
    {Behaviour::ArrayPrototypeEntries, &array_prototype::entries},
    {Behaviour::ArrayPrototypeEvery, &array_prototype::every},
    {Behaviour::ArrayPrototypeFill, &array_prototype::fill},
    {Behaviour::ArrayPrototypeFilter, &array_prototype::filter},
    {Behaviour::ArrayPrototypeFind, &array_prototype::find},
    {Behaviour::ArrayPrototypeFindIndex, &array_prototype::find_index},
    {Behaviour::ArrayPrototypeFindLast, &array_prototype::find_last},
    {Behaviour::ArrayPrototypeFindLastIndex, &array_prototype::find_last_index},
    {Behaviour::ArrayPrototypeFlat, &array_prototype::flat},
    {Behaviour::ArrayPrototypeFlatMap, &array_prototype::flat_map},
    {Behaviour::ArrayPrototypeForEach, &array_prototype::for_each},
    {Behaviour::ArrayPrototypeIncludes, &array_prototype::includes},
    {Behaviour::ArrayPrototypeIndexOf, &array_prototype::index_of},
    {Behaviour::ArrayPrototypeJoin, &array_prototype::join},
    {Behaviour::ArrayPrototypeKeys, &array_prototype::keys},
    {Behaviour::ArrayPrototypeLastIndexOf, &array_prototype::last_index_of},
    {Behaviour::ArrayPrototypeMap, &array_prototype::map},
    {Behaviour::ArrayPrototypePop, &array_prototype::pop},
    {Behaviour::ArrayPrototypePush, &array_prototype::push},
    {Behaviour::ArrayPrototypeReduce, &array_prototype::reduce},
    {Behaviour::ArrayPrototypeReduceRight, &array_prototype::reduce_right},
    {Behaviour::ArrayPrototypeReverse, &array_prototype::reverse},
    {Behaviour::ArrayPrototypeShift, &array_prototype::shift},
    {Behaviour::ArrayPrototypeSlice, &array_prototype::slice},
    {Behaviour::ArrayPrototypeSome, &array_prototype::some},
    {Behaviour::ArrayPrototypeSort, &array_prototype::sort},
    {Behaviour::ArrayPrototypeSplice, &array_prototype::splice},
    {Behaviour::ArrayPrototypeToLocaleString, &array_prototype::to_locale_string},
    {Behaviour::ArrayPrototypeToReversed, &array_prototype::to_reversed},
    {Behaviour::ArrayPrototypeToSorted, &array_prototype::to_sorted},
    {Behaviour::ArrayPrototypeToSpliced, &array_prototype::to_spliced},
    {Behaviour::ArrayPrototypeToString, &array_prototype::to_string},
    {Behaviour::ArrayPrototypeUnshift, &array_prototype::unshift},
    {Behaviour::ArrayPrototypeValues, &array_prototype::values},
    {Behaviour::ArrayPrototypeWith, &array_prototype::with},
    {Behaviour::PromiseConstructor, &promise_constructor::constructor},
    {Behaviour::PromiseReject, &promise_constructor::reject},
    {Behaviour::PromiseResolve, &promise_constructor::resolve},
    {Behaviour::PromiseTry, &promise_constructor::try_},
    {Behaviour::PromiseWithResolvers, &promise_constructor::with_resolvers},
    {Behaviour::SpeciesGetter, &promise_constructor::species_getter},
    {Behaviour::PromisePrototypeThen, &promise_prototype::then},
    {Behaviour::PromisePrototypeCatch, &promise_prototype::catch_},
    {Behaviour::PromisePrototypeFinally, &promise_prototype::finally},
    {Behaviour::PromiseAll, &promise_combinators::all},
    {Behaviour::PromiseAllSettled, &promise_combinators::all_settled},
    {Behaviour::PromiseAny, &promise_combinators::any},
    {Behaviour::PromiseRace, &promise_combinators::race},
    // The Math object.
    {Behaviour::MathAbs, &math_object::abs},
    {Behaviour::MathAcos, &math_object::acos},
    {Behaviour::MathAcosh, &math_object::acosh},
    {Behaviour::MathAsin, &math_object::asin},
    {Behaviour::MathAsinh, &math_object::asinh},
    {Behaviour::MathAtan, &math_object::atan},
    {Behaviour::MathAtanh, &math_object::atanh},
    {Behaviour::MathAtan2, &math_object::atan2},
    {Behaviour::MathCbrt, &math_object::cbrt},
    {Behaviour::MathCeil, &math_object::ceil},
    {Behaviour::MathClz32, &math_object::clz32},
    {Behaviour::MathCos, &math_object::cos},
    {Behaviour::MathCosh, &math_object::cosh},
    {Behaviour::MathExp, &math_object::exp},
    {Behaviour::MathExpm1, &math_object::expm1},
    {Behaviour::MathFloor, &math_object::floor},
    {Behaviour::MathFround, &math_object::fround},
    {Behaviour::MathHypot, &math_object::hypot},
    {Behaviour::MathImul, &math_object::imul},
    {Behaviour::MathLog, &math_object::log},
    {Behaviour::MathLog1p, &math_object::log1p},
    {Behaviour::MathLog10, &math_object::log10},
    {Behaviour::MathLog2, &math_object::log2},
    {Behaviour::MathMax, &math_object::max},
    {Behaviour::MathMin, &math_object::min},
    {Behaviour::MathPow, &math_object::pow},
    {Behaviour::MathRandom, &math_object::random},
    {Behaviour::MathRound, &math_object::round},
    {Behaviour::MathSign, &math_object::sign},
    {Behaviour::MathSin, &math_object::sin},
    {Behaviour::MathSinh, &math_object::sinh},
    {Behaviour::MathSqrt, &math_object::sqrt},
    {Behaviour::MathTan, &math_object::tan},
    {Behaviour::MathTanh, &math_object::tanh},
    {Behaviour::MathTrunc, &math_object::trunc},
    {Behaviour::MathSumPrecise, &math_object::sum_precise},
    // Number objects.
    {Behaviour::NumberConstructor, &number_objects::constructor},
    {Behaviour::NumberIsFinite, &number_objects::is_finite},
    {Behaviour::NumberIsInteger, &number_objects::is_integer},
    {Behaviour::NumberIsNaN, &number_objects::is_nan},
    {Behaviour::NumberIsSafeInteger, &number_objects::is_safe_integer},
    {Behaviour::NumberPrototypeToExponential, &number_objects::to_exponential},
    {Behaviour::NumberPrototypeToFixed, &number_objects::to_fixed},
    {Behaviour::NumberPrototypeToLocaleString, &number_objects::to_locale_string},
    {Behaviour::NumberPrototypeToPrecision, &number_objects::to_precision},
    {Behaviour::NumberPrototypeToString, &number_objects::to_string},
    {Behaviour::NumberPrototypeValueOf, &number_objects::value_of},
    // BigInt objects.
    {Behaviour::BigIntConstructor, &bigint_objects::constructor},
    {Behaviour::BigIntAsIntN, &bigint_objects::as_int_n},
    {Behaviour::BigIntAsUintN, &bigint_objects::as_uint_n},
    {Behaviour::BigIntPrototypeToLocaleString, &bigint_objects::to_locale_string},
    {Behaviour::BigIntPrototypeToString, &bigint_objects::to_string},
    {Behaviour::BigIntPrototypeValueOf, &bigint_objects::value_of},
    // ArrayBuffer objects.
    {Behaviour::ArrayBufferConstructor, &array_buffer_objects::constructor},
    {Behaviour::ArrayBufferIsView, &array_buffer_objects::is_view},
    {Behaviour::ArrayBufferPrototypeByteLengthGetter, &array_buffer_objects::get_byte_length},
    {Behaviour::ArrayBufferPrototypeDetachedGetter, &array_buffer_objects::get_detached},
    {Behaviour::ArrayBufferPrototypeMaxByteLengthGetter, &array_buffer_objects::get_max_byte_length},
    {Behaviour::ArrayBufferPrototypeResizableGetter, &array_buffer_objects::get_resizable},
    {Behaviour::ArrayBufferPrototypeResize, &array_buffer_objects::resize},
    {Behaviour::ArrayBufferPrototypeSlice, &array_buffer_objects::slice},
    {Behaviour::ArrayBufferPrototypeTransfer, &array_buffer_objects::transfer},
    {Behaviour::ArrayBufferPrototypeTransferToFixedLength, &array_buffer_objects::transfer_to_fixed_length},
    // Typed array objects.
    {Behaviour::TypedArrayConstructor, &typed_array_objects::intrinsic_constructor_entry},
    {Behaviour::TypedArrayFrom, &typed_array_objects::from},
    {Behaviour::TypedArrayOf, &typed_array_objects::of},
#define VEMLA_TA_LANDED_CONSTRUCTOR(K, T, B) {Behaviour::K##Constructor, &typed_array_objects::construct_##K},
    VEMLA_TYPED_ARRAY_KINDS(VEMLA_TA_LANDED_CONSTRUCTOR)
#undef VEMLA_TA_LANDED_CONSTRUCTOR
#define VEMLA_TA_LANDED_METHOD(B, f) {Behaviour::TypedArrayPrototype##B, &typed_array_objects::f},
    VEMLA_TYPED_ARRAY_PROTOTYPE_ENTRIES(VEMLA_TA_LANDED_METHOD)
#undef VEMLA_TA_LANDED_METHOD
    // DataView objects.
    {Behaviour::DataViewConstructor, &data_view_objects::constructor},
    {Behaviour::DataViewPrototypeBufferGetter, &data_view_objects::get_buffer},
    {Behaviour::DataViewPrototypeByteLengthGetter, &data_view_objects::get_byte_length},
    {Behaviour::DataViewPrototypeByteOffsetGetter, &data_view_objects::get_byte_offset},
    {Behaviour::DataViewPrototypeGetInt8, &data_view_objects::get_int8},
    {Behaviour::DataViewPrototypeGetUint8, &data_view_objects::get_uint8},
    {Behaviour::DataViewPrototypeGetInt16, &data_view_objects::get_int16},
    {Behaviour::DataViewPrototypeGetUint16, &data_view_objects::get_uint16},
    {Behaviour::DataViewPrototypeGetInt32, &data_view_objects::get_int32},
    {Behaviour::DataViewPrototypeGetUint32, &data_view_objects::get_uint32},
    {Behaviour::DataViewPrototypeGetFloat32, &data_view_objects::get_float32},
    {Behaviour::DataViewPrototypeGetFloat64, &data_view_objects::get_float64},
    {Behaviour::DataViewPrototypeGetBigInt64, &data_view_objects::get_big_int64},
    {Behaviour::DataViewPrototypeGetBigUint64, &data_view_objects::get_big_uint64},
    {Behaviour::DataViewPrototypeSetInt8, &data_view_objects::set_int8},
    {Behaviour::DataViewPrototypeSetUint8, &data_view_objects::set_uint8},
    {Behaviour::DataViewPrototypeSetInt16, &data_view_objects::set_int16},
    {Behaviour::DataViewPrototypeSetUint16, &data_view_objects::set_uint16},
    {Behaviour::DataViewPrototypeSetInt32, &data_view_objects::set_int32},
    {Behaviour::DataViewPrototypeSetUint32, &data_view_objects::set_uint32},
    {Behaviour::DataViewPrototypeSetFloat32, &data_view_objects::set_float32},
    {Behaviour::DataViewPrototypeSetFloat64, &data_view_objects::set_float64},
    {Behaviour::DataViewPrototypeSetBigInt64, &data_view_objects::set_big_int64},
    {Behaviour::DataViewPrototypeSetBigUint64, &data_view_objects::set_big_uint64},
    // The JSON object.
    {Behaviour::JSONParse, &json_object::parse},
    {Behaviour::JSONStringify, &json_object::stringify},
    // RegExp objects.
    {Behaviour::RegExpConstructor, &regexp_constructor::constructor},
    {Behaviour::RegExpEscape, &regexp_constructor::escape},
    {Behaviour::RegExpPrototypeExec, &regexp_prototype::exec},
    {Behaviour::RegExpPrototypeTest, &regexp_prototype::test},
    {Behaviour::RegExpPrototypeToString, &regexp_prototype::to_string},
    {Behaviour::RegExpPrototypeCompile, &regexp_prototype::compile},
    {Behaviour::RegExpPrototypeSymbolMatch, &regexp_prototype::symbol_match},
    {Behaviour::RegExpPrototypeSymbolMatchAll, &regexp_prototype::symbol_match_all},
    {Behaviour::RegExpStringIteratorPrototypeNext, &regexp_string_iterator_prototype::next},
    {Behaviour::RegExpPrototypeSymbolReplace, &regexp_prototype::symbol_replace},
    {Behaviour::RegExpPrototypeSymbolSearch, &regexp_prototype::symbol_search},
    {Behaviour::RegExpPrototypeSymbolSplit, &regexp_prototype::symbol_split},
    {Behaviour::RegExpPrototypeDotAllGetter, &regexp_prototype::get_dot_all},
    {Behaviour::RegExpPrototypeFlagsGetter, &regexp_prototype::get_flags},
    {Behaviour::RegExpPrototypeGlobalGetter, &regexp_prototype::get_global},
    {Behaviour::RegExpPrototypeHasIndicesGetter, &regexp_prototype::get_has_indices},
    {Behaviour::RegExpPrototypeIgnoreCaseGetter, &regexp_prototype::get_ignore_case},
    {Behaviour::RegExpPrototypeSourceGetter, &regexp_prototype::get_source},
    {Behaviour::RegExpPrototypeStickyGetter, &regexp_prototype::get_sticky},
    {Behaviour::RegExpPrototypeUnicodeGetter, &regexp_prototype::get_unicode},
    {Behaviour::RegExpPrototypeUnicodeSetsGetter, &regexp_prototype::get_unicode_sets},
    {Behaviour::RegExpPrototypeMultilineGetter, &regexp_prototype::get_multiline},
    // String objects.
    {Behaviour::StringPrototypeMatch, &string_regexp_methods::match},
    {Behaviour::StringPrototypeMatchAll, &string_regexp_methods::match_all},
    {Behaviour::StringPrototypeReplace, &string_regexp_methods::replace},
    {Behaviour::StringPrototypeReplaceAll, &string_regexp_methods::replace_all},
    {Behaviour::StringPrototypeSearch, &string_regexp_methods::search},
    {Behaviour::StringPrototypeSplit, &string_regexp_methods::split},
    {Behaviour::StringConstructor, &string_constructor::constructor},
    {Behaviour::StringFromCharCode, &string_constructor::from_char_code},
    {Behaviour::StringFromCodePoint, &string_constructor::from_code_point},
    {Behaviour::StringRaw, &string_constructor::raw},
    {Behaviour::StringIteratorPrototypeNext, &string_iterator_prototype::next},
    {Behaviour::StringPrototypeAt, &string_prototype::at},
    {Behaviour::StringPrototypeCharAt, &string_prototype::char_at},
    {Behaviour::StringPrototypeCharCodeAt, &string_prototype::char_code_at},
    {Behaviour::StringPrototypeCodePointAt, &string_prototype::code_point_at},
    {Behaviour::StringPrototypeConcat, &string_prototype::concat},
    {Behaviour::StringPrototypeEndsWith, &string_prototype::ends_with},
    {Behaviour::StringPrototypeIncludes, &string_prototype::includes},
    {Behaviour::StringPrototypeIndexOf, &string_prototype::index_of},
    {Behaviour::StringPrototypeIsWellFormed, &string_prototype::is_well_formed},
    {Behaviour::StringPrototypeLastIndexOf, &string_prototype::last_index_of},
    {Behaviour::StringPrototypeLocaleCompare, &string_prototype::locale_compare},
    {Behaviour::StringPrototypeNormalize, &string_prototype::normalize},
    {Behaviour::StringPrototypePadEnd, &string_prototype::pad_end},
    {Behaviour::StringPrototypePadStart, &string_prototype::pad_start},
    {Behaviour::StringPrototypeRepeat, &string_prototype::repeat},
    {Behaviour::StringPrototypeSlice, &string_prototype::slice},
    {Behaviour::StringPrototypeStartsWith, &string_prototype::starts_with},
    {Behaviour::StringPrototypeSubstring, &string_prototype::substring},
    {Behaviour::StringPrototypeToLocaleLowerCase, &string_prototype::to_lower_case},
    {Behaviour::StringPrototypeToLocaleUpperCase, &string_prototype::to_upper_case},
    {Behaviour::StringPrototypeToLowerCase, &string_prototype::to_lower_case},
    {Behaviour::StringPrototypeToString, &string_prototype::value_of},
    {Behaviour::StringPrototypeToUpperCase, &string_prototype::to_upper_case},
    {Behaviour::StringPrototypeToWellFormed, &string_prototype::to_well_formed},
    {Behaviour::StringPrototypeTrim, &string_prototype::trim},
    {Behaviour::StringPrototypeTrimEnd, &string_prototype::trim_end},
    {Behaviour::StringPrototypeTrimStart, &string_prototype::trim_start},
    {Behaviour::StringPrototypeValueOf, &string_prototype::value_of},
    {Behaviour::StringPrototypeSymbolIterator, &string_prototype::iterator},
    {Behaviour::StringPrototypeSubstr, &string_prototype::substr},
    {Behaviour::StringPrototypeAnchor, &string_prototype::anchor},
    {Behaviour::StringPrototypeBig, &string_prototype::big},
    {Behaviour::StringPrototypeBlink, &string_prototype::blink},
    {Behaviour::StringPrototypeBold, &string_prototype::bold},
    {Behaviour::StringPrototypeFixed, &string_prototype::fixed},
    {Behaviour::StringPrototypeFontcolor, &string_prototype::fontcolor},
    {Behaviour::StringPrototypeFontsize, &string_prototype::fontsize},
    {Behaviour::StringPrototypeItalics, &string_prototype::italics},
    {Behaviour::StringPrototypeLink, &string_prototype::link},
    {Behaviour::StringPrototypeSmall, &string_prototype::small},
    {Behaviour::StringPrototypeStrike, &string_prototype::strike},
    {Behaviour::StringPrototypeSub, &string_prototype::sub},
    {Behaviour::StringPrototypeSup, &string_prototype::sup},
    // Keyed collections.
    {Behaviour::MapConstructor, &map_constructor::constructor},
    {Behaviour::MapGroupBy, &map_constructor::group_by},
    {Behaviour::MapPrototypeClear, &map_prototype::clear},
    {Behaviour::MapPrototypeDelete, &map_prototype::delete_},
    {Behaviour::MapPrototypeEntries, &map_prototype::entries},
    {Behaviour::MapPrototypeForEach, &map_prototype::for_each},
    {Behaviour::MapPrototypeGet, &map_prototype::get},
    {Behaviour::MapPrototypeHas, &map_prototype::has},
    {Behaviour::MapPrototypeKeys, &map_prototype::keys},
    {Behaviour::MapPrototypeSet, &map_prototype::set},
    {Behaviour::MapPrototypeSizeGetter, &map_prototype::get_size},
    {Behaviour::MapPrototypeValues, &map_prototype::values},
    {Behaviour::MapIteratorPrototypeNext, &map_iterator_prototype::next},
    {Behaviour::SetConstructor, &set_constructor::constructor},
    {Behaviour::SetPrototypeAdd, &set_prototype::add},
    {Behaviour::SetPrototypeClear, &set_prototype::clear},
    {Behaviour::SetPrototypeDelete, &set_prototype::delete_},
    {Behaviour::SetPrototypeEntries, &set_prototype::entries},
    {Behaviour::SetPrototypeForEach, &set_prototype::for_each},
    {Behaviour::SetPrototypeHas, &set_prototype::has},
    {Behaviour::SetPrototypeSizeGetter, &set_prototype::get_size},
    {Behaviour::SetPrototypeValues, &set_prototype::values},
    {Behaviour::SetIteratorPrototypeNext, &set_iterator_prototype::next},
    {Behaviour::WeakMapConstructor, &weak_map_constructor::constructor},
    {Behaviour::WeakMapPrototypeDelete, &weak_map_prototype::delete_},
    {Behaviour::WeakMapPrototypeGet, &weak_map_prototype::get},
    {Behaviour::WeakMapPrototypeHas, &weak_map_prototype::has},
    {Behaviour::WeakMapPrototypeSet, &weak_map_prototype::set},
    {Behaviour::WeakSetConstructor, &weak_set_constructor::constructor},
    {Behaviour::WeakSetPrototypeAdd, &weak_set_prototype::add},
    {Behaviour::WeakSetPrototypeDelete, &weak_set_prototype::delete_},
    {Behaviour::WeakSetPrototypeHas, &weak_set_prototype::has},
};

// Builds the dense table from the sparse list in two passes: the first gives every behaviour a
// callable default, the second overwrites the slots that kLanded names. The passes can't be
// swapped, because the first assigns whole slots and would wipe out the landed functions. The
// result initialises a constexpr array, so everything called here, such as
// is_constructor_behaviour, behaviour_index and direct_builtin::of, has to remain usable in
// constant evaluation.
constexpr std::array<BuiltinBehaviour, kBehaviourCount> make_entries() {
  // The empty braces give all slots a defined value before the loops run. The array has one slot
  // for each index below kBehaviourCount, however few rows kLanded holds.
  std::array<BuiltinBehaviour, kBehaviourCount> entries{};
  // The counter has 16 bits, so kBehaviourCount must be at most 65535. With a larger count the
  // counter would wrap from 65535 to 0 and the condition would never turn false. The loop visits
  // every index, including those the next loop overwrites, so no slot can be left without a
  // function.
  for (uint16_t i = 0; i < kBehaviourCount; ++i) {
    // Casting the index to Behaviour assumes the enumerators run without gaps from 0 and that
    // behaviour_index is the inverse of this cast; behaviour_of depends on the same numbering. The
    // constructor flag is set here rather than in the second pass because it follows from the
    // behaviour alone: a constructor that has not landed is already marked as one, and landing it
    // later changes only what a call does.
    entries[i] = {&not_available, is_constructor_behaviour(static_cast<Behaviour>(i))};
  }
  // Cost and result don't depend on the order of the rows as long as no behaviour occurs twice.
  // With a duplicate the later row would silently win here, so this loop leans on the landed_once
  // assertion to rule that out.
  for (const Landed& l : kLanded) {
    // Taken as a reference so that the two assignments below change the slot in the array; with a
    // copy they would be lost and the slot would keep not_available. Since this runs in constant
    // evaluation, an index outside the array stops the build instead of writing past the end.
    BuiltinBehaviour& e = entries[behaviour_index(l.behaviour)];
    // Replaces only the function. The constructor flag from the first pass stays as it was, so a
    // row in kLanded can't turn a plain function into a constructor or the reverse.
    e.fn = l.entry;
    // Looked up by behaviour and not by entry, so two behaviours sharing one entry function can
    // still get different answers. It is done only for landed rows: a slot that still holds
    // not_available keeps the default value of direct, so direct_builtin is not consulted for a
    // behaviour whose ordinary entry only throws.
    e.direct = direct_builtin::of(l.behaviour);
  }
  // At this point each slot holds either its landed function or not_available, never a null
  // function, given that landed_once has ruled out null entries. Callers that go through
  // behaviour_entry can therefore call fn without testing it.
  return entries;
}

// Checks the two rules that make_entries takes for granted: no behaviour has two rows, and no row
// has a null function. It reads the expanded list, so the rows produced by the typed array macros
// are checked together with the handwritten ones; a handwritten row for a behaviour that a macro
// also covers is caught. It does not ask for completeness, so a behaviour without a row passes and
// is served by not_available.
constexpr bool landed_once() {
  // One flag per behaviour, all false at the start. Using the behaviour's index as the position
  // lets a single walk over the rows find duplicates, instead of comparing each row with all the
  // others.
  std::array<bool, kBehaviourCount> seen{};
  // Walks the same rows that make_entries does, in the same order, so what is accepted here is
  // exactly what gets written into the table.
  for (const Landed& l : kLanded) {
    // The flag must be read before it is set on the next line, or every row would look like its
    // own duplicate. For example, if MathAbs stood in two rows, the first would find false and set
    // the flag, and the second would find true and end the check with false. The null test matters
    // for behaviour_available too: a null function differs from not_available, so such a behaviour
    // would be reported as available.
    if (seen[behaviour_index(l.behaviour)] || l.entry == nullptr) return false;
    // Marks the behaviour and not the function, so rows that share an entry function, such as the
    // several to_upper_case ones, don't count as duplicates.
    seen[behaviour_index(l.behaviour)] = true;
  }
  // Reached only when all rows passed. An empty walk would also end here, since having no rows
  // breaks neither rule.
  return true;
}
// Turns a bad list into a build error, with no check left to make at run time. The condition
// covers both rules at once, so when it fails the message doesn't tell which rule or which row is
// at fault; look first for a behaviour that was added both by hand and through a macro.
static_assert(landed_once(), "a behaviour's entry point is handed in twice, or is null");

// The single table behind every lookup here. Its contents are a compile-time constant, so it is
// ready before any dynamic initialisation runs and can't change afterwards. The address of a slot
// matters as well as its contents, because behaviour_of recognises a behaviour by where its slot
// lies. The array must therefore stay one object: defined in a header with this internal linkage,
// each source file would get its own copy, and slots taken from one copy would not be recognised
// against another.
constexpr std::array<BuiltinBehaviour, kBehaviourCount> kEntries = make_entries();

// Answers every call with a TypeError that names the behaviour where it can be found, and ignores
// the arguments, which is why they have no names. One function serves all the slots without a row,
// so it can't know from its own identity which built-in was called. It goes from the running
// function to its heap record, from the record to the table slot and from the slot's position to
// the name. If a step on the way fails, the fallback text stands and the message reads "built-in
// function is not available yet".
JsResult<Value> not_available(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // The running function is the one called; its record says which behaviour it stands for.
  std::string name = "built-in function";
  // The agent is the only source left for the identity of the callee, because none of the
  // parameters carries it. This must be read while the call is still the active one, that is,
  // before anything here could start another call.
  const Value f = agent.active_function_object();
  // The tag has to be tested before the heap id is used as a BuiltinFunction, since an id says
  // nothing by itself about which kind of record it belongs to. For any other tag the lookup is
  // skipped and the general wording is used, so the call still ends in the same kind of error.
  if (f.tag() == ValueTag::BuiltinFunction) {
    // The record is held by reference only inside this block. What is needed from it is copied
    // into the std::string name, so no reference into the heap is still in use when
    // throw_exception is called below.
    const BuiltinFunctionRecord& r = builtin_function::record(agent.heap(), BuiltinFunction::from_id(f.heap_id()));
    // The record's behaviour is a pointer to a table slot, and behaviour_of answers none when it
    // doesn't point at a slot of kEntries. The optional is tested before it is dereferenced, so
    // such a record simply leaves the fallback name in place.
    if (std::optional<Behaviour> b = behaviour_of(r.behaviour)) name = behaviour_name(*b);
  }
  // The exception is made on the agent and handed back as the error side of the result, so the
  // caller sees it through JsResult like an error from a landed function. Because the failure is a
  // TypeError raised by the call, a realm can hold functions that have not landed; nothing goes
  // wrong until one of them is invoked.
  return zw::Err(agent.throw_exception(ErrorKind::TypeError, name + " is not available yet"));
}

}  // namespace

// Returns a reference into kEntries and not a copy, and callers should keep it that way:
// behaviour_of(&behaviour_entry(b)) gives b back, while the address of a copied BuiltinBehaviour
// would give none. The reference stays usable for as long as the program runs, since the table has
// static storage. The index isn't checked, so b must be a real enumerator below kBehaviourCount.
// For a behaviour that has not landed the answer is still a complete entry, whose function throws.
const BuiltinBehaviour& behaviour_entry(Behaviour b) { return kEntries[behaviour_index(b)]; }

// Inverse of behaviour_entry, found by arithmetic on the address without searching and without
// reading through the pointer. So the argument may be a pointer to a BuiltinBehaviour that lives
// outside the table; the answer is then none. Converting to integers is deliberate, as ordering
// raw pointers with < is unspecified when they don't point into the same array.
std::optional<Behaviour> behaviour_of(const BuiltinBehaviour* entry) {
  // Compared as addresses: the entries are one array, so an entry's index is its behaviour.
  const auto at = reinterpret_cast<uintptr_t>(entry);
  // The address of slot 0, against which the offset is measured. It is taken at run time because
  // the conversion of a pointer to an integer is not allowed in a constant expression.
  const auto first = reinterpret_cast<uintptr_t>(kEntries.data());
  // The order of the tests counts: the first rejects addresses below the table, so the unsigned
  // subtraction in the last can't wrap round. The upper bound is exclusive, since first +
  // sizeof(kEntries) is one past the last slot. The remainder rejects addresses inside a slot.
  // Taking 24-byte slots and first = 1000 as an illustration, 990 fails the first test, and 1050
  // gives offset 50, remainder 2 and so none, while 1048 gives offset 48, remainder 0 and passes.
  if (at < first || at >= first + sizeof(kEntries) || (at - first) % sizeof(BuiltinBehaviour) != 0) return std::nullopt;
  // Dividing the byte offset by the slot size gives the slot's index, exact because the remainder
  // was just found to be zero; with the illustrative 24-byte slots, offset 48 is index 2. The cast
  // then reads that index as a Behaviour, the same numbering make_entries used when it filled the
  // slots.
  return static_cast<Behaviour>((at - first) / sizeof(BuiltinBehaviour));
}

// Tells whether kLanded has a row for b, by checking whether the default function is still in the
// slot, so there is no second list to keep in step when a behaviour lands. Nothing is called and
// no error is raised, which makes it the way to ask before a call that would otherwise end in the
// TypeError. As with behaviour_entry, b must be below kBehaviourCount.
bool behaviour_available(Behaviour b) { return kEntries[behaviour_index(b)].fn != &not_available; }

}  // namespace vemla::realm
