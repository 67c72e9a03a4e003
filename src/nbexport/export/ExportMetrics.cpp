/*
 * Gathers one export's figures and the project's present state as pairs of name and text, and
 * sends them to `NBAnalytics` in one call. Small helpers fix how numbers, truth values and region
 * counts read.
 */
#include <nbexport/export/ExportMetrics.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>
#include <nbexport/foundation/NBAnalytics.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/project/NBProjectData.h>

#include <fmt/core.h>

namespace Varnholt::Stratavox::Export::ExportMetrics {
namespace {

// The number of decimals is fixed, so 0.5 reads "0.500000" and 12 reads "12.000000".
NBString sixDecimals(double value)
{
    return fmt::format("{:f}", value);
}

NBString oneOrZero(bool value)
{
    return value ? "1" : "0";
}

// Counts the user regions whose visibility equals `visible`. A removed one keeps its index but
// counts neither way: of five regions, with one removed and three of the others visible, the two
// calls give "3" and "1".
NBString countRegions(const PointRegionManager& regions, bool visible)
{
    int count = 0;
    for (int i = 0; i < regions.getNumUserRegions(); ++i) {
        const alLayer& layer = *regions.getLayerAt(i);
        if (!layer.isLayerRemoved() && layer.getLayerVisible() == visible)
            ++count;
    }
    return std::to_string(count);
}

} // namespace

// The project must have its selection, region and clip managers, an active limit box and a point
// cloud project, since their pointers are followed at once.
void logExportEvent(const Project::NBProjectData& project, const std::wstring& file, double timeTaken,
                    double pointSpacing, const NBString& e57ExportOption)
{
    const alPointSelectionManager& selections = *project.getPointSelectionManager();
    const PointRegionManager& regions = *selections.getPointRegionManager();
    const NBVector3d extents = project.getActiveLimitBox()->getOrientedBounds().getSize();
    NBAnalytics::getAnalyticsSingleton()->trackProjectExport(
        project.getProjectId().getWString(), Filesystem::lowercaseExtension(file),
        {
            {"timeTaken", sixDecimals(timeTaken)},
            {"pointSpacing", sixDecimals(pointSpacing)},
            {"scanCount", std::to_string(project.getPointCloudProject()->getScanCount())},
            {"isUnassignedRegionVisible", oneOrZero(regions.getUnassignedRegionVisible())},
            {"visibleRegionCount", countRegions(regions, true)},
            {"hiddenRegionCount", countRegions(regions, false)},
            {"hasClips", oneOrZero(!selections.getPointClipManager()->isEmpty())},
            {"limitBoxExtentsX", sixDecimals(extents.x)},
            {"limitBoxExtentsY", sixDecimals(extents.y)},
            {"limitBoxExtentsZ", sixDecimals(extents.z)},
            {"e57ExportOption", e57ExportOption},
        });
}

} // namespace Varnholt::Stratavox::Export::ExportMetrics
