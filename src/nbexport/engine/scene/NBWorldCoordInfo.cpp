/*
 * Keeps the world-to-global transform and its inverse in step by setting both together.
 */
#include <nbexport/engine/scene/NBWorldCoordInfo.h>

namespace Varnholt::Stratavox {

void NBWorldCoordInfo::setToGlobalFromWorld(const NBTransform& transform)
{
    m_toGlobal = transform;
    m_toWorld = transform.getInverse();
}

NBTransform NBWorldCoordInfo::getWorldToGlobalTransform() const
{
    // The right-hand factor applies first.
    return m_toGlobal * NBTransform::fromTranslation(-m_geoReference);
}

} // namespace Varnholt::Stratavox
