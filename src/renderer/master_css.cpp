#include "renderer/master_css.h"

#include "css/rewrite.h"
#include "renderer/core.h"
#include "renderer/engine_default_css.h"
#include "renderer/profile/profile.h"

namespace zwidget_renderer {

std::string_view vellum_master_css() {
  static const std::string_view text(engine_sheet::master_css);
  return text;
}

std::string master_css_for(const zwidget_shadow::NameValues& vars) {
  return master_css_from(zwidget_profile::ua_stylesheet(), vars);
}

std::string master_css_from(std::string_view ua_sheet, const zwidget_shadow::NameValues& vars) {
  // 1. A reference to a name the list does not define stays as written; the engine's own var()
  // then resolves it against the root's variables.
  std::string ua = zwidget_css::substitute_variables(ua_sheet, vars);
  // 2. Unwrap every :where() selector.
  ua = zwidget_css::unwrap_where(ua);
  // 3. The engine's own sheet, the form controls' sheet, then the user agent sheet.
  std::string out;
  const std::string_view engine = vellum_master_css();
  out.reserve(engine.size() + kFormCss.size() + ua.size());
  out.append(engine).append(kFormCss).append(ua);
  return out;
}

void Core::reload_master_css(const zwidget_shadow::NameValues& vars) {
  std::string next = master_css_for(vars);
  if (next == master_css) return;
  master_css = std::move(next);
  drop_document();
}

}  // namespace zwidget_renderer
