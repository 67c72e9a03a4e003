/*
 * Draws, tests and copies labels that consist of a title anchored at the node's translation. The
 * sphericalProjection flag decides how the anchor is tested for visibility and for hits, and
 * hitTest picks one of two anchor tests by it. Constructors run from base to derived and each sets
 * the node class name, so the most derived one stands. A clone override picks the concrete type
 * and leaves the copying to copyInto.
 */
#include <nbexport/annotation/measurements/Labels.h>

#include <nbexport/annotation/MeasurementRecords.h>
#include <nbexport/annotation/drawing/TextBoxes.h>

namespace Varnholt::Stratavox::Project {

NBLabelBase::NBLabelBase(const NBEngineState* engineState, const std::wstring& name, const std::wstring& description)
    : AnchoredMeasurement(engineState, name, description)
{
    setNodeClassName(L"NBLabelBase");
    textColor = {1.0F, 1.0F, 1.0F, 0.75F};
}

std::unique_ptr<alMeasurement> NBLabelBase::clone() const
{
    return copyInto(std::make_unique<NBLabelBase>(getEngineState(), L"", L""));
}

// Takes over an object that already has its final type and returns it filled. The subclasses here
// add no fields; one that did would have to copy them itself.
std::unique_ptr<alMeasurement> NBLabelBase::copyInto(std::unique_ptr<NBLabelBase> copy) const
{
    copy->copyFrom(*this);
    return copy;
}

bool NBLabelBase::isInView(const alCamera& camera) const
{
    const NBVector3d anchor = getAnchor();
    return sphericalProjection ? isOnScreen(camera, {anchor, anchor}) : isInScene(camera, anchor);
}

AnnotationBoxes NBLabelBase::draw(const Canvas& canvas, const alCamera& camera, bool /*hover*/)
{
    const std::vector<NBVector2f> anchor = projectHandles(getWorldToScreen(camera));
    const AnnotationBoxes boxes =
        drawLabelAnnotation(canvas, anchor.front(), getLabelText(), getIconKind(), getRenderStyle());
    if (isActive())
        drawHoverRings(canvas, anchor);
    return boxes;
}

bool NBLabelBase::hitTest(float x, float y, const alCamera* camera)
{
    // The general test goes first; the anchor is tried only if that misses and the label can be
    // hit.
    if (alMeasurement::hitTest(x, y, camera))
        return true;
    return canBeHit() && (sphericalProjection ? hitTestLabel(x, y, camera) : hitTestLabelGlobal(x, y, camera));
}

bool NBLabelBase::hitTestLabel(float x, float y, const alCamera* camera)
{
    // hitTest has already checked the projection, but this method can also be called directly.
    if (camera == nullptr || !sphericalProjection)
        return false;
    const std::vector<NBVector2f> anchor = projectHandles(getWorldToScreen(*camera));
    // An anchor projected to a negative coordinate, such as (-1, 40), is refused before the handle
    // test, however near the pointer is.
    return anchor.front().x >= 0 && anchor.front().y >= 0 && keepHoveredIf(hoverHandleAt({x, y}, anchor));
}

bool NBLabelBase::hitTestLabelGlobal(float x, float y, const alCamera* camera)
{
    return camera != nullptr && keepHoveredIf(hoverHandleAt({x, y}, projectHandles(getCameraToScreen(*camera))));
}

NBPointLabel::NBPointLabel(const NBEngineState* engineState, const std::wstring& name, const std::wstring& description)
    : NBLabelBase(engineState, name, description)
{
    setNodeClassName(L"NBPointLabel");
}

std::unique_ptr<alMeasurement> NBPointLabel::clone() const
{
    return copyInto(std::make_unique<NBPointLabel>(getEngineState(), L"", L""));
}

NBNote::NBNote(const NBEngineState* engineState) : NBPointLabel(engineState, L"Note", {})
{
    setNodeClassName(L"NBNote");
}

void NBNote::load(const NoteRecord& record)
{
    // The position has to be set before updateBoundingBox, which builds the box around it.
    setPosition(record.position);
    getInfo().title = record.text;
    getInfo().description = record.description;
    loadCommon(record);
    updateBoundingBox();
}

std::unique_ptr<alMeasurement> NBNote::clone() const
{
    return copyInto(std::make_unique<NBNote>(getEngineState()));
}

} // namespace Varnholt::Stratavox::Project
