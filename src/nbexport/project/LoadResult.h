#pragma once

#include <nbexport/foundation/NBCode.h>

#include <algorithm>

namespace Varnholt::Stratavox::Project {

/// The result of two steps of a load: the greater code, except that a failure always beats `OlderScanVersion`, which
/// is a success with a large number.
constexpr NBCode worseOf(NBCode a, NBCode b)
{
    if (isLoaded(a) != isLoaded(b))
        return isLoaded(a) ? b : a;
    return std::max(a, b);
}

/// Whether a load goes on after a step with this result: a project still opens when some of its scans are missing.
constexpr bool isUsable(NBCode code)
{
    return isLoaded(code) || code == NBCode::FileNotFound;
}

} // namespace Varnholt::Stratavox::Project
