/*
 * Takes transforms into project-file elements and back, and reads a background gradient from its
 * element, with no XML text in between. The elements are built in memory, by the conversion
 * functions or by adders and setters, and what is read from them is compared with the expected
 * values.
 */
#include <nbexport/projectfile/elements/TransformConversion.h>

#include <nbexport/projectfile/elements/DisplayElements.h>
#include <nbexport/projectfile/elements/TransformElements.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Testing {
namespace {

TEST(TransformConversion, KeepsTheScaleApartAndPutsItBack)
{
    // A scale close enough to one gets no element: 1.000005 is left out, 1.0001 is written.
    const std::pair<NBVector3d, bool> cases[] = {
        {{1, 1, 1}, false}, {{1, 1, 1.000005}, false}, {{1, 1, 1.0001}, true}, {{2, 3, -4}, true}};
    for (const auto& [scale, isWritten] : cases) {
        NBRotationMatrix rotation = NBRotationMatrix::fromEulerDegrees({10, 20, 30});
        rotation.scale(scale);
        const NBTransform transform(rotation, {500000.25, -2, 3});

        CnbpTransform element;
        transformToElement(transform, &element);
        NBTransform read;
        transformFromElement(&element, read);

        EXPECT_EQ(element.getScaling() != nullptr, isWritten);
        // A scale left out is lost on reading, so being 5e-6 off needs the wider tolerance.
        EXPECT_TRUE(read.equals(transform, isWritten ? 1e-12 : 1e-5));
    }
}

TEST(TransformConversion, ReadsRowsOrthonormalAndMissingPartsAsTheIdentity)
{
    CnbpTransform element;
    CnbpRotation* rotation = element.addRotation();
    // The rows are a quarter turn about z, times two. Written by columns, xy would be 2; reading
    // must drop the factor.
    rotationToElement({{0, -2, 0}, {2, 0, 0}, {0, 0, 2}}, rotation);
    EXPECT_EQ(rotation->getXy(), -2);

    // Starts displaced, so a missing translation must reset it to zero.
    NBTransform read = NBTransform::fromTranslation({1, 2, 3});
    transformFromElement(&element, read);
    EXPECT_TRUE(read.equals({NBRotationMatrix::fromEulerDegrees({0, 0, 90}), {}}, 1e-12));
    transformFromElement(nullptr, read);
    EXPECT_EQ(read, NBTransform::identity());
}

TEST(TransformConversion, AGradientNeedsTwoColours)
{
    std::array<float, 8> colors{};
    CnbpBackgroundColor background;
    EXPECT_EQ(readBackgroundGradient(&background, colors), NBCode::Failure);
    CnbpSimpleGradient* gradient = background.addSimpleGradient();
    gradient->addColorRGBA()->setG(0.5);
    EXPECT_EQ(readBackgroundGradient(&background, colors), NBCode::Failure);
    EXPECT_THAT(colors, testing::Each(0));

    gradient->addColorRGBA()->setA(1);
    // The eight floats hold the first two colours only, so this third one leaves no trace.
    gradient->addColorRGBA()->setR(1);
    EXPECT_EQ(readBackgroundGradient(&background, colors), NBCode::Success);
    EXPECT_THAT(colors, testing::ElementsAre(0, 0.5, 0, 0, 0, 0, 0, 1));
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
