/*
 * Marks a single endpoint and, if that lies on a cylinder, shows the cylinder's diameter and
 * outline. The measurement owns its endpoint, which may be null; load and clone therefore clone it
 * rather than share it. Without an endpoint there are no handles, nothing is drawn and nothing can
 * be hit. render makes that check on behalf of draw, which dereferences the endpoint directly.
 */
#include <nbexport/annotation/measurements/SinglePointMeasurement.h>

#include <nbexport/annotation/MeasurementRecords.h>
#include <nbexport/annotation/drawing/TextBoxes.h>
#include <nbexport/annotation/drawing/ValueTexts.h>
#include <nbexport/annotation/endpoints/DesktopCylinderEndpoint.h>
#include <nbexport/annotation/measurements/ResolverRenderers.h>

namespace Varnholt::Stratavox::Project {

SinglePointMeasurement::SinglePointMeasurement(const NBEngineState* engineState)
    : alMeasurement(engineState, L"SinglePoint")
{
    setNodeClassName(L"SinglePointMeasurement");
    setNodeName(displayName);
}

void SinglePointMeasurement::load(const SinglePointRecord& record)
{
    endpoint = record.endpoint ? record.endpoint->clone() : nullptr;
    loadCommon(record);
    // Comes last because the bounds are built from the endpoint set above.
    updateBoundingBox();
}

std::unique_ptr<alMeasurement> SinglePointMeasurement::clone() const
{
    auto copy = std::make_unique<SinglePointMeasurement>(getEngineState());
    copy->copyFrom(*this);
    copy->endpoint = endpoint ? endpoint->clone() : nullptr;
    return copy;
}

std::optional<double> SinglePointMeasurement::getRadius() const
{
    // A dynamic_cast of null gives null, so a missing endpoint and one without a cylinder both end
    // in nullopt.
    const auto* onCylinder = dynamic_cast<const Annotation::NBCylinderEndpoint*>(endpoint.get());
    return onCylinder != nullptr ? std::optional(onCylinder->cylinder.getRadius()) : std::nullopt;
}

std::wstring SinglePointMeasurement::getValueText() const
{
    const std::optional<double> radius = getRadius();
    // The text gives the diameter: a radius of 0.25 is formatted as a length of 0.5. Without a
    // cylinder it is empty.
    return radius ? L"\u00D8 " + formatLengthText(2 * *radius) : L"";
}

std::vector<NBUUID> SinglePointMeasurement::getFittedPrimitiveIds() const
{
    return Annotation::primitiveIdsOf({endpoint.get()});
}

std::vector<NBVector3d> SinglePointMeasurement::getHandles() const
{
    if (!endpoint)
        return {};
    return {endpoint->getPosition()};
}

void SinglePointMeasurement::updateBoundingBox()
{
    // With no endpoint the earlier bounds stay as they are.
    if (!endpoint)
        return;
    const NBVector3d point = toProjectCoordinates(endpoint->getPosition());
    // The radius serves as reach along all three axes. Point (2,3,4) with radius 0.5 gives corners
    // (1.5,2.5,3.5) and (2.5,3.5,4.5); without a cylinder both corners are the point itself.
    const NBVector3d reach = NBVector3d(1, 1, 1) * getRadius().value_or(0);
    setBoundsAround({point - reach, point + reach});
}

bool SinglePointMeasurement::isInView(const alCamera& camera) const
{
    // A measurement without an endpoint counts as in view, though render then draws nothing for
    // it.
    if (!endpoint)
        return true;
    const NBVector3d point = toProjectCoordinates(endpoint->getPosition());
    return sphericalProjection ? isOnScreen(camera, {point, point}) : isInScene(camera, point);
}

bool SinglePointMeasurement::render(const alCamera& camera, alHardwareRenderer* renderer, int hover)
{
    // Cleared before the endpoint check, so that a measurement skipped there does not keep the
    // mark of an earlier drawing.
    setDrawn(false);
    return endpoint && alMeasurement::render(camera, renderer, hover);
}

AnnotationBoxes SinglePointMeasurement::draw(const Canvas& canvas, const alCamera& camera, bool /*hover*/)
{
    drawCylinderEndpointMarker(canvas, camera, *this, *endpoint);
    // The endpoint that render has checked supplies exactly one handle, so front is valid below.
    const std::vector<NBVector2f> anchor = projectHandles(getWorldToScreen(camera));
    const AnnotationBoxes boxes =
        drawLabelAnnotation(canvas, anchor.front(), getValueText(), IconKind::Distance, getRenderStyle());
    if (isHovered())
        drawHoverRings(canvas, anchor);
    return boxes;
}

bool SinglePointMeasurement::hitTest(float x, float y, const alCamera* camera)
{
    // The hovered part is cleared up front, so a miss does not leave an old one marked. The anchor
    // is tried only when the general test misses, and needs a camera. The result is stored either
    // way, which also ends the hover on a miss.
    setHoveredIndex(kNoPart);
    const bool hit = endpoint && canBeHit() &&
                     (alMeasurement::hitTest(x, y, camera) ||
                      (camera != nullptr && hoverHandleAt({x, y}, projectHandles(getWorldToScreen(*camera)))));
    setHovered(hit);
    return hit;
}

} // namespace Varnholt::Stratavox::Project
