// Date.parse's reading of date strings: the strict format, the relaxed format and the free form.
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_parser.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"

namespace vemla::date_constructor {

namespace {

using namespace date_prototype;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The fields a pass has read.
struct Fields {
  int64_t year = 0;
  int64_t month = 1, day = 1;
  int64_t hour = 0, minute = 0, second = 0, millisecond = 0;
  int64_t offset = 0;  // minutes east of UTC of the text's zone
  bool local = false;
};

// The common last step: the fields checked, composed and converted to UTC (local forms through
// the host's offset, the others through the text's own), then clipped to the time-value range.
double finish(Agent& agent, const Fields& f) {
  if (f.month > 12 || f.day > 31 || f.hour > 24 || f.minute > 59 || f.second > 59) return NAN;
  if (f.hour == 24 && (f.minute != 0 || f.second != 0 || f.millisecond != 0)) return NAN;
  const double v = make_date(make_day(static_cast<double>(f.year), static_cast<double>(f.month - 1),
                                      static_cast<double>(f.day)),
                             static_cast<double>(f.hour * 3600000 + f.minute * 60000 + f.second * 1000 + f.millisecond));
  const double r = f.local ? utc(agent, v) : v - static_cast<double>(f.offset) * 60000;
  if (!std::isfinite(r) || std::fabs(r) > kMaxTimeValue) return NAN;
  return std::trunc(r) + 0.0;
}

// A cursor over a text; past the end it reads NUL.
struct Cursor {
  std::string_view s;
  size_t at = 0;
  char peek(size_t ahead = 0) const { return at + ahead < s.size() ? s[at + ahead] : '\0'; }
  bool done() const { return at >= s.size(); }
  bool eat(char c) {
    if (peek() != c) return false;
    ++at;
    return true;
  }
  // Exactly n digits (the next character may be anything); none when fewer.
  std::optional<int64_t> digits(size_t n) {
    int64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!is_digit(peek(i))) return std::nullopt;
      v = v * 10 + (peek(i) - '0');
    }
    at += n;
    return v;
  }
  // A run of min to max digits, the run ending there.
  std::optional<int64_t> digit_run(size_t min, size_t max) {
    size_t n = 0;
    while (n < max && is_digit(peek(n))) ++n;
    if (n < min) return std::nullopt;
    return digits(n);
  }
};

// The year of the ISO forms: four digits, or a sign and six digits ("-000000" refused).
std::optional<int64_t> iso_year(Cursor& c) {
  const char sign = c.peek();
  if (sign == '+' || sign == '-') {
    Cursor probe = c;
    ++probe.at;
    auto y = probe.digits(6);
    if (!y || (sign == '-' && *y == 0)) return std::nullopt;
    c = probe;
    return sign == '-' ? -*y : *y;
  }
  return c.digits(4);
}

// Pass 1: the Date Time String Format, strictly, on the text as given.
std::optional<double> parse_iso_strict(Agent& agent, std::string_view text) {
  Cursor c{text};
  Fields f;
  auto year = iso_year(c);
  if (!year) return std::nullopt;
  f.year = *year;
  bool time = false;
  // The date: YYYY, YYYY-MM or YYYY-MM-DD, then the end or "T".
  for (int part = 0; part < 2 && !time && !c.done(); ++part) {
    if (c.eat('T')) {
      time = true;
      break;
    }
    if (!c.eat('-')) return std::nullopt;
    auto v = c.digits(2);
    if (!v) return std::nullopt;
    if (part == 0) {
      if (*v < 1 || *v > 12) return std::nullopt;
      f.month = *v;
    } else {
      if (*v < 1 || *v > 31) return std::nullopt;
      f.day = *v;
    }
  }
  if (!time && !c.done()) {
    if (!c.eat('T')) return std::nullopt;
    time = true;
  }
  if (!time) {
    // A date-only form is UTC.
    double r = finish(agent, f);
    return std::isnan(r) ? std::nullopt : std::optional<double>(r);
  }
  // parse_iso_time: HH:mm[:ss[.sss]].
  auto h = c.digits(2);
  if (!h || *h > 24 || !c.eat(':')) return std::nullopt;
  auto m = c.digits(2);
  if (!m || *m > 59) return std::nullopt;
  f.hour = *h;
  f.minute = *m;
  if (c.eat(':')) {
    auto s = c.digits(2);
    if (!s || *s > 59) return std::nullopt;
    f.second = *s;
    if (c.eat('.')) {
      auto ms = c.digits(3);
      if (!ms) return std::nullopt;
      f.millisecond = *ms;
    }
  }
  if (c.done()) {
    f.local = true;
  } else if (!c.eat('Z')) {
    // parse_iso_offset: +HH or +HH:mm.
    const char sign = c.peek();
    if (sign != '+' && sign != '-') return std::nullopt;
    ++c.at;
    auto oh = c.digits(2);
    if (!oh || *oh > 23) return std::nullopt;
    int64_t om = 0;
    if (c.eat(':')) {
      auto v = c.digits(2);
      if (!v || *v > 59) return std::nullopt;
      om = *v;
    }
    f.offset = (sign == '-' ? -1 : 1) * (*oh * 60 + om);
  }
  if (!c.done()) return std::nullopt;
  if (f.hour == 24 && (f.minute != 0 || f.second != 0 || f.millisecond != 0)) return std::nullopt;
  double r = finish(agent, f);
  return std::isnan(r) ? std::nullopt : std::optional<double>(r);
}

// The normalised copy of the later passes: at most 127 UTF-16 units, one byte each (white space
// as a space, U+2212 as "-", other units below U+0100 as themselves, the rest as "x"), ended by
// the first NUL.
struct Copy {
  std::array<char, 128> bytes{};
  size_t length = 0;
  bool cut = false;  // the text had more than 127 units
  std::string_view view() const { return {bytes.data(), length}; }
};

char normalised_unit(uint32_t cp) {
  if ((cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
      cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF) {
    return ' ';
  }
  if (cp == 0x2212) return '-';
  if (cp < 0x100) return static_cast<char>(cp);
  return 'x';
}

Copy normalise(std::string_view text) {
  Copy out;
  size_t i = 0;
  auto push = [&](char b) {
    if (out.length == 127) {
      out.cut = true;
      return false;
    }
    out.bytes[out.length++] = b;
    return true;
  };
  while (i < text.size()) {
    const auto b0 = static_cast<uint8_t>(text[i]);
    uint32_t cp = b0;
    size_t n = 1;
    if (b0 >= 0xF0 && b0 <= 0xF4) {
      n = 4;
      cp = b0 & 0x07;
    } else if (b0 >= 0xE0) {
      n = 3;
      cp = b0 & 0x0F;
    } else if (b0 >= 0xC2) {
      n = 2;
      cp = b0 & 0x1F;
    } else if (b0 >= 0x80) {
      n = 0;  // not a lead byte: one unknown unit
    }
    if (n > 1) {
      bool ok = i + n <= text.size();
      for (size_t k = 1; ok && k < n; ++k) {
        const auto b = static_cast<uint8_t>(text[i + k]);
        ok = (b & 0xC0) == 0x80;
        cp = (cp << 6) | (b & 0x3F);
      }
      if (!ok) {
        n = 0;
      }
    }
    if (n == 0) {
      if (!push('x')) break;
      ++i;
      continue;
    }
    i += n;
    if (cp == 0) break;
    if (cp >= 0x10000) {
      // A pair of surrogate units.
      if (!push('x') || !push('x')) break;
    } else if (!push(normalised_unit(cp))) {
      break;
    }
  }
  if (i < text.size() && out.length == 127) out.cut = true;
  return out;
}

// parse_fraction: "." or "," and one to nine digits, the first three the milliseconds. Without a
// digit after it the separator is not taken.
void parse_fraction(Cursor& c, Fields& f) {
  if ((c.peek() != '.' && c.peek() != ',') || !is_digit(c.peek(1))) return;
  ++c.at;
  size_t n = 0;
  int64_t ms = 0;
  while (n < 9 && is_digit(c.peek())) {
    if (n < 3) ms = ms * 10 + (c.peek() - '0');
    ++n;
    ++c.at;
  }
  for (size_t k = n; k < 3; ++k) ms *= 10;
  f.millisecond = ms;
}

// parse_zone_offset: "Z" (strict form only) or a signed offset. The strict form takes exactly two
// or four digits, or two, ":" and two; the lenient one one to nine digits, the last pair of three or
// four being the minutes and longer runs losing trailing pairs. Minutes east of UTC.
std::optional<int64_t> parse_zone_offset(Cursor& c, bool strict) {
  Cursor p = c;
  if (strict && p.eat('Z')) {
    c = p;
    return 0;
  }
  const char sign = p.peek();
  if (sign != '+' && sign != '-') return std::nullopt;
  ++p.at;
  size_t n = 0;
  while (n < 10 && is_digit(p.peek(n))) ++n;
  int64_t hours = 0, minutes = 0;
  if (strict) {
    if (n == 2) {
      hours = *p.digits(2);
      if (p.eat(':')) {
        if (!is_digit(p.peek()) || !is_digit(p.peek(1)) || is_digit(p.peek(2))) return std::nullopt;
        minutes = *p.digits(2);
      }
    } else if (n == 4) {
      hours = *p.digits(2);
      minutes = *p.digits(2);
    } else {
      return std::nullopt;
    }
  } else {
    if (n == 0 || n > 9) return std::nullopt;
    if (n <= 2) {
      hours = *p.digits(n);
      if (p.peek() == ':' && is_digit(p.peek(1)) && is_digit(p.peek(2)) && !is_digit(p.peek(3))) {
        ++p.at;
        minutes = *p.digits(2);
      }
    } else {
      size_t keep = n;
      while (keep > 4) keep -= 2;
      hours = *p.digits(keep - 2);
      minutes = *p.digits(2);
      p.at += n - keep;
    }
  }
  if (hours > 23 || minutes > 59) return std::nullopt;
  c = p;
  return (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
}

// The outcome of the relaxed pass: a result, or the free form's turn.
struct Relaxed {
  bool handled;
  double value;
};

// Pass 2: the relaxed ISO format on the copy.
Relaxed parse_iso_relaxed(Agent& agent, std::string_view copy) {
  const Relaxed next{false, NAN};
  Cursor c{copy};
  Fields f;
  auto year = iso_year(c);
  if (!year) return next;
  f.year = *year;
  if (c.eat('-')) {
    auto m = c.digits(2);
    if (!m || *m == 0) return next;
    f.month = *m;
    if (c.eat('-')) {
      auto d = c.digits(2);
      if (!d || *d == 0) return next;
      f.day = *d;
    }
  }
  if (c.eat('T')) {
    f.local = true;
    auto h = c.digits(2);
    if (!h || !c.eat(':')) return {true, NAN};
    auto m = c.digits(2);
    if (!m) return {true, NAN};
    f.hour = *h;
    f.minute = *m;
    if (c.eat(':')) {
      auto s = c.digits(2);
      if (!s) return next;
      f.second = *s;
    }
    parse_fraction(c, f);
  }
  if (!c.done()) {
    auto zone = parse_zone_offset(c, true);
    if (!zone) return next;
    f.offset = *zone;
    f.local = false;
  }
  if (!c.done()) return next;
  return {true, finish(agent, f)};
}

struct Zone {
  std::string_view name;
  int16_t minutes;
};
constexpr Zone kZones[] = {{"gmt", 0},    {"utc", 0},    {"ut", 0},     {"z", 0},     {"edt", -240}, {"est", -300},
                           {"cdt", -300}, {"cst", -360}, {"mdt", -360}, {"mst", -420}, {"pdt", -420}, {"pst", -480},
                           {"wet", 0},    {"west", 60},  {"cet", 60},   {"cest", 120}, {"eet", 120},  {"eest", 180}};
constexpr std::string_view kMonthNames = "janfebmaraprmayjunjulaugsepoctnovdec";

bool starts_with_ci(std::string_view s, size_t at, std::string_view lower_word) {
  if (at + lower_word.size() > s.size()) return false;
  for (size_t i = 0; i < lower_word.size(); ++i) {
    if (lower(s[at + i]) != lower_word[i]) return false;
  }
  return true;
}

// The two-digit-year rule of the free form: 0 to 49 are 2000 to 2049, 50 to 99 are 1950 to 1999.
int64_t two_digit_year(int64_t y) {
  if (y < 50) return y + 2000;
  if (y < 100) return y + 1900;
  return y;
}

// Pass 3: the free form on the copy.
double parse_free_form(Agent& agent, const Copy& copy) {
  const std::string_view s = copy.view();
  Cursor c{s};
  Fields f;
  f.year = 2001;
  f.local = true;
  bool have_year = false, have_month_name = false, have_time = false;
  std::array<int64_t, 3> small{};
  size_t small_count = 0;
  auto nothing_read = [&] { return !have_year && !have_month_name && small_count == 0 && !have_time; };
  auto skip_until = [&](std::string_view stops, bool digits_stop) {
    while (!c.done()) {
      const char ch = c.peek();
      if (stops.find(ch) != std::string_view::npos || (digits_stop && is_digit(ch))) break;
      ++c.at;
    }
  };
  while (!c.done()) {
    const char ch = c.peek();
    if (ch == ' ') {
      ++c.at;
      continue;
    }
    bool token = true;
    if (ch == '+' || ch == '-') {
      std::optional<int64_t> zone;
      if (have_time) zone = parse_zone_offset(c, false);
      if (zone) {
        f.offset = *zone;
        f.local = false;
      } else {
        size_t n = 0;
        while (n < 10 && is_digit(c.peek(1 + n))) ++n;
        if (n == 0 || n > 9) {
          ++c.at;  // the sign alone; a digit run after it is read on its own
          continue;
        }
        ++c.at;
        const int64_t v = *c.digits(n);
        if (ch == '-' && v == 0) return NAN;
        f.year = ch == '-' ? -v : v;
        have_year = true;
      }
    } else if (is_digit(ch) && [&] {
                 size_t n = 0;
                 while (n < 10 && is_digit(c.peek(n))) ++n;
                 return n <= 9;
               }()) {
      size_t n = 0;
      while (is_digit(c.peek(n))) ++n;
      const int64_t v = *c.digits(n);
      if (c.eat(':')) {
        // A time: hour ":" minute [":" second [fraction]].
        auto m = c.digit_run(1, 2);
        if (!m || is_digit(c.peek())) return NAN;
        f.hour = v;
        f.minute = *m;
        f.second = 0;
        f.millisecond = 0;
        if (c.eat(':')) {
          auto sec = c.digit_run(1, 2);
          if (!sec || is_digit(c.peek())) return NAN;
          f.second = *sec;
          parse_fraction(c, f);
        } else if (!c.done() && c.peek() != ' ') {
          return NAN;
        }
        have_time = true;
      } else if (n >= 3) {
        if (have_year) return NAN;
        f.year = v;
        have_year = true;
      } else if (v >= 1 && v <= 31) {
        if (small_count == 3) return NAN;
        small[small_count++] = v;
      } else {
        if (have_year) return NAN;
        f.year = two_digit_year(v);
        have_year = true;
      }
    } else {
      // A word.
      size_t month = kMonthNames.size();
      for (size_t m = 0; m < 12 && is_alpha(ch); ++m) {
        if (starts_with_ci(s, c.at, kMonthNames.substr(m * 3, 3))) month = m;
      }
      const Zone* zone = nullptr;
      for (const Zone& z : kZones) {
        if (starts_with_ci(s, c.at, z.name)) {
          zone = &z;
          break;
        }
      }
      const bool am = starts_with_ci(s, c.at, "am"), pm = starts_with_ci(s, c.at, "pm");
      if (month < 12) {
        f.month = static_cast<int64_t>(month) + 1;
        have_month_name = true;
        skip_until(" (-/", true);
      } else if (have_time && (am || pm) && !is_alpha(c.peek(2))) {
        if (pm) {
          if (f.hour != 12) f.hour += 12;
        } else {
          if (f.hour > 12) return NAN;
          if (f.hour == 12) f.hour = 0;
        }
        c.at += 2;
      } else if (zone) {
        // The offset that may follow ("GMT-0500") is read as it stands: its sign is no separator.
        f.offset = zone->minutes;
        f.local = false;
        c.at += zone->name.size();
        token = false;
      } else if (ch == '(') {
        // A comment, nested parentheses counted; one cut off by the copy's end counts as closed.
        int depth = 0;
        do {
          if (c.peek() == '(') ++depth;
          if (c.peek() == ')') --depth;
          ++c.at;
        } while (depth > 0 && !c.done());
        if (depth > 0 && !copy.cut) return NAN;
      } else if (ch == ')') {
        return NAN;
      } else if (nothing_read()) {
        // The word's first character goes even when it is itself a stop ("/" leading the text).
        ++c.at;
        skip_until(" (-/", false);
        token = false;
      } else {
        return NAN;
      }
    }
    if (token) {
      while (c.peek() == ',' || c.peek() == '-' || c.peek() == '.' || c.peek() == '/') ++c.at;
    }
  }
  // Which number is which.
  if (small_count + (have_year ? 1 : 0) + (have_month_name ? 1 : 0) > 3) return NAN;
  switch (small_count) {
    case 0:
      if (!have_year) return NAN;
      f.day = 1;
      break;
    case 1:
      if (have_month_name) {
        f.day = small[0];
      } else {
        f.month = small[0];
        f.day = 1;
      }
      break;
    case 2:
      if (have_year || !have_month_name) {
        f.month = small[0];
        f.day = small[1];
      } else {
        f.day = small[0];
        f.year = two_digit_year(small[1]);
      }
      break;
    default:
      f.month = small[0];
      f.day = small[1];
      f.year = two_digit_year(small[2]);
      break;
  }
  if (f.month < 1 || f.day < 1) return NAN;
  return finish(agent, f);
}

}  // namespace

namespace {

// Pass 1 for the one shape toISOString writes for years 0 to 9999, "YYYY-MM-DDTHH:mm:ss.sssZ",
// read in one sweep: what parse_iso_strict answers for that text. None for any other text, and
// where parse_iso_strict gives none.
std::optional<double> parse_iso_canonical(Agent& agent, std::string_view text) {
  if (text.size() != 24) return std::nullopt;
  const char* const p = text.data();
  if (p[4] != '-' || p[7] != '-' || p[10] != 'T' || p[13] != ':' || p[16] != ':' || p[19] != '.' || p[23] != 'Z') {
    return std::nullopt;
  }
  // The digit values at the other places, each below 10 for a digit.
  unsigned d[24];
  bool digits = true;
  for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22}) {
    d[i] = static_cast<unsigned char>(p[i]) - unsigned{'0'};
    digits &= d[i] < 10;
  }
  if (!digits) return std::nullopt;
  Fields f;
  f.year = ((d[0] * 10 + d[1]) * 10 + d[2]) * 10 + d[3];
  f.month = d[5] * 10 + d[6];
  f.day = d[8] * 10 + d[9];
  f.hour = d[11] * 10 + d[12];
  f.minute = d[14] * 10 + d[15];
  f.second = d[17] * 10 + d[18];
  f.millisecond = (d[20] * 10 + d[21]) * 10 + d[22];
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 24 || f.minute > 59 || f.second > 59) {
    return std::nullopt;
  }
  if (f.hour == 24 && (f.minute != 0 || f.second != 0 || f.millisecond != 0)) return std::nullopt;
  const double r = finish(agent, f);
  return std::isnan(r) ? std::nullopt : std::optional<double>(r);
}

}  // namespace

double parse_date(Agent& agent, std::string_view text) {
  if (auto canonical = parse_iso_canonical(agent, text)) return *canonical;
  if (auto strict = parse_iso_strict(agent, text)) return *strict;
  const Copy copy = normalise(text);
  const Relaxed relaxed = parse_iso_relaxed(agent, copy.view());
  if (relaxed.handled) return relaxed.value;
  return parse_free_form(agent, copy);
}

}  // namespace vemla::date_constructor
