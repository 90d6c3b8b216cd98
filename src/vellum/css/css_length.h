#pragma once
// CssLength: the engine's value for every CSS length, percentage and length-like keyword: a
// number with units, the index of a caller's keyword, or a calc() expression tree. The trees
// come from calc(), min(), max() and clamp(), are shared between copies and never change once
// built (unit conversion works on a copy).
//
// Bounds: calc() operands nest at most 16 deep, min(), max() and clamp() take at most 32
// arguments, and a tree holds at most 128 nodes; anything beyond is refused.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellum/css/css_token.h"
#include "vellum/css/css_values.h"

namespace vellum {

#define VELLUM_CSS_UNITS(X) \
  X(None, "none")           \
  X(Percentage, "%")        \
  X(In, "in")               \
  X(Cm, "cm")               \
  X(Mm, "mm")               \
  X(Em, "em")               \
  X(Ex, "ex")               \
  X(Pt, "pt")               \
  X(Pc, "pc")               \
  X(Px, "px")               \
  X(Vw, "vw")               \
  X(Vh, "vh")               \
  X(Vmin, "vmin")           \
  X(Vmax, "vmax")           \
  X(Rem, "rem")             \
  X(Ch, "ch")               \
  X(Calc, "-vl-calc")

enum class CssUnits : uint32_t {
#define VELLUM_CSS_UNIT_ENUM(name, text) name,
  VELLUM_CSS_UNITS(VELLUM_CSS_UNIT_ENUM)
#undef VELLUM_CSS_UNIT_ENUM
};

std::string_view css_units_name(CssUnits u);
// The unit of a dimension (in to ch), compared ASCII case-insensitively.
std::optional<CssUnits> dimension_units(std::string_view text);

inline constexpr float kMaxPixels = 33554432.0f;  // 2^25

// Options of CssLength::from_token.
inline constexpr uint32_t kLengths = 1;
inline constexpr uint32_t kPercentages = 2;
inline constexpr uint32_t kNumbers = 4;
inline constexpr uint32_t kIntegers = 8;
inline constexpr uint32_t kNonNegative = 16;
using LengthOptions = uint32_t;

#define VELLUM_CALC_NODE_KINDS(X) X(Value) X(Sum) X(Product) X(Min) X(Max) X(Clamp)
enum class CalcKind : uint8_t {
#define VELLUM_CALC_KIND_ENUM(name) name,
  VELLUM_CALC_NODE_KINDS(VELLUM_CALC_KIND_ENUM)
#undef VELLUM_CALC_KIND_ENUM
};

// One node of a calc() tree. Sum, min and max: the operands in order (a sum with a sign per
// child); clamp: minimum, value, maximum; product: one child times the factor in `value`.
struct CalcNode {
  CalcKind kind = CalcKind::Value;
  std::vector<CalcNode> children;
  std::vector<int8_t> signs;
  CssUnits units = CssUnits::None;
  float value = 0;

  bool is_number() const { return kind == CalcKind::Value && units == CssUnits::None; }
};

using CalcTree = std::shared_ptr<const CalcNode>;
// Converts a value of a unit other than none, percentage and px to pixels.
using UnitConverter = std::function<float(CssUnits, float)>;

class CssLength {
 public:
  CssLength() = default;
  CssLength(float value, CssUnits units) : units_(units), value_(value) {}

  // Reads a token under the options and keywords; false leaves the length unchanged.
  bool from_token(const CssToken& token, LengthOptions options, CssValues keywords = {});

  void set_value(CssUnits units, float value);
  void assign(float px) { set_value(CssUnits::Px, px); }
  void set_predef(int32_t index);
  void set_calc(CalcTree tree);
  static CssLength predef_value(int32_t index);

  CssUnits units() const { return units_; }
  bool is_predefined() const { return is_predefined_; }
  int32_t predef() const { return is_predefined_ ? predef_ : 0; }
  const CalcTree& calc() const { return calc_; }
  // The stored number (0 for a keyword; a calc() tree evaluated without conversion at base 0).
  // Inline: every box's margins, paddings and borders are read through it on every pass.
  float val() const {
    if (is_predefined_) return 0;
    if (units_ == CssUnits::Calc) return calc_val();
    return value_;
  }
  // Against a percentage base; percentage and calc() results are clamped to ±2^25.
  float calc_percent(float base) const;
  // Diagnostics: "def(N)" or the value with six decimals and "{unit}".
  std::string to_string() const;

 private:
  // val() of a calc() tree.
  float calc_val() const;
  CalcTree calc_;
  CssUnits units_ = CssUnits::None;
  union {
    float value_ = 0;
    int32_t predef_;
  };
  bool is_predefined_ = false;
};

namespace css_length {

inline constexpr int32_t kMaxCalcDepth = 16;
inline constexpr size_t kMaxCalcArguments = 32;
inline constexpr size_t kMaxCalcNodes = 128;

// A read position over component values for the calc() grammar.
struct CalcInput {
  const CssTokens& tokens;
  size_t pos = 0;
};

std::optional<CalcNode> parse_calc_value(CalcInput& in, int32_t depth);
std::optional<CalcNode> parse_calc_product(CalcInput& in, int32_t depth);
std::optional<CalcNode> parse_calc_sum(CalcInput& in, int32_t depth);
// A calc(), min(), max() or clamp() function as a tree; none when it does not parse or breaks a
// limit.
std::optional<CalcNode> parse_calc_function(const CssToken& function);
size_t count_nodes(const CalcNode& node);

float calc_evaluate_node(const CalcNode& node, const UnitConverter* converter, float base);
// 0 for no tree and for a result that is not finite.
float calc_evaluate(const CalcTree& tree, const UnitConverter* converter, float base);
// Either a pixel value in `out` (and no tree) or a unit-free tree that needs only the percentage
// base (the same shared tree when nothing needed converting).
CalcTree calc_resolve_units(const CalcTree& tree, const UnitConverter* converter, float& out);

}  // namespace css_length
}  // namespace vellum
