#pragma once

#include <nbexport/annotation/MeasurementRecords.h>
#include <nbexport/foundation/NBCode.h>
#include <nbexport/project/readers/ISerializable.h>

namespace Varnholt::Stratavox {
class CnbpMeasurements;
class NBEngineState;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

/// Reads a project's annotations, except those of panoramas.
class ProjectMeasurements final : public ISerializable
{
public:
    /// Global snap frames follow `project`, which must outlive them.
    explicit ProjectMeasurements(const NBEngineState* project) : ISerializable("Measurements"), m_project(project) {}

    /// Fails only for null. A measurement that lacks a pick, a position or a cylinder is left out, and so is a
    /// triangle of a markup with a corner that does not exist; the log says so.
    NBCode load(const CnbpMeasurements* element);
    const MeasurementRecords& getRecords() const { return m_records; }

private:
    MeasurementRecords m_records;
    const NBEngineState* m_project;
};

} // namespace Varnholt::Stratavox::Project
