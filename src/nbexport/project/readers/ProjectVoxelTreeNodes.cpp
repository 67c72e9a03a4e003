/*
 * Fills a node for each scan of a project, finds the scan's file and has its header checked.
 * ProjectVoxelTree::load copies the stored values first, because the locator works on the node's
 * id and paths. ProjectVoxelTreeNodes::load runs through the scans with one shared locator, keeps
 * the usable ones and folds their codes into a single result. A plain Failure ends the run, while
 * a missing file lets it go on.
 */
#include <nbexport/project/readers/ProjectVoxelTreeNodes.h>

#include <nbexport/engine/scan/ScanFileReader.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/LoadResult.h>
#include <nbexport/project/readers/ClassificationList.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/VoxelTreeElements.h>

#include <charconv>
#include <utility>

namespace Varnholt::Stratavox::Project {
namespace {

/// The field keeps its default when the element is absent.
template <class Element, class Field>
void read(const Element* element, Field& field)
{
    // The cast lets one template serve fields of different types. For a bool field any nonzero
    // number becomes true.
    if (element != nullptr)
        field = static_cast<Field>(element->getValue());
}

void readSceneNode(const CnbpVoxelTreeRunTime& element, VoxelTreeNode& node)
{
    node.id = element.getId();
    // The node's own values serve as fallbacks, so an absent translation, rotation or scale leaves
    // the default in place.
    node.translation = vectorOf(element.getVoxelTreeTranslation(), node.translation);
    node.rotation = vectorOf(element.getVoxelTreeRotation(), node.rotation);
    node.scale = vectorOf(element.getVoxelTreeScale(), node.scale);
    if (const CnbpColor* color = element.getColor())
        node.color = opaqueColorOf(*color);
    read(element.getGroup(), node.group);
    read(element.getNodeName(), node.nodeName);
    read(element.getRegistered(), node.registered);
    read(element.getSelected(), node.selected);
    read(element.getVisible(), node.visible);
}

void readPointProperties(const CnbpVoxelTreeRunTime& element, VoxelTreeNode& node)
{
    read(element.getHasRGB(), node.hasRGB);
    read(element.getHasIntensity(), node.hasIntensity);
    read(element.getHasNormals(), node.hasNormals);
    read(element.getNormalizeIntensity(), node.normalizeIntensity);
    read(element.getMinIntensity(), node.minIntensity);
    read(element.getMaxIntensity(), node.maxIntensity);
    read(element.getRangeImageWidth(), node.rangeImageWidth);
    read(element.getRangeImageHeight(), node.rangeImageHeight);
    read(element.getIsLidarData(), node.isLidarData);

    // The count is stored as wide text, while from_chars needs narrow characters. It stops at the
    // first character that is no digit, so "12a" gives 12, and it leaves numPoints untouched when
    // no digit leads or the number does not fit.
    const std::string count = wideToUtf8(valueOf(element.getNumPoints()));
    std::from_chars(count.data(), count.data() + count.size(), node.numPoints);
}

bool readClassifications(const CnbpVoxelTreeRunTime& element, VoxelTreeNode& node)
{
    return parseClassificationList(wideToUtf8(valueOf(element.getLidarClassification())), node.lidarClassifications) &&
           parseClassificationList(wideToUtf8(valueOf(element.getDeletedClassification())),
                                   node.deletedClassifications);
}

} // namespace

NBCode ProjectVoxelTree::load(const CnbpVoxelTreeRunTime* element, const ScanLocator& locator)
{
    if (element == nullptr)
        return NBCode::Failure;

    // Values that are absent from the element keep what the node holds, so it has to start from
    // its defaults.
    m_node = {};
    readSceneNode(*element, m_node);
    readPointProperties(*element, m_node);
    m_node.path = Filesystem::nativePathFromWindowsPath(valueOf(element->getPath()));
    m_node.relativePath = Filesystem::nativePathFromWindowsPath(valueOf(element->getRelativePath()));
    // This comes before the search, so a malformed list is reported whether or not the file
    // exists.
    if (!readClassifications(*element, m_node)) {
        logFileProblem(m_node.path, "the project's list of this scan's classifications is malformed");
        return NBCode::Failure;
    }

    // locate may rewrite both paths of the node, so the header check below opens the file that was
    // found and not the stored path.
    const Filesystem::Presence found = locator.locate(m_node);
    m_node.fileFound = found.present();
    if (m_node.fileFound)
        return checkOctreeFileHeader(m_node.path);
    const std::wstring& named = m_node.path.empty() ? m_node.relativePath : m_node.path;
    if (found.unknown()) {
        // It may well be there: the project must not load as if it were not.
        logFileProblem(named, "the scan file cannot be examined: " + found.cause());
        return NBCode::Failure;
    }
    // A code of its own, distinct from Failure, lets the list keep this scan and carry on with the
    // next.
    logFileProblem(named, "the scan file is missing");
    return NBCode::FileNotFound;
}

ProjectVoxelTreeNodes::ProjectVoxelTreeNodes(std::vector<std::wstring> searchPaths, std::wstring projectDirectory)
    : ISerializable("Nodes"), m_locator(std::move(searchPaths), std::move(projectDirectory))
{}

NBCode ProjectVoxelTreeNodes::load(const CnbpVoxelTreeNodes* nodesElement)
{
    if (nodesElement == nullptr)
        return NBCode::Failure;

    NBCode result = NBCode::Success;
    for (const CnbpVoxelTreeRunTime* element : nodesElement->eachVoxelTreeRunTime()) {
        ProjectVoxelTree tree;
        const NBCode code = tree.load(element, m_locator);
        // Scans read before the failing one stay in m_trees.
        if (code == NBCode::Failure)
            return code;
        if (isUsable(code))
            m_trees.push_back(std::move(tree));
        // A code that is not loaded replaces the result, while a loaded one replaces only Success.
        // Success, OlderScanVersion, Success gives OlderScanVersion, and a FileNotFound anywhere
        // in that row would win over it.
        if (!isLoaded(code) || result == NBCode::Success)
            result = code;
    }
    return result;
}

} // namespace Varnholt::Stratavox::Project
