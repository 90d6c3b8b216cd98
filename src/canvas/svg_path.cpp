// SVG path data into a canvas path (SVG 1.1, "Path data", with the arc conversion of the
// implementation notes, F.6.5). Tokens are letters, numbers and separators; a malformed token,
// too few operands or a letter that is no path command ends the parse.

#include <cmath>
#include <numbers>
#include <optional>

#include "canvas/path.h"
#include "canvas/path_internal.h"
#include "css/text.h"

namespace zwidget_canvas {
namespace {

using path_internal::kPi;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_separator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

// The token stream of path data.
class Tokens {
 public:
  // Holds a view only, and the number tokens are views into the same text, so that text has to
  // outlive the stream and its tokens.
  explicit Tokens(std::string_view text) : text_(text) {}

  struct Token {
    bool letter = false;
    char command = 0;
    std::string_view number;
  };

  std::optional<Token> next() {
    while (pos_ < text_.size() && is_separator(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    const char c = text_[pos_];
    // An e or E is left to the number branch because it marks an exponent, so it never comes back
    // as a command.
    if (is_letter(c) && c != 'e' && c != 'E') {
      ++pos_;
      return Token{true, c, {}};
    }
    // A number: runs until a separator, a command letter, a "-" not after an exponent mark,
    // or a second ".".
    const size_t begin = pos_;
    // The first character never meets a break below, so a number token holds at least one
    // character and next() always moves forward.
    bool dot = false;
    while (pos_ < text_.size()) {
      const char b = text_[pos_];
      if (is_separator(b) || (is_letter(b) && b != 'e' && b != 'E')) break;
      // "1e-3-2" gives "1e-3" and "-2". A "+" does not split, so "5+3" stays one token.
      if (b == '-' && pos_ > begin && text_[pos_ - 1] != 'e' && text_[pos_ - 1] != 'E') break;
      // "0.5.5" gives "0.5" and ".5".
      if (b == '.') {
        if (dot) break;
        dot = true;
      }
      ++pos_;
    }
    return Token{false, 0, text_.substr(begin, pos_ - begin)};
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

using path_internal::Point;

// Gives -1 for a letter that is no command. The largest count, 7 for an arc, is the size of the
// args array in parse().
int operand_count(char upper) {
  switch (upper) {
    case 'M': case 'L': case 'T': return 2;
    case 'H': case 'V': return 1;
    case 'C': return 6;
    case 'S': case 'Q': return 4;
    case 'A': return 7;
    case 'Z': return 0;
    default: return -1;
  }
}

char upper_of(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Turns parsed commands into verbs and points. Positions are kept in double and narrowed to float
// only on output, so relative steps do not add up float rounding.
class SvgBuilder {
 public:
  explicit SvgBuilder(CanvasPath& path) : path_(path) {}

  // Runs a command only once its whole operand group has been read. When the parse ends early, an
  // incomplete group adds nothing and the earlier output stays: "M0 0 L1" leaves just the move.
  void parse(std::string_view text) {
    Tokens tokens(text);
    char command = 'M';
    bool after_close = false;
    for (;;) {
      std::optional<Tokens::Token> token = tokens.next();
      if (!token) return;
      double args[7];
      int count = 0;
      if (token->letter) {
        command = token->command;
        const int n = operand_count(upper_of(command));
        if (n < 0) return;
        if (n == 0) {
          close();
          after_close = true;
          continue;
        }
        token = tokens.next();
      } else if (after_close) {
        // Without this return the command would still be Z with n = 0, count == n would never
        // hold, and the operand loop would write past args.
        return;  // numbers after Z need a new command letter
      }
      after_close = false;
      const int n = operand_count(upper_of(command));
      // The first operand is the token in hand; the rest follow.
      for (;;) {
        // Even a valid command letter ends the whole parse if it arrives before the group is full.
        if (!token || token->letter) return;
        const std::optional<double> value = zwidget_css::number(token->number);
        if (!value) return;
        args[count++] = *value;
        if (count == n) break;
        token = tokens.next();
      }
      run(command, args);
      // After a move, repeated operands draw lines.
      if (command == 'M') command = 'L';
      // Lower case is kept so the later pairs stay relative: "m1 1 2 2" moves to (1, 1) and draws
      // to (3, 3).
      if (command == 'm') command = 'l';
    }
  }

 private:
  void emit_point(double x, double y) {
    path_.points.push_back(static_cast<float>(x));
    path_.points.push_back(static_cast<float>(y));
  }
  void emit(PathVerb verb) { path_.verbs.push_back(static_cast<uint8_t>(verb)); }

  // Before any drawing command, a subpath opens at the current point.
  void ensure_open() {
    if (open_) return;
    emit(PathVerb::move);
    emit_point(current_.x, current_.y);
    start_ = current_;
    open_ = true;
  }

  // A repeated Z emits nothing more. The pen returns to the subpath's start, and the next drawing
  // command opens a new subpath there through ensure_open().
  void close() {
    if (open_) emit(PathVerb::close);
    open_ = false;
    current_ = start_;
    cubic_control_ = quad_control_ = false;
  }

  void line(Point p) {
    ensure_open();
    emit(PathVerb::line);
    emit_point(p.x, p.y);
    current_ = p;
  }

  void cubic(Point c1, Point c2, Point p) {
    ensure_open();
    emit(PathVerb::cubic);
    emit_point(c1.x, c1.y);
    emit_point(c2.x, c2.y);
    emit_point(p.x, p.y);
    current_ = p;
    control_ = c2;
  }

  void quad(Point c, Point p) {
    ensure_open();
    emit(PathVerb::quadratic);
    emit_point(c.x, c.y);
    emit_point(p.x, p.y);
    current_ = p;
    control_ = c;
  }

  // Mirrors the last control point through the current point. After "C 0 10 10 10 10 0" the pen is
  // at (10, 0) and the control at (10, 10), so S starts with (10, -10).
  Point reflected(bool had) const {
    if (!had) return current_;
    return {2 * current_.x - control_.x, 2 * current_.y - control_.y};
  }

  void run(char command, const double* a) {
    const bool relative = command >= 'a';
    // Taken before anything is drawn, so all pairs of one relative command count from the point
    // where that command began.
    const double ox = relative ? current_.x : 0, oy = relative ? current_.y : 0;
    const auto at = [&](int i) { return Point{a[i] + ox, a[i + 1] + oy}; };
    const bool had_cubic = cubic_control_, had_quad = quad_control_;
    // Cleared for every command and set again only by the curve cases, so S after Q, or T after L,
    // uses the current point as its control.
    cubic_control_ = quad_control_ = false;
    switch (upper_of(command)) {
      case 'M': {
        const Point p = at(0);
        emit(PathVerb::move);
        emit_point(p.x, p.y);
        current_ = start_ = p;
        open_ = true;
        return;
      }
      case 'L':
        return line(at(0));
      case 'H':
        return line({a[0] + ox, current_.y});
      case 'V':
        return line({current_.x, a[0] + oy});
      case 'C':
        cubic(at(0), at(2), at(4));
        cubic_control_ = true;
        return;
      case 'S': {
        const Point c1 = reflected(had_cubic);
        cubic(c1, at(0), at(2));
        cubic_control_ = true;
        return;
      }
      case 'Q':
        quad(at(0), at(2));
        quad_control_ = true;
        return;
      case 'T': {
        const Point c = reflected(had_quad);
        quad(c, at(0));
        quad_control_ = true;
        return;
      }
      case 'A':
        // Only the end point takes the relative offset; radii, rotation and flags are used as
        // given.
        return arc(a[0], a[1], a[2], a[3] != 0, a[4] != 0, at(5));
      default:
        return;
    }
  }

  // The endpoint-to-centre conversion, then cubics of at most a quarter turn.
  void arc(double rx, double ry, double degrees, bool large, bool sweep_flag, Point end) {
    // Returning here also keeps the divisions by the radii and by den below away from zero radii
    // and a zero chord.
    if (rx == 0 || ry == 0 || (end.x == current_.x && end.y == current_.y)) return line(end);
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const double phi = degrees * kPi / 180;
    const double cp = std::cos(phi), sp = std::sin(phi);
    const double hx = (current_.x - end.x) / 2, hy = (current_.y - end.y) / 2;
    // Half the chord, turned into the ellipse's own axes with the chord's midpoint as origin: the
    // start is (x1, y1) and the end (-x1, -y1).
    const double x1 = cp * hx + sp * hy, y1 = -sp * hx + cp * hy;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // Above 1 the ellipse cannot span the chord. Radii of 1 over a chord of 10 give lambda = 25,
    // so both grow to 5.
    if (lambda > 1) {
      rx *= std::sqrt(lambda);
      ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
    // After scaling the numerator should be zero, and rounding may push it just below; the clamp
    // keeps the root from becoming NaN.
    double factor = std::sqrt(std::max(0.0, (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / den));
    // Two centres fit the chord, and the sign picks the one that matches both flags.
    if (large == sweep_flag) factor = -factor;
    const double cxp = factor * rx * y1 / ry, cyp = -factor * ry * x1 / rx;
    const double cx = cp * cxp - sp * cyp + (current_.x + end.x) / 2;
    const double cy = sp * cxp + cp * cyp + (current_.y + end.y) / 2;
    const double theta0 = std::atan2((y1 - cyp) / ry, (x1 - cxp) / rx);
    const double theta1 = std::atan2((-y1 - cyp) / ry, (-x1 - cxp) / rx);
    double sweep = theta1 - theta0;
    // Brings the sweep to the flag's direction. For "A 5 5 0 0 1 10 0" from the origin, theta0 = π
    // and theta1 = 0, so -π becomes π and the arc passes through (5, -5).
    if (!sweep_flag && sweep > 0) sweep -= 2 * kPi;
    if (sweep_flag && sweep < 0) sweep += 2 * kPi;
    // Leaves before ensure_open(), so an arc whose arithmetic overflowed adds nothing and does not
    // move the pen.
    if (!std::isfinite(sweep)) return;
    ensure_open();
    path_internal::ellipse_cubics(cx, cy, rx, ry, phi, theta0, sweep, [&](Point c1, Point c2, Point p) {
      emit(PathVerb::cubic);
      emit_point(c1.x, c1.y);
      emit_point(c2.x, c2.y);
      emit_point(p.x, p.y);
    });
    // The given end point, not the computed one, so rounding in the cubics does not shift later
    // relative commands.
    current_ = end;
  }

  CanvasPath& path_;
  // control_ has meaning only while one of the two flags below is set.
  Point current_, start_, control_;
  bool open_ = false;
  bool cubic_control_ = false;
  bool quad_control_ = false;
};

}  // namespace

// Appends after whatever the path already holds, with the pen starting at (0, 0), and writes only
// verbs and points.
void append_svg_path(std::string_view text, CanvasPath& path) { SvgBuilder(path).parse(text); }

}  // namespace zwidget_canvas
