// Modifier lists in front of class elements and type members, and the checks that refuse
// modifiers a construct does not allow.
#include <string>

#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_parser/parser_impl.h"

namespace jyr_parser {

namespace {
// For each modifier, the modifiers that must not already be in the list when it is added: a
// later one of them means the list is out of order ("'x' modifier must precede 'y' modifier").
constexpr ModifierSet kMustFollow[kModifierCount] = {
    /* declare   */ {},
    // A second accessibility modifier is refused as such before this table is read.
    /* private   */ {Modifier::Static, Modifier::Readonly, Modifier::Abstract, Modifier::Override, Modifier::Async,
                     Modifier::Accessor},
    /* protected */ {Modifier::Static, Modifier::Readonly, Modifier::Abstract, Modifier::Override, Modifier::Async,
                     Modifier::Accessor},
    /* public    */ {Modifier::Static, Modifier::Readonly, Modifier::Abstract, Modifier::Override, Modifier::Async,
                     Modifier::Accessor},
    /* static    */ {Modifier::Readonly, Modifier::Override, Modifier::Async, Modifier::Accessor},
    /* readonly  */ {},
    /* abstract  */ {Modifier::Override, Modifier::Accessor},
    /* override  */ {Modifier::Readonly, Modifier::Async, Modifier::Accessor},
    /* async     */ {},
    /* const     */ {},
    /* in        */ {},
    /* out       */ {},
    /* default   */ {},
    /* accessor  */ {},
    /* export    */ {Modifier::Declare, Modifier::Abstract, Modifier::Async},
};

std::string quoted(Modifier m) { return "'" + std::string(modifier_keyword(m)) + "'"; }

// The tokens that may follow a modifier word.
bool can_follow(Kind k) {
  return jyr_syntax::is_identifier_name(k) || k == Kind::Dot3 || k == Kind::LBrack || k == Kind::LCurly ||
         k == Kind::Star || k == Kind::PrivateIdentifier || (k >= Kind::Decimal && k <= Kind::Str);
}
}  // namespace

void ParserImpl::check_modifier_order(ModifierSet kinds, Modifier modifier, Span span) {
  if (kAccessibilityModifiers.has(modifier) && kinds.intersects(kAccessibilityModifiers)) {
    error(JyrDiagnostic::error("Accessibility modifier already seen.").with_label(span));
  } else if (kinds.has(modifier)) {
    error(JyrDiagnostic::error(quoted(modifier) + " modifier already seen.").with_label(span));
  } else if (const ModifierSet bad = kinds & kMustFollow[static_cast<unsigned>(modifier)]; !bad.empty()) {
    error(JyrDiagnostic::error(quoted(modifier) + " modifier must precede " + quoted(bad.first()) + " modifier.")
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
    const std::optional<Modifier> modifier = modifier_of(k());
    if (!modifier) break;
    if (at(Kind::Const)) {
      if (!permit_const) break;
      const Token n = peek();
      if (n.is_on_new_line || !can_follow(n.kind)) break;
      bump();
    } else {
      if (at(Kind::Static)) {
        if (stop_at_static_block && peek_kind() == Kind::LCurly) break;
        if (m.kinds.has(Modifier::Static)) break;
      }
      if (!can_follow_modifier()) break;
    }
    check_modifier_order(m.kinds, *modifier, Span(s, s + static_cast<uint32_t>(modifier_keyword(*modifier).size())));
    m.add(*modifier, s);
  }
  return m;
}

void ParserImpl::verify_modifiers(const Modifiers& m, ModifierSet allowed, std::string_view format, bool help) {
  std::string help_line;
  if (help) {
    std::string list;
    for (unsigned i = 0; i < kModifierCount; ++i) {
      const auto modifier = static_cast<Modifier>(i);
      if (!allowed.has(modifier)) continue;
      if (!list.empty()) list += ", ";
      list += modifier_keyword(modifier);
    }
    if (allowed.empty()) help_line = "No modifiers are allowed here.";
    else if (allowed.size() == 1) help_line = "Only " + quoted(allowed.first()) + " modifier is allowed here.";
    else help_line = "Allowed modifiers are: " + list;
  }
  // Report in source order.
  ModifierSet left = m.kinds.without(allowed);
  while (!left.empty()) {
    Modifier first = left.first();
    for (unsigned i = 0; i < kModifierCount; ++i) {
      const auto modifier = static_cast<Modifier>(i);
      if (left.has(modifier) && m.start[i] < m.start[static_cast<unsigned>(first)]) first = modifier;
    }
    left.remove(first);
    std::string text(format);
    const size_t hole = text.find("{}");
    if (hole != std::string::npos) text.replace(hole, 2, modifier_keyword(first));
    JyrDiagnostic d = JyrDiagnostic::error(std::move(text)).with_label(m.span(first));
    if (help) d = std::move(d).with_help(help_line);
    error(std::move(d));
  }
}

}  // namespace jyr_parser
