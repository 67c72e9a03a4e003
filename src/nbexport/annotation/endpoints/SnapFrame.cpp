/*
 * Reads the rotation from the engine state at each call, so nothing is cached here.
 */
#include <nbexport/annotation/endpoints/SnapFrame.h>

#include <nbexport/engine/scene/NBEngineState.h>

namespace Varnholt::Stratavox::Project {

NBRotationMatrix SnapFrameGlobal::getRotation() const
{
    return m_engineState->getToWorldFromGlobalTransform().getRotation();
}

} // namespace Varnholt::Stratavox::Project
