#pragma once

#include <nbexport/project/ProjectSettings.h>

namespace Varnholt::Stratavox {
class CnbpVarnholt;
}

namespace Varnholt::Stratavox::Project {

/// Reads the single settings among the root's children. Any of them may be absent.
ProjectSettings readRootSettings(const CnbpVarnholt& root);

} // namespace Varnholt::Stratavox::Project
