#pragma once

#include <nbexport/foundation/geometry/NBTransform.h>
#include <nbexport/foundation/geometry/NBVector.h>

namespace Varnholt::Stratavox {

/// The two settings that tie a project's frames together (see docs/frames.md):
///
///     global     = toGlobalFromWorld * (world - geoReference)
///     geo-global = global + geoReference
class NBWorldCoordInfo
{
public:
    const NBVector3d& getGeoReference() const { return m_geoReference; }
    void setGeoReference(const NBVector3d& geoReference) { m_geoReference = geoReference; }

    const NBTransform& getToGlobalFromWorld() const { return m_toGlobal; }
    const NBTransform& getToWorldFromGlobal() const { return m_toWorld; }
    void setToGlobalFromWorld(const NBTransform& transform);

    /// The whole step from world to global, the geo reference included.
    NBTransform getWorldToGlobalTransform() const;

    NBVector3d worldToGlobal(const NBVector3d& world) const { return m_toGlobal * (world - m_geoReference); }
    NBVector3d globalToWorld(const NBVector3d& global) const { return m_toWorld * global + m_geoReference; }
    NBVector3d globalToGeoGlobal(const NBVector3d& global) const { return global + m_geoReference; }

private:
    NBVector3d m_geoReference;
    NBTransform m_toGlobal;
    NBTransform m_toWorld;
};

} // namespace Varnholt::Stratavox
