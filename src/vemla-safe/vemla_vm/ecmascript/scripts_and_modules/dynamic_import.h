#pragma once
// import(specifier, options) and import.meta: the module layer's side of the ImportCall and
// ImportMeta instructions, and the promise reactions that carry a dynamic import through loading,
// linking and evaluation to its namespace object. Every failure of an import rejects its promise.

namespace vemla::modules {

// Installs the two instructions' hooks and the dynamic-import reactions (once per process; the
// agent's script records call it before any script runs).
void install_dynamic_import();

}  // namespace vemla::modules
