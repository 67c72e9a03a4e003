#pragma once

#include <nbexport/engine/scene/NBWorldCoordInfo.h>
#include <nbexport/foundation/geometry/NBBox.h>

#include <memory>
#include <span>
#include <string>

namespace Varnholt::Stratavox {

/// Reprojects positions from one coordinate system into another, easting before northing.
/// Several threads may use one object at once; they take turns, so hand it many positions per call.
class NBSpatialReference
{
public:
    /// The systems are named in any form PROJ knows ("EPSG:25832", WKT, a PROJ string). Positions are taken and given
    /// in the global frame of `frames`, which must outlive the result, or as world positions without it.
    /// Null, with a log line, when a system is unknown or nothing leads from the one to the other.
    static std::unique_ptr<NBSpatialReference> create(const std::wstring& source, const std::wstring& target,
                                                      const NBWorldCoordInfo* frames = nullptr);
    ~NBSpatialReference();

    /// In place; `forward` goes from the source to the target. False, and no change, where the systems do not reach.
    bool transform(NBVector3d& position, bool forward) const;
    /// False when any of the positions lies where the systems do not reach; none of them is then of use.
    [[nodiscard]] bool transform(std::span<NBVector3d> positions, bool forward) const;

    /// A box around the forward image of `box`; one that holds everything if a part of `box` cannot be reprojected.
    NBBox transformBounds(const NBBox& box) const;

private:
    struct Impl;
    explicit NBSpatialReference(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

} // namespace Varnholt::Stratavox
