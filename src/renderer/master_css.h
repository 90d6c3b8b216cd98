#pragma once
// The master style sheet of a hosted widget's layout documents: the engine's default sheet, the
// form-control sheet and the widget user-agent sheet of the embedded profile with the widget's
// root variables substituted and its :where() wrappers removed, in that order, concatenated.
// The composed text depends only on the root variables.

#include <string>
#include <string_view>

#include "shadow/document.h"

namespace zwidget_renderer {

// The engine's default sheet, the same text for the life of the process.
std::string_view vellum_master_css();
// The sheet for form controls and the elements the engine's sheet does not cover: a line feed,
// then one rule a line, each ended by a line feed.
inline constexpr std::string_view kFormCss =
    "\n"
    "button,input,select,textarea,meter,progress{box-sizing:border-box}\n"
    "input,select,textarea{display:inline-block;border:1px solid #8f8f8f;border-radius:3px;background:#fff;color:#000;padding:2px 6px;font:13.333px -apple-system,system-ui,sans-serif;min-height:1.8em;min-width:2em;vertical-align:middle}\n"
    ":where(button){display:inline-block;text-align:center}\n"
    "input[type=checkbox],input[type=radio]{min-width:13px;width:13px;height:13px;min-height:13px;padding:0;margin:3px 3px 3px 4px;vertical-align:middle}\n"
    "input[type=radio]{border-radius:50%}\n"
    "input[type=range]{border:none;background:transparent;padding:0}\n"
    "input[type=color]{width:50px;height:27px;padding:2px}\n"
    "input[type=hidden]{display:none}\n"
    "textarea{display:block;min-height:3em;white-space:pre-wrap;overflow-wrap:break-word}\n"
    "progress,meter{display:inline-block;width:10em;height:1em;background:#e6e6e6;border-radius:2px}\n"
    "canvas{display:inline-block;background:transparent}\n"
    "svg{display:inline-block}\n"
    "details{display:block}\n"
    "details>summary:first-of-type{display:list-item;list-style:disclosure-closed inside;cursor:pointer}\n"
    "details[open]>summary:first-of-type{list-style-type:disclosure-open}\n"
    "details:not([open])>*:not(summary){display:none}\n"
    "dialog:not([open]){display:none}\n"
    "[dir=rtl]{direction:rtl}\n"
    "[dir=ltr]{direction:ltr}\n"
    "q::before{content:open-quote}\n"
    "q::after{content:close-quote}\n"
    "[hidden]{display:none}\n";
// The composed master sheet for the root variables.
std::string master_css_for(const zwidget_shadow::NameValues& vars);
// The same over a given user-agent sheet; an empty one leaves the engine and form sheets.
std::string master_css_from(std::string_view ua_sheet, const zwidget_shadow::NameValues& vars);

}  // namespace zwidget_renderer
