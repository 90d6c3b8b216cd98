#include "vellum/layout/el_form_styles.h"

#include <gtest/gtest.h>

#include "vellum/layout/el_form_parts.h"
#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {
}  // namespace
}  // namespace vellum::layout
