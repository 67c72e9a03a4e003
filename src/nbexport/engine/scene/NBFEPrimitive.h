#pragma once

#include <nbexport/engine/scene/alSceneNode.h>

namespace Varnholt::Stratavox {

/// Base of the shapes that the host fits to the points. They do not count towards the project's bounds.
class NBFEPrimitive : public alSceneNode
{};

} // namespace Varnholt::Stratavox
