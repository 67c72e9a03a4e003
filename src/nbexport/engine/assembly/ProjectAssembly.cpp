/*
 * Loads scans into a temporary `NBEngineState`, takes from each what it would save, and enters
 * that in a `CnbpVarnholt` tree. `assembleProjectFileWithAssets` adds frames and unit and writes
 * the tree to disk, while `describeScans` adds just the scans and their metadata to a tree of the
 * caller's. Building starts after the whole list has loaded, so a scan that fails to load leaves
 * no half-filled tree.
 */
#include <nbexport/engine/assembly/ProjectAssembly.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/RecordedPath.h>
#include <nbexport/foundation/units/NBUnitService.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/RootElements.h>

namespace Varnholt::Stratavox::Import {
namespace {

constexpr const wchar_t* kApplicationName = L"nbexport";

/// The project records each scan's absolute path as text, which a name that is no UTF-8 cannot become. False, with a
/// log line, when one cannot.
bool mayRecord(const std::vector<std::wstring>& scanPaths)
{
    for (const std::wstring& path : scanPaths) {
        // Checks the canonical form, as that is what `writeScan` records.
        if (const std::string why = Filesystem::whyNotRecordable(Filesystem::canonical(path), "the project file");
            !why.empty()) {
            logFileProblem(path, why);
            return false;
        }
    }
    return true;
}

NBCode loadScans(NBEngineState& state, const std::vector<std::wstring>& scanPaths)
{
    // Paths are checked before the first scan is loaded, so a bad name at the end of the list does
    // not cost the loading of the others.
    if (!mayRecord(scanPaths))
        return NBCode::Failure;
    for (const std::wstring& path : scanPaths) {
        auto scan = std::make_unique<VoxelTreeRunTime>(&state);
        // Codes that `isLoaded` accepts are not passed on; the function ends with `Success`, which
        // both callers test for.
        if (const NBCode code = scan->loadFromMedium(path); !isLoaded(code))
            return code;
        if (state.getPointCloudProject()->addScan(std::move(scan)) == nullptr)
            return NBCode::Failure;
    }
    return NBCode::Success;
}

void writeScan(CnbpVoxelTreeRunTime& element, const VoxelTreeNode& scan, const std::wstring& projectFolder)
{
    element.setId(scan.id);
    setVector(element.addVoxelTreeTranslation(), scan.translation);
    setVector(element.addVoxelTreeRotation(), scan.rotation);
    setVector(element.addVoxelTreeScale(), scan.scale);
    element.addVisible()->setValue(scan.visible);
    element.addNodeName()->setValue(scan.nodeName);
    element.addPath()->setValue(Filesystem::canonical(scan.path));
    // Counted from the project's folder, in addition to the absolute path. If the project path is
    // a staging name, the result holds for the final file as long as both lie in the same folder.
    element.addRelativePath()->setValue(Filesystem::makeRelative(projectFolder, scan.path));
    element.addNumPoints()->setValue(std::to_wstring(scan.numPoints));
    element.addHasRGB()->setValue(scan.hasRGB);
    element.addHasNormals()->setValue(scan.hasNormals);
    element.addHasIntensity()->setValue(scan.hasIntensity);
    // Without intensity the two limits are left out, not written as zeros.
    if (scan.hasIntensity) {
        element.addMaxIntensity()->setValue(scan.maxIntensity);
        element.addMinIntensity()->setValue(scan.minIntensity);
    }
    element.addIsLidarData()->setValue(scan.isLidarData);
}

void writeScans(CnbpVarnholt& root, const NBEngineState& state, const std::wstring& projectPath)
{
    // Made anew on each call, so two projects from the same scans differ in it.
    root.addProjectId()->setUUID(NBUUID::CreateLegacyWString(NBUUID()));
    CnbpSaveInformation* save = root.addProjectMetaData()->addSaveInformation();
    save->setApplication(kApplicationName);
    save->setCount(1);

    CnbpVoxelTreeNodes* nodes = root.addVoxelTreeNodes();
    for (const VoxelTreeRunTime* scan : state.getPointCloudProject()->getAllScans())
        writeScan(*nodes->addVoxelTreeRunTime(), scan->onSave(), Filesystem::parentPath(projectPath));
}

void writeFrames(CnbpVarnholt& root, const NBEngineState& state)
{
    setVector(root.addGeoReference()->addOrigin(), state.getGeoReference());
    // The origin is written in any case, the coordinate system when its name is not empty.
    if (const std::wstring& system = state.getProjectCurrentCoordinateSystem(); !system.empty())
        root.addCoordinateSystem()->setValue(system);
}

/// Point lists are written in the project's unit, so a copy without it would export other numbers than its source.
void writeUnit(CnbpVarnholt& root)
{
    const NBUnitType type = NBUnitService::getUnitType();
    CnbpUnitType* unit = root.addUnitType();
    unit->setValue(static_cast<int>(type));
    // The flag is derived, not asked for: it is set when the unit differs from its own
    // international counterpart.
    unit->setIsSurveyMode(type != NBUnitService::getInternationalUnitType(type));
}

} // namespace

NBCode assembleProjectFileWithAssets(const std::vector<std::wstring>& scanPaths, const std::wstring& projectPath,
                                     const NBEngineState* source, const std::wstring& reportedPath)
{
    NBEngineState scans;
    if (const NBCode code = loadScans(scans, scanPaths); code != NBCode::Success)
        return code;

    CnbpVarnholt root;
    writeScans(root, scans, projectPath);
    // Without a `source`, the state that the scans were loaded into supplies the frames. The scans
    // come from `scanPaths` in both cases.
    writeFrames(root, source != nullptr ? *source : scans);
    writeUnit(root);
    return writeProjectArchive(root, projectPath, reportedPath) ? NBCode::Success : NBCode::Failure;
}

NBCode describeScans(CnbpVarnholt& root, const std::vector<std::wstring>& scanPaths, const std::wstring& projectPath)
{
    NBEngineState scans;
    const NBCode code = loadScans(scans, scanPaths);
    // On failure `root` stays as it was. `projectPath` serves for the relative paths here; no
    // project file is written to it.
    if (code == NBCode::Success)
        writeScans(root, scans, projectPath);
    return code;
}

} // namespace Varnholt::Stratavox::Import
