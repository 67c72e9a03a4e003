#pragma once

#include <nbexport/engine/scene/LimitBoxNode.h>
#include <nbexport/engine/scene/alSceneNode.h>
#include <nbexport/engine/selection/SelectionVolume.h>
#include <nbexport/foundation/geometry/NBOrientedBoundingBox.h>

namespace Varnholt::Stratavox {

class PointCloudProject;
class VoxelContainer;

/// An oriented box outside which nothing is shown or exported while it is the active one. It includes its faces.
///
/// The box is given in world coordinates, which are the node's own: its owner takes it into the global frame by
/// setting the position to minus the geo reference and the additional transform to the project's.
/// Until somebody sets it, it follows the project's bounds and hides nothing.
class alLimitBox : public alSceneNode
{
public:
    /// From (-5, -5, 0) to (5, 5, 5).
    alLimitBox();
    /// `initialBox` is what the box spans while it is not set and there is no scan to follow.
    explicit alLimitBox(const NBBox& initialBox);

    /// Back to not being set. Name and placement stay.
    void reset();
    void onLoad(const LimitBoxNode& node);
    void setBox(const NBOrientedBoundingBox& box);
    /// True while nobody has set the box.
    bool getFirstTime() const { return m_firstTime; }

    /// In the global frame.
    NBOrientedBoundingBox getOrientedBounds() const;
    /// The points that the box lets through, in the global frame.
    const SelectionVolume& getVolume() const { return m_volume; }
    /// The point is in the global frame, unless `isWorldPosition`.
    bool pointInBox(const NBVector3d& point, bool isWorldPosition) const;
    /// False only when none of the container's points is in the box.
    bool mayOverlap(const VoxelContainer& container) const;

    void updateBoundingBox() final;

private:
    friend class NBEngineState;

    void follow(const PointCloudProject& project);
    void onTransformChanged() override { updateBoundingBox(); }

    NBBox m_initialBox;
    NBOrientedBoundingBox m_box;
    bool m_firstTime = true;
    const PointCloudProject* m_project = nullptr;
    SelectionVolume m_volume;
};

} // namespace Varnholt::Stratavox
