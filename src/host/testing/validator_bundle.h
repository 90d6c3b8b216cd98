#pragma once
// A trusted validator bundle for tests (tests only). It passes everything through, except that an
// ops batch containing "refuse" makes it report a limit (its stop reason), a query containing
// "refuse" is refused, an animation list containing "none" validates to "[]", and a media query
// is rewritten to "rewritten " and the query. It counts "create" operations as nodes.

#include <memory>
#include <string>

#include "bundle_stamp/bundle_stamp.h"

namespace zwidget_host::testing {

inline const char kTestValidator[] = R"JS(
globalThis.__zwValidator = (function () {
  'use strict';
  let nodes = 0;
  function has(j, word) {
    for (let i = 0; i + word.length <= j.length; i++) {
      let same = true;
      for (let k = 0; k < word.length && same; k++) same = j[i + k] === word[k];
      if (same) return true;
    }
    return false;
  }
  return {
    create(t) {},
    setPolicy(p) { return ''; },
    markLoaded() { __diag('validator', 'loaded'); },
    setTheme(t) { return t === 'dark' ? '[{"op":"theme"}]' : '[]'; },
    processOps(j) {
      if (has(j, 'refuse')) { __diag('limit', 'the validator refused this batch'); return '[]'; }
      if (has(j, 'create')) nodes++;
      return j;
    },
    validateQuery(j) { return has(j, 'refuse') ? '' : j; },
    validateListen(j) { return j; },
    validatePreventDefault(j) { return j; },
    validateAnim(j) { return has(j, 'none') ? '[]' : j; },
    rewriteMediaQuery(q) { return 'rewritten ' + q; },
    nodeCount() { return nodes; },
  };
})();
)JS";

inline std::shared_ptr<zw::SandboxResources> test_validator_resources() {
  auto r = std::make_shared<zw::SandboxResources>();
  r->sandbox = zw::BundleStamp::glue().line() + "\n// sandbox\n";
  r->validator = zw::BundleStamp::glue().line() + "\n" + kTestValidator;
  r->renderer = zw::BundleStamp::glue().line();
  return r;
}

}  // namespace zwidget_host::testing
