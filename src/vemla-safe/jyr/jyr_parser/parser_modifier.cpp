// Modifier lists in front of class elements and type members, and the checks that refuse
// modifiers a construct does not allow.
#include <string>

#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_parser/parser_impl.h"

namespace jyr_parser {

namespace {
constexpr const char* kModifierNames[15] = {"declare", "private", "protected", "public", "static",
                                            "readonly", "abstract", "override", "async", "const",
                                            "in", "out", "default", "accessor", "export"};
constexpr uint32_t kModifierLengths[15] = {7, 7, 9, 6, 6, 8, 8, 8, 5, 5, 2, 3, 7, 8, 6};
// For each kind, the kinds that must not already be present when it is added.
constexpr uint16_t kIllegalPreceding[15] = {0x0001, 0x21FE, 0x21FE, 0x21FE, 0x21B0, 0x0020, 0x20C0, 0x21A0,
                                            0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4141};

int modifier_kind(Kind k) {
  switch (k) {
    case Kind::Declare: return 0;
    case Kind::Private: return 1;
    case Kind::Protected: return 2;
    case Kind::Public: return 3;
    case Kind::Static: return 4;
    case Kind::Readonly: return 5;
    case Kind::Abstract: return 6;
    case Kind::Override: return 7;
    case Kind::Async: return 8;
    case Kind::Const: return 9;
    case Kind::In: return 10;
    case Kind::Out: return 11;
    case Kind::Default: return 12;
    case Kind::Accessor: return 13;
    case Kind::Export: return 14;
    default: return -1;
  }
}

// The tokens that may follow a modifier word.
bool can_follow(Kind k) {
  return jyr_syntax::is_identifier_name(k) || k == Kind::Dot3 || k == Kind::LBrack || k == Kind::LCurly ||
         k == Kind::Star || k == Kind::PrivateIdentifier || (k >= Kind::Decimal && k <= Kind::Str);
}
}  // namespace

void ParserImpl::check_modifier_order(uint16_t kinds, unsigned kind, Span span) {
  constexpr uint16_t kAccessibility = 0x000E;
  const uint16_t bit = static_cast<uint16_t>(1u << kind);
  if ((bit & kAccessibility) && (kinds & kAccessibility)) {
    error(JyrDiagnostic::error("Accessibility modifier already seen.").with_label(span));
  } else if (kinds & bit) {
    error(JyrDiagnostic::error(std::string("'") + kModifierNames[kind] + "' modifier already seen.").with_label(span));
  } else if (const uint16_t bad = kinds & kIllegalPreceding[kind]) {
    unsigned lowest = 0;
    while (!(bad & (1u << lowest))) ++lowest;
    error(JyrDiagnostic::error(std::string("'") + kModifierNames[kind] + "' modifier must precede '" +
                               kModifierNames[lowest] + "' modifier.")
              .with_label(span));
  }
}

bool ParserImpl::can_follow_modifier() {
  const Token n = peek();
  bool yes;
  if (at(Kind::Const)) yes = n.kind == Kind::Enum;
  else if (at(Kind::Get) || at(Kind::Set))
    yes = jyr_syntax::is_identifier_name(n.kind) || n.kind == Kind::LBrack || n.kind == Kind::PrivateIdentifier ||
          (n.kind >= Kind::Decimal && n.kind <= Kind::Str);
  else if (at(Kind::Static)) yes = can_follow(n.kind);
  else yes = can_follow(n.kind) && !n.is_on_new_line;
  if (yes) bump();
  return yes;
}

ParserImpl::Modifiers ParserImpl::parse_modifiers(bool permit_const, bool stop_at_static_block) {
  Modifiers m;
  while (!failed()) {
    const uint32_t s = start();
    const int kind = modifier_kind(k());
    if (kind < 0) break;
    if (at(Kind::Const)) {
      if (!permit_const) break;
      const Token n = peek();
      if (n.is_on_new_line || !can_follow(n.kind)) break;
      bump();
    } else {
      if (at(Kind::Static)) {
        if (stop_at_static_block && peek_kind() == Kind::LCurly) break;
        if (m.kinds & (1u << 4)) break;
      }
      if (!can_follow_modifier()) break;
    }
    check_modifier_order(m.kinds, static_cast<unsigned>(kind), Span(s, s + kModifierLengths[kind]));
    m.kinds = static_cast<uint16_t>(m.kinds | (1u << kind));
    m.start[kind] = s;
  }
  return m;
}

void ParserImpl::verify_modifiers(const Modifiers& m, uint16_t allowed, std::string_view format, bool help) {
  std::string help_line;
  if (help) {
    int count = 0;
    std::string list;
    const char* only = "";
    for (unsigned i = 0; i < 15; ++i) {
      if (!(allowed & (1u << i))) continue;
      if (count++) list += ", ";
      list += kModifierNames[i];
      only = kModifierNames[i];
    }
    if (count == 0) help_line = "No modifiers are allowed here.";
    else if (count == 1) help_line = std::string("Only '") + only + "' modifier is allowed here.";
    else help_line = "Allowed modifiers are: " + list;
  }
  // Report in source order.
  uint16_t left = static_cast<uint16_t>(m.kinds & ~allowed);
  while (left) {
    unsigned first = 15;
    for (unsigned i = 0; i < 15; ++i) {
      if ((left & (1u << i)) && (first == 15 || m.start[i] < m.start[first])) first = i;
    }
    left = static_cast<uint16_t>(left & ~(1u << first));
    std::string text(format);
    const size_t hole = text.find("{}");
    if (hole != std::string::npos) text.replace(hole, 2, kModifierNames[first]);
    JyrDiagnostic d = JyrDiagnostic::error(std::move(text))
                          .with_label(Span(m.start[first], m.start[first] + kModifierLengths[first]));
    if (help) d = std::move(d).with_help(help_line);
    error(std::move(d));
  }
}

}  // namespace jyr_parser
