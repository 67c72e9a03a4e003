/*
 * Loads, moves and saves a 3D view. Loading takes the record's world coordinates as they are and
 * builds the clips; each transform moves the camera and limit box to a new frame and stores its
 * inverse; saving applies that inverse to write world coordinates again. The positions and the two
 * stored transforms must therefore change together.
 */
#include <nbexport/project/views/ViewState3D.h>

#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/ViewStateElements.h>

namespace Varnholt::Stratavox::Project {
namespace {

void saveStatus(const VisibilityStatus& status, CnbpStatus* element)
{
    element->setID(status.id);
    element->setVisible(status.visible ? 1 : 0);
}

/// A clip saves its world coordinates whatever its offset, so there is no transform to undo.
void saveClips(const EngineMultiSpatialFilter& filter, CnbpClippingBoundaries* element)
{
    element->addOperationFlag()->setValue(filter.getOperationFlag());
    CnbpAllSpatialFilters* clips = element->addAllSpatialFilters();
    for (auto clip = filter.iterBegin(); clip != filter.iterEnd(); ++clip)
        clip->onSave(clips->addClipNode());
}

void saveBackground(const ViewportColor& background, CnbpBackgroundColor* element)
{
    CnbpSimpleGradient* gradient = element->addSimpleGradient();
    // Each background colour becomes one child, in the same order, with alpha taken from `w`.
    for (const NBVector4f& color : background.colors) {
        CnbpColorRGBA* rgba = gradient->addColorRGBA();
        setColor(rgba, color);
        rgba->setA(color.w);
    }
}

} // namespace

void ViewState3D::onLoad(const ViewState3DRecord& record)
{
    id = record.id;
    title = record.title;
    visibleAnnotations = record.visibleAnnotations;
    // Assigns the whole settings base at once, so a field added to `View3DSettings` is carried
    // over without a change here.
    static_cast<View3DSettings&>(*this) = static_cast<const View3DSettings&>(record);

    PointClipManager clips;
    // The options go in before the clips are loaded, so `pointCloudFilterOptions` must be set on
    // the view before this call.
    clips.setPointCloudFilterOptions(pointCloudFilterOptions);
    clips.onLoad(record.clipManager);
    spatialFilter = clips.getImpMultiFilter();
}

void ViewState3D::transformBy(const NBTransform& transform)
{
    // Leads from the old frame through world to the new one, so it must be computed before
    // `inverseTransform` is overwritten. With an old shift of 10 and a new one of 25, an eye at 12
    // (world 2) moves by 15 to 27.
    const NBTransform step = transform * inverseTransform;
    appliedTransform = transform;
    inverseTransform = transform.getInverse();

    center = step * center;
    eye = step * eye;
    // A direction is only rotated; a translation would tilt it.
    up = step.rotateOnly(up);
    for (NBVector3d& vertex : limitBoxVertices)
        vertex = step * vertex;
    if (spatialFilter) {
        // Clips get the full transform rather than `step`, because their offset is measured from
        // world coordinates and not from the previous frame.
        for (auto clip = spatialFilter->iterBegin(); clip != spatialFilter->iterEnd(); ++clip)
            clip->updateSelectionVolumeByOffset(transform);
    }
}

void ViewState3D::onSave(CnbpViewState* element, const ViewStateSaveDetails& details) const
{
    saveSettings(*element);
    saveGeometry(*element);
    if (spatialFilter)
        saveClips(*spatialFilter, element->addClippingBoundaries());
    saveVisibility(*element, details);
    saveBackground(backgroundColors, element->addBackgroundColor());
}

void ViewState3D::saveSettings(CnbpViewState& element) const
{
    element.setID(id);
    element.setTitle(title);
    element.setColorMode(colorMode);
    element.setFOV(fieldOfView);
    element.setPointSize(pointSize);
    element.setParallelMode(parallelMode ? 1 : 0);
    element.setLightingSides(lightingSides);
    element.setShadingMode(shadingMode);
    element.setEdgeLightingMode(edgeLightingMode);
}

void ViewState3D::saveGeometry(CnbpViewState& element) const
{
    CnbpCamera* camera = element.addCamera();
    // Continues the example above: an eye at 27 under a shift of 25 is written as 2.
    setVector(camera->addEye(), inverseTransform * eye);
    setVector(camera->addCenter(), inverseTransform * center);
    setVector(camera->addUp(), inverseTransform.rotateOnly(up));

    CnbpLimitBox* box = element.addLimitBox();
    for (const NBVector3d& vertex : limitBoxVertices)
        setVector(box->addVertex(), inverseTransform * vertex);
}

void ViewState3D::saveVisibility(CnbpViewState& element, const ViewStateSaveDetails& details) const
{
    CnbpRegions* regions = element.addRegions();
    for (const VisibilityStatus& region : regionStatus) {
        // The default region is recognised by an exact match of the id text and goes under its own
        // element; the rest share `regions`, which is added even if it stays empty.
        const bool isDefault = region.id == details.defaultRegionId;
        saveStatus(region, isDefault ? element.addDefaultRegionStatus()->addStatus() : regions->addStatus());
    }

    CnbpScanLocations* scans = element.addScanLocations();
    for (const VisibilityStatus& scan : scanLocations)
        saveStatus(scan, scans->addStatus());

    if (!hiddenClassifications.empty()) {
        CnbpHiddenClassifications* hidden = element.addHiddenClassifications();
        for (const int classification : hiddenClassifications)
            hidden->addIntValue()->setV(classification);
    }
    if (!visibleAnnotations.empty())
        addIds(element.addVisibleAnnnotations(), visibleAnnotations, IdForm::Braced);
}

} // namespace Varnholt::Stratavox::Project
