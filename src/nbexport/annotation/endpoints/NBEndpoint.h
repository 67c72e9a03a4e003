#pragma once

#include <nbexport/foundation/geometry/NBCylinder.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <cstdint>
#include <memory>

namespace Varnholt::Stratavox::Annotation {

/// One end of a measurement, in world coordinates.
class NBEndpoint
{
public:
    virtual ~NBEndpoint() = default;

    virtual void setPosition(const NBVector3d& position) { m_position = position; }
    virtual const NBVector3d& getPosition() const { return m_position; }
    /// An independent copy of the same kind.
    virtual std::unique_ptr<NBEndpoint> clone() const = 0;

protected:
    explicit NBEndpoint(const NBVector3d& position) : m_position(position) {}

private:
    NBVector3d m_position;
};

/// An end that stays where it was picked.
class NBCoordinateEndpoint : public NBEndpoint
{
public:
    explicit NBCoordinateEndpoint(const NBVector3d& position) : NBEndpoint(position) {}

    std::unique_ptr<NBEndpoint> clone() const override { return std::make_unique<NBCoordinateEndpoint>(*this); }
};

enum class CylinderSnapMode : std::int32_t
{
    Center = 0, ///< The endpoint stands for the point that defines the cylinder's axis.
    Outer = 1,  ///< It stands for a point of the cylinder's circle about that point.
};

/// An end on a cylinder fitted to the points, such as a pipe. A resolver decides where on it the end stands.
class NBCylinderEndpoint : public NBEndpoint
{
public:
    NBCylinderEndpoint(const NBCylinder& fitted, CylinderSnapMode snapMode, const NBVector3d& position)
        : NBEndpoint(position), cylinder(fitted), cylinderSnapMode(snapMode)
    {}

    std::unique_ptr<NBEndpoint> clone() const override { return std::make_unique<NBCylinderEndpoint>(*this); }

    NBCylinder cylinder;
    CylinderSnapMode cylinderSnapMode;
};

} // namespace Varnholt::Stratavox::Annotation
