#pragma once

#include <nbexport/engine/scene/alHardwareRenderer.h>

#include <string>
#include <vector>

namespace Varnholt::Stratavox::Testing {

/// A renderer that keeps what it is asked to draw, and can write it as SVG. Its font is 8 pixels wide and 14 high.
/// It fails the test for a position that is not finite, for drawing outside a pass, and for a pass left open.
class RecordingRenderer : public alHardwareRenderer
{
public:
    enum class Kind
    {
        Line,
        Points,
        Polygon,
        Disc,
        Text,
        Icon,
    };

    struct Shape
    {
        Kind kind;
        std::vector<NBVector2f> points;
        alLineStroke stroke; ///< The width is also the size of points and the diameter of a disc.
        std::wstring text;   ///< Of a text; the texture's name for an icon.
    };

    ~RecordingRenderer() override;

    std::vector<Shape> shapes(Kind kind) const;
    std::vector<std::wstring> texts(Kind kind = Kind::Text) const;
    void clear() { m_shapes.clear(); }
    std::string toSvg(int width, int height) const;

    bool hasTextures = true;

    void beginScreenDrawing() override { ++m_openPasses; }
    void endScreenDrawing() override { --m_openPasses; }
    alBlendState getDefaultBlendState() const override { return {}; }
    void setBlendState(const alBlendState& state) override { m_blendState = state; }
    void setFont(const std::wstring& family, int size, int flags) override;
    NBVector2f getStringSize(const std::wstring& text) const override;
    void drawText(int x, int y, const std::wstring& text, const NBVector4f& color) override;
    void drawLineStrip(std::span<const NBVector3f> points, const alLineStroke& stroke) override;
    void drawLineList(std::span<const NBVector3f> points, const NBVector4f& color) override;
    void drawPointList(std::span<const NBVector3f> points, const NBVector4f& color, float size) override;
    void fillTriangle(const Triangle& corners, const NBVector4f& color) override;
    void fillQuad(const Quad& corners, const NBVector4f& color) override;
    void fillCircle(const NBVector3f& normal, const NBVector3f& center, float radius, const NBVector4f& color,
                    int segmentCount) override;
    const alHardwareTexture* getTexture(const std::wstring& name) override;
    void fillTexturedQuad(const Quad& corners, const std::array<NBVector2f, 4>& textureCoordinates,
                          const alHardwareTexture& texture, const std::wstring& shaderName) override;

private:
    struct Texture : alHardwareTexture
    {
        int getTextureWidth() const override { return 16; }
        int getTextureHeight() const override { return 16; }
    };

    void record(Kind kind, std::span<const NBVector3f> points, const alLineStroke& stroke,
                const std::wstring& text = {});

    std::vector<Shape> m_shapes;
    int m_openPasses = 0;
    int m_fontSize = 0;
    alBlendState m_blendState;
    Texture m_texture;
    std::wstring m_textureName;
};

} // namespace Varnholt::Stratavox::Testing
