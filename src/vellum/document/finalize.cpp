// Finalisation of a built document: the master and user sheets, the root's state, the sheets
// of the markup with their media, the rules applied in origin order, computed styles and the
// first render tree; and create_updatable, which runs it all from markup.
#include "vellum/css/media_query.h"
#include "vellum/document/document.h"
#include "vellum/document/style_link.h"

namespace vellum {

namespace {

// The rule that quirks mode adds after the master sheet: tables do not inherit font sizes.
constexpr std::string_view kQuirksTableRule =
    "\ntable { font-size: medium; font-weight: normal; font-style: normal; }\n";

}  // namespace

Document Document::create_updatable(std::string_view markup, std::string_view css, StyleCx& cx) {
  // 1. The tree, with its parse tree and markup kept.
  Document d = build(markup, cx.env());
  // 2. The style text, kept for the updater.
  d.tmpl.kept_css = std::string(css);
  // 3. Styled with the text as master sheet.
  d.finalize_from_external_root(cx, d.built_root, css, "");
  // 4. The template.
  d.build_template();
  return d;
}

void Document::finalize_from_external_root(StyleCx& cx, std::optional<ElementId> root_id,
                                           std::string_view master_text,
                                           std::string_view user_text) {
  Env env = cx.env();
  // 1. Every call is a new generation.
  bump_generation();
  // 2. Only the first call styles.
  if (finalized) return;
  finalized = true;
  root = root_id;
  // 3-4. The master and user sheets, parsed without the host's declaration filter.
  auto parse_unfiltered = [&](SheetOrigin origin, std::string text) {
    env.container.set_unfiltered_styles(true);
    parse_sheet(env, origin, text, "", nullptr);
    env.container.set_unfiltered_styles(false);
  };
  if (!master_text.empty()) {
    std::string text(master_text);
    if (quirks == 1) text += kQuirksTableRule;
    parse_unfiltered(SheetOrigin::master, std::move(text));
  }
  if (!user_text.empty()) parse_unfiltered(SheetOrigin::user, std::string(user_text));
  // 5. Nothing more without a root.
  if (!root) return;
  // 6. The media the sheets are matched under.
  media = env.container.get_media_features();
  // 7. The root state.
  if (el(*root).is_tag()) set_pseudo_class(*root, name_ids::root, true);
  // 8. The master sheet, the root's attributes and the declarations they queued.
  apply_stylesheet(cx, *root, sheets[sheet_slot(SheetOrigin::master)].selectors);
  parse_attributes(env, *root);
  apply_pending_sheets(cx, SheetOrigin::master);
  flush_declarations(cx);
  // 9. The sheets of the markup, each under its media list.
  for (size_t i = 0; i < pending_sheets.size(); ++i) {
    const PendingSheet sheet = pending_sheets[i];
    std::shared_ptr<MediaQueryListList> list;
    if (!sheet.media.empty()) {
      SheetHost host(*this, env);
      list = std::make_shared<MediaQueryListList>();
      list->add(media_query::parse_media_query_list_text(sheet.media, host.media_document()));
    }
    parse_sheet(env, SheetOrigin::author, sheet.text, sheet.base_url, list);
  }
  // 10. The lists evaluated under the current media.
  update_media_lists(env, media);
  // 11. The author's and then the user's rules, the computed styles and the render tree.
  apply_stylesheet(cx, *root, sheets[sheet_slot(SheetOrigin::author)].selectors);
  apply_stylesheet(cx, *root, sheets[sheet_slot(SheetOrigin::user)].selectors);
  compute_styles(cx, *root, true);
  if (DocumentHook make = layout_hooks().create_render_tree) make(*this, cx);
  render_tree_rebuilt();
}

}  // namespace vellum
