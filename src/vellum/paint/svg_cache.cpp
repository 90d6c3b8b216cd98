/*
 * Turns the state that decides how an svg subtree paints into 64-bit keys, so that an unchanged
 * key can stand for an unchanged picture. paint_signature hashes one element; both key functions
 * fold these signatures over the subtree in document order and then up the ancestors.
 * cached_paint_key accepts references to ids defined within the subtree and remembers its answer
 * in the caller's memo for one paint generation. svg_group_key keeps no memo and refuses any
 * element whose fill, stroke or reference attributes use url().
 */
#include "vellum/paint/svg_cache.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "vellum/paint/el_svg.h"
#include "vellum/paint/svg_paint.h"
#include "vellum/style/property_ids.h"
#include "vellum/style/style.h"

namespace vellum::paint {
namespace {

constexpr std::string_view kReferenceAttributes[] = {
    "fill", "stroke", "style", "mask", "clip-path", "filter", "marker-start", "marker-mid",
    "marker-end"};

// Refuses both kinds of key: signatures cover only text, matched rules, tag and attributes, not
// the pixels or outside content such elements show.
bool uncacheable_tag(std::string_view t) {
  return t == "img" || t == "use" || t == "image" || t == "canvas" || t == "foreignobject";
}

// Each byte is xored in before the multiplication, so the order of bytes matters. The unsigned
// loop variable keeps bytes from 0x80 up from being sign-extended into the high bits.
uint64_t mix_bytes(uint64_t h, std::string_view s) {
  for (unsigned char c : s) h = (h ^ c) * kSvgHashPrime;
  return h;
}

// The element step of a group key: whether its paint values are static.
bool hashable(Document& doc, StyleCx& cx, ElementId e) {
  for (std::string_view a : kReferenceAttributes)
    if (auto v = doc.get_attr(e, a);
        v && svg_lower(cut_at_nul(*v)).find("url(") != std::string::npos)
      return false;
  const ElementData& d = doc.el(e);
  // Parsed fill and stroke declarations are checked as tokens, since a matched rule can supply a
  // url or var() that no attribute shows.
  if (d.parts) {
    for (StringId p : {props::fill, props::stroke}) {
      const ParsedValue* v = d.parts->style.find(p);
      if (v && v->kind() == ParsedValueKind::TokenList &&
          (style::has_var(v->token_list()) || !svg_url_id(v->token_list()).empty()))
        return false;
    }
  }
  for (std::string_view a : {"fill", "stroke"})
    if (auto v = doc.get_attr(e, a);
        v && svg_lower(cut_at_nul(*v)).find("var(") != std::string::npos)
      return false;
  (void)cx;
  return true;
}

// The ids a paint value or a reference attribute refers to.
void add_references(Document& doc, StyleCx& cx, ElementId e, std::vector<std::string>& refs) {
  for (StringId p : {props::fill, props::stroke}) {
    std::string id = svg_url_id(svg_property_in(doc, cx, {}, e, p, false));
    // An empty id means no reference; recorded, it would be looked up among the defined ids and
    // refuse the key.
    if (!id.empty()) refs.push_back(std::move(id));
  }
}

void add_url_references(Document& doc, ElementId e, std::vector<std::string>& refs) {
  for (std::string_view a : kReferenceAttributes) {
    auto v = doc.get_attr(e, a);
    if (!v) continue;
    const std::string s = svg_lower(cut_at_nul(*v));
    for (size_t at = s.find("url("); at != std::string::npos; at = s.find("url(", at + 4)) {
      const size_t hash = s.find('#', at + 4);
      const size_t close = s.find(')', at + 4);
      // A '#' beyond the closing parenthesis belongs to later text: in "url(a) #b" nothing is
      // recorded.
      if (hash == std::string::npos || (close != std::string::npos && hash > close)) continue;
      std::string id = s.substr(hash + 1, close == std::string::npos ? std::string::npos
                                                                     : close - hash - 1);
      // Drops what a quoted reference leaves at the end: url("#a") is cut to a" and then to a.
      while (!id.empty() && (id.back() == ' ' || id.back() == '"' || id.back() == '\''))
        id.pop_back();
      refs.push_back(std::move(id));
    }
  }
}

}  // namespace

uint64_t svg_mix_float(uint64_t k, float v) {
  uint32_t bits;
  // Hashes the bit pattern, not the number, so 0.0 and -0.0 give different keys.
  std::memcpy(&bits, &v, sizeof bits);
  return svg_mix(k, bits);
}

uint64_t paint_signature(const Document& doc, ElementId e) {
  uint64_t h = kSvgHashBasis;
  const ElementData& d = doc.el(e);
  // 1. The text of text leaves.
  if (d.kind == ElementKind::text || d.kind == ElementKind::whitespace) {
    std::string text;
    doc.get_text(e, text);
    return mix_bytes(h, text);
  }
  if (!d.parts) return h;
  // 2. The matched rules, by identity and flag.
  for (const MatchedRule& r : d.parts->matched_rules) {
    // The selector's address serves as the rule's identity, so a signature is meaningful only
    // within this process and must not be stored beyond it.
    uint64_t id = reinterpret_cast<uintptr_t>(r.selector.get());
    for (int i = 0; i < 8; ++i, id >>= 8) h = (h ^ (id & 0xff)) * kSvgHashPrime;
    h = (h ^ (r.applies ? 1u : 0u)) * kSvgHashPrime;
  }
  // 3. Tag and attributes.
  if (d.kind == ElementKind::script || d.kind == ElementKind::style) return h;
  h = mix_bytes(h, std::to_string(d.tag));
  // 0xff occurs in no UTF-8 text, so it marks where a string ends: name "ab" with value "c" hashes
  // unlike "a" with "bc".
  h = (h ^ 0xff) * kSvgHashPrime;
  for (const auto& [name, value] : d.parts->attributes) {
    h = mix_bytes(h, name);
    h = (h ^ 0xff) * kSvgHashPrime;
    h = mix_bytes(h, value);
    h = (h ^ 0xff) * kSvgHashPrime;
  }
  return h;
}

std::pair<bool, uint64_t> cached_paint_key(Document& doc, StyleCx& cx, SvgPaintMemo& memo,
                                           uint32_t layout_generation, ElementId s) {
  // 1. Once per paint generation.
  const uint64_t generation = svg_paint_generation(doc, layout_generation);
  if (memo.has_memo && memo.key_generation == generation)
    return {memo.cacheable, memo.content_key};
  // Returns before the memo is written, so a later call still computes the first key.
  if (!memo.has_memo && layout_generation == 0) return {false, 0};
  // 2. The subtree: uncacheable tags, defined ids, references, signatures.
  bool cacheable = true;
  uint64_t key = kSvgHashBasis;
  std::set<std::string> defined;
  std::vector<std::string> refs;
  std::vector<ElementId> stack{s};
  uint32_t count = 0;
  while (!stack.empty() && cacheable) {
    const ElementId e = stack.back();
    stack.pop_back();
    // Exactly kSvgCacheWalk elements are allowed here; svg_group_key already gives up on reaching
    // that number.
    if (++count > kSvgCacheWalk) {
      cacheable = false;
      break;
    }
    const ElementData& d = doc.el(e);
    if (d.is_tag() && uncacheable_tag(svg_tag(doc, cx.names, e))) cacheable = false;
    if (auto id = doc.get_attr(e, "id")) defined.emplace(cut_at_nul(*id));
    if (d.is_tag()) {
      add_references(doc, cx, e, refs);
      add_url_references(doc, e, refs);
    }
    key = svg_mix(key, paint_signature(doc, e));
    // Pushed last to first, so the stack yields children in document order, which the
    // order-dependent key needs.
    if (d.parts)
      for (auto it = d.parts->children.rbegin(); it != d.parts->children.rend(); ++it)
        stack.push_back(*it);
  }
  // 3. The ancestors' paint and signatures.
  for (auto a = doc.el(s).parent_id(); a && cacheable; a = doc.el(*a).parent_id()) {
    // An ancestor's fill or stroke can be inherited; if it refers to an id outside the subtree,
    // the check below refuses the key.
    add_references(doc, cx, *a, refs);
    key = svg_mix(key, paint_signature(doc, *a));
  }
  // 4. Every reference stays inside.
  for (const std::string& r : refs)
    if (!defined.count(r)) cacheable = false;
  // 5 and 6. Note a changed key and store the memo.
  if (cacheable) {
    // `changed` is only ever set here, never cleared, and only when two cacheable passes in a row
    // differ. An uncacheable pass leaves the old content_key in place, so callers must test the
    // flag before using the key.
    memo.changed = memo.changed || (memo.has_memo && memo.cacheable && memo.content_key != key);
    memo.content_key = key;
  }
  memo.cacheable = cacheable;
  memo.key_generation = generation;
  memo.has_memo = true;
  return {cacheable, memo.content_key};
}

std::optional<uint64_t> svg_group_key(Document& doc, StyleCx& cx, ElementId g) {
  // 1. The subtree.
  uint64_t k = kSvgGroupSeed;
  std::vector<ElementId> stack{g};
  uint32_t count = 0;
  while (!stack.empty()) {
    const ElementId e = stack.back();
    stack.pop_back();
    if (++count >= kSvgCacheWalk) return std::nullopt;
    const ElementData& d = doc.el(e);
    // No ids are collected in this walk, so even a reference that stays inside the group refuses
    // the key.
    if (d.is_tag() && (!hashable(doc, cx, e) || uncacheable_tag(svg_tag(doc, cx.names, e))))
      return std::nullopt;
    k = svg_mix(k, paint_signature(doc, e));
    if (d.parts)
      for (auto it = d.parts->children.rbegin(); it != d.parts->children.rend(); ++it)
        stack.push_back(*it);
  }
  // 2. A small subtree is not worth a cache entry.
  if (count < kSvgGroupMinElements) return std::nullopt;
  // 3. The ancestors.
  for (auto a = doc.el(g).parent_id(); a; a = doc.el(*a).parent_id()) {
    // Ancestors must pass the same test because fill and stroke inherit into the group; their tags
    // are not tested.
    if (!hashable(doc, cx, *a)) return std::nullopt;
    k = svg_mix(k, paint_signature(doc, *a));
  }
  return k;
}

}  // namespace vellum::paint
