/*
 * Answers two lookups on element kinds from constant tables, the name of a kind by index and the
 * kind of a tag name by a linear scan, and checks the record size at compile time.
 */
#include "vellum/document/element.h"

#include <array>

namespace vellum {

// Counts only the inline record, not the TagParts it points to; a field that pushes it past 96
// stops the build.
static_assert(sizeof(ElementData) <= 96, "a whitespace leaf stays within 96 bytes");

namespace {
// Expanded from the same list as the enum, so each name sits at its enumerator's value.
constexpr std::string_view kKindNames[] = {
#define VELLUM_KIND_NAME(e, n) n,
    VELLUM_ELEMENT_KINDS(VELLUM_KIND_NAME)
#undef VELLUM_KIND_NAME
};

struct TagKind {
  std::string_view name;
  ElementKind kind;
};
// Several names may share a kind, as td and th do, or img and canvas.
constexpr TagKind kTagKinds[] = {
    {"a", ElementKind::anchor},        {"p", ElementKind::paragraph},
    {"td", ElementKind::table_cell},   {"th", ElementKind::table_cell},
    {"tr", ElementKind::table_row},    {"br", ElementKind::line_break},
    {"svg", ElementKind::svg},         {"img", ElementKind::image},
    {"div", ElementKind::div},         {"base", ElementKind::base},
    {"body", ElementKind::body},       {"font", ElementKind::font},
    {"link", ElementKind::link},       {"input", ElementKind::input},
    {"meter", ElementKind::meter},     {"style", ElementKind::style},
    {"table", ElementKind::table},     {"title", ElementKind::title},
    {"button", ElementKind::button},   {"script", ElementKind::script},
    {"select", ElementKind::select},   {"canvas", ElementKind::image},
    {"fieldset", ElementKind::fieldset}, {"progress", ElementKind::meter},
    {"textarea", ElementKind::textarea},
};
}  // namespace

std::string_view element_kind_name(ElementKind k) { return kKindNames[static_cast<size_t>(k)]; }

ElementKind kind_of_tag(std::string_view name) {
  for (const TagKind& t : kTagKinds)
    if (t.name == name) return t.kind;
  return ElementKind::generic;
}

}  // namespace vellum
