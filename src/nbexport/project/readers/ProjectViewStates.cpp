/*
 * Copies saved 3D and 2.5D views from their parsed elements into records. A 3D view is reset, then
 * filled with geometry, display, visibility and annotations, and with its clips last, since an
 * unusable clip makes the load fail. The list of 3D views gives up all its views when one fails. A
 * 2.5D view takes its values in the constructor and has no clips, so its list returns a failure
 * only for a null element.
 */
#include <nbexport/project/readers/ProjectViewStates.h>

#include <nbexport/project/readers/BackgroundColors.h>
#include <nbexport/project/readers/ClipReader.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/ViewStateElements.h>

namespace Varnholt::Stratavox::Project {
namespace {

// Returning the list by value lets the 2.5D constructor use it inside its member initialiser,
// while the 3D reader assigns it.
std::vector<NBUUID> readVisibleAnnotations(const CnbpVisibleAnnnotations* element)
{
    std::vector<NBUUID> ids;
    appendIds(element, ids);
    return ids;
}

void readStatus(const CnbpStatus* status, std::vector<VisibilityStatus>& list)
{
    if (status != nullptr)
        list.push_back({status->getID(), status->getVisible() != 0});
}

// Regions and scan locations come in different element types that both offer eachStatus, hence the
// template.
template <typename Holder>
void readStatusList(const Holder* holder, std::vector<VisibilityStatus>& list)
{
    if (holder == nullptr)
        return;
    for (const CnbpStatus* status : holder->eachStatus())
        readStatus(status, list);
}

void readGeometry(const CnbpViewState& view, View3DSettings& record)
{
    // Without a camera the three vectors keep their defaults. Field of view and projection mode
    // belong to the view itself and are read either way.
    if (const CnbpCamera* camera = view.getCamera()) {
        record.eye = vectorOf(camera->getEye());
        record.center = vectorOf(camera->getCenter());
        record.up = vectorOf(camera->getUp());
    }
    record.fieldOfView = view.getFOV();
    record.parallelMode = view.getParallelMode() != 0;
    if (const CnbpLimitBox* box = view.getLimitBox()) {
        for (const CnbpVertex* vertex : box->eachVertex())
            record.limitBoxVertices.push_back(vectorOf(vertex));
    }
}

void readDisplay(const CnbpViewState& view, View3DSettings& record)
{
    record.colorMode = view.getColorMode();
    record.pointSize = view.getPointSize();
    record.lightingSides = view.getLightingSides();
    record.shadingMode = view.getShadingMode();
    record.edgeLightingMode = view.getEdgeLightingMode();
    // The record's present colours are passed in as the fallback for a view that stores none.
    record.backgroundColors = backgroundColorsOf(view.getBackgroundColor(), record.backgroundColors);
}

void readVisibility(const CnbpViewState& view, View3DSettings& record)
{
    // The status of the default region goes into the same list as the others, ahead of them, and
    // can be told apart only by its id.
    if (const CnbpDefaultRegionStatus* defaultRegion = view.getDefaultRegionStatus())
        readStatus(defaultRegion->getStatus(), record.regionStatus);
    readStatusList(view.getRegions(), record.regionStatus);
    readStatusList(view.getScanLocations(), record.scanLocations);
    // The list names what is hidden, so a view without this element hides no classification.
    if (const CnbpHiddenClassifications* hidden = view.getHiddenClassifications()) {
        for (const CnbpIntValue* classification : hidden->eachIntValue())
            record.hiddenClassifications.push_back(classification->getV());
    }
}

void readClips(const CnbpClippingBoundaries* boundaries, ClipManagerNode& manager)
{
    if (boundaries == nullptr)
        return;
    // The fallback is the manager's own flag, which therefore survives when the element is absent.
    manager.operationFlag = valueOf(boundaries->getOperationFlag(), manager.operationFlag);
    if (const CnbpAllSpatialFilters* filters = boundaries->getAllSpatialFilters()) {
        for (const CnbpClipNode* clip : filters->eachClipNode())
            readClipNode(clip, manager.clips);
    }
}

} // namespace

NBCode ProjectViewState::load(const CnbpViewState* element)
{
    if (element == nullptr)
        return NBCode::Failure;
    // The readers below append to lists and skip absent children, so without this reset a second
    // load would mix two views.
    m_record = {};
    m_record.id = element->getID();
    m_record.title = element->getTitle();
    readGeometry(*element, m_record);
    readDisplay(*element, m_record);
    readVisibility(*element, m_record);
    m_record.visibleAnnotations = readVisibleAnnotations(element->getVisibleAnnnotations());
    // The clips come last, so after a failure here the other fields are already filled. The record
    // is meaningful only after Success.
    try {
        readClips(element->getClippingBoundaries(), m_record.clipManager);
    } catch (const UnusableSelection&) {
        return NBCode::Failure;
    }
    return NBCode::Success;
}

NBCode ProjectViewStates::load(const CnbpViewStates* element)
{
    if (element == nullptr)
        return NBCode::Failure;
    for (const CnbpViewState* view : element->eachViewState()) {
        // The view is created in the list and loaded in place. If the second of three views fails,
        // the third is not read and the list ends up empty, including views kept from an earlier
        // call.
        if (m_states.emplace_back().load(view) != NBCode::Success) {
            m_states.clear();
            return NBCode::Failure;
        }
    }
    return NBCode::Success;
}

// Designated initialisers must follow the order in which the record declares its members.
ProjectViewState25D::ProjectViewState25D(const CnbpViewState25D& element)
    : ISerializable("ViewState25D"),
      m_record{.id = element.getID(),
               .title = element.getTitle(),
               .scanId = element.getScanID(),
               .direction = {element.getDirectionX(), element.getDirectionY(), element.getDirectionZ()},
               .fieldOfView = static_cast<float>(element.getFOV()),
               .colorMode = element.getColorMode(),
               .visibleAnnotations = readVisibleAnnotations(element.getVisibleAnnnotations())}
{}

NBCode ProjectViewStates25D::load(const CnbpViewStates25D* element)
{
    if (element == nullptr)
        return NBCode::Failure;
    // New views are added after those already in the list, so a second call extends it.
    for (const CnbpViewState25D* view : element->eachViewState25D())
        m_states.emplace_back(*view);
    return NBCode::Success;
}

} // namespace Varnholt::Stratavox::Project
