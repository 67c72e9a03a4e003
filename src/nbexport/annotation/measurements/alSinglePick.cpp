/*
 * Draws a picked coordinate as a white dot with a leader and a title box, placed through the
 * camera alone even while a spherical projection is set.
 */
#include <nbexport/annotation/measurements/alSinglePick.h>

#include <nbexport/annotation/MeasurementRecords.h>
#include <nbexport/annotation/drawing/TextBoxes.h>

namespace Varnholt::Stratavox::Project {

void alSinglePick::load(const PickRecord& record)
{
    setPosition(record.position);
    loadCommon(record);
    updateBoundingBox();
}

std::unique_ptr<alMeasurement> alSinglePick::clone() const
{
    auto copy = std::make_unique<alSinglePick>(getEngineState());
    copy->copyFrom(*this);
    return copy;
}

AnnotationBoxes alSinglePick::draw(const Canvas& canvas, const alCamera& camera, bool /*hover*/)
{
    constexpr NBVector4f kWhite{1, 1, 1, 1};
    constexpr float kPointSize = 5;
    // Right and up, as y grows downwards: an anchor at (200, 100) puts the box's corner at (225,
    // 70).
    constexpr NBVector2f kBoxOffset{25, -30};
    const NBVector2f anchor = getCameraToScreen(camera)(getAnchor());
    const std::array leader{toVertex(anchor), toVertex(anchor + kLeader)};

    const ScreenPass pass(canvas.renderer);
    canvas.renderer.drawLineList(leader, kWhite);
    canvas.renderer.drawPointList(std::span(leader).first(1), kWhite, kPointSize);
    drawTitleBox(anchor.x + kBoxOffset.x, anchor.y + kBoxOffset.y);
    // `render` stores this result, so handing back the box that `drawTitleBox` has just set keeps
    // the title hittable.
    return {getLabelBox(), {}};
}

} // namespace Varnholt::Stratavox::Project
