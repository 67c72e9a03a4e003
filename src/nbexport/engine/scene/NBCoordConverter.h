#pragma once

#include <nbexport/engine/scene/NBWorldCoordInfo.h>
#include <nbexport/foundation/geometry/NBOrientedBoundingBox.h>

/// Takes shapes from one of a project's frames into another.
namespace Varnholt::Stratavox::NBCoordConverter {

inline NBOrientedBoundingBox globalToGeoGlobal(const NBOrientedBoundingBox& box, const NBWorldCoordInfo& frames)
{
    return box.getTransformed(NBTransform::fromTranslation(frames.getGeoReference()));
}

} // namespace Varnholt::Stratavox::NBCoordConverter
