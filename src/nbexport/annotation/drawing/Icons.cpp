/*
 * Turns an icon kind and its hover state into a texture name, and draws that texture centred on a
 * coloured square. `drawIcon` opens its own overlay pass through `drawTexturedQuad`, and reports
 * the square's rectangle for the caller's layout.
 */
#include <nbexport/annotation/drawing/Icons.h>

#include <nbexport/annotation/drawing/Canvas.h>

#include <string_view>

namespace Varnholt::Stratavox::Project {
namespace {

constexpr NBVector2f kIconSize{26, 26};

/// In the order of `IconKind`.
constexpr std::array<std::wstring_view, 9> kTextureNames{
    L"",
    L"DistanceMeasurement",
    L"DistanceMeasurementOrthoX",
    L"DistanceMeasurementOrthoY",
    L"DistanceMeasurementOrthoZ",
    L"DistanceMeasurementOrthoSurface",
    L"PointAngleMeasurement",
    L"FaceAngleMeasurement",
    L"Note",
};

/// Bottom left, top left, top right, bottom right.
alHardwareRenderer::Quad cornersOf(const NBVector2f& topLeft, const NBVector2f& size)
{
    // Y grows downwards, so adding the size leads to the bottom right. The order of the corners
    // has to match the texture coordinates in `drawTexturedQuad`.
    const NBVector2f bottomRight = topLeft + size;
    return {{{topLeft.x, bottomRight.y, 0}, toVertex(topLeft), {bottomRight.x, topLeft.y, 0}, toVertex(bottomRight)}};
}

/// The texture keeps its own size, in the middle of the background.
void drawTexturedQuad(alHardwareRenderer& renderer, const alHardwareTexture& texture, const NBVector4f& background,
                      const NBVector2f& position, const NBVector2f& size)
{
    const OverlayPass pass(renderer);
    renderer.fillQuad(cornersOf(position, size), background);
    const NBVector2f textureSize(NBVector2T<int>(texture.getTextureWidth(), texture.getTextureHeight()));
    // A texture 20 pixels wide starts 3 pixels inside a background of 26; one of 32 sticks out by
    // 3 on either side.
    renderer.fillTexturedQuad(cornersOf(position + (size - textureSize) / 2, textureSize),
                              {{{0, 1}, {0, 0}, {1, 0}, {1, 1}}}, texture, L"Flat Texture Shader");
}

} // namespace

std::wstring iconTextureName(IconKind kind, bool hovered)
{
    // A negative kind becomes a huge index here, so the single upper bound below rejects it too.
    const auto index = static_cast<std::size_t>(kind);
    return std::wstring(hovered ? L"Hovered" : L"").append(index < kTextureNames.size() ? kTextureNames[index] : L"");
}

NBBox2D drawIcon(alHardwareRenderer& renderer, IconKind kind, const NBVector2f& position, bool hovered)
{
    // A position of (10.4, 20.6) becomes (10, 21), and the returned rectangle ends at (36, 47).
    const NBVector2f topLeft(std::round(position.x), std::round(position.y));
    if (const alHardwareTexture* texture = renderer.getTexture(iconTextureName(kind, hovered)))
        drawTexturedQuad(renderer, *texture, backgroundColor(hovered), topLeft, kIconSize);
    return {NBVector2d(topLeft), NBVector2d(topLeft + kIconSize)};
}

} // namespace Varnholt::Stratavox::Project
