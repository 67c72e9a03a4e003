#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace Varnholt::Stratavox {

/// How what is drawn mixes with what is there: drawn * `source` + present * `destination`.
struct alBlendState
{
    enum class Factor
    {
        Zero,
        One,
        SourceAlpha,
        OneMinusSourceAlpha,
    };

    bool enabled = false;
    Factor source = Factor::One;
    Factor destination = Factor::Zero;
    std::uint8_t channelMask = 0b1111; ///< The colour channels that are written, red in bit 0.

    bool operator==(const alBlendState&) const = default;
};

/// The look of a line.
struct alLineStroke
{
    static constexpr std::uint16_t kSolid = 0xFFFF;

    NBVector4f color;
    float width = 1.0f;             ///< In pixels.
    std::uint16_t pattern = kSolid; ///< Repeats along the line, one bit a pixel; set bits are drawn.
    bool antiAliased = false;
};

/// An image that the renderer holds.
class alHardwareTexture
{
public:
    virtual ~alHardwareTexture() = default;

    virtual int getTextureWidth() const = 0;
    virtual int getTextureHeight() const = 0;
};

/// What the host implements so that annotations can draw themselves over its 3-D view. It is called on the thread
/// that calls a node's `render`, and only during that call.
///
/// Shapes and texts are drawn between `beginScreenDrawing` and `endScreenDrawing`. Positions are pixels from the top
/// left corner of the view, y growing downwards and z 0. Colours are red, green, blue and alpha from 0 to 1.
class alHardwareRenderer
{
public:
    using Triangle = std::array<NBVector3f, 3>;
    using Quad = std::array<NBVector3f, 4>;

    virtual ~alHardwareRenderer() = default;

    /// Opens a pass in screen space. Passes may nest.
    virtual void beginScreenDrawing() = 0;
    virtual void endScreenDrawing() = 0;

    virtual alBlendState getDefaultBlendState() const = 0;
    virtual void setBlendState(const alBlendState& state) = 0;

    /// Chooses the font of the texts that follow. `flags` are the renderer's own; annotations always pass 1.
    virtual void setFont(const std::wstring& family, int size, int flags) = 0;
    /// The width of `text` and the height of one line.
    virtual NBVector2f getStringSize(const std::wstring& text) const = 0;
    /// Draws one line of text with its left edge at `x` and its bottom edge at `y`.
    virtual void drawText(int x, int y, const std::wstring& text, const NBVector4f& color) = 0;

    /// Draws one line through all `points`.
    virtual void drawLineStrip(std::span<const NBVector3f> points, const alLineStroke& stroke) = 0;
    /// Draws a thin line from the first point to the second, from the third to the fourth, and so on.
    virtual void drawLineList(std::span<const NBVector3f> points, const NBVector4f& color) = 0;
    virtual void drawPointList(std::span<const NBVector3f> points, const NBVector4f& color, float size) = 0;

    virtual void fillTriangle(const Triangle& corners, const NBVector4f& color) = 0;
    virtual void fillQuad(const Quad& corners, const NBVector4f& color) = 0;
    virtual void fillCircle(const NBVector3f& normal, const NBVector3f& center, float radius, const NBVector4f& color,
                            int segmentCount) = 0;

    /// The texture of that name, which stays the renderer's; null when there is none.
    virtual const alHardwareTexture* getTexture(const std::wstring& name) = 0;
    virtual void fillTexturedQuad(const Quad& corners, const std::array<NBVector2f, 4>& textureCoordinates,
                                  const alHardwareTexture& texture, const std::wstring& shaderName) = 0;
};

} // namespace Varnholt::Stratavox
