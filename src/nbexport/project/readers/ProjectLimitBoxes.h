#pragma once

#include <nbexport/engine/scene/LimitBoxNode.h>
#include <nbexport/foundation/NBCode.h>
#include <nbexport/project/readers/ISerializable.h>

#include <vector>

namespace Varnholt::Stratavox {
class CnbpLimitBox;
class CnbpLimitBoxes;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

/// Reads one limit box.
class ProjectLimitBox final : public ISerializable
{
public:
    ProjectLimitBox() : ISerializable("LimitBox") {}

    /// `Failure` unless the element has exactly six faces of exactly four vertices, finite ones if the box is set.
    NBCode load(const CnbpLimitBox& element);

    const LimitBoxNode& getNode() const { return m_box; }

private:
    LimitBoxNode m_box;
};

/// Reads a project's limit boxes.
class ProjectLimitBoxes final : public ISerializable
{
public:
    ProjectLimitBoxes() : ISerializable("LimitBoxes") {}

    /// Appends the boxes that can be read. `Failure` for a null element, and when a box was skipped.
    NBCode load(const CnbpLimitBoxes* element);

    const std::vector<ProjectLimitBox>& getBoxes() const { return m_boxes; }

private:
    std::vector<ProjectLimitBox> m_boxes;
};

} // namespace Varnholt::Stratavox::Project
