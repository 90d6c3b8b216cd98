/*
 * Evaluates calc() expressions by recursive descent and reads CSS times. sum() calls product(),
 * product() calls factor(), and factor() calls sum() again one level deeper for each parenthesis,
 * all moving one shared cursor forward. A failure travels up as a Value of kind Error, leaving the
 * cursor where reading stopped. parse_time() lower-cases its text first, since the evaluator
 * matches "calc(" and units in lower case only.
 */
#include "css/calc.h"

#include <cmath>
#include <string>

#include "css/text.h"

namespace zwidget_css {
namespace {

// Holds a view, so the text must outlive the evaluator. The cursor never passes the end of the
// text, which keeps the size subtraction and the substr() calls in range.
class Evaluator {
 public:
  Evaluator(std::string_view text, CalcMode mode, double base) : text_(text), mode_(mode), base_(base) {}

  struct Value {
    CalcKind kind = CalcKind::Error;
    double value = 0;
  };

  // A sum: products joined by "+" and "-", all of one kind.
  Value sum(int32_t level) {
    // The outermost "calc(" opens level 1, so fifteen open parentheses pass and the sixteenth ends
    // in an error.
    if (level > kMaxCalcDepth) return {};
    Value first = product(level);
    if (first.kind == CalcKind::Error) return first;
    for (;;) {
      skip_whitespace();
      int sign;
      if (take('+')) {
        sign = 1;
      } else if (take('-')) {
        sign = -1;
      } else {
        return first;
      }
      const Value next = product(level);
      // Also catches an Error in `next`, since `first` is known not to be one. "1s + 1" fails here
      // as Unit against Number.
      if (next.kind != first.kind) return {};
      first.value += sign * next.value;
    }
  }

  size_t pos() const { return pos_; }
  void skip_whitespace() {
    while (pos_ < text_.size() && is_css_whitespace(text_[pos_])) ++pos_;
  }

 private:
  // A product: factors joined by "*" and "/"; at most one factor of a product carries a unit and
  // nothing divides by a unit or by zero.
  Value product(int32_t level) {
    Value left = factor(level);
    if (left.kind == CalcKind::Error) return left;
    for (;;) {
      skip_whitespace();
      if (take('*')) {
        const Value right = factor(level);
        if (right.kind == CalcKind::Error) return right;
        if (left.kind == CalcKind::Unit && right.kind == CalcKind::Unit) return {};
        // A plain number takes on the unit of the other factor, so "3 * 2s" and "2s * 3" both give
        // a Unit of 6.
        if (right.kind == CalcKind::Unit) left.kind = CalcKind::Unit;
        left.value *= right.value;
      } else if (take('/')) {
        const Value right = factor(level);
        // Requiring Number rejects a unit and an Error alike.
        if (right.kind != CalcKind::Number || right.value == 0) return {};
        left.value /= right.value;
      } else {
        return left;
      }
    }
  }

  // A factor: a parenthesised sum (with or without "calc"), or a number and its unit.
  Value factor(int32_t level) {
    skip_whitespace();
    // Skips only the four letters, leaving the "(" for the take() that follows, so "calc(" and "("
    // share one path.
    if (text_.size() - pos_ >= 5 && text_.substr(pos_, 5) == "calc(") pos_ += 4;
    if (take('(')) {
      const Value inner = sum(level + 1);
      if (inner.kind == CalcKind::Error) return inner;
      skip_whitespace();
      if (!take(')')) return {};
      return inner;
    }
    const size_t start = pos_;
    // One sign belongs to the number: in "1s - -1s" sum() takes the first minus and this line the
    // second.
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    while (pos_ < text_.size() && (is_ascii_digit(text_[pos_]) || text_[pos_] == '.')) ++pos_;
    const std::optional<double> v = number(text_.substr(start, pos_ - start));
    if (!v) return {};
    if (mode_ == CalcMode::Length) {
      if (take_word("px")) return {CalcKind::Unit, *v};
      // Percentages become pixels at once, so 50% of a base of 200 is 100 and can be added to px.
      if (take('%')) return {CalcKind::Unit, base_ * *v / 100};
    } else {
      if (take_word("ms")) return {CalcKind::Unit, *v / 1000};
      if (take('s')) return {CalcKind::Unit, *v};
    }
    // No unit of this mode follows directly, so a foreign one such as "em" stays unread and trips
    // the caller.
    return {CalcKind::Number, *v};
  }

  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool take_word(std::string_view w) {
    if (text_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }

  std::string_view text_;
  CalcMode mode_;
  double base_;
  size_t pos_ = 0;
};

}  // namespace

CalcResult evaluate_calc(std::string_view text, CalcMode mode, double base) {
  Evaluator e(text, mode, base);
  const Evaluator::Value v = e.sum(0);
  // The end position is reported even for an Error.
  return {v.kind, v.value, e.pos()};
}

std::optional<CalcResult> evaluate_whole_calc(std::string_view text, CalcMode mode, double base) {
  if (text.size() > kMaxCalcText) return std::nullopt;
  Evaluator e(text, mode, base);
  const Evaluator::Value v = e.sum(0);
  e.skip_whitespace();
  // A valid prefix is not enough, so "calc(1s) x" fails on its end position; a value that
  // overflowed to infinity fails too.
  if (v.kind == CalcKind::Error || e.pos() != text.size() || !std::isfinite(v.value))
    return std::nullopt;
  return CalcResult{v.kind, v.value, e.pos()};
}

std::optional<double> parse_time(std::string_view text) {
  // 1. Trim and lower-case.
  const std::string t = lower(trim_view(text));
  // 2. calc() of times: it must carry a unit.
  if (t.size() >= 5 && t.compare(0, 5, "calc(") == 0) {
    const std::optional<CalcResult> r = evaluate_whole_calc(t, CalcMode::Time, 0);
    if (!r || r->kind != CalcKind::Unit) return std::nullopt;
    return r->value;
  }
  // "ms" has to be tested before "s": "250ms" also ends in "s" and would leave "250m" as the
  // number.
  const std::string_view v = t;
  // 3. Milliseconds.
  if (v.size() >= 2 && v.substr(v.size() - 2) == "ms") {
    const std::optional<double> n = number(v.substr(0, v.size() - 2));
    if (!n) return std::nullopt;
    return *n / 1000;
  }
  // 4. Seconds.
  if (!v.empty() && v.back() == 's') return number(v.substr(0, v.size() - 1));
  // 5. Anything else.
  return std::nullopt;
}

}  // namespace zwidget_css
