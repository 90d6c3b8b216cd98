#pragma once
// The golden notation of the abstract-operation matrix and its evaluator: values written as
//   undefined null true false num:<number text or -0> str:<JSON string> big:<decimal>
//   sym:<description> obj:<name>
// and lines "<op> <x> [<y>]" evaluated to "<result>" in the same notation, a thrown error as
// "throws:<kind>". Unary ops: ToNumber ToString ToBoolean ToPrimitive:default|string|number
// ToPropertyKey ToInt32 ToUint32 ToUint8Clamp ToBigInt; binary ops: == === < > <= >= +
// SameValue SameValueZero.
//
// The named objects have a null prototype and own methods that are built-in functions, as the
// node script that recorded the matrix made them (kObjects in testdata/vemla/gen_abstract_ops.js).
// Within one line, equal names are the same value (one symbol, one object).

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vemla_ops {

// The names of the matrix objects, in the order of the recorded matrix.
const std::vector<std::string_view>& object_names();
// The operations, unary then binary.
const std::vector<std::string_view>& unary_operations();
const std::vector<std::string_view>& binary_operations();

// One engine (agent and default realm) that evaluates lines; each line gets fresh values.
class Evaluator {
 public:
  Evaluator();
  ~Evaluator();
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  // The result of "<op> <x> [<y>]", or a message for a line that is not in the notation (an
  // unknown op or value, a wrong operand count, a value the engine cannot hold yet).
  zw::Result<std::string, std::string> evaluate(std::string_view line);

 private:
  struct State;
  State* state_;
};

}  // namespace vemla_ops
