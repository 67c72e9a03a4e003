/*
 * Loads a scan or project file into a project of its own and serves its visible points through an
 * inner engine state source. The load happens once, during construction, and its outcome is kept
 * as a code. After that the calls go to the inner source, and those that open, close or advance
 * also copy its status outward, since callers see the status of the outer object.
 */
#include <nbexport/export/NBNbsDataSource.h>

#include <nbexport/export/ExportFileFormat.h>
#include <nbexport/export/NBEngineStateDataSource.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/project/NBProjectData.h>
#include <nbexport/project/NBProjectIO.h>
#include <nbexport/project/ProjectDescription.h>

namespace Varnholt::Stratavox::Export {
namespace {

NBCode loadScan(Project::NBProjectData& project, const std::wstring& path)
{
    // Starts as a failure, so that an `addScan` which leaves the code alone does not pass for a
    // success.
    NBCode code = NBCode::FileNotFound;
    const bool added = project.addScan(path, code, true) != nullptr;
    // No scan together with a code that `isLoaded` accepts would read as a complete load, so it
    // becomes `Failure`.
    return !added && isLoaded(code) ? NBCode::Failure : code;
}

NBCode load(Project::NBProjectData& project, const std::wstring& path)
{
    const std::wstring extension = Filesystem::extension(path);
    if (extension == getExtensionForFormat(ExportFileFormat::Nbs))
        return loadScan(project, path);
    // Leaves the project empty for any other extension; the source built on it then has no points
    // to serve.
    if (extension != getExtensionForFormat(ExportFileFormat::Nbp))
        return NBCode::WrongFileType;
    Project::NBProjectIO file(path);
    return Project::ProjectDescription(&project, path).load(file);
}

} // namespace

/// The order matters: the source takes its metadata from the loaded project, and must go before it.
struct NBNbsDataSource::Impl
{
    // Members are initialised in the order of their declaration: project, load, source. With the
    // source ahead of the code, its metadata would describe a project that is still empty.
    Impl(const std::wstring& path, bool geoGlobal) : loadCode(load(project, path)), source(project, geoGlobal) {}

    Project::NBProjectData project;
    NBCode loadCode;
    NBEngineStateDataSource source;
};

NBNbsDataSource::NBNbsDataSource(const std::wstring& path, bool geoGlobal)
    : m_impl(std::make_unique<Impl>(path, geoGlobal))
{}

NBNbsDataSource::~NBNbsDataSource() = default;

NBCode NBNbsDataSource::getLoadCode() const
{
    return m_impl->loadCode;
}

// The argument is evaluated before the body runs, so the status read here is the one that the
// inner call just left.
bool NBNbsDataSource::withInnerStatus(bool result)
{
    setStatus(m_impl->source.getStatus());
    return result;
}

bool NBNbsDataSource::open()
{
    return withInnerStatus(m_impl->source.open());
}

bool NBNbsDataSource::close()
{
    return withInnerStatus(m_impl->source.close());
}

bool NBNbsDataSource::advancePoint()
{
    return withInnerStatus(m_impl->source.advancePoint());
}

std::uint64_t NBNbsDataSource::getPointCt() const
{
    return m_impl->source.getPointCt();
}

double NBNbsDataSource::getStatusProgress() const
{
    return m_impl->source.getStatusProgress();
}

const NBScanMetaData& NBNbsDataSource::getMetaData() const
{
    return m_impl->source.getMetaData();
}

void NBNbsDataSource::getStatusMessage(std::wstring& message) const
{
    m_impl->source.getStatusMessage(message);
}

void NBNbsDataSource::getPosition(NBVector3d& position) const
{
    m_impl->source.getPosition(position);
}

void NBNbsDataSource::getColor(NBVector4ub& color) const
{
    m_impl->source.getColor(color);
}

void NBNbsDataSource::getIntensity(float& intensity) const
{
    m_impl->source.getIntensity(intensity);
}

void NBNbsDataSource::getNormal(std::uint16_t& normalIndex) const
{
    m_impl->source.getNormal(normalIndex);
}

void NBNbsDataSource::getSegmentId(std::uint16_t& segmentId) const
{
    m_impl->source.getSegmentId(segmentId);
}

void NBNbsDataSource::getClassification(std::uint8_t& classification) const
{
    m_impl->source.getClassification(classification);
}

void NBNbsDataSource::getTimestamp(double& timestamp) const
{
    m_impl->source.getTimestamp(timestamp);
}

} // namespace Varnholt::Stratavox::Export
