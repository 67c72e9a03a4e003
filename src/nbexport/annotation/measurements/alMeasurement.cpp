/*
 * Holds what the kinds of measurement share: loading, copying, projecting, drawing and hit
 * testing. `render` asks `isInView` about the deciding camera, calls the kind's `draw` if it
 * passes, and keeps the boxes that come back. Hit tests compare the cursor with those boxes, so
 * they depend on an earlier `render`. A stored point is first reprojected by
 * `toProjectCoordinates`, and then turned into pixels by the function from `getWorldToScreen`.
 */
#include <nbexport/annotation/measurements/alMeasurement.h>

#include <nbexport/annotation/MeasurementRecords.h>
#include <nbexport/annotation/drawing/TextBoxes.h>
#include <nbexport/engine/scan/NBSpatialReference.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/units/NBUnitService.h>

namespace Varnholt::Stratavox::Project {

alMeasurement::alMeasurement(const NBEngineState* engineState, std::wstring name, const std::wstring& description)
    : precision(NBUnitService::getUnitPrecision()),
      units(static_cast<std::int32_t>(NBUnitService::getUnitType())),
      displayName(std::move(name)),
      m_engineState(engineState)
{
    // The marker for no precision is exchanged for a value from `getDecimals`, so that it does not
    // stay in the member.
    if (precision == NBUnitService::kNoPrecision)
        precision = NBUnitService::getDecimals(precision);
    getInfo().description = description;
}

// An optional field that is absent keeps the present value: without a precision in the record, the
// one from the unit service stays. Visibility, path, `hasConverted` and `relate25DGuid` are
// overwritten in any case.
void alMeasurement::loadCommon(const MeasurementNodeRecord& record)
{
    setVisible(record.visible);
    setNodeName(record.nodeName.value_or(getNodeName()));
    textColor = record.textColour.value_or(textColor);
    lineColor = record.lineColour.value_or(lineColor);
    fillColor = record.fillColour.value_or(fillColor);
    path = record.path;
    precision = record.precision.value_or(precision);
    units = record.units.value_or(units);
    hasConverted = record.hasConverted;
    measurementSource = record.measurementSource.value_or(measurementSource);
    relate25DGuid = NBUUID::CreateFromLegacyString(record.relate25DGuid);
    // The annotation info takes precedence, and the separate identifier is then not read. With
    // neither, the measurement keeps the identifier it has.
    if (record.hasAnnotationInfo)
        setInfo(record.info);
    else if (!record.guid.empty())
        setId(NBUUID::CreateFromLegacyString(record.guid));
}

void alMeasurement::copyFrom(const alMeasurement& other)
{
    alSceneNode::copyFrom(other);
    // With the flag and the label box, a copy of a drawn measurement can be hit at its label
    // before its own first `render`.
    m_drawn = other.m_drawn;
    m_boxes.label = other.m_boxes.label;
    // Title and description are taken one by one, because assigning the whole info would bring the
    // other's identifier along.
    getInfo().title = other.getInfo().title;
    getInfo().description = other.getInfo().description;
    displayName = other.displayName;
    path = other.path;
    precision = other.precision;
    units = other.units;
    lineColor = other.lineColor;
    fillColor = other.fillColor;
    textColor = other.textColor;
    styleWidth = other.styleWidth;
    styleExtent = other.styleExtent;
}

NBVector3d alMeasurement::toProjectCoordinates(const NBVector3d& point) const
{
    NBVector3d result = point;
    const NBSpatialReference* reprojection = m_engineState->getGeoTransformation();
    // The names are compared without regard to case, so "EPSG:25832" and "epsg:25832" are one
    // system and the point comes back unchanged, as it does without a transformation.
    if (reprojection != nullptr &&
        !equalsIgnoreCase(getCoordinateSystem(), m_engineState->getProjectCurrentCoordinateSystem()))
        reprojection->transform(result, true);
    return result;
}

void alMeasurement::setBoundsAround(std::initializer_list<NBVector3d> points)
{
    // The box is kept in global coordinates, although the points come in project coordinates.
    NBBox bounds;
    for (const NBVector3d& point : points)
        bounds.updateBounds(m_engineState->worldToGlobal(point));
    setBoundingBox(bounds);
}

WorldToScreen alMeasurement::getWorldToScreen(const alCamera& camera) const
{
    if (!sphericalProjection)
        return getCameraToScreen(camera);
    // The projection is copied and the camera is only referenced, so a later change of
    // `sphericalProjection` does not affect a function already handed out.
    return [&camera, projection = sphericalProjection](const NBVector3d& point) {
        return projectSphericalToScreen(camera, projection, point);
    };
}

WorldToScreen alMeasurement::getCameraToScreen(const alCamera& camera) const
{
    return [&camera, engine = m_engineState](const NBVector3d& point) {
        return camera.projectCameraWithGlobalTransform(engine->worldToGlobal(point), true);
    };
}

bool alMeasurement::isInScene(const alCamera& camera, const NBVector3d& point) const
{
    return camera.getFrustum().pointInFrustum(m_engineState->worldToGlobal(point)) && isInLimitBox(point);
}

bool alMeasurement::isInLimitBox(const NBVector3d& point) const
{
    return m_engineState->getActiveLimitBox()->pointInBox(m_engineState->worldToGlobal(point), false);
}

// Depth plays no part here, so a caller has to rule out points behind the camera first.
bool alMeasurement::isOnScreen(const alCamera& camera, const NBLineSegment3d& line) const
{
    const WorldToScreen toScreen = getWorldToScreen(camera);
    const NBBox2D view({0, 0}, NBVector2d(camera.getCameraWidth(), camera.getCameraHeight()));
    return view.intersect({NBVector2d(toScreen(line.start)), NBVector2d(toScreen(line.end))});
}

bool alMeasurement::render(const alCamera& camera, alHardwareRenderer* renderer, int hover)
{
    // The flag and the boxes keep their old values here, which is why `canBeHit` asks for
    // visibility as well.
    if (!isVisible())
        return false;
    m_drawn = isInView(getDecidingCamera(camera));
    // Without a renderer the measurement still counts as drawn, but its old boxes are dropped. Out
    // of view the boxes stay, and the cleared flag keeps them from being hit.
    if (m_drawn)
        m_boxes = renderer != nullptr ? draw({*m_engineState, *renderer}, camera, hover != 0) : AnnotationBoxes();
    return m_drawn;
}

// Inside `draw` the box set here lasts only if `draw` also returns it, since `render` then
// replaces `m_boxes` as a whole.
void alMeasurement::drawTitleBox(float x, float y)
{
    if (alHardwareRenderer* renderer = m_engineState->getHardwareRenderer()) {
        const NBVector4f background = isActive() ? annotationColor(ColorRole::HighlightedBackground) : fillColor;
        m_boxes.label = drawTitle(*renderer, {x, y}, getInfo().title, textColor, background);
    }
}

MeasurementRenderStyle alMeasurement::getRenderStyle() const
{
    MeasurementRenderStyle style;
    style.emphasis = isActive();
    style.labelHighlighted = isActive();
    style.showIcon = isActive() || isHighlighted();
    style.iconHovered = isHighlighted();
    return style;
}

// Keeps the order of `getHandles`, so an index found among the pixels also fits the stored points.
std::vector<NBVector2f> alMeasurement::projectHandles(const WorldToScreen& toScreen) const
{
    std::vector<NBVector2f> pixels;
    for (const NBVector3d& handle : getHandles())
        pixels.push_back(toScreen(toProjectCoordinates(handle)));
    return pixels;
}

void alMeasurement::drawHoverRings(const Canvas& canvas, std::span<const NBVector2f> handles) const
{
    const ScreenPass pass(canvas.renderer);
    int index = 0;
    // The index is compared before it is raised, and `kNoPart`, being -1, matches no handle.
    for (const NBVector2f& handle : handles)
        drawHoverRing(canvas, handle, index++ == getHoveredIndex(), highlightColor, hoverRingColor);
}

bool alMeasurement::hitTest(float x, float y, const alCamera* /*camera*/)
{
    return canBeHit() && m_boxes.label.pointInBox({x, y});
}

bool alMeasurement::hitTestScreenBox(float x, float y) const
{
    return canBeHit() && m_boxes.icon.pointInBox({x, y});
}

// The first match wins, not the nearest: with handles at x = 100 and x = 108 on one level, a
// cursor at x = 107 gives index 0, since 7 pixels are within reach. A miss resets the index.
bool alMeasurement::hoverHandleAt(const NBVector2f& cursor, std::span<const NBVector2f> handles)
{
    const auto found = std::find_if(handles.begin(), handles.end(),
                                    [&](const NBVector2f& handle) { return handle.equals(cursor, kHitTolerance); });
    m_hoveredIndex = found != handles.end() ? static_cast<int>(found - handles.begin()) : kNoPart;
    return found != handles.end();
}

bool alMeasurement::keepHoveredIf(bool hit)
{
    if (!hit)
        setHovered(false);
    return hit;
}

bool alMeasurement::getHoveredPoint(NBVector3d& point) const
{
    const std::vector<NBVector3d> handles = getHandles();
    const int index = getHoveredIndex();
    // The index dates from the last hit test while the handles are fetched anew, so it can be out
    // of range once an endpoint is gone. `std::ssize` is signed, which keeps the comparison with
    // an `int` sound.
    if (index < 0 || index >= std::ssize(handles))
        return false;
    point = handles[index];
    return true;
}

} // namespace Varnholt::Stratavox::Project
