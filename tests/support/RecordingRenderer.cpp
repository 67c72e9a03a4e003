/*
 * Records drawing calls as a list of shapes and writes that list as SVG. The drawing methods
 * reduce their arguments to a kind, points and a stroke, and pass them to record(), which checks
 * them and appends in call order. shapes() and texts() filter the list, while toSvg() turns each
 * shape into one element. Passes and the blend state are only tracked, and the destructor judges
 * them at the end.
 */
#include <support/RecordingRenderer.h>

#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/text/Utf8.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace Varnholt::Stratavox::Testing {
namespace {

using Kind = RecordingRenderer::Kind;
using Shape = RecordingRenderer::Shape;

constexpr float kCharacterWidth = 8;
constexpr int kDescent = 2;

// Gives the colour and opacity attributes for "fill" or "stroke". Channels are expected from 0 to
// 1: the colour (1, 0.5, 0, 1) becomes fill="#ff8000" fill-opacity="1", as 127.5 rounds up to 128.
std::string paint(const char* attribute, const NBVector4f& color)
{
    const auto byte = [](float channel) { return std::lround(channel * 255); };
    return fmt::format(R"({0}="#{1:02x}{2:02x}{3:02x}" {0}-opacity="{4}")", attribute, byte(color.x), byte(color.y),
                       byte(color.z), color.w);
}

std::string pathThrough(const Shape& shape)
{
    const bool dots = shape.kind == Kind::Points || shape.kind == Kind::Disc;
    std::string path;
    // Dots become separate subpaths of no length, other shapes one connected path: the points (1,
    // 2) and (3, 4) give "M1 2h0M3 4h0" as dots and "M1 2L3 4" as a line.
    for (const NBVector2f& point : shape.points)
        path += fmt::format("{}{:.4g} {:.4g}{}", dots || path.empty() ? 'M' : 'L', point.x, point.y, dots ? "h0" : "");
    return path;
}

std::string textElement(const Shape& shape)
{
    std::string text = wideToUtf8(shape.text);
    // The ampersand has to go first, or the one in "&lt;" would be escaped again.
    replaceAll(text, "&", "&amp;");
    replaceAll(text, "<", "&lt;");
    // SVG places text by its baseline, so the y is raised by the descent: 100 is written as 98.
    return fmt::format(R"(<text x="{}" y="{}" xml:space="preserve" {}>{}</text>)", shape.points[0].x,
                       shape.points[0].y - kDescent, paint("fill", shape.stroke.color), text);
}

std::string elementOf(const Shape& shape)
{
    const alLineStroke& stroke = shape.stroke;
    if (shape.kind == Kind::Text)
        return textElement(shape);
    if (shape.kind == Kind::Polygon)
        return fmt::format(R"(<path d="{}Z" {}/>)", pathThrough(shape), paint("fill", stroke.color));
    // The round caps are what makes the dots visible, since a subpath of no length has nothing
    // else to paint; the stroke width is then their diameter. An icon is drawn as a closed
    // outline.
    return fmt::format(R"(<path d="{}{}" {} stroke-width="{}" {}/>)", pathThrough(shape),
                       shape.kind == Kind::Icon ? "Z" : "", paint("stroke", stroke.color), stroke.width,
                       stroke.pattern == alLineStroke::kSolid ? R"(stroke-linecap="round")"
                                                              : R"(stroke-dasharray="4")");
}

} // namespace

// Expects as many ends as beginnings of passes, and a blend state equal to a default one. The
// expectations do not throw, so they can stand in a destructor.
RecordingRenderer::~RecordingRenderer()
{
    EXPECT_EQ(m_openPasses, 0);
    EXPECT_TRUE(m_blendState == alBlendState()) << "the blend state was not restored";
}

std::vector<Shape> RecordingRenderer::shapes(Kind kind) const
{
    std::vector<Shape> found;
    std::copy_if(m_shapes.begin(), m_shapes.end(), std::back_inserter(found),
                 [kind](const Shape& shape) { return shape.kind == kind; });
    return found;
}

std::vector<std::wstring> RecordingRenderer::texts(Kind kind) const
{
    std::vector<std::wstring> found;
    for (const Shape& shape : shapes(kind))
        found.push_back(shape.text);
    return found;
}

std::string RecordingRenderer::toSvg(int width, int height) const
{
    std::string svg = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {} {}" fill="none" )"
                                  R"(font-family="monospace" font-size="13.3">)"
                                  "\n"
                                  R"(<rect width="100%" height="100%" fill="#1c2026"/>)"
                                  "\n",
                                  width, height);
    // Later shapes are painted over earlier ones, as in the order of the calls.
    for (const Shape& shape : m_shapes)
        svg += elementOf(shape) + '\n';
    return svg + "</svg>\n";
}

void RecordingRenderer::record(Kind kind, std::span<const NBVector3f> points, const alLineStroke& stroke,
                               const std::wstring& text)
{
    EXPECT_GT(m_openPasses, 0) << "drawn outside a pass";
    Shape shape{kind, {}, stroke, text};
    // A failed expectation does not stop the recording, so the shape is still kept. Only x and y
    // are stored; the depth is dropped.
    for (const NBVector3f& point : points) {
        EXPECT_TRUE(point.isFinite());
        shape.points.emplace_back(point.x, point.y);
    }
    m_shapes.push_back(std::move(shape));
}

void RecordingRenderer::setFont(const std::wstring& /*family*/, int size, int /*flags*/)
{
    m_fontSize = size;
}

NBVector2f RecordingRenderer::getStringSize(const std::wstring& text) const
{
    // The width depends on the number of characters alone, so "abc" is 24 wide at any font size.
    // The height is the size last set, and 0 before the first setFont().
    return {kCharacterWidth * static_cast<float>(text.size()), static_cast<float>(m_fontSize)};
}

void RecordingRenderer::drawText(int x, int y, const std::wstring& text, const NBVector4f& color)
{
    record(Kind::Text, std::array{NBVector3f(NBVector3T<int>(x, y, 0))}, {color}, text);
}

void RecordingRenderer::drawLineStrip(std::span<const NBVector3f> points, const alLineStroke& stroke)
{
    record(Kind::Line, points, stroke);
}

void RecordingRenderer::drawLineList(std::span<const NBVector3f> points, const NBVector4f& color)
{
    // Each pair of points is a line of its own. With five points, two lines are recorded and the
    // last point is ignored.
    for (std::size_t first = 0; first + 1 < points.size(); first += 2)
        record(Kind::Line, points.subspan(first, 2), {color});
}

void RecordingRenderer::drawPointList(std::span<const NBVector3f> points, const NBVector4f& color, float size)
{
    record(Kind::Points, points, {color, size});
}

void RecordingRenderer::fillTriangle(const Triangle& corners, const NBVector4f& color)
{
    record(Kind::Polygon, corners, {color});
}

void RecordingRenderer::fillQuad(const Quad& corners, const NBVector4f& color)
{
    // The corners are joined in the order given, so they must run around the quad.
    record(Kind::Polygon, corners, {color});
}

void RecordingRenderer::fillCircle(const NBVector3f& /*normal*/, const NBVector3f& center, float radius,
                                   const NBVector4f& color, int /*segmentCount*/)
{
    record(Kind::Disc, {&center, 1}, {color, 2 * radius});
}

const alHardwareTexture* RecordingRenderer::getTexture(const std::wstring& name)
{
    // Every name gets the same texture object, so the name is remembered here for
    // fillTexturedQuad(). It has to be called right after the lookup: when two textures are looked
    // up first, both icons get the second name.
    m_textureName = name;
    return hasTextures ? &m_texture : nullptr;
}

void RecordingRenderer::fillTexturedQuad(const Quad& corners, const std::array<NBVector2f, 4>& /*textureCoordinates*/,
                                         const alHardwareTexture& /*texture*/, const std::wstring& /*shaderName*/)
{
    record(Kind::Icon, corners, {{1, 1, 1, 1}}, m_textureName);
}

} // namespace Varnholt::Stratavox::Testing
