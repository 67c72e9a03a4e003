/*
 * Measures the length between two endpoints and leaves the arithmetic and the drawing to a
 * resolver renderer, a simple one without a snap frame and a snapped one with it. Loading and
 * cloning copy the ends and the frame first, since the choice of resolver depends on them, and
 * only then restore the reference point. `updateBoundingBox` caches the midpoint and the length
 * that the label text and the position are answered from, so a changed endpoint shows there only
 * after another call.
 */
#include <nbexport/annotation/measurements/alDistanceMeasurement.h>

#include <nbexport/annotation/MeasurementRecords.h>
#include <nbexport/annotation/drawing/ValueTexts.h>
#include <nbexport/annotation/endpoints/DesktopCylinderEndpoint.h>

namespace Varnholt::Stratavox::Project {

alDistanceMeasurement::alDistanceMeasurement(const NBEngineState* engineState) : alMeasurement(engineState, L"Distance")
{
    setNodeClassName(L"alDistanceMeasurement");
    setNodeName(displayName);
    // Without a frame this installs the simple renderer. Later calls replace it only by another
    // one, so `m_resolverRenderer` is never null and is used without a check.
    updateResolverRenderer();
}

// Serves a `DistanceRecord` as well as another measurement, since both name these members alike.
// Endpoints are cloned rather than shared because `transformBy` and the resolver move them in
// place.
template <typename Source>
void alDistanceMeasurement::cloneEndsAndFrame(const Source& source)
{
    firstEndpoint = source.firstEndpoint ? source.firstEndpoint->clone() : nullptr;
    secondEndpoint = source.secondEndpoint ? source.secondEndpoint->clone() : nullptr;
    snapFrame = source.snapFrame ? source.snapFrame->clone() : nullptr;
    snapMode = source.snapMode;
    snapAxis = source.snapAxis;
    // Has to come last, as it reads the three snap members set above.
    updateResolverRenderer();
}

void alDistanceMeasurement::load(const DistanceRecord& record)
{
    cloneEndsAndFrame(record);
    // A stored reference point is taken as it is, without resolving the endpoints again. Only a
    // snapped distance that lacks one is resolved here.
    if (EndpointSnapResolver* resolver = getSnapResolver()) {
        if (record.snapReferencePoint)
            resolver->setReferencePoint(*record.snapReferencePoint);
        else
            resolveEndpoints();
    }
    loadCommon(record);
    updateBoundingBox();
}

std::unique_ptr<alMeasurement> alDistanceMeasurement::clone() const
{
    auto copy = std::make_unique<alDistanceMeasurement>(getEngineState());
    copy->copyFrom(*this);
    copy->cloneEndsAndFrame(*this);
    // Copied rather than computed, so the clone reports what the source reports even if an
    // endpoint has changed since the last `updateBoundingBox`.
    copy->m_midpoint = m_midpoint;
    copy->m_measuredLength = m_measuredLength;
    // The copy has built a new resolver, so the reference point is carried over separately. Both
    // sides are tested because the copy's resolver follows the current settings, while the source
    // may still run on the one from before they were changed.
    if (getSnapResolver() != nullptr && copy->getSnapResolver() != nullptr)
        copy->getSnapResolver()->setReferencePoint(getSnapResolver()->getReferencePoint());
    return copy;
}

void alDistanceMeasurement::updateResolverRenderer()
{
    if (!snapFrame)
        m_resolverRenderer = std::make_unique<MeasurementSimpleResolverRenderer>();
    else if (auto snapped = MeasurementSnapResolverRenderer::create(*snapFrame, snapMode, snapAxis))
        m_resolverRenderer = std::move(snapped);
}

void alDistanceMeasurement::resolveEndpoints()
{
    if (hasEndpoints())
        m_resolverRenderer->getResolver().resolve(*firstEndpoint, *secondEndpoint);
}

// The type of the renderer decides, not `snapFrame`: a frame that was set without a call to
// `updateResolverRenderer` does not count yet.
EndpointSnapResolver* alDistanceMeasurement::getSnapResolver() const
{
    auto* snapped = dynamic_cast<MeasurementSnapResolverRenderer*>(m_resolverRenderer.get());
    return snapped != nullptr ? &snapped->getSnapResolver() : nullptr;
}

double alDistanceMeasurement::measuredDistance() const
{
    return hasEndpoints() ? m_resolverRenderer->getResolver().distance(*firstEndpoint, *secondEndpoint) : 0.0;
}

NBLineSegment3d alDistanceMeasurement::getEnds() const
{
    return {toProjectCoordinates(firstEndpoint->getPosition()), toProjectCoordinates(secondEndpoint->getPosition())};
}

// Returned as stored, because `projectHandles` does the reprojection; taking `getEnds` here would
// do it twice. Index 0 is the first end and 1 the second.
std::vector<NBVector3d> alDistanceMeasurement::getHandles() const
{
    if (!hasEndpoints())
        return {};
    return {firstEndpoint->getPosition(), secondEndpoint->getPosition()};
}

std::wstring alDistanceMeasurement::getValueText() const
{
    return formatLengthText(m_measuredLength);
}

std::vector<NBUUID> alDistanceMeasurement::getFittedPrimitiveIds() const
{
    return Annotation::primitiveIdsOf({firstEndpoint.get(), secondEndpoint.get()});
}

// With an endpoint missing, the earlier midpoint, length and bounds stay. Midpoint and bounds come
// from the reprojected ends, the length from the endpoints as stored.
void alDistanceMeasurement::updateBoundingBox()
{
    if (!hasEndpoints())
        return;
    const auto [start, end] = getEnds();
    m_midpoint = (start + end) * 0.5;
    m_measuredLength = measuredDistance();
    setBoundsAround({start, end});
}

void alDistanceMeasurement::transformBy(const NBTransform& transform)
{
    if (!hasEndpoints())
        return;
    setPosition(transform * getTranslation());
    firstEndpoint->setPosition(transform * firstEndpoint->getPosition());
    secondEndpoint->setPosition(transform * secondEndpoint->getPosition());
    // The reference point moves along with the ends, so that a snapped distance keeps its place
    // relative to them.
    if (EndpointSnapResolver* resolver = getSnapResolver())
        resolver->setReferencePoint(transform * resolver->getReferencePoint());
}

/// An end may lie beside the view, but behind the camera it has no place on the screen to draw a line to.
bool alDistanceMeasurement::canEndBeSeen(const alCamera& camera, const NBVector3d& end) const
{
    if (sphericalProjection)
        return !isBehindCamera(camera, sphericalProjection(end));
    const NBVector3d global = getEngineState()->worldToGlobal(end);
    return camera.getFrustum().getNearPlane().distanceToPlane(global, true) > 0 && isInLimitBox(end);
}

// The ends are checked before the line, so `isOnScreen` never projects a point that lies behind
// the camera. Both ends may be off screen: in a view 1000 pixels wide, a level line from x = -50
// to x = 2000 still counts.
bool alDistanceMeasurement::isInView(const alCamera& camera) const
{
    if (!hasEndpoints())
        return false;
    const NBLineSegment3d ends = getEnds();
    return canEndBeSeen(camera, ends.start) && canEndBeSeen(camera, ends.end) && isOnScreen(camera, ends);
}

bool alDistanceMeasurement::render(const alCamera& camera, alHardwareRenderer* renderer, int hover)
{
    // The base returns early for an invisible measurement and leaves the flag alone, so it is
    // cleared first.
    setDrawn(false);
    return alMeasurement::render(camera, renderer, hover);
}

AnnotationBoxes alDistanceMeasurement::draw(const Canvas& canvas, const alCamera& camera, bool hover)
{
    // The endpoints need no null check here, because `render` draws only what `isInView` has
    // accepted.
    const WorldToScreen toScreen = getWorldToScreen(camera);
    drawCylinderEndpointMarker(canvas, camera, *this, *firstEndpoint);
    drawCylinderEndpointMarker(canvas, camera, *this, *secondEndpoint);
    const AnnotationBoxes boxes = m_resolverRenderer->render(*this, canvas, toScreen, hover);
    if (isActive())
        drawHoverRings(canvas, projectHandles(toScreen));
    return boxes;
}

bool alDistanceMeasurement::hitTest(float x, float y, const alCamera* camera)
{
    if (!hasEndpoints() || !canBeHit())
        return false;
    // The label box is already in pixels, so it can be hit without a camera; handles and line
    // cannot.
    if (alMeasurement::hitTest(x, y, camera))
        return true;
    if (camera == nullptr)
        return false;
    return keepHoveredIf(hoverHandleAt({x, y}, projectHandles(getWorldToScreen(*camera))) ||
                         m_resolverRenderer->hitTest(*this, {x, y}, *camera, kHitTolerance));
}

} // namespace Varnholt::Stratavox::Project
