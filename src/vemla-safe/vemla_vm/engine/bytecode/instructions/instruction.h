#pragma once
// The instruction set of the bytecode engine: one table gives every opcode's name, its operand
// fields in stream order and the kind of each field. The compiler, the interpreter, the listing
// and the verifier all read this table; nothing else names opcode numbers.
//
// Stream format: an instruction is one opcode byte followed by 0, 2, 4 or 8 operand bytes,
// little-endian and unaligned. A stored stream ends with 8 zero bytes of padding, so a reader can
// fetch the opcode and 8 operand bytes at any instruction start with one unchecked load. Jump
// targets are absolute byte positions and always sit in an instruction's last 4 bytes.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace vemla::bytecode {

// Operand field kinds: X(name, width in bytes).
//   Constant      u16 index into the constants
//   WideConstant  u32 index into the wide constants
//   Identifier    u16 index of a String constant naming a binding or property
//   StackIndex    u16 value-stack slot
//   Count         u16 number of values, arguments or elements (65535 on calls: count in R)
//   Target        u32 absolute jump target
//   Cache         u16 property lookup cache index
//   Site          u16 binding site index
//   Function, Arrow, Shape, Class, SwitchTable: u16 indexes into the executable's records
//   ErrorKind     u16 error kind (ErrorKind below; 65535 is SyntaxError too)
//   OperatorWord  u16: bits 12-15 operator code, bit 11 push flag, bits 0-10 stack index
//   KeptKey       u16 number under which a binding value read once is kept
//   Mode          u16 comparison mode of JumpIfResultComparesWithConstant
//   StepWord      u16 increment/decrement request (StepIndex, StepValueWithCache)
//   Flag          u16 small immediate whose meaning the instruction gives
//   ModeOperand   u16 constant index or typeof code, chosen by the preceding Mode
//   Reserved      u16 written as 0, ignored
#define VEMLA_OPERAND_FIELDS(X)                                                              \
  X(Constant, 2) X(WideConstant, 4) X(Identifier, 2) X(StackIndex, 2) X(Count, 2) X(Target, 4) \
  X(Cache, 2) X(Site, 2) X(Function, 2) X(Arrow, 2) X(Shape, 2) X(Class, 2) X(SwitchTable, 2)  \
  X(ErrorKind, 2) X(OperatorWord, 2) X(KeptKey, 2) X(Mode, 2) X(StepWord, 2) X(Flag, 2)         \
  X(ModeOperand, 2) X(Reserved, 2)

enum class Field : uint8_t {
  None = 0,
#define VEMLA_FIELD_ENUM(name, width) name,
  VEMLA_OPERAND_FIELDS(VEMLA_FIELD_ENUM)
#undef VEMLA_FIELD_ENUM
};

// The opcode table: X(name, number, field1, field2, field3, field4); absent fields are None.
// Short names inside the table: C constant, W wide constant, I identifier, S stack index,
// N count, J target, K cache, T site.
#define VEMLA_INSTRUCTIONS(X)                                                                  \
  X(Load, 0, None, None, None, None)                                                           \
  X(PutValueToIndex, 1, StackIndex, None, None, None)                                          \
  X(IncrementIndex, 2, StackIndex, None, None, None)                                           \
  X(DecrementIndex, 3, StackIndex, None, None, None)                                           \
  X(JumpToCase, 4, StackIndex, SwitchTable, None, None)                                        \
  X(LoadFromIndexStoreConstant, 5, StackIndex, Constant, None, None)                           \
  X(LoadFromIndexGetFromIndex, 6, StackIndex, StackIndex, None, None)                          \
  X(LoadFromIndexLoadFromIndex, 7, StackIndex, StackIndex, None, None)                         \
  X(ApplyBinaryOperatorWithConstant, 8, Constant, OperatorWord, None, None)                    \
  X(ApplyBinaryOperatorToIndexWithConstant, 9, OperatorWord, Constant, None, None)             \
  X(ApplyBinaryOperatorAndMove, 10, OperatorWord, None, None, None)                            \
  X(LoadCopy, 11, None, None, None, None)                                                      \
  X(Store, 12, None, None, None, None)                                                         \
  X(GetValueFromIndex, 13, StackIndex, None, None, None)                                       \
  X(StoreConstant, 14, Constant, None, None, None)                                             \
  X(StoreConstantWide, 15, WideConstant, None, None, None)                                     \
  X(PopStack, 16, None, None, None, None)                                                      \
  X(Jump, 17, Target, None, None, None)                                                        \
  X(JumpIfNot, 18, Target, None, None, None)                                                   \
  X(ResolveBinding, 19, Identifier, None, None, None)                                          \
  X(GetValue, 20, None, None, None, None)                                                      \
  X(GetValueWithCache, 21, Cache, None, None, None)                                            \
  X(GetValueKeepReference, 22, None, None, None, None)                                         \
  X(GetValueWithCacheKeepReference, 23, Cache, None, None, None)                               \
  X(PutValue, 24, None, None, None, None)                                                      \
  X(PutValueWithCache, 25, Cache, None, None, None)                                            \
  X(ToNumeric, 26, None, None, None, None)                                                     \
  X(CreateImmutableBinding, 27, Identifier, None, None, None)                                  \
  X(CreateMutableBinding, 28, Identifier, None, None, None)                                    \
  X(InitializeReferencedBinding, 29, None, None, None, None)                                   \
  X(PushReference, 30, None, None, None, None)                                                 \
  X(PopReference, 31, None, None, None, None)                                                  \
  X(EvaluatePropertyAccessWithIdentifierKey, 32, Identifier, None, None, None)                 \
  X(EvaluatePropertyAccessWithExpressionKey, 33, None, None, None, None)                       \
  X(GetValueWithExpressionKey, 34, None, None, None, None)                                     \
  X(GetValueWithIndexKey, 35, StackIndex, None, None, None)                                    \
  X(PutValueWithExpressionKey, 36, None, None, None, None)                                     \
  X(LoadFromIndex, 37, StackIndex, None, None, None)                                           \
  X(GetPropertyWithCache, 38, Identifier, Cache, None, None)                                   \
  X(GetPropertyWithCacheKeepReference, 39, Identifier, Cache, None, None)                      \
  X(LoadPropertyWithCachePushReference, 40, Identifier, Cache, None, None)                     \
  X(LoadPropertyWithCachePushThis, 41, Identifier, Cache, None, None)                          \
  X(GetThisPropertyWithCache, 42, Identifier, Cache, None, None)                               \
  X(GetThisPropertyWithCacheKeepReference, 43, Identifier, Cache, None, None)                  \
  X(GetIndexPropertyWithCache, 44, Identifier, Cache, StackIndex, Reserved)                    \
  X(GetIndexPropertyWithCacheKeepReference, 45, Identifier, Cache, StackIndex, Reserved)       \
  X(LoadIndexPropertyWithCachePushThis, 46, Identifier, Cache, StackIndex, Reserved)           \
  X(PutPropertyWithCache, 47, Identifier, Cache, None, None)                                   \
  X(PushReferenceAndLoad, 48, None, None, None, None)                                          \
  X(Return, 49, None, None, None, None)                                                        \
  X(Await, 50, None, None, None, None)                                                         \
  X(Yield, 51, None, None, None, None)                                                         \
  X(YieldValue, 52, None, None, None, None)                                                    \
  X(IsStrictlyEqual, 53, None, None, None, None)                                               \
  X(IsStrictlyEqualConstant, 54, Constant, None, None, None)                                   \
  X(IsNullOrUndefined, 55, None, None, None, None)                                             \
  X(IsNull, 56, None, None, None, None)                                                        \
  X(IsUndefined, 57, None, None, None, None)                                                   \
  X(IsObject, 58, None, None, None, None)                                                      \
  X(IsConstructor, 59, None, None, None, None)                                                 \
  X(JumpIfTrue, 60, Target, None, None, None)                                                  \
  X(JumpIfNotLessThan, 61, Target, None, None, None)                                           \
  X(JumpIfNotLessThanEquals, 62, Target, None, None, None)                                     \
  X(JumpIfNotGreaterThan, 63, Target, None, None, None)                                        \
  X(JumpIfNotGreaterThanEquals, 64, Target, None, None, None)                                  \
  X(JumpIfLessThan, 65, Target, None, None, None)                                              \
  X(JumpIfLessThanEquals, 66, Target, None, None, None)                                        \
  X(JumpIfGreaterThan, 67, Target, None, None, None)                                           \
  X(JumpIfGreaterThanEquals, 68, Target, None, None, None)                                     \
  X(JumpIfNotStrictlyEqual, 69, Target, None, None, None)                                      \
  X(JumpIfStrictlyEqual, 70, Target, None, None, None)                                         \
  X(JumpIfNotLooselyEqual, 71, Target, None, None, None)                                       \
  X(JumpIfLooselyEqual, 72, Target, None, None, None)                                          \
  X(JumpIfIndexNotLessThanConstant, 73, StackIndex, Constant, Target, None)                    \
  X(JumpIfIndexNotLessThanIndex, 74, StackIndex, StackIndex, Target, None)                     \
  X(JumpIfIndexNotLessThanEqualsConstant, 75, StackIndex, Constant, Target, None)              \
  X(JumpIfIndexNotLessThanEqualsIndex, 76, StackIndex, StackIndex, Target, None)               \
  X(JumpIfIndexNotGreaterThanConstant, 77, StackIndex, Constant, Target, None)                 \
  X(JumpIfIndexNotGreaterThanIndex, 78, StackIndex, StackIndex, Target, None)                  \
  X(JumpIfIndexNotGreaterThanEqualsConstant, 79, StackIndex, Constant, Target, None)           \
  X(JumpIfIndexNotGreaterThanEqualsIndex, 80, StackIndex, StackIndex, Target, None)            \
  X(JumpIfIndexNotStrictlyEqualConstant, 81, StackIndex, Constant, Target, None)               \
  X(JumpIfIndexNotStrictlyEqualIndex, 82, StackIndex, StackIndex, Target, None)                \
  X(JumpIfIndexStrictlyEqualConstant, 83, StackIndex, Constant, Target, None)                  \
  X(JumpIfIndexStrictlyEqualIndex, 84, StackIndex, StackIndex, Target, None)                   \
  X(JumpIfIndexLessThanConstant, 85, StackIndex, Constant, Target, None)                       \
  X(JumpIfIndexLessThanIndex, 86, StackIndex, StackIndex, Target, None)                        \
  X(JumpIfIndexLessThanEqualsConstant, 87, StackIndex, Constant, Target, None)                 \
  X(JumpIfIndexLessThanEqualsIndex, 88, StackIndex, StackIndex, Target, None)                  \
  X(JumpIfIndexGreaterThanConstant, 89, StackIndex, Constant, Target, None)                    \
  X(JumpIfIndexGreaterThanIndex, 90, StackIndex, StackIndex, Target, None)                     \
  X(JumpIfIndexGreaterThanEqualsConstant, 91, StackIndex, Constant, Target, None)              \
  X(JumpIfIndexGreaterThanEqualsIndex, 92, StackIndex, StackIndex, Target, None)               \
  X(IncrementIndexJumpIfLessThanConstant, 93, StackIndex, Constant, Target, None)              \
  X(IncrementIndexJumpIfLessThanIndex, 94, StackIndex, StackIndex, Target, None)               \
  X(IncrementIndexJumpIfLessThanEqualsConstant, 95, StackIndex, Constant, Target, None)        \
  X(IncrementIndexJumpIfLessThanEqualsIndex, 96, StackIndex, StackIndex, Target, None)         \
  X(DecrementIndexJumpIfGreaterThanConstant, 97, StackIndex, Constant, Target, None)           \
  X(DecrementIndexJumpIfGreaterThanIndex, 98, StackIndex, StackIndex, Target, None)            \
  X(DecrementIndexJumpIfGreaterThanEqualsConstant, 99, StackIndex, Constant, Target, None)     \
  X(DecrementIndexJumpIfGreaterThanEqualsIndex, 100, StackIndex, StackIndex, Target, None)     \
  X(LoadReplace, 101, None, None, None, None)                                                  \
  X(LoadConstant, 102, Constant, None, None, None)                                             \
  X(LoadConstantWide, 103, WideConstant, None, None, None)                                     \
  X(LoadStoreSwap, 104, None, None, None, None)                                                \
  X(UpdateEmpty, 105, None, None, None, None)                                                  \
  X(Swap, 106, None, None, None, None)                                                         \
  X(Empty, 107, None, None, None, None)                                                        \
  X(LogicalNot, 108, None, None, None, None)                                                   \
  X(ApplyAdditionBinaryOperator, 109, None, None, None, None)                                  \
  X(ApplySubtractionBinaryOperator, 110, None, None, None, None)                               \
  X(ApplyMultiplicationBinaryOperator, 111, None, None, None, None)                            \
  X(ApplyDivisionBinaryOperator, 112, None, None, None, None)                                  \
  X(ApplyRemainderBinaryOperator, 113, None, None, None, None)                                 \
  X(ApplyExponentialBinaryOperator, 114, None, None, None, None)                               \
  X(ApplyShiftLeftBinaryOperator, 115, None, None, None, None)                                 \
  X(ApplyShiftRightBinaryOperator, 116, None, None, None, None)                                \
  X(ApplyShiftRightZeroFillBinaryOperator, 117, None, None, None, None)                        \
  X(ApplyBitwiseORBinaryOperator, 118, None, None, None, None)                                 \
  X(ApplyBitwiseXORBinaryOperator, 119, None, None, None, None)                                \
  X(ApplyBitwiseAndBinaryOperator, 120, None, None, None, None)                                \
  X(ArrayCreate, 121, Count, None, None, None)                                                 \
  X(ArrayFromStack, 122, Count, None, None, None)                                              \
  X(ArrayPush, 123, None, None, None, None)                                                    \
  X(ArrayElision, 124, None, None, None, None)                                                 \
  X(BitwiseNot, 125, None, None, None, None)                                                   \
  X(CreateUnmappedArgumentsObject, 126, None, None, None, None)                                \
  X(CopyDataProperties, 127, None, None, None, None)                                           \
  X(CopyDataPropertiesIntoObject, 128, Count, None, None, None)                                \
  X(Delete, 129, None, None, None, None)                                                       \
  X(DirectEvalCall, 130, Count, Flag, None, None)                                              \
  X(EvaluateCall, 131, Count, None, None, None)                                                \
  X(PopReferenceAndEvaluateCall, 132, Count, None, None, None)                                 \
  X(EvaluateCallOnThis, 133, Count, None, None, None)                                          \
  X(EvaluateNew, 134, Count, None, None, None)                                                 \
  X(EvaluateSuper, 135, Count, None, None, None)                                               \
  X(MakePrivateReference, 136, Identifier, None, None, None)                                   \
  X(MakeSuperPropertyReferenceWithExpressionKey, 137, None, None, None, None)                  \
  X(MakeSuperPropertyReferenceWithIdentifierKey, 138, Identifier, None, None, None)            \
  X(GreaterThan, 139, None, None, None, None)                                                  \
  X(GreaterThanEquals, 140, None, None, None, None)                                            \
  X(HasProperty, 141, None, None, None, None)                                                  \
  X(HasPrivateElement, 142, None, None, None, None)                                            \
  X(Increment, 143, None, None, None, None)                                                    \
  X(Decrement, 144, None, None, None, None)                                                    \
  X(InstanceofOperator, 145, None, None, None, None)                                           \
  X(InstantiateArrowFunctionExpression, 146, Arrow, None, None, None)                          \
  X(InstantiateOrdinaryFunctionExpression, 147, Function, None, None, None)                    \
  X(ClassDefineConstructor, 148, Function, Flag, None, None)                                   \
  X(ClassDefineDefaultConstructor, 149, Class, None, None, None)                               \
  X(ClassDefinePrivateMethod, 150, Function, Flag, None, None)                                 \
  X(ClassDefinePrivateProperty, 151, Identifier, Flag, None, None)                             \
  X(ClassInitializePrivateElements, 152, None, None, None, None)                               \
  X(ClassInitializePrivateValue, 153, Count, None, None, None)                                 \
  X(IsLooselyEqual, 154, None, None, None, None)                                               \
  X(LessThan, 155, None, None, None, None)                                                     \
  X(LessThanEquals, 156, None, None, None, None)                                               \
  X(ObjectCreate, 157, None, None, None, None)                                                 \
  X(ObjectCreateWithShape, 158, Shape, None, None, None)                                       \
  X(ObjectDefineProperty, 159, None, None, None, None)                                         \
  X(ObjectDefineMethod, 160, Function, Flag, None, None)                                       \
  X(ObjectDefineGetter, 161, Function, Flag, None, None)                                       \
  X(ObjectDefineSetter, 162, Function, Flag, None, None)                                       \
  X(ObjectSetPrototype, 163, None, None, None, None)                                           \
  X(PushExceptionJumpTarget, 164, Target, None, None, None)                                    \
  X(PopExceptionJumpTarget, 165, None, None, None, None)                                       \
  X(TruncateStack, 166, Count, None, None, None)                                               \
  X(ResolveBindingWithCache, 167, Identifier, Cache, None, None)                               \
  X(ResolveBindingAtSite, 168, Identifier, Site, None, None)                                   \
  X(GetBindingAtSite, 169, Identifier, Site, None, None)                                       \
  X(LoadBindingAtSite, 170, Identifier, Site, None, None)                                      \
  X(GetBindingAtSiteOnce, 171, Identifier, Site, KeptKey, Reserved)                            \
  X(LoadBindingAtSiteOnce, 172, Identifier, Site, KeptKey, Reserved)                           \
  X(PutBindingAtSite, 173, Identifier, Site, None, None)                                       \
  X(ResolveGlobalAtSite, 174, Identifier, Site, None, None)                                    \
  X(GetGlobalAtSite, 175, Identifier, Site, None, None)                                        \
  X(PutGlobalAtSite, 176, Identifier, Site, None, None)                                        \
  X(PutValueAtSite, 177, Identifier, Site, None, None)                                         \
  X(ResolveThisBinding, 178, None, None, None, None)                                           \
  X(StoreCopy, 179, None, None, None, None)                                                    \
  X(InstantiateRegExpLiteral, 180, None, None, None, None)                                     \
  X(ConcatStrings, 181, Count, None, None, None)                                               \
  X(ToStringOperand, 182, None, None, None, None)                                              \
  X(ToStringSubstitution, 183, None, None, None, None)                                         \
  X(Throw, 184, None, None, None, None)                                                        \
  X(ThrowError, 185, ErrorKind, None, None, None)                                              \
  X(ToNumber, 186, None, None, None, None)                                                     \
  X(ToObject, 187, None, None, None, None)                                                     \
  X(Typeof, 188, None, None, None, None)                                                       \
  X(UnaryMinus, 189, None, None, None, None)                                                   \
  X(InitializeVariableEnvironment, 190, Count, Flag, None, None)                               \
  X(EnterDeclarativeEnvironment, 191, None, None, None, None)                                  \
  X(EnterClassStaticElementEnvironment, 192, None, None, None, None)                           \
  X(EnterPrivateEnvironment, 193, Count, None, None, None)                                     \
  X(ExitDeclarativeEnvironment, 194, None, None, None, None)                                   \
  X(ExitVariableEnvironment, 195, None, None, None, None)                                      \
  X(ExitPrivateEnvironment, 196, None, None, None, None)                                       \
  X(BeginSimpleObjectBindingPattern, 197, Flag, None, None, None)                              \
  X(BeginSimpleArrayBindingPattern, 198, Count, Flag, None, None)                              \
  X(BindArguments, 199, StackIndex, Count, None, None)                                         \
  X(BindingPatternBind, 200, Identifier, None, None, None)                                     \
  X(BindingPatternBindNamed, 201, Identifier, Constant, None, None)                            \
  X(BindingPatternBindToIndex, 202, StackIndex, Identifier, None, None)                        \
  X(BindingPatternBindRest, 203, Identifier, None, None, None)                                 \
  X(BindingPatternBindRestToIndex, 204, StackIndex, None, None, None)                          \
  X(BindingPatternSkip, 205, None, None, None, None)                                           \
  X(BindingPatternGetValue, 206, None, None, None, None)                                       \
  X(BindingPatternGetValueNamed, 207, Constant, None, None, None)                              \
  X(BindingPatternGetRestValue, 208, None, None, None, None)                                   \
  X(FinishBindingPattern, 209, None, None, None, None)                                         \
  X(EnumerateObjectProperties, 210, None, None, None, None)                                    \
  X(GetIteratorSync, 211, None, None, None, None)                                              \
  X(GetIteratorAsync, 212, None, None, None, None)                                             \
  X(IteratorStepValue, 213, Target, None, None, None)                                          \
  X(IteratorStepValueOrUndefined, 214, None, None, None, None)                                 \
  X(IteratorCallNextMethod, 215, None, None, None, None)                                       \
  X(IteratorComplete, 216, Target, None, None, None)                                           \
  X(IteratorValue, 217, None, None, None, None)                                                \
  X(IteratorThrow, 218, Target, None, None, None)                                              \
  X(IteratorReturn, 219, Target, None, None, None)                                             \
  X(IteratorRestIntoArray, 220, None, None, None, None)                                        \
  X(IteratorClose, 221, None, None, None, None)                                                \
  X(AsyncIteratorClose, 222, None, None, None, None)                                           \
  X(IteratorCloseWithError, 223, None, None, None, None)                                       \
  X(AsyncIteratorCloseWithError, 224, None, None, None, None)                                  \
  X(IteratorPop, 225, None, None, None, None)                                                  \
  X(GetNewTarget, 226, None, None, None, None)                                                 \
  X(ImportCall, 227, None, None, None, None)                                                   \
  X(ImportMeta, 228, None, None, None, None)                                                   \
  X(VerifyIsObject, 229, Identifier, None, None, None)                                         \
  X(Debug, 230, None, None, None, None)                                                        \
  X(GetKeptPropertyWithCache, 231, Identifier, Cache, KeptKey, Site)                           \
  X(JumpIfResultComparesWithConstant, 232, Mode, ModeOperand, Target, None)                    \
  X(StepValueWithCache, 233, Cache, StepWord, None, None)                                      \
  X(LoadIndexPropertyWithCache, 234, Identifier, Cache, StackIndex, Reserved)                  \
  X(PutIndexPropertyWithCache, 235, Identifier, Cache, StackIndex, Reserved)                   \
  X(PutBindingAtSiteAndGet, 236, Identifier, Site, None, None)                                 \
  X(ApplyBinaryOperatorToIndexWithResult, 237, OperatorWord, Flag, None, None)                 \
  X(CheckGlobalAtSite, 238, Identifier, Site, None, None)                                      \
  X(StepIndex, 239, StepWord, None, None, None)                                                \
  X(JumpIfTrueKeep, 240, Target, None, None, None)                                             \
  X(JumpIfNotKeep, 241, Target, None, None, None)                                              \
  X(JumpIfNotNullishKeep, 242, Target, None, None, None)                                       \
  X(JumpIfIndexNot, 243, StackIndex, Reserved, Target, None)                                   \
  X(JumpIfIndexTrue, 244, StackIndex, Reserved, Target, None)                                  \
  X(DropReference, 245, None, None, None, None)                                                \
  X(EnterObjectEnvironment, 246, None, None, None, None)                                       \
  X(ToPropertyKey, 247, None, None, None, None)                                                \
  X(ApplyBinaryOperatorToInt32, 248, OperatorWord, None, None, None)                           \
  X(LoadGlobalAtSite, 249, Identifier, Site, None, None)                                      \
  X(KeepArgumentsBelowFrame, 250, None, None, None, None)                                      \
  X(GetArgumentsLength, 251, StackIndex, None, None, None)                                     \
  X(GetArgumentWithKey, 252, StackIndex, None, None, None)                                     \
  X(GetIteratorOverStackValues, 253, Count, None, None, None)                                  \
  X(JumpIfNotUndefinedKeep, 254, Target, None, None, None)                                     \
  X(ApplyBinaryOperatorReusingOperand, 255, OperatorWord, Flag, None, None)

enum class Instruction : uint8_t {
#define VEMLA_INSTRUCTION_ENUM(name, number, f1, f2, f3, f4) name = number,
  VEMLA_INSTRUCTIONS(VEMLA_INSTRUCTION_ENUM)
#undef VEMLA_INSTRUCTION_ENUM
};

// The number of defined opcodes (0 .. kInstructionCount - 1): every byte is one.
inline constexpr unsigned kInstructionCount = 256;
// Bytes of zero padding after the instructions of a stored stream.
inline constexpr size_t kStreamPadding = 8;

struct InstructionInfo {
  std::string_view name;
  std::array<Field, 4> fields{};
  uint8_t operand_bytes = 0;
  bool defined = false;
};

constexpr uint8_t field_width(Field f) {
  switch (f) {
    case Field::None: return 0;
#define VEMLA_FIELD_WIDTH(name, width) \
  case Field::name: return width;
    VEMLA_OPERAND_FIELDS(VEMLA_FIELD_WIDTH)
#undef VEMLA_FIELD_WIDTH
  }
  return 0;
}

namespace detail {
struct InstructionTable {
  std::array<InstructionInfo, 256> rows{};
};
constexpr InstructionTable make_instruction_table() {
  InstructionTable t{};
#define VEMLA_INSTRUCTION_ROW(name, number, f1, f2, f3, f4)                                        \
  t.rows[number] = InstructionInfo{#name, {Field::f1, Field::f2, Field::f3, Field::f4},             \
                                   static_cast<uint8_t>(field_width(Field::f1) + field_width(Field::f2) + \
                                                        field_width(Field::f3) + field_width(Field::f4)), \
                                   true};
  VEMLA_INSTRUCTIONS(VEMLA_INSTRUCTION_ROW)
#undef VEMLA_INSTRUCTION_ROW
  return t;
}
inline constexpr InstructionTable kInstructionTable = make_instruction_table();

constexpr unsigned count_with_operand_bytes(unsigned bytes) {
  unsigned n = 0;
  for (unsigned i = 0; i < kInstructionCount; ++i)
    if (kInstructionTable.rows[i].defined && kInstructionTable.rows[i].operand_bytes == bytes) ++n;
  return n;
}
constexpr bool table_is_dense() {
  for (unsigned i = 0; i < 256; ++i)
    if (kInstructionTable.rows[i].defined != (i < kInstructionCount)) return false;
  return true;
}
// A jump target is always the last field, and only 4-byte fields sit last in an 8-byte operand.
constexpr bool targets_are_last() {
  for (unsigned i = 0; i < kInstructionCount; ++i) {
    const auto& r = kInstructionTable.rows[i];
    unsigned at = 0;
    for (unsigned f = 0; f < 4; ++f) {
      at += field_width(r.fields[f]);
      if (r.fields[f] == Field::Target && at != r.operand_bytes) return false;
    }
  }
  return true;
}
}  // namespace detail

static_assert(detail::table_is_dense(), "opcodes are numbered 0 .. 255 without gaps");
static_assert(detail::count_with_operand_bytes(0) == 104);
static_assert(detail::count_with_operand_bytes(2) == 47);
static_assert(detail::count_with_operand_bytes(4) == 66);
static_assert(detail::count_with_operand_bytes(8) == 39);
static_assert(detail::targets_are_last(), "a jump target is an instruction's last 4 bytes");

// Every byte names an opcode; kept for the readers that ask, should the table ever shrink.
constexpr bool is_defined_opcode(uint8_t byte) { return unsigned{byte} + 1 <= kInstructionCount; }
constexpr const InstructionInfo& info(Instruction op) { return detail::kInstructionTable.rows[static_cast<uint8_t>(op)]; }
constexpr std::string_view name(Instruction op) { return info(op).name; }
constexpr unsigned operand_bytes(Instruction op) { return info(op).operand_bytes; }
constexpr unsigned length(Instruction op) { return 1 + info(op).operand_bytes; }
constexpr uint8_t byte(Instruction op) { return static_cast<uint8_t>(op); }

// Whether the instruction's last 4 bytes are a jump target.
constexpr bool has_jump_target(Instruction op) {
  const auto& f = info(op).fields;
  for (Field x : f)
    if (x == Field::Target) return true;
  return false;
}
// Never falls through to the next instruction.
constexpr bool is_terminal(Instruction op) {
  return op == Instruction::Jump || op == Instruction::Return || op == Instruction::Throw ||
         op == Instruction::ThrowError;
}

// The twelve binary operators, in the order of their plain opcodes and of the operator word's
// code (bits 12-15).
enum class BinaryOperatorCode : uint8_t {
  Addition, Subtraction, Multiplication, Division, Remainder, Exponential, ShiftLeft, ShiftRight,
  ShiftRightZeroFill, BitwiseOR, BitwiseXOR, BitwiseAnd
};
inline constexpr unsigned kBinaryOperatorCount = 12;
constexpr Instruction plain_operator(BinaryOperatorCode c) {
  return static_cast<Instruction>(byte(Instruction::ApplyAdditionBinaryOperator) + static_cast<uint8_t>(c));
}
// The operator code of a plain binary-operator opcode, or none.
constexpr std::optional<BinaryOperatorCode> operator_code_of(Instruction op) {
  uint8_t b = byte(op);
  if (b < byte(Instruction::ApplyAdditionBinaryOperator) || b > byte(Instruction::ApplyBitwiseAndBinaryOperator))
    return std::nullopt;
  return static_cast<BinaryOperatorCode>(b - byte(Instruction::ApplyAdditionBinaryOperator));
}
// Operator word layout.
inline constexpr uint16_t kOperatorPushFlag = 0x0800;
inline constexpr uint16_t kOperatorIndexMask = 0x07FF;
inline constexpr uint16_t kMaxOperatorIndex = 2047;
inline constexpr uint16_t kMaxOperatorWord = 0xBFFF;
// A pushing ApplyBinaryOperatorAndMove names no slot: its index bits tell which operands are
// dead temporaries, the fresh value of an arithmetic operator that nothing else holds (the left
// operand on the stack, the right one in the result register). A heap double answer may be
// written into such an operand's record instead of a new one. ApplyBinaryOperatorToIndexWithResult's
// flag is kDeadRightOperand or 0, for its right operand (the result register).
inline constexpr uint16_t kDeadLeftOperand = 0x0001;
inline constexpr uint16_t kDeadRightOperand = 0x0002;
// ApplyBinaryOperatorReusingOperand (the plain operator's operands: left on the stack, right in
// the result register) takes its dead-operand flags in its Flag field, beside kAnswerToSlot: the
// answer goes to the slot its operator word names (as a non-pushing ApplyBinaryOperatorAndMove
// stores it) instead of the result register. Its word has no push flag, and no index without
// kAnswerToSlot.
inline constexpr uint16_t kAnswerToSlot = 0x0004;
constexpr uint16_t operator_word(BinaryOperatorCode c, uint16_t index, bool push) {
  return static_cast<uint16_t>((static_cast<uint16_t>(c) << 12) | (push ? kOperatorPushFlag : 0) |
                               (index & kOperatorIndexMask));
}
// StepIndex word: bits 0-12 slot, bit 13 decrement, bits 14-15 mode.
inline constexpr uint16_t kMaxStepIndex = 8191;

// Comparison modes of JumpIfResultComparesWithConstant.
enum class CompareMode : uint8_t {
  LessThan, LessThanEquals, GreaterThan, GreaterThanEquals, NotLessThan, NotLessThanEquals,
  NotGreaterThan, NotGreaterThanEquals, StrictlyEqual, NotStrictlyEqual, TypeofIs, TypeofIsNot
};
inline constexpr unsigned kCompareModeCount = 12;

// The typeof result strings, numbered as the TypeofIs modes' operand.
inline constexpr std::array<std::string_view, 8> kTypeofResults = {"undefined", "boolean", "string", "symbol",
                                                                   "number",    "bigint",  "object", "function"};
constexpr std::optional<uint16_t> typeof_code(std::string_view text) {
  for (uint16_t i = 0; i < kTypeofResults.size(); ++i)
    if (kTypeofResults[i] == text) return i;
  return std::nullopt;
}

// The error kinds of ThrowError; 65535 is the compile-time SyntaxError form.
#define VEMLA_THROW_ERROR_KINDS(X) \
  X(Error, 0) X(AggregateError, 1) X(EvalError, 2) X(RangeError, 3) X(ReferenceError, 4) X(SyntaxError, 5) \
  X(TypeError, 6) X(URIError, 7)
enum class ThrowErrorKind : uint16_t {
#define VEMLA_THROW_KIND_ENUM(name, n) name = n,
  VEMLA_THROW_ERROR_KINDS(VEMLA_THROW_KIND_ENUM)
#undef VEMLA_THROW_KIND_ENUM
  CompileSyntaxError = 65535
};
constexpr bool is_valid_error_kind(uint16_t k) { return k <= 7 || k == 65535; }

// Little-endian reads and writes of operand fields.
inline uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t read_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void write_u16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// One store on a little-endian host (the byte loop stayed a loop: jump patching paid it per jump).
inline void write_u32(uint8_t* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 4);
  } else {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
}

// One decoded instruction: its position, opcode and operand bytes (up to 8; the missing ones
// of a short instruction are 0).
struct DecodedInstruction {
  uint32_t position = 0;
  Instruction op = Instruction::Load;
  std::array<uint8_t, 8> operands{};
  // The first four operand bytes as one u32.
  uint32_t first_word() const { return read_u32(operands.data()); }
  // Field i (0-3) of the instruction's layout, as an unsigned number.
  uint32_t field(unsigned i) const;
  // The jump target of a jump-carrying instruction.
  uint32_t target() const;
};

// Walks a stream from a position, one instruction per step. A byte that is no opcode, or an
// instruction cut off by the end of the bytes, is reported as corrupt (the caller decides what
// that means: the verifier refuses the stream, the interpreter treats it as an engine fault).
class InstructionIter {
 public:
  enum class Step : uint8_t { Instruction, End, Corrupt };
  explicit InstructionIter(std::span<const uint8_t> bytes, uint32_t position = 0) : bytes_(bytes), at_(position) {}
  Step next(DecodedInstruction& out);
  uint32_t position() const { return at_; }

 private:
  std::span<const uint8_t> bytes_;
  uint32_t at_;
};

}  // namespace vemla::bytecode
