#include <nbexport/export/ExportProject.h>
#include <nbexport/export/unifier/UnifierTask.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/source/NBUnifiedDataSource.h>
#include <nbexport/project/NBProjectData.h>

#include <cmath>
#include <iostream>

using namespace Varnholt::Stratavox;

/// Your points: here, a red helix.
class Helix final : public NBUnifiedDataSource
{
public:
    Helix() { m_metaData.add(NBScanMetaData::Attribute::Color); }

    bool open() override
    {
        m_served = 0;
        return true;
    }
    bool advancePoint() override { return ++m_served <= getPointCt(); }
    bool close() override { return true; }

    void getPosition(NBVector3d& position) const override
    {
        const double angle = 0.01 * static_cast<double>(m_served);
        position = {5 * std::cos(angle), 5 * std::sin(angle), 0.1 * angle};
    }
    void getColor(NBVector4ub& color) const override { color = {200, 30, 30, 255}; }
    void getIntensity(float& intensity) const override { intensity = 0; }
    void getNormal(std::uint16_t& normalIndex) const override { normalIndex = 0; }
    void getSegmentId(std::uint16_t& segmentId) const override { segmentId = 0xFFFF; }
    void getClassification(std::uint8_t& classification) const override { classification = 0; }
    void getTimestamp(double& timestamp) const override { timestamp = 0; }
    int getScanId() const override { return kNoScanId; }

    const NBScanMetaData& getMetaData() const override { return m_metaData; }
    std::uint64_t getPointCt() const override { return 10'000; }
    double getStatusProgress() const override { return 0; }
    void getStatusMessage(std::wstring& message) const override { message.clear(); }

private:
    NBScanMetaData m_metaData;
    std::uint64_t m_served = 0;
};

/// The library prints nothing: what went wrong reaches the host through the log.
void logFailures()
{
    NBLog::getLogFile()->setSink([](std::string_view text, bool isDetail) {
        if (!isDetail)
            std::cerr << text << '\n';
    });
}

/// Says which job failed, with its code; the log has told why.
bool succeeded(const Export::NBExportProcess& job, const char* name)
{
    if (job.getReturnCode() == NBCode::Success)
        return true;
    std::cerr << name << " ended with code " << static_cast<int>(job.getReturnCode()) << '\n';
    return false;
}

int main()
{
    logFailures();

    // Any point source becomes an indexed scan, here with one point in each cube of 1 cm...
    Helix helix;
    Export::UnifierTask unifier(helix, L"helix.nbs", Export::UnifierSettings(100.0, 0.01));
    unifier.start(); // Works on this thread; any other may poll or cancel it.
    if (!succeeded(unifier, "the unifier"))
        return 1;

    // ...and what is visible of a project's scans becomes a PTS or E57 file.
    Project::NBProjectData project;
    NBCode code = NBCode::Success;
    const VoxelTreeRunTime* scan = project.addScan(L"helix.nbs", code, true);
    if (scan == nullptr) {
        std::cerr << "helix.nbs did not load: code " << static_cast<int>(code) << '\n';
        return 1;
    }
    Export::ExportProject job(&project, Export::ExportFlags::kColor, L"helix.pts");
    job.start();
    if (!succeeded(job, "the export"))
        return 1;

    std::cout << job.getTotalExportedPoints() << " of " << scan->getTotalAmountOfPoints() << " points\n";
}
