#pragma once
// The messenger's answers to a renderer's platform requests, for tests and demo-peer: fonts and
// widths from a FakePlatform's box fonts, image sizes from a data: URL's PNG, GIF, JPEG or WebP
// header, and transparent canvas pixels.

#include <optional>
#include <string>
#include <string_view>

#include "ends/testing/fake_platform.h"

namespace zwidget_ends::testing {

// The answer bytes of one platform request; none for a request that does not decode or is of
// no known kind.
std::optional<std::string> answer_request(std::string_view request, FakePlatform& fonts);

}  // namespace zwidget_ends::testing
