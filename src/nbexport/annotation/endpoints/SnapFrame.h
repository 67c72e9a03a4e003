#pragma once

#include <nbexport/foundation/geometry/NBRotationMatrix.h>

#include <cstdint>
#include <memory>

namespace Varnholt::Stratavox {
class NBEngineState;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

/// Which part of a distance counts.
enum class SnapMode : std::int32_t
{
    Automatic = 0, ///< The longer of the other two.
    Axis = 1,      ///< The part along the snap axis, such as a height difference.
    Plane = 2,     ///< The part at right angles to it, such as a horizontal distance.
};

/// An axis of a `SnapFrame`: the column of its rotation.
enum class SnapAxis : std::int32_t
{
    X = 0,
    Y = 1,
    Z = 2,
};

/// The axes that a distance can be snapped to.
class SnapFrame
{
public:
    virtual ~SnapFrame() = default;

    /// Its columns are the frame's X, Y and Z axes as world directions.
    virtual NBRotationMatrix getRotation() const = 0;
    virtual std::unique_ptr<SnapFrame> clone() const = 0;

    NBVector3d getAxis(SnapAxis axis) const { return getRotation().getColumn(static_cast<std::size_t>(axis)); }
};

/// The axes of the project's global frame, whatever they are at the moment.
class SnapFrameGlobal : public SnapFrame
{
public:
    /// `engineState` outlives the frame.
    explicit SnapFrameGlobal(const NBEngineState* engineState) : m_engineState(engineState) {}

    NBRotationMatrix getRotation() const override;
    std::unique_ptr<SnapFrame> clone() const override { return std::make_unique<SnapFrameGlobal>(*this); }

private:
    const NBEngineState* m_engineState;
};

/// Axes that were fixed when the measurement was made, such as those of a wall.
class SnapFrameFixed : public SnapFrame
{
public:
    explicit SnapFrameFixed(const NBRotationMatrix& rotation) : m_rotation(rotation) {}

    NBRotationMatrix getRotation() const override { return m_rotation; }
    std::unique_ptr<SnapFrame> clone() const override { return std::make_unique<SnapFrameFixed>(*this); }

private:
    NBRotationMatrix m_rotation;
};

} // namespace Varnholt::Stratavox::Project
