#pragma once
// The blur of shadows: three box blurs of a coverage grid, which approximate a Gaussian. Each
// pass averages every value over [x − reach, x + reach] along its row, then along its column,
// with zero outside the grid. Every row's and column's running sum takes its additions and
// subtractions in one fixed order, so the values do not depend on how the work is laid out
// (rows side by side, columns four at a time).

#include <vector>

namespace zw_raster {

// Blurs the width × height grid (rows top to bottom) in place; a reach of 0 leaves it as it is.
void box_blur3(std::vector<float>& grid, int width, int height, int reach);

}  // namespace zw_raster
