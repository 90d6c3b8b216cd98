#pragma once
// Attribute parsing that higher libraries own (form controls, images, SVG) reaches them through
// this hook table, which they fill when they are linked in. An empty hook does nothing.

#include "vellum/container/records.h"

namespace vellum {

class Document;
struct Env;

using ElementHook = void (*)(Document&, Env, ElementId);

struct AttributeHooks {
  ElementHook image = nullptr;     // img and canvas
  ElementHook svg = nullptr;
  ElementHook input = nullptr;
  ElementHook select = nullptr;
  ElementHook textarea = nullptr;
};

// The process-wide table; filled once at start-up, before any document is parsed.
AttributeHooks& attribute_hooks();

}  // namespace vellum
