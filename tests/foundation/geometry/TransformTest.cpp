/*
 * Checks rotations and affine transforms by applying them to points with known images and by
 * taking them apart and rebuilding them. Results are compared within a tolerance, since angles and
 * square roots round. Only the two matrix layouts are compared exactly.
 */
#include <nbexport/foundation/geometry/NBTransform.h>

#include <support/Vectors.h>

#include <limits>

namespace Varnholt::Stratavox {
namespace {

using Testing::IsNear;

TEST(Rotation, EulerAnglesTurnAboutXThenYThenZ)
{
    EXPECT_THAT(NBRotationMatrix::fromEulerDegrees({0, 0, 90}) * NBVector3d(1, 0, 0), IsNear({0, 1, 0}));
    // About X first, (0, 1, 0) goes to (0, 0, 1), which Y then turns to (1, 0, 0). With Y first
    // the result would be (0, 0, 1).
    EXPECT_THAT(NBRotationMatrix::fromEulerDegrees({90, 90, 0}) * NBVector3d(0, 1, 0), IsNear({1, 0, 0}));
    EXPECT_THAT(NBRotationMatrix::fromEulerDegrees({0, 90, 90}) * NBVector3d(0, 0, 1), IsNear({0, 1, 0}));
}

TEST(Rotation, SurvivesQuaternions)
{
    // Y angles of 90 and -90 make the X and Z turns share an axis, and a half turn has a
    // quaternion with w = 0, so neither may be divided by blindly.
    for (const NBVector3d angles :
         {NBVector3d(10, 20, 30), {-170, 80, 179}, {25, 90, 40}, {25, -90, 40}, {180, 0, 0}}) {
        const auto rotation = NBRotationMatrix::fromEulerDegrees(angles);
        EXPECT_TRUE(NBRotationMatrix(rotation.toQuaternion()).equals(rotation, 1e-14)) << angles;
    }
    const NBQuaternion quarterTurn = NBRotationMatrix::fromEulerDegrees({0, 0, 90}).toQuaternion();
    EXPECT_NEAR(quarterTurn.w, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(quarterTurn.z, std::sqrt(0.5), 1e-15);
}

TEST(Rotation, SplitsIntoAProperRotationAndAScale)
{
    // The scale of -1 mirrors, which makes the determinant negative. The rotation must still have
    // determinant 1, so the sign has to come back through `getScale`.
    for (const NBVector3d scale : {NBVector3d(2, 3, 0.5), {-1, 1, 1}, {1, 1, 1}}) {
        auto matrix = NBRotationMatrix::fromEulerDegrees({10, 20, 30});
        matrix.scale(scale);

        NBRotationMatrix rebuilt = matrix.orthonormalized();
        EXPECT_NEAR(rebuilt.determinant(), 1, 1e-14) << scale;
        rebuilt.scale(matrix.getScale());
        EXPECT_TRUE(rebuilt.equals(matrix, 1e-14)) << scale;
    }
}

TEST(Rotation, OrthonormalizesDegenerateMatrices)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Equal rows never span space. The last row also overflows when squared, so its length cannot
    // be computed naively.
    for (const NBVector3d row : {NBVector3d(), {1, 1, 1}, {nan, 0, 0}, {1e308, 1e308, 0}})
        EXPECT_NEAR(NBRotationMatrix(row, row, row).orthonormalized().determinant(), 1, 1e-14) << row;
}

TEST(Transform, AppliesTheRightFactorFirstAndInvertsAtSurveyCoordinates)
{
    NBRotationMatrix rotation = NBRotationMatrix::fromEulerDegrees({0, 0, 90});
    rotation.scale({2, 2, 2});
    const NBTransform transform = NBTransform(rotation, {500000, 5400000, 0}) * NBTransform::fromTranslation({1, 0, 0});

    // The translation gives (2, 0, 3), the scale (4, 0, 6) and the turn (0, 4, 6), before the
    // offset is added.
    EXPECT_THAT(transform * NBVector3d(1, 0, 3), IsNear({500000, 5400004, 6}));
    EXPECT_THAT(transform.getInverse() * NBVector3d(500000, 5400004, 6), IsNear({1, 0, 3}, 1e-8));
}

TEST(Transform, ReadsRowAndColumnMajorMatrices)
{
    const auto transform = NBTransform::fromRowMajor({0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1});
    const std::array<double, 16> columns{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};

    EXPECT_THAT(transform * NBVector3d(1, 0, 0), IsNear({10, 21, 30}));
    EXPECT_EQ(NBTransform::fromColumnMajor(columns), transform);
}

} // namespace
} // namespace Varnholt::Stratavox
