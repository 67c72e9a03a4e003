/*
 * Lays out and draws the text of annotations: one-line value labels, multi-line boxes, titles, and
 * notes with a dot and a leader line. Text is measured first, because box sizes follow from it and
 * because measuring also selects the font that drawing then uses. The box functions expect an open
 * pass, which `drawValueAndIcon` and `drawLabelAnnotation` provide. Label and icon rectangles are
 * returned together so that callers know where both ended up.
 */
#include <nbexport/annotation/drawing/TextBoxes.h>

#include <nbexport/engine/scene/alSkinSet.h>
#include <nbexport/foundation/text/Strings.h>

namespace Varnholt::Stratavox::Project {
namespace {

constexpr float kLabelHeight = 26;
constexpr float kSideMargin = 12;
/// From an icon's left edge to that of the box beside it.
constexpr float kIconRoom = 28;

/// Leaves the annotations' font chosen.
NBVector2f measure(alHardwareRenderer& renderer, const std::wstring& text)
{
    constexpr int kFontSize = 14;
    constexpr int kFontFlags = 1;
    renderer.setFont(alSkinSet::instance().fontFamily(), kFontSize, kFontFlags);
    return renderer.getStringSize(text);
}

struct TextBlock
{
    std::vector<std::wstring> lines; ///< At least one.
    float width = 0;
    float lineHeight = 0;

    float lineCount() const { return static_cast<float>(lines.size()); }
};

TextBlock layOut(alHardwareRenderer& renderer, const std::wstring& text)
{
    TextBlock block;
    // `measure` has to come first, since it selects the font on which the widths in the loop below
    // depend.
    block.lineHeight = measure(renderer, text).y;
    splitAtAnyOf(text, L"\n", block.lines);
    if (block.lines.empty())
        block.lines.emplace_back();
    for (const std::wstring& line : block.lines)
        block.width = std::max(block.width, renderer.getStringSize(line).x);
    return block;
}

/// The end of a line that leaves the view can be further out than an int reaches.
int wholePixels(float coordinate)
{
    constexpr float kFarOutside = 1e9F;
    // Converting a float beyond the range of int is undefined behaviour, hence the limits. `fmax`
    // also turns NaN into the lower limit, which `std::max` or `std::clamp` would not guarantee.
    return static_cast<int>(std::fmin(std::fmax(coordinate, -kFarOutside), kFarOutside));
}

void drawTextLine(alHardwareRenderer& renderer, const NBVector2f& bottomLeft, const std::wstring& text,
                  const NBVector4f& color)
{
    renderer.drawText(wholePixels(bottomLeft.x), wholePixels(bottomLeft.y), text, color);
}

/// `bottomLeft` is that of the first line.
void drawTextLines(alHardwareRenderer& renderer, NBVector2f bottomLeft, float pitch, const TextBlock& block,
                   const NBVector4f& color)
{
    // `bottomLeft` is a copy, so moving it down line by line does not affect the caller.
    for (const std::wstring& line : block.lines) {
        drawTextLine(renderer, bottomLeft, line, color);
        bottomLeft.y += pitch;
    }
}

NBBox2D fillBox(alHardwareRenderer& renderer, const NBVector2f& topLeft, const NBVector2f& size,
                const NBVector4f& color)
{
    const NBVector2f bottomRight = topLeft + size;
    renderer.fillQuad(
        {{toVertex(topLeft), {topLeft.x, bottomRight.y, 0}, toVertex(bottomRight), {bottomRight.x, topLeft.y, 0}}},
        color);
    // The exact rectangle is returned; rounding it is left to the callers.
    return {NBVector2d(topLeft), NBVector2d(bottomRight)};
}

NBVector2f movedInto(const NBBox2D& area, const NBVector2f& topLeft, const NBVector2f& size)
{
    // An empty area means that there is no limit.
    if (area.isEmpty())
        return topLeft;
    const NBVector2f first(area.getMin());
    const NBVector2f last = NBVector2f(area.getMax()) - size;
    // The upper limit is applied last, so it wins when the box is larger than the area. A box 120
    // wide in an area from 0 to 100 starts at -20: its right edge stays inside and its left edge
    // is cut off. `std::clamp` would be undefined with limits in that order.
    return {std::min(std::max(topLeft.x, first.x), last.x), std::min(std::max(topLeft.y, first.y), last.y)};
}

NBBox2D rounded(const NBBox2D& box)
{
    const auto round = [](const NBVector2d& corner) { return NBVector2d(std::round(corner.x), std::round(corner.y)); };
    return {round(box.getMin()), round(box.getMax())};
}

/// `boxTopLeft` is that of a label with one line.
AnnotationBoxes withIcon(alHardwareRenderer& renderer, const NBBox2D& label, const NBVector2f& boxTopLeft,
                         IconKind icon, const MeasurementRenderStyle& style)
{
    AnnotationBoxes boxes{label, {}};
    if (style.showIcon) {
        // The icon is 26 pixels wide and starts 28 to the left, which leaves a gap of 2 beside the
        // box.
        boxes.icon = drawIcon(renderer, icon, boxTopLeft - NBVector2f(kIconRoom, 0), style.iconHovered);
        boxes.label.updateBounds(boxes.icon);
    }
    return boxes;
}

NBVector2f valueLabelTopLeft(const NBVector2f& anchor, float textWidth)
{
    // The anchor is the middle of the box's bottom edge. For text 60 wide the box starts 42 to the
    // left and 26 above, and is 84 wide.
    return anchor - NBVector2f(textWidth / 2 + kSideMargin, kLabelHeight);
}

} // namespace

NBBox2D drawValueLabel(alHardwareRenderer& renderer, const NBVector2f& anchor, const std::wstring& text,
                       bool highlighted, const NBVector4f& textColor)
{
    const NBVector2f size = measure(renderer, text);
    const NBBox2D box = fillBox(renderer, valueLabelTopLeft(anchor, size.x), {size.x + 2 * kSideMargin, kLabelHeight},
                                backgroundColor(highlighted));
    // Centres the text in the box: with a text height of 16 its bottom is 5 pixels above the
    // anchor, leaving 5 above it as well.
    drawTextLine(renderer, anchor - NBVector2f(size.x, kLabelHeight - size.y) / 2, text, textColor);
    return rounded(box);
}

NBBox2D drawTextBox(alHardwareRenderer& renderer, const NBVector2f& topLeft, const std::wstring& text,
                    const NBVector4f& textColor, const NBVector4f& background, const NBBox2D& clamp)
{
    const TextBlock block = layOut(renderer, text);
    // Extra lines push the top up and leave the bottom in place, unless `clamp` moves the box.
    // Three lines of height 16 grow it by 32, to 58 in all.
    const float growth = (block.lineCount() - 1) * block.lineHeight;
    const NBVector2f size(block.width + 2 * kSideMargin, kLabelHeight + growth);
    const NBVector2f corner = movedInto(clamp, topLeft - NBVector2f(0, growth), size);
    const NBBox2D box = fillBox(renderer, corner, size, background);
    // The first line is centred in a row of label height: with a line height of 16 its bottom lies
    // 21 below the top of the box. The third then ends at 53, 5 above the bottom.
    drawTextLines(renderer, corner + NBVector2f(kSideMargin, (kLabelHeight + block.lineHeight) / 2), block.lineHeight,
                  block, textColor);
    return rounded(box);
}

NBBox2D drawTitle(alHardwareRenderer& renderer, const NBVector2f& topLeft, const std::wstring& title,
                  const NBVector4f& textColor, const NBVector4f& background)
{
    constexpr float kRowHeight = 30;
    constexpr float kIndent = 40;
    const TextBlock block = layOut(renderer, title);
    // Unlike `drawTextBox`, a title grows downwards, by a full row for each line, and its
    // rectangle is returned unrounded.
    const NBBox2D box =
        fillBox(renderer, topLeft, {kIndent + block.width + kSideMargin, kRowHeight * block.lineCount()}, background);
    drawTextLines(renderer, topLeft + NBVector2f(kIndent, (kRowHeight + block.lineHeight) / 2), kRowHeight, block,
                  textColor);
    return box;
}

AnnotationBoxes drawValueAndIcon(alHardwareRenderer& renderer, const NBVector2f& anchor, const std::wstring& text,
                                 IconKind icon, const MeasurementRenderStyle& style)
{
    NBBox2D label;
    if (style.showLabel) {
        const OverlayPass pass(renderer);
        label = drawValueLabel(renderer, anchor, text, style.labelHighlighted, annotationColor(ColorRole::Text));
    }
    // The label's pass has closed by now, because `drawIcon` opens its own. The position is
    // computed even for a hidden label, so the icon stays where it would stand beside one.
    return withIcon(renderer, label, valueLabelTopLeft(anchor, measure(renderer, text).x), icon, style);
}

bool areLabelsApart(const NBVector2f& anchor, const NBVector2f& otherAnchor)
{
    constexpr NBVector2f kClearance{52, 24};
    // Distance along one axis is enough: offsets of (40, 25) are apart, (40, 20) are not, and
    // neither are exactly (52, 24).
    return std::abs(anchor.x - otherAnchor.x) > kClearance.x || std::abs(anchor.y - otherAnchor.y) > kClearance.y;
}

AnnotationBoxes drawLabelAnnotation(const Canvas& canvas, const NBVector2f& anchor, const std::wstring& text,
                                    IconKind icon, const MeasurementRenderStyle& style)
{
    constexpr float kDotRadius = 4;
    constexpr int kDotSegments = 32;
    constexpr float kRimWidth = 2;
    constexpr float kLeaderWidth = 1.5F;
    const bool marked = style.labelHighlighted || style.iconHovered;
    const NBVector4f dotColor = marked ? annotationColor(ColorRole::HighlightedBackground) : NBVector4f(0, 0, 0, 1);
    // The leader ends at the bottom left corner of the box. Since extra lines grow upwards, that
    // holds for longer texts too, and the icon stands beside the last line.
    const NBVector2f topLeft = anchor + kLeader - NBVector2f(0, kLabelHeight);

    const OverlayPass pass(canvas.renderer);
    drawDot(canvas, anchor, kDotRadius, kDotSegments, dotColor, dotColor, kRimWidth);
    // The leader starts at the edge of the dot rather than at its centre, as its colour is
    // translucent and would blend with the dot.
    drawScreenLine(canvas, anchor + kLeader.normalized() * kDotRadius, anchor + kLeader, LineStyle::Solid, kLeaderWidth,
                   backgroundColor(marked));
    // A hovered icon highlights the dot and the leader, but the box changes only with
    // `labelHighlighted`.
    const NBBox2D label = drawTextBox(canvas.renderer, topLeft, text, annotationColor(ColorRole::Text),
                                      backgroundColor(style.labelHighlighted));
    return withIcon(canvas.renderer, label, topLeft, icon, style);
}

} // namespace Varnholt::Stratavox::Project
