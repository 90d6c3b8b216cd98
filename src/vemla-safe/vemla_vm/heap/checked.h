#pragma once
// The engine's self-checks: the stale-handle check (every handle the heap makes carries the
// collection count it was made in), the rooting checks (a Scoped used after its NativeScope
// ended, a Global used after take() or after being moved from, a ScopedCollection used after its
// scope ended) and the GcScope ownership check. They stop the process with a message that names
// the misuse instead of letting native code read another record or another root.
//
// The build switch VEMLA_CHECKED (a CMake option, on by default) turns them on for the product,
// the tests and the sanitizer runs; the benchmark build turns it off. Every translation unit sees
// the same value: the option is a public compile definition of the value library, which everything
// holding a handle links.

#ifndef VEMLA_CHECKED
#define VEMLA_CHECKED 1
#endif

namespace vemla {

inline constexpr bool kChecked = VEMLA_CHECKED != 0;

}  // namespace vemla
