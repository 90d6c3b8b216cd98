#pragma once
// Document: the layout engine's document, one per widget page. It owns every element record of
// the page in one array addressed by ElementId (ids are handed out in creation order and never
// reused), the parse tree and markup it was built from, and the counters of its limits. The
// host is never stored: every operation that needs it receives an Env holding the container.
//
// A document belongs to one thread at a time and has no locks of its own.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/fatal.h"
#include "vellum/container/document_container.h"
#include "vellum/document/element.h"
#include "vellum/document/fonts_units.h"
#include "vellum/document/hole_values.h"
#include "vellum/document/patch_state.h"
#include "vellum/document/segmented_array.h"
#include "vellum/document/templates.h"
#include "vellum/html5/parser.h"
#include "vellum/names/string_id.h"
#include "vellum/style/matcher.h"
#include "vellum/style/stylesheet.h"

namespace vellum {

struct FontDescription;
class Document;
class MediaQueryListList;
class DeclarationCache;
class ParsedValue;
namespace layout {
struct LayoutState;
}

// What building and styling operations receive: the shared name interner and the host.
struct Env {
  Names& names;
  DocumentContainer& container;
};

// Switches of the style code. Each only changes speed, never a computed result.
struct Switches {
  bool style_sharing = true;     // equal elements share one computation
  bool id_share = true;          // elements with ids may share when no selector reads ids
  bool sibling_index = true;     // adjacent-sibling scans under 17 or more children are free
  bool descendant_prune = true;  // descendant and sibling searches stop at a proven failure
  bool rule_buckets = true;      // style application looks rules up by id, class and tag
  // Layout: the per-box layout and measurement caches with relayout boundaries; the same caches
  // for in-flow blocks of a context without floats; reuse of fixed-size flex layouts; skipping
  // the positioned-box walk while tree and styles are unchanged; and the check mode that
  // renders every cache hit again and counts differences.
  bool layout_cache = true;
  bool block_layout_cache = true;
  bool fixed_layout_reuse = true;
  bool positioned_reuse = true;
  bool layout_cache_check = false;
  // A restyle of a laid-out element that changes only what painting reads (colours,
  // backgrounds, outlines, box shadows, filters, opacity, clip path, cursor) leaves its layout
  // alone; painting is told which boxes' ink such a change may reach.
  bool paint_only_restyle = true;
  // Flex layout: a column item whose min-height is auto takes its flex base size from the
  // content height it was just measured at.
  bool column_reuse = true;
  // The fast paths of in-place patches of updatable documents.
  PatchSwitches patch;
};

// The style context: what styling an element needs beyond the document.
struct StyleCx {
  Names& names;
  DocumentContainer& container;
  DeclarationCache& cache;
  Switches switches;
  Env env() const { return Env{names, container}; }
};

// The style-sharing cache: computed records keyed by the inputs of their computation (the
// parent's style number, the tag and the matched rules), hashed. Emptied when it passes
// kMaxEntries, so restyles with new parent numbers cannot grow it without bound; emptied too by
// every restyle after a patch (a new style generation) and when the document's fonts are
// released, since its records name fonts.
class StyleShareCache {
 public:
  static constexpr size_t kMaxEntries = 8192;
  using Key = std::vector<uint64_t>;
  const CssProperties* find(const Key& key) const;
  void insert(Key key, const CssProperties& record);
  void clear() { map_.clear(); }
  size_t size() const { return map_.size(); }

 private:
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  std::unordered_map<Key, CssProperties, KeyHash> map_;
};

// The three sheets of a document and the slot of `Document::sheets` each is kept in, which is
// the order the style walk visits them: the master sheet, the user sheet, the author's sheets.
#define VELLUM_SHEET_ORIGINS(X) \
  X(master, "master", 0)        \
  X(author, "author", 2)        \
  X(user, "user", 1)
enum class SheetOrigin : uint8_t {
#define VELLUM_SHEET_ORIGIN_ENUM(name, text, slot) name,
  VELLUM_SHEET_ORIGINS(VELLUM_SHEET_ORIGIN_ENUM)
#undef VELLUM_SHEET_ORIGIN_ENUM
};
constexpr size_t sheet_slot(SheetOrigin o) {
  constexpr size_t kSlots[] = {
#define VELLUM_SHEET_ORIGIN_SLOT(name, text, slot) slot,
      VELLUM_SHEET_ORIGINS(VELLUM_SHEET_ORIGIN_SLOT)
#undef VELLUM_SHEET_ORIGIN_SLOT
  };
  return kSlots[static_cast<size_t>(o)];
}
std::string_view sheet_origin_name(SheetOrigin o);

// Render-tree work that the layout library owns, reached through this table once it fills it.
// An empty hook does nothing.
using DocumentHook = void (*)(Document&, StyleCx&);
class RedrawSink;
struct LayoutHooks {
  DocumentHook rebuild_for_media = nullptr;  // the render tree after a media change
  DocumentHook create_render_tree = nullptr;  // the first render tree of a finalised document
  // Passes the rendering boxes of the element's live render items to the sink.
  void (*rendering_boxes)(Document&, ElementId, RedrawSink&) = nullptr;
  // The computation of a form control (input, select, button, textarea, fieldset); without it
  // the control computes as a generic tag element.
  void (*compute_form_control)(Document&, StyleCx&, ElementId, bool recursive) = nullptr;
};

// The receiver of repaint areas found by a restyle. Boxes are in document coordinates.
class RedrawSink {
 public:
  virtual ~RedrawSink() = default;
  virtual void add_redraw() = 0;
  virtual void add_box(float x, float y, float width, float height) = 0;
};

// A pair of a counter name and its value, as counter-reset and counter-increment list them.
using CounterList = std::vector<std::pair<StringId, int32_t>>;
inline constexpr size_t kMaxCounterPairs = 16;
// Content generations of one ::before or ::after element within one styling pass.
inline constexpr int32_t kMaxGenerations = 8;
LayoutHooks& layout_hooks();

// Whether the selector, or a selector list argument of one of its pseudo-classes, selects by
// id: an id item, or an attribute item on "id" in any ASCII case.
bool selector_uses_id(const Names& names, const CssSelector& selector);

// A style sheet found in the markup.
struct PendingSheet {
  std::string text;
  std::string base_url;
  std::string media;
};

// The elements one parse node made while building: a run of consecutive ids (the one tag
// element of an element node, or the leaves of a text node, which are made one after another).
struct NodeElements {
  ElementId first = kNoElement;
  uint32_t count = 0;
  bool empty() const { return count == 0; }
  size_t size() const { return count; }
  ElementId front() const { return first; }
  ElementId operator[](size_t i) const { return first + static_cast<ElementId>(i); }
};

// Limits of a document's tree.
inline constexpr int32_t kMaxTagDepth = 128;          // ancestors at which a tag is dropped
inline constexpr int32_t kMaxTagElements = 20000;     // tag elements made by create_node
inline constexpr uint64_t kMaxLeaves = 1048576;       // text, whitespace, comment, CDATA leaves
inline constexpr int32_t kMaxGeneratedPieces = 20000;
inline constexpr uint64_t kMaxGeneratedPiece = 32768;
inline constexpr uint64_t kMaxGeneratedBytes = 1048576;

class Document {
 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;

  // --- Building (build.cpp) ---
  // Parses `markup` and builds the element tree; the root element made is left in built_root.
  static Document build(std::string_view markup, Env env);
  // Creates the elements of one parse node and its subtree, appending the top-level ids to `out`.
  // With `as_element` false an element node is transparent: its children go to `out`.
  void create_node(Env env, const html5::ParseOutput& parse, uint32_t node,
                   std::vector<ElementId>& out, bool split_text, bool as_element);
  // Makes a tag element of the name's kind with the attributes (sorted by name).
  ElementId create_element(Env env, std::string_view tag_name,
                           const std::vector<std::pair<std::string, std::string>>& attributes);
  void finalize_dom(Env env, std::optional<ElementId> root);

  // --- Templates (templates.cpp) ---
  // Builds the document and its template, parsing attributes but applying no style.
  static Document create_updatable_from_string(std::string_view markup, Env env);
  // (Re)makes the template from the kept parse tree, markup and node_elements.
  void build_template();

  // --- Element storage (tree.cpp) ---
  ElementId new_element(ElementKind kind);
  ElementId new_text(std::string_view text, bool is_space);
  void set_data(ElementId id, std::string_view text);
  bool append_child(ElementId parent, ElementId child);
  // Whether a table takes the element as a child: row groups and captions only (rows reach it
  // through a row group; white space and anything else stays unlinked).
  bool table_takes(ElementId child) const;
  bool remove_child(ElementId parent, ElementId child);
  ElementId add_before_after(ElementId id, bool after);
  std::optional<ElementId> parent(ElementId id) const { return el(id).parent_id(); }
  bool is_text(ElementId id) const { return is_text_kind(el(id).kind); }
  void get_text(ElementId id, std::string& out) const;
  std::string get_tag_name(const Names& names, ElementId id) const;
  bool is_break(ElementId id) const;
  // Interns the tag name (A to Z folded) into the element's `tag`.
  void set_tag_name(Names& names, ElementId id, std::string_view name);
  // Per-kind attribute parsing of an element and its subtree.
  void parse_attributes(Env env, ElementId id);
  bool take_generated(Env env, uint64_t bytes);
  // A record for a generated piece: a freed one of the same storage when there is one (reset
  // to a blank record of `kind`), else a new one.
  ElementId new_generated_record(ElementKind kind);
  // Puts a generated record that no element lists on the free records at once.
  void free_generated_record(ElementId id);
  void release_generated(int32_t pieces, uint64_t bytes);
  // Makes a record that no element lists (a detached generated part) a blank record of `kind`
  // of the same storage, its host objects released, for reuse under the same id.
  void reset_detached(Env env, ElementId id, ElementKind kind);

  // --- Fonts and units (fonts_units.cpp) ---
  struct Font {
    uint64_t handle = 0;
    FontMetrics metrics;
  };
  // The host's font for a description, asked once per key text; none for a size that is not
  // finite or below 0.0001 in magnitude.
  std::optional<Font> get_font(Env env, const FontDescription& description);
  Units units(Env env) const;
  size_t font_count() const { return fonts_.size(); }
  // The font table keeps one font per description the styles ever asked for, so an animated
  // font size or text colour adds one a frame. Once it holds kFontsBeforeRelease fonts, or
  // twice what the last release kept, this gives every font that no record holds (no element's
  // computed style, remembered class state or measured text) back to the host; the
  // style-sharing cache, whose records name fonts, is emptied first. Called between style and
  // layout passes only, when no computation holds a font in a copy of its own. Returns how
  // many fonts went.
  static constexpr size_t kFontsBeforeRelease = 256;
  size_t release_unused_fonts(Env env);
  // The host's handles of the fonts the document obtained, which its owner gives back to the
  // host when it drops the document.
  std::vector<uint64_t> font_handles() const {
    std::vector<uint64_t> out;
    out.reserve(fonts_.size());
    for (const auto& entry : fonts_)
      if (entry.second.handle != 0) out.push_back(entry.second.handle);
    return out;
  }

  // --- Style sheets and media (stylesheets.cpp; media_changed in media_change.cpp) ---
  // Queues a sheet found in the markup (each text up to its first NUL); an empty text is
  // ignored, an absent base URL or media text becomes empty.
  void add_stylesheet(std::string_view text, std::optional<std::string_view> base_url,
                      std::optional<std::string_view> media);
  // Parses a sheet text into the sheet of `origin`, registers the media lists its rules depend
  // on and forgets whether some selector reads ids.
  void parse_sheet(Env env, SheetOrigin origin, std::string_view text, std::string_view base_url,
                   const std::shared_ptr<MediaQueryListList>& media);
  // Registers a media list unless the same list object is already held.
  void add_media_list(const std::shared_ptr<MediaQueryListList>& list);
  // Evaluates every registered media list against `features`; true when some list flipped.
  bool update_media_lists(Env env, const MediaFeatures& features);
  // Asks the host for the media features and, when a list flipped, restyles the document and
  // has the render tree rebuilt; true when the document has a root and some list flipped.
  bool media_changed(StyleCx& cx);
  // Parses the declarations queued on every element since the last flush into its block.
  void flush_declarations(StyleCx& cx);
  // The same for one element's queued declarations.
  void flush_queued_declarations(StyleCx& cx, ElementId id);

  // --- Style (select_elements.cpp, cascade.cpp) ---
  // The interned names the selector matcher tests, made on first use.
  const MatchNames& match_names(Names& names);
  // Whether some selector of the document's sheets selects by id (cached; always true with the
  // id_share switch off).
  bool ids_selectable(const StyleCx& cx);
  // The value the master sheet gives the property for the element (the last matching rule,
  // important over normal), without budget; Invalid when none applies.
  ParsedValue ua_property(StyleCx& cx, ElementId id, StringId property);
  // The declared text of a property whose tokens the style code keeps verbatim, from the
  // element's own block (tokens joined by single spaces); empty when the element has none or
  // the property keeps no raw copy.
  std::string raw_declaration(Names& names, ElementId id, std::string_view property) const;
  // Matches one rule against an element, applies its block (to the element, or to its generated
  // ::before/::after child) and records it (see MatchedRule). Inside a pass the matcher charges
  // the pass's step counter. Rules past the 256th recorded rule of an element are not tried.
  void apply_selector(StyleCx& cx, ElementId id, const std::shared_ptr<CssSelector>& selector);
  // Computes the element's style from its block and its matched rules (cascade.cpp, library
  // vellum_cascade).
  void cascade_element(StyleCx& cx, ElementId id);
  // Records the element's layout as dirty (the layout hook).
  void mark_element_layout_dirty(StyleCx& cx, ElementId id);

  // --- Style application (apply.cpp) ---
  // Matches the rules (in sheet order) against the element and then its descendants, text
  // leaves skipped; an element sees every rule before its children do. Rules are taken from
  // per-sheet buckets, so rules the quick rejections drop are never visited.
  void apply_stylesheet(StyleCx& cx, ElementId id, const CssSelectorList& rules);
  // The pending style-sheet pass: matches the rules of the sheet against every generated part
  // made after the sheet was applied (its `sheets_pending` set, `sheets_applied` clear) and marks
  // it applied.
  void apply_pending_sheets(StyleCx& cx, SheetOrigin origin);
  // Applies a declaration block to an element: generated elements regenerate their content,
  // other tag elements merge it (html_tag_add_style); leaves and script/style ignore it.
  void add_style(StyleCx& cx, ElementId id, const Style& block);
  // Merges the block into the element's own block and applies its counter effects.
  void html_tag_add_style(StyleCx& cx, ElementId id, const Style& block);
  // The element's computed style by its kind, and its subtree's with `recursive`.
  void compute_styles(StyleCx& cx, ElementId id, bool recursive);
  void html_tag_compute_styles(StyleCx& cx, ElementId id, bool recursive);
  // Applies the recorded rules again, leaves of the subtree first; never adds a record or a
  // generated element.
  void refresh_styles(StyleCx& cx, ElementId id);
  // Whether some recorded rule now matches differently from when its block was last applied.
  bool requires_styles_update(StyleCx& cx, ElementId id);
  // The generated ::before (first child) or ::after (last child), made when missing and
  // `create` is set.
  std::optional<ElementId> get_element_before(ElementId id, bool create);
  std::optional<ElementId> get_element_after(ElementId id, bool create);
  // An anonymous element under `parent` (not linked into its children) styled by `style_text`.
  ElementId new_anonymous_tag(StyleCx& cx, ElementId parent, std::string_view style_text);
  // Hands an anonymous record released by layout (with the anonymous elements made under it)
  // back for reuse by new_anonymous_tag.
  void release_anonymous(Env env, ElementId id);
  // The render tree was rebuilt: generated records dropped before it become reusable.
  void render_tree_rebuilt();

  // --- Pointer state (pointer_state.cpp) ---
  bool set_pseudo_class(ElementId id, StringId pseudo_class, bool add);
  bool on_mouse_over(ElementId id);
  bool on_lbutton_down(ElementId id);
  bool on_mouse_leave(ElementId id);
  bool on_lbutton_up(Env env, ElementId id, bool click);
  void on_click(Env env, ElementId id);
  void el_anchor_on_click(Env env, ElementId id);
  void el_anchor_apply_stylesheet(ElementId id);
  // Restyles the elements of the subtree whose recorded rules now match differently and hands
  // their boxes (before restyling) to the sink; true when some element was restyled.
  bool find_styles_changes_with(StyleCx& cx, ElementId id, RedrawSink& sink);
  bool find_styles_changes(StyleCx& cx, ElementId id);
  void collect_redraw_boxes(ElementId id, RedrawSink& sink);

  // --- Counters (counters.cpp) ---
  // The element whose counters hold `name` in scope for the element, if any.
  std::optional<ElementId> find_counter(ElementId id, StringId name) const;
  void reset_counter(ElementId id, StringId name, int32_t value);
  void increment_counter(ElementId id, StringId name, int32_t delta);
  std::optional<int32_t> counter_of(ElementId id, StringId name) const;
  std::string get_counter_value(Names& names, ElementId id, std::string_view name);
  std::string get_counters_value(Names& names, ElementId id,
                                 const std::vector<std::string>& args);

  // --- Generated content (el_before_after.cpp) ---
  // Applies a block to a generated element and regenerates its children from the block's own
  // `content` (at most 8 generations per styling pass).
  void before_after_add_style(StyleCx& cx, ElementId id, const Style& block);
  // Charges the budget for a generated child and appends it; false (the child unlinked) when
  // the budget refuses it.
  bool append_generated(Env env, ElementId id, ElementId child, uint64_t charge);

  // --- Text leaves (el_text.cpp) ---
  void el_text_compute_styles(StyleCx& cx, ElementId id);
  void measure_width(Env env, ElementId id);
  uint64_t breaker(Env env, ElementId id);
  bool breaks_in_line(ElementId id) const;
  bool breaks_at_narrowest(ElementId id) const;
  // The text a leaf shows: its transformed copy when in use, else its own.
  std::string_view current_text(ElementId id) const { return current_text_of(el(id)); }
  static std::string_view current_text_of(const ElementData& e) {
    if (e.use_transformed && e.transformed_text) return *e.transformed_text;
    return e.text;
  }

  // --- Images (el_image.cpp) ---
  void el_image_parse_attributes(Env env, ElementId id);

  // --- Finalisation (finalize.cpp) ---
  // Builds the document from markup, parses `css` as its master sheet, styles it, makes the
  // render tree (through the layout hook) and the template.
  static Document create_updatable(std::string_view markup, std::string_view css, StyleCx& cx);
  // The one-time styling of a built tree; later calls only bump `generation`.
  void finalize_from_external_root(StyleCx& cx, std::optional<ElementId> root_id,
                                   std::string_view master_text, std::string_view user_text);

  // --- Updatable documents (library vellum_patch, src/vellum/patch) ---
  // Whether some selector of the document's sheets tests the style attribute (remembered in
  // the patch state after the first answer).
  bool style_attributes_selectable(const Names& names);
  // Whether a background colour change of the element may recompute its background alone: it
  // is not anonymous and no child element's block declares background-color as inherit.
  bool background_color_is_local(ElementId id) const;
  // Whether a width-only change of the element may restyle it without its subtree.
  bool can_restyle_width_shallow(const Names& names, ElementId id) const;
  // Clears the stored boxes of the render items the next layout must place again: those
  // marked for layout (with the layout cache), else every item of the tree.
  void forget_positions(StyleCx& cx);
  // Puts a new text into a text or whitespace element; its measurement, breaker and style go
  // back to a fresh leaf's and its layout is marked dirty.
  void set_text(StyleCx& cx, ElementId id, std::string_view text);
  // Whether the text (up to its first NUL) can be shown by the run of text and whitespace
  // elements as they are; on true `out` holds the text of each element in order.
  bool retext_in_place(StyleCx& cx, const std::vector<ElementId>& elements,
                       std::optional<std::string_view> text, std::vector<std::string>& out);
  // Reads the src attribute again into the element's image source, not yet requested.
  void update_src(ElementId id);
  // Replaces the run `old` of the parent's children by `fresh`; false (nothing changed) when
  // the run is empty or not found as one consecutive run.
  bool replace_children(ElementId parent, const std::vector<ElementId>& old,
                        const std::vector<ElementId>& fresh);

  // Retagging (retag.cpp). A retag gives one element a complete new attribute set and matches
  // it alone again (its children set aside); computed styles wait for the restyle pass. With
  // `classify`, true when the matched rules changed only paint-only properties (never with
  // generated children, nor when an attribute other than "class" changed). Leaves, script and
  // style: false, nothing changed. `keeps_tree`, when given, learns whether the classified
  // re-match changed only properties that leave the render tree as it is (tree-neutral for the
  // element's display, or paint-only); false wherever the result is false for another reason.
  bool apply_retag(StyleCx& cx, ElementId id, const AttributeList& attributes, bool classify,
                   bool* keeps_tree = nullptr);
  // Replaces the element's attributes (and the id and classes derived from them).
  void reset_attributes(Names& names, ElementId id, const AttributeList& attributes);
  // Drops what the last matching put on the element: its generated children (retired, their
  // charge given back), its block, its base copy, its counter increments and matched rules.
  void forget_matched_styles(Env env, ElementId id);
  // Matches the element against the master, author and user rules (its attributes flushed
  // between the first two), or replays the match memo of a leaf matched under the same
  // attributes and serial.
  void apply_matching(StyleCx& cx, ElementId id, uint64_t serial);
  // Parses the element's attributes and flushes the declarations they queued into its block.
  void flush_element_declarations(StyleCx& cx, ElementId id);
  // The element's matched rules sorted by rule identity, then by whether they apply.
  std::vector<MatchedRule> matched_snapshot(ElementId id) const;

  // Selector scope (scope.cpp). The dependency flags of the document's rules (computed on the
  // first call; see SelectorScope) and whether one element may take a new tag and attribute
  // set without any other element's matches changing.
  int32_t selector_scope(StyleCx& cx);
  bool retag_allowed(StyleCx& cx, ElementId id, std::string tag, bool in_svg,
                     const AttributeList& attributes, bool refuse);

  // Class flips (flips.cpp). flip_class swaps a remembered state back in when the element
  // returns to a class text whose switch from `old_text` proved paint-only under the same
  // serial, parent style, child count and other attributes; false otherwise, with only the
  // memory changed (the state being left is remembered). note_flip records a proven
  // paint-only switch; forget_flips empties the memory.
  bool flip_class(StyleCx& cx, ElementId id, std::string_view old_text, std::string_view new_text,
                  uint64_t serial);
  void note_flip(ElementId id, std::string_view old_text, std::string_view new_text);
  void forget_flips(ElementId id);
  // Whether the element's attributes other than "class" equal `saved` (byte equality).
  bool same_attributes_except_class(ElementId id, const AttributeList& saved) const;

  // The patch driver (driver.cpp): screens the hole changes (a refusal, -1 or -2, before
  // anything changes; -2 also stops a source update), applies them in place, restyles what they
  // touched and records whether the patch needs layout; 1 when applied. `changed` is set once
  // the document is about to change. The caller holds a patch bracket.
  int32_t apply_hole_changes(StyleCx& cx, const std::vector<HoleChange>& changes, bool& changed);

  // Hole and style updates (holes.cpp): new values for holes, or new style attribute texts,
  // each named by its element; false, nothing applied, when a value cannot be applied in place.
  bool update_holes(StyleCx& cx, const std::vector<HoleValue>& values, bool& changed);
  bool update_styles(StyleCx& cx, const std::vector<StyleHoleValue>& values, bool& changed);
  // The source update (source_update.cpp): the document brought in line with a whole new
  // markup text, through the template's holes or a diff of the new parse against the kept one;
  // false, the document as it was, when the caller must build a new document instead.
  bool update_from_string(StyleCx& cx, std::string_view markup, bool& changed);
  // Gives back the generated-content charge of every element no root reaches any more.
  void release_dead_generated();
  // Hole indexes by element (an attribute hole's element, a text hole's parent) and the first
  // style hole of each element; emptied when the template is rebuilt, made on first use.
  std::map<ElementId, std::vector<uint32_t>> element_holes;
  std::map<ElementId, uint32_t> style_holes;

  // --- Attributes (html_tag.cpp) ---
  std::optional<std::string_view> get_attr(ElementId id, std::string_view name) const;
  void set_attr(Names& names, ElementId id, std::string_view name, std::string_view value);
  bool set_class(Names& names, ElementId id, std::string_view text, bool add);
  void html_tag_parse_attributes(Env env, ElementId id);
  void queue_declaration(ElementId id, StringId property, std::variant<std::string, CssTokens> value,
                         bool host_checked);

  void queue_token_declaration(ElementId id, StringId property, int32_t type, float number,
                               uint8_t numeric_flag, std::string text);

  // --- Presentational attributes by kind (presentational.cpp) ---
  void el_base_parse_attributes(Env env, ElementId id);
  void el_para_parse_attributes(Env env, ElementId id);
  void el_font_parse_attributes(Env env, ElementId id);
  void el_link_parse_attributes(Env env, ElementId id);
  // The border attribute of a table: its integer (1 when it is not one), none when absent.
  std::optional<int32_t> table_border_attribute(ElementId table) const;
  void el_table_parse_attributes(Env env, ElementId id);
  void el_td_parse_attributes(Env env, ElementId id);
  void el_tr_parse_attributes(Env env, ElementId id);
  // A column's or column group's width attribute.
  void el_col_parse_attributes(Env env, ElementId id);
  bool is_column_tag(Env env, ElementId id);
  void el_style_parse_attributes(Env env, ElementId id);
  void el_title_parse_attributes(Env env, ElementId id);

  const ElementData& el(ElementId id) const {
    ZW_ASSERT(id < elements_.size(), "an element id within the document");
    return elements_[id];
  }
  ElementData& el(ElementId id) {
    ZW_ASSERT(id < elements_.size(), "an element id within the document");
    return elements_[id];
  }
  size_t size() const { return elements_.size(); }
  void bump_generation() { generation = generation == UINT32_MAX ? 1 : generation + 1; }
  // Nothing painted before this call may stand for a later frame (the renderer calls it when
  // a paint limit changes how the document is drawn); 0 is skipped when the counter wraps.
  void advance_paint_epoch() { paint_epoch = paint_epoch == UINT32_MAX ? 1 : paint_epoch + 1; }

  // Fields read and written across the engine.
  std::optional<html5::ParseOutput> parse_tree;
  std::string source;
  std::vector<PendingSheet> pending_sheets;
  std::optional<ElementId> root;
  std::optional<ElementId> built_root;
  // Elements each parse node produced while building, by parse-node index.
  std::vector<NodeElements> node_elements;
  uint64_t generated_bytes = 0;
  uint64_t leaves = 0;
  uint32_t generation = 1;
  // The paint epoch: what a renderer's frame reuse compares (advance_paint_epoch).
  uint32_t paint_epoch = 0;
  int32_t depth = 0;
  int32_t element_count = 0;
  int32_t generated_pieces = 0;
  float pixel_ratio = 1;
  MediaFeatures media;
  // The media lists the document's style sheets depend on, each list object once.
  std::vector<std::shared_ptr<MediaQueryListList>> media_lists;
  uint8_t quirks = 0;
  uint8_t ids_selectable_cache = 2;
  bool building = false;
  bool limit_hit = false;
  bool has_svg = false;
  bool content_limit_hit = false;
  bool finalized = false;
  bool leaf_limit_hit = false;
  Template tmpl;
  // What in-place patches keep between patches (library vellum_patch).
  PatchState patch_state;
  // The render tree and layout state, made by the layout library on first use.
  std::shared_ptr<layout::LayoutState> layout;

  // Style state. sheets[0] and sheets[1] are the user-agent sheets, sheets[2] the author's.
  Css sheets[3] = {Css(0), Css(1), Css(2)};
  std::string language, culture;
  uint64_t select_steps = 0;  // the step counter of the current style walk
  uint64_t select_steps_total = 0;  // the steps of every ended outermost pass (benchmarks)
  // Forgets what counter lookups of the pass remembered (at the end of an outermost pass).
  void end_counter_scopes() { counter_scopes_.clear(); }
  uint64_t style_generation = 0;
  uint64_t style_numbers = 0;  // the last style number given
  StyleShareCache share_cache;
  // Elements whose layout is stale, each once, until layout takes the list and clears the flags.
  std::vector<ElementId> layout_dirty;
  // Elements restyled after layout whose changes painting alone reads (Switches::
  // paint_only_restyle), until layout or painting takes the list. Restyles without a layout in
  // between keep it within about twice the document's elements (repeats are dropped).
  std::vector<ElementId> restyled_for_paint;
  void note_restyled_for_paint(ElementId id) {
    if (!restyled_for_paint.empty() && restyled_for_paint.back() == id) return;
    if (restyled_for_paint.size() >= 2 * elements_.size() + 16) {
      std::sort(restyled_for_paint.begin(), restyled_for_paint.end());
      restyled_for_paint.erase(std::unique(restyled_for_paint.begin(), restyled_for_paint.end()), restyled_for_paint.end());
    }
    restyled_for_paint.push_back(id);
  }
  bool has_backdrop_filter = false;
  // Passes of style application in progress (apply_stylesheet; refresh and change finding).
  int32_t apply_depth = 0;
  int32_t refresh_depth = 0;
  // Anonymous records released by layout, reused last in first out, and the anonymous
  // elements made under each anonymous element.
  std::vector<ElementId> free_anonymous;
  std::map<ElementId, std::vector<ElementId>> anonymous_children;
  // Generated children dropped by a regeneration: retired until the render tree that may still
  // show them is rebuilt, then free for the next generation.
  std::vector<ElementId> retired_generated;
  std::vector<ElementId> free_generated;       // leaves
  std::vector<ElementId> free_generated_tags;  // images and ::before/::after records
  // Texts of the attribute names that selectors asked for, by interned id: one per name, so
  // within what the name table lets a widget add; they go with the document.
  mutable std::unordered_map<StringId, std::shared_ptr<const std::string>> attr_name_texts;

 private:
  void queue_text_attr(Env env, ElementId id, std::string_view attr, std::string_view property,
                       bool host_checked);
  void queue_dimension_attr(Env env, ElementId id, std::string_view attr,
                            std::string_view property, bool zero_ignored);
  // The align attribute as text-align; "center" and "middle" centre the block-level children too.
  void queue_align_attr(Env env, ElementId id);
  // Counts one more leaf, or reports the cap once and refuses.
  bool take_leaf(Env env);
  void make_text_node(Env env, std::string_view text, bool split, std::vector<ElementId>& out);
  // new_text for a text already cut at its first NUL byte.
  ElementId new_leaf(std::string_view text, bool is_space);
  // create_element for attributes already cut at NUL, folded and sorted, with the name's kind
  // and its built-in name id when the parser's table gave it.
  ElementId create_parsed_element(Env env, std::string_view tag_name, ElementKind kind,
                                  std::optional<StringId> tag,
                                  std::vector<std::pair<std::string, std::string>>&& attributes);
  // get_element_before (`after` false) and get_element_after.
  std::optional<ElementId> get_generated(ElementId id, bool create, bool after);
  // The per-kind start of a record; a blank record of `kind` in place of a freed one.
  void init_record(ElementData& e, ElementKind kind);
  void reset_record(ElementId id, ElementKind kind);
  // apply_selector's part for a rule that matched through ::before or ::after (result `r`):
  // finds, makes or removes the generated child and styles it; whether the rule counts as used.
  bool apply_before_after(StyleCx& cx, ElementId id, const std::shared_ptr<CssSelector>& sel,
                          uint32_t r);
  // The element's block rebuilt from its recorded rules that match now.
  void reapply_used_styles(StyleCx& cx, ElementId id);
  // The image's load request, made once per source.
  void request_image(Env env, ElementId id);
  // Unlinks a generated record and its children and retires them until the next render tree.
  void retire_generated(Env env, ElementId id);
  // The nearest preceding sibling of `at` (a child of `parent`) whose counters hold `name`.
  std::optional<ElementId> preceding_holder(ElementId parent, ElementId at, StringId name) const;
  // What a counter lookup found among a parent's children, for the next sibling's lookup
  // within the same pass: the nearest holder before position `pos + 1`. Valid while the
  // children are as they were (same size, same element at `pos`) and no counter was created
  // since (`epoch`).
  struct CounterScope {
    ElementId self = kNoElement;
    uint32_t pos = 0;
    size_t size = 0;
    std::optional<ElementId> holder;
    uint64_t epoch = 0;
  };
  // Derives the id or class fields after the attribute `name` was set to `value`.
  void derive_id_class(Names& names, ElementData& e, std::string_view name,
                       std::string_view value);
  // Records never move: element and parts references stay valid while the tree grows.
  SegmentedArray<TagParts> parts_;
  SegmentedArray<ElementData> elements_;
  std::map<std::string, Font, std::less<>> fonts_;
  size_t fonts_release_at_ = kFontsBeforeRelease;
  std::unique_ptr<MatchNames> match_names_;
  // Counter lookups of the running pass (emptied when the outermost pass ends).
  mutable std::unordered_map<uint64_t, CounterScope> counter_scopes_;
  uint64_t counter_epoch_ = 1;
  bool fonts_busy_ = false;
};

// The pairs of a counter-reset or counter-increment word list: a word of ASCII digits after a
// name is its value (saturated to the i32 range), else the default; at most 16 pairs.
CounterList parse_counter_tokens(Names& names, const std::vector<std::string>& words,
                                 int32_t default_value);

// Copies of the texts with leading and trailing space, LF, CR, TAB and FF removed.
std::vector<std::string> trim_all(const std::vector<std::string>& texts);
// Whether an attribute or property name shapes or paints SVG content.
bool svg_geometry_attribute(std::string_view name);

}  // namespace vellum
