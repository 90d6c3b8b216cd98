// Selector scope: which class names, ids and attribute names the document's rules test where a
// change reaches other elements, with the sibling, position and content dependency flags; and
// the permission to retag one element from those.
#include "vellum/patch/scope.h"

#include <algorithm>
#include <utility>

#include "vellum/document/document.h"
#include "vellum/patch/style_change.h"
#include "vellum/text/html.h"

namespace vellum {

namespace {

constexpr int32_t kSiblingSensitive = 1;
constexpr int32_t kPositionSensitive = 2;
constexpr int32_t kContentSensitive = 4;

constexpr std::string_view kChildPositionPseudoClasses[] = {
    "only-child",  "only-of-type",     "first-child",    "first-of-type",
    "last-child",  "last-of-type",     "nth-child",      "nth-of-type",
    "nth-last-child", "nth-last-of-type"};

bool is_child_position(std::string_view name) {
  return std::find(std::begin(kChildPositionPseudoClasses), std::end(kChildPositionPseudoClasses),
                   name) != std::end(kChildPositionPseudoClasses);
}

struct DependencyFlags {
  bool sibling = false;
  bool position = false;
  bool empty = false;
};

// Every compound of the selector and of the selector lists of its items (an explicit stack:
// argument lists nest).
void selector_dependency_flags(const Names& names, const CssSelector& selector,
                               DependencyFlags& f) {
  std::vector<const CssSelector*> stack{&selector};
  while (!stack.empty()) {
    const CssSelector* s = stack.back();
    stack.pop_back();
    for (; s != nullptr; s = s->left.get()) {
      // 1. A sibling combinator to the left part.
      if (s->left && (s->combinator == Combinator::Adjacent ||
                      s->combinator == Combinator::Sibling))
        f.sibling = f.position = true;
      // 2. Child-position pseudo-classes, :empty, and the argument lists.
      for (const CssAttributeSelector& item : s->right.attrs) {
        if (item.kind == SelectorKind::PseudoClass) {
          const std::string_view name = *names.s(item.name);
          if (is_child_position(name)) {
            f.position = true;
            if (!item.selector_list->empty()) f.sibling = true;
          } else if (name == "empty") {
            f.sibling = f.empty = true;
          }
        }
        for (const auto& arg : *item.selector_list) stack.push_back(arg.get());
      }
    }
  }
}

void insert_sorted(std::vector<StringId>& set, StringId id) {
  auto it = std::lower_bound(set.begin(), set.end(), id);
  if (it == set.end() || *it != id) set.insert(it, id);
}

bool contains_sorted(const std::vector<StringId>& set, StringId id) {
  return std::binary_search(set.begin(), set.end(), id);
}

// The names the selector tests outside an exempt subject compound.
void collect_selector_names(Names& names, const CssSelector& selector, bool exempt,
                            SelectorScope& scope) {
  std::vector<std::pair<const CssSelector*, bool>> stack{{&selector, exempt}};
  while (!stack.empty()) {
    auto [s, subject_exempt] = stack.back();
    stack.pop_back();
    bool exempt_here = subject_exempt;
    for (; s != nullptr; s = s->left.get(), exempt_here = false) {
      for (const CssAttributeSelector& item : s->right.attrs) {
        if (!exempt_here) {
          switch (item.kind) {
            case SelectorKind::Class: insert_sorted(scope.class_names, item.name); break;
            case SelectorKind::Id: insert_sorted(scope.id_names, item.name); break;
            case SelectorKind::Attribute: insert_sorted(scope.attribute_names, item.name); break;
            case SelectorKind::PseudoClass: {
              const std::string_view name = *names.s(item.name);
              if (name == "disabled" || name == "enabled") {
                insert_sorted(scope.attribute_names, names.id("disabled"));
              } else if (name == "checked") {
                insert_sorted(scope.attribute_names, names.id("checked"));
                insert_sorted(scope.attribute_names, names.id("selected"));
              }
              break;
            }
            case SelectorKind::PseudoElement: break;
          }
        }
        for (const auto& arg : *item.selector_list) stack.push_back({arg.get(), exempt_here});
      }
    }
  }
}

void fold_ascii(std::string& s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
}

const std::string* find_attribute(const AttributeList& list, std::string_view key) {
  auto it = std::lower_bound(list.begin(), list.end(), key,
                             [](const auto& kv, std::string_view k) { return kv.first < k; });
  return it != list.end() && it->first == key ? &it->second : nullptr;
}

// Whether a change of one attribute (from `old_value` to `new_value`, either absent) can change
// what some rule selects on another element. Names are looked up, never interned: a name no
// rule ever interned is in no scope set.
bool attribute_change_reaches(const Document& doc, const Names& names, std::string_view key,
                              const std::string* old_value, const std::string* new_value) {
  const SelectorScope& scope = doc.patch_state.scope;
  auto in = [&](const std::vector<StringId>& set, std::string_view text) {
    const std::optional<StringId> id = names.find_id(text);
    return id && contains_sorted(set, *id);
  };
  // 1. An attribute that a reaching selector tests.
  if (in(scope.attribute_names, key)) return true;
  auto value_key = [&](const std::string* value) {
    std::string v = value ? *value : std::string();
    if (doc.quirks == 1) fold_ascii(v);
    return v;
  };
  // 2. An id that a reaching selector tests, before or after.
  if (key == "id") {
    return in(scope.id_names, value_key(old_value)) || in(scope.id_names, value_key(new_value));
  }
  // 3. A class that a reaching selector tests, in one of the two lists only.
  if (key == "class") {
    std::vector<std::string> before = html::split_string(value_key(old_value), " \n\r\t\f", "", "");
    std::vector<std::string> after = html::split_string(value_key(new_value), " \n\r\t\f", "", "");
    for (std::vector<std::string>* list : {&before, &after}) {
      std::sort(list->begin(), list->end());
      list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    std::vector<std::string> differing;
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(differing));
    return std::any_of(differing.begin(), differing.end(),
                       [&](const std::string& c) { return in(scope.class_names, c); });
  }
  return false;
}

bool retag_kind(ElementKind k) {
  switch (k) {
    case ElementKind::generic:
    case ElementKind::body:
    case ElementKind::div:
    case ElementKind::paragraph:
    case ElementKind::table_cell:
    case ElementKind::table_row: return true;
    default: return false;
  }
}

}  // namespace

namespace patch {

bool mentions_counters(std::string_view text) {
  constexpr std::string_view kWord = "counter";
  if (text.size() < kWord.size()) return false;
  for (size_t i = 0; i + kWord.size() < text.size(); ++i) {
    if (text[i] != 'c' && text[i] != 'C') continue;
    bool word = true;
    for (size_t k = 1; k < kWord.size() && word; ++k) {
      char c = text[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      word = c == kWord[k];
    }
    if (!word) continue;
    const char next = text[i + kWord.size()];
    if (next == '(' || next == '-' || next == 's' || next == 'S') return true;
  }
  return false;
}

bool mentions_var_or_counter(std::string_view text) {
  return text_contains(text, "counter") || text_contains(text, "var(") ||
         text_contains(text, "--");
}

}  // namespace patch

int32_t Document::selector_scope(StyleCx& cx) {
  SelectorScope& scope = patch_state.scope;
  // 1. Computed once.
  if (scope.flags >= 0) return scope.flags;
  // 2-3. Every rule of the master, author and user sheets.
  DependencyFlags f;
  for (SheetOrigin origin : {SheetOrigin::master, SheetOrigin::author, SheetOrigin::user}) {
    for (const auto& rule : sheets[sheet_slot(origin)].selectors) {
      selector_dependency_flags(cx.names, *rule, f);
      const bool exempt = !rule->style || !rule->style->declares_custom_property(cx.names);
      collect_selector_names(cx.names, *rule, exempt, scope);
    }
  }
  // 4. Counters in the markup's sheets.
  const bool counters =
      std::any_of(pending_sheets.begin(), pending_sheets.end(),
                  [](const PendingSheet& s) { return patch::mentions_counters(s.text); });
  // 5. Store the flags.
  scope.flags = (f.sibling ? kSiblingSensitive : 0) | (f.position ? kPositionSensitive : 0) |
                (counters || f.empty ? kContentSensitive : 0);
  return scope.flags;
}

bool Document::retag_allowed(StyleCx& cx, ElementId id, std::string tag, bool in_svg,
                             const AttributeList& attributes, bool refuse) {
  // 1-2. The caller's refusal, and the kinds whose attributes style nothing but themselves.
  if (refuse || !retag_kind(el(id).kind)) return false;
  // 3-4. The same tag.
  const std::string current = get_tag_name(cx.names, id);
  auto same_tag = [&] {
    std::string folded = tag;
    fold_ascii(folded);
    return !tag.empty() && folded == current;
  };
  if (!same_tag()) return false;
  // 5. The host's acceptance.
  if (!cx.container.accept_element(tag, in_svg, id) || !same_tag()) return false;
  // 6. A style attribute change that var() or counters may carry to other elements.
  const AttributeList& old_attributes = el(id).parts->attributes;
  static const std::string kEmpty;
  const std::string* old_style = find_attribute(old_attributes, "style");
  const std::string* new_style = find_attribute(attributes, "style");
  const std::string& old_text = old_style ? *old_style : kEmpty;
  const std::string& new_text = new_style ? *new_style : kEmpty;
  if (old_text != new_text &&
      (patch::mentions_var_or_counter(old_text) || patch::mentions_var_or_counter(new_text)))
    return false;
  // 7. Attributes removed or changed.
  for (const auto& [key, value] : old_attributes) {
    const std::string* now = find_attribute(attributes, key);
    if (now != nullptr && *now == value) continue;
    if (attribute_change_reaches(*this, cx.names, key, &value, now)) return false;
  }
  // 8. Attributes added.
  for (const auto& [key, value] : attributes) {
    if (find_attribute(old_attributes, key) != nullptr) continue;
    if (attribute_change_reaches(*this, cx.names, key, nullptr, &value)) return false;
  }
  return true;
}

}  // namespace vellum
