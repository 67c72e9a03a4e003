/*
 * Fills a project with layers and a limit box, logs one export event and compares the captured
 * properties as a whole, so an extra or missing property fails too.
 */
#include <nbexport/export/ExportMetrics.h>

#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>
#include <nbexport/project/NBProjectData.h>

#include <support/AnalyticsCapture.h>

#include <gtest/gtest.h>

namespace Varnholt::Stratavox::Export {
namespace {

TEST(ExportMetrics, DescribesTheProjectWithoutItsRemovedRegions)
{
    Project::NBProjectData project;
    // The first element is spelled as a pair to fix the list's type. Two layers are visible, one
    // is hidden and one is removed; the removed one adds to neither count, giving 2 and 1.
    for (const auto& [visible, removed] : {std::pair(true, false), {true, false}, {false, false}, {false, true}}) {
        LayerNode layer;
        layer.visible = visible;
        layer.removed = removed;
        project.getPointSelectionManager()->getPointRegionManager()->addLayer(layer);
    }
    project.getActiveLimitBox()->setBox(NBOrientedBoundingBox(NBBox({0, 0, 0}, {1, 2, 3.5})));

    const Testing::AnalyticsCapture analytics;
    // The path ends in ".E57" but the event reports ".e57", so the extension is lowercased on the
    // way.
    ExportMetrics::logExportEvent(project, L"out/a.E57", 1.5, 0.005, "merged");

    const std::map<std::string, std::string> expected{
        {"projectId", project.getProjectId().getString()},
        {"fileType", ".e57"},
        {"timeTaken", "1.500000"},
        {"pointSpacing", "0.005000"},
        {"scanCount", "0"},
        {"isUnassignedRegionVisible", "1"},
        {"visibleRegionCount", "2"},
        {"hiddenRegionCount", "1"},
        {"hasClips", "0"},
        {"limitBoxExtentsX", "1.000000"},
        {"limitBoxExtentsY", "2.000000"},
        {"limitBoxExtentsZ", "3.500000"},
        {"e57ExportOption", "merged"},
    };
    ASSERT_EQ(analytics.events().size(), 1U);
    EXPECT_EQ(analytics.events()[0].properties, expected);
}

} // namespace
} // namespace Varnholt::Stratavox::Export
