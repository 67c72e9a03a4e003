#pragma once

#include <nbexport/engine/selection/PointCloudSegmentsNode.h>
#include <nbexport/foundation/NBCode.h>
#include <nbexport/project/readers/ISerializable.h>

namespace Varnholt::Stratavox {
class CnbpPointCloudSegmentList;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

/// Reads a project's regions, deletions, clips and classifications.
class ProjectSegments final : public ISerializable
{
public:
    ProjectSegments() : ISerializable("PointCloudSegmentList") {}

    /// `Failure` for a null element. `Failure` too, with `getProblem` saying why, when a selection or a clip cannot be
    /// evaluated: such a project must not be exported. After a failure the record is as it was.
    NBCode load(const CnbpPointCloudSegmentList* element);

    const PointCloudSegmentsNode& getSegments() const { return m_segments; }
    /// Empty unless `load` met something unusable.
    const std::string& getProblem() const { return m_problem; }

private:
    PointCloudSegmentsNode m_segments;
    std::string m_problem;
};

} // namespace Varnholt::Stratavox::Project
