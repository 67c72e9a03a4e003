// The annotations of an NBProjectData.

#include <nbexport/annotation/NBMarkup.h>
#include <nbexport/annotation/measurements/AdvancedMeasurement.h>
#include <nbexport/annotation/measurements/AngleMeasurement.h>
#include <nbexport/annotation/measurements/Labels.h>
#include <nbexport/annotation/measurements/SinglePointMeasurement.h>
#include <nbexport/annotation/measurements/alDistanceMeasurement.h>
#include <nbexport/annotation/measurements/alSinglePick.h>
#include <nbexport/project/NBProjectData.h>
#include <nbexport/project/ProjectDescription.h>

namespace Varnholt::Stratavox::Project {
namespace {

// `Measurement` must derive from `alMeasurement`, be constructible from the project pointer and
// have a `load` for `Record`. The list takes ownership, and the records are only read.
template <typename Measurement, typename Record>
void create(const std::vector<Record>& records, const NBEngineState* project, ProjectNodeList<alMeasurement>& list)
{
    for (const Record& record : records) {
        auto measurement = std::make_unique<Measurement>(project);
        measurement->load(record);
        list.push_back(std::move(measurement));
    }
}

} // namespace

// The order of the calls fixes the order in `m_measurements`: grouped by kind, and in file order
// within a kind. Starting from an empty list, two angles and one note give the angles at 0 and 1
// and the note at 2. Reordering the calls would change these positions.
void NBProjectData::createAnnotations(const ProjectDescription& description)
{
    const MeasurementRecords& records = description.measurementRecords;
    create<AngleMeasurement>(records.angles, this, m_measurements);
    create<NBNote>(records.notes, this, m_measurements);
    create<alDistanceMeasurement>(records.distances, this, m_measurements);
    create<SinglePointMeasurement>(records.singlePoints, this, m_measurements);
    create<alSinglePick>(records.picks, this, m_measurements);
    create<AdvancedMeasurement>(records.advanced, this, m_measurements);
    // Markups have a list of their own and are made without the project pointer.
    for (const MarkupRecord& record : records.markups)
        m_markups.emplace_back(std::make_unique<NBMarkup>())->load(record);
    // Copied, so the attached project does not depend on the lifetime of the description.
    for (const AttachedProject& attached : records.attachedProjects)
        m_attachedProjects.push_back(std::make_shared<AttachedProject>(attached));
}

} // namespace Varnholt::Stratavox::Project
