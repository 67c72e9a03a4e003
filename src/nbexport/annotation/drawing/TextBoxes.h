#pragma once

#include <nbexport/annotation/drawing/Canvas.h>
#include <nbexport/annotation/drawing/Icons.h>

#include <string>

namespace Varnholt::Stratavox::Project {

// The first three need an open pass, and return the rectangle that they filled.

/// One line in a box that is centred on `anchor` and stands on it.
NBBox2D drawValueLabel(alHardwareRenderer& renderer, const NBVector2f& anchor, const std::wstring& text,
                       bool highlighted, const NBVector4f& textColor);
/// `topLeft` is that of a box with one line; more lines make it grow upwards. Unless `clamp` is empty the box
/// is moved into it; one that does not fit keeps its right and bottom edges inside.
NBBox2D drawTextBox(alHardwareRenderer& renderer, const NBVector2f& topLeft, const std::wstring& text,
                    const NBVector4f& textColor, const NBVector4f& background, const NBBox2D& clamp = {});
/// The roomier box of a pick, which grows downwards.
NBBox2D drawTitle(alHardwareRenderer& renderer, const NBVector2f& topLeft, const std::wstring& title,
                  const NBVector4f& textColor, const NBVector4f& background);

/// The value label of a measurement and the icon to its left, as far as `style` shows them.
AnnotationBoxes drawValueAndIcon(alHardwareRenderer& renderer, const NBVector2f& anchor, const std::wstring& text,
                                 IconKind icon, const MeasurementRenderStyle& style);
/// Whether value labels at these anchors leave each other readable.
bool areLabelsApart(const NBVector2f& anchor, const NBVector2f& otherAnchor);

/// From a marked point to the foot of its box.
inline constexpr NBVector2f kLeader{25, -25};

/// A dot at `anchor`, a leader and a text box. Of `style` it follows what concerns the icon and the highlight.
AnnotationBoxes drawLabelAnnotation(const Canvas& canvas, const NBVector2f& anchor, const std::wstring& text,
                                    IconKind icon, const MeasurementRenderStyle& style);

} // namespace Varnholt::Stratavox::Project
