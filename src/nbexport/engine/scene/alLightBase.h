#pragma once

#include <nbexport/engine/scene/alSceneNode.h>

namespace Varnholt::Stratavox {

/// Base of the host's lights. A project keeps them in step with its frames, but they do not count towards its bounds.
class alLightBase : public alSceneNode
{};

} // namespace Varnholt::Stratavox
