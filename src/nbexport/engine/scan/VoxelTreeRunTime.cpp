/*
 * Loads a scan's header and container table, places the scan in the world and turns its state back
 * into a project record. Loading from a record finds the file, runs the plain file load and then
 * lays the record's settings over the result. The state is split: the scene node holds name,
 * colour, visibility, selection and pose, while `m_record` holds the rest, so saving has to merge
 * the two. Bounds follow from the header's box and the current transform, and are worked out again
 * when either changes.
 */
#include <nbexport/engine/scan/VoxelTreeRunTime.h>

#include <nbexport/engine/scan/NBSpatialReference.h>
#include <nbexport/engine/scan/ScanFileReader.h>
#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/engine/selection/VisibilityFilter.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/Presence.h>

namespace Varnholt::Stratavox {
namespace {

using Attribute = NBScanMetaData::Attribute;

void takeFileProperties(const OctreeFileHeader& header, VoxelTreeNode& record)
{
    const ScanDescription& description = header.description;
    // An id from the project wins; the file's own id only fills a gap.
    if (record.id.empty())
        record.id = NBUUID::CreateLegacyWString(header.id);
    record.fileFound = true;
    record.numPoints = header.pointCount;
    record.hasRGB = description.metaData.has(Attribute::Color);
    record.hasNormals = description.metaData.has(Attribute::Normals);
    record.hasIntensity = description.metaData.has(Attribute::Intensity);
    // Either side can make the scan lidar data: a record that says so keeps its word even if the
    // file calls itself terrestrial.
    record.isLidarData = record.isLidarData || !description.terrestrial;
}

} // namespace

VoxelTreeRunTime::VoxelTreeRunTime(const NBEngineState* state) : m_state(state)
{
    setNodeClassName(L"VoxelTreeRunTime");
}

NBCode VoxelTreeRunTime::loadFromMedium(const std::wstring& path)
{
    // Header and table are read into locals, so a failed load leaves the scan as it was.
    OctreeFileHeader header;
    std::vector<ContainerEntry> table;
    const NBCode code = ScanFileReader(path).readHeaderAndTable(header, table);
    if (!isLoaded(code))
        return code;

    m_header = std::move(header);
    m_containers.clear();
    m_containers.reserve(table.size());
    // Each container keeps a pointer to this scan. Pointers to the containers of an earlier load
    // are invalid from here on.
    for (const ContainerEntry& entry : table)
        m_containers.emplace_back(*this, entry);

    // Starting from defaults drops the settings of an earlier load and empties the id, which is
    // then taken from the new file.
    m_record = {};
    m_record.path = path;
    m_record.minIntensity = m_header.description.minIntensity;
    m_record.maxIntensity = m_header.description.maxIntensity;
    takeFileProperties(m_header, m_record);
    m_deletedClassifications.reset();

    setNodeName(Filesystem::basename(path));
    setCoordinateSystem(m_header.description.metaData.coordinateSystem);
    if (m_useFileHeaderTransform)
        setPose(m_header.description.pose);
    // Needed even without the file's pose: the header's box is new, though the transform may not
    // have changed.
    updateBoundingBox();
    return code;
}

bool VoxelTreeRunTime::onLoad(const VoxelTreeNode& record)
{
    const std::wstring path = locate(record);
    const ScanPose pose{record.translation, record.rotation, record.scale};
    // Checked before the load, so a refused record leaves the current scan in place.
    if (!pose.isInSafeRange()) {
        logFileProblem(path, "the scan's placement is out of range");
        return false;
    }
    if (!isLoaded(loadFromMedium(path)))
        return false;

    m_record = record;
    m_record.path = path;
    // The assignment above overwrote what the load had taken from the file, so the file's
    // properties are put back.
    takeFileProperties(m_header, m_record);
    for (const std::uint16_t classification : record.deletedClassifications) {
        // The record holds 16-bit numbers but the set has 256 places. A class of 300 is skipped,
        // as `set` would throw.
        if (classification < m_deletedClassifications.size())
            m_deletedClassifications.set(classification);
    }

    setNodeName(record.nodeName);
    setNodeColor(record.color);
    setVisible(record.visible);
    setSelected(record.selected);
    // Otherwise the pose that the load took from the file stands, and the record's is not used.
    if (!m_useFileHeaderTransform)
        setPose(pose);
    return true;
}

VoxelTreeNode VoxelTreeRunTime::onSave() const
{
    VoxelTreeNode record = m_record;
    record.nodeName = getNodeName();
    record.color = getNodeColor();
    record.visible = isVisible();
    record.selected = isSelected();
    record.translation = getTranslation();
    record.rotation = getRotation();
    record.scale = getScale();
    // The copied list dates from loading. It is rebuilt from the bits in ascending order: bits 7
    // and 2 give {2, 7}.
    record.deletedClassifications.clear();
    for (std::size_t classification = 0; classification < m_deletedClassifications.size(); ++classification) {
        if (m_deletedClassifications[classification])
            record.deletedClassifications.push_back(static_cast<std::uint16_t>(classification));
    }
    return record;
}

NBCode VoxelTreeRunTime::checkFileFormat(const std::wstring& path)
{
    return checkOctreeFileHeader(path);
}

std::uint64_t VoxelTreeRunTime::getEstimatedNumberOfVisiblePoints() const
{
    const VisibilityFilter filter(*m_state);
    if (!filter.mayShow(*this))
        return 0;
    std::uint64_t count = 0;
    for (const VoxelContainer& container : m_containers) {
        // A container that is only partly hidden counts in full: with 65,536 points of which 10
        // show, it adds 65,536.
        if (!filter.decide(container).isHidden())
            count += container.getPointCount();
    }
    return count;
}

std::wstring VoxelTreeRunTime::getNbcFileName() const
{
    return Filesystem::replaceExtension(getFileName(), L".nbc");
}

bool VoxelTreeRunTime::isStructuredScan() const
{
    return Filesystem::exists(getNbcFileName());
}

bool VoxelTreeRunTime::hasTimeStamp() const
{
    return m_header.description.metaData.has(Attribute::Timestamps);
}

const NBVector3d& VoxelTreeRunTime::getGeoReference() const
{
    return m_state->getGeoReference();
}

void VoxelTreeRunTime::updateBoundingBox()
{
    // Relies on `m_header`, so a load must store the new header before it sets a pose.
    const NBBox box = m_header.bounds.getTransformed(getTransform());
    setBoundingBox(box);
    m_transformedBounds = m_geoTransformation != nullptr ? m_geoTransformation->transformBounds(box) : box;
}

void VoxelTreeRunTime::setPose(const ScanPose& pose)
{
    setScale(pose.scale);
    setRotation(pose.rotation);
    setPosition(pose.translation);
}

std::wstring VoxelTreeRunTime::locate(const VoxelTreeNode& record) const
{
    // Another file is looked for only where the system says that there is none: behind a place that cannot be
    // examined may be the scan itself, and the load of its path tells why it cannot be read.
    const auto isNoFile = [](const std::wstring& path) {
        const Filesystem::Presence found = Filesystem::presence(path);
        // A folder at the path counts as no file. A path that cannot be examined is neither
        // missing nor present, so it ends the search.
        return found.missing() || (found.present() && !found.isFile);
    };
    if (!isNoFile(record.path))
        return record.path;
    if (!record.relativePath.empty()) {
        std::wstring beside = Filesystem::canonical(record.relativePath, m_projectDirectory);
        if (!isNoFile(beside))
            return beside;
    }
    for (const std::wstring& folder : m_searchPaths) {
        if (std::wstring namesake = Filesystem::combine(folder, Filesystem::filename(record.path)); !isNoFile(namesake))
            return namesake;
    }
    // Nothing was found, so the load fails on the path that the project names.
    return record.path;
}

} // namespace Varnholt::Stratavox
