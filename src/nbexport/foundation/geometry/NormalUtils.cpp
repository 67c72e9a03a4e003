#include <nbexport/foundation/geometry/NormalUtils.h>

#include <vector>

// A direction is projected onto a cube, and each face is cut into a grid of cells. The cells' centres lie inside their
// face, so no two indices share a direction.
namespace Varnholt::Stratavox::NormalUtils {
namespace {

/// Odd, so that a cell's centre lies on the axis.
constexpr int kCellsPerEdge = 73;
constexpr int kCellsPerFace = kCellsPerEdge * kCellsPerEdge;
constexpr int kCenterCell = kCellsPerEdge / 2;
static_assert(kIndexCount == 1 + 6 * kCellsPerFace && kIndexCount <= 1 << 15);

/// An even grid would span the widest angles in the middle of a face, 1.1 degrees from a cell's centre to its corner.
/// The grid is therefore even in w = u (1 + k - k |u|), which is close to the angle and needs no trigonometry.
constexpr double kWarp = 0.3;

int cellForCoordinate(double u)
{
    const double warped = u * (1 + kWarp - kWarp * std::abs(u));
    return std::clamp(static_cast<int>((warped + 1) * (kCellsPerEdge / 2.0)), 0, kCellsPerEdge - 1);
}

double coordinateForCell(int cell)
{
    const double warped = (cell - kCenterCell) * (2.0 / kCellsPerEdge);
    const double root = std::sqrt((1 + kWarp) * (1 + kWarp) - 4 * kWarp * std::abs(warped));
    return 2 * warped / (1 + kWarp + root);
}

std::vector<NBVector3f> buildTable()
{
    std::vector<NBVector3f> table(kIndexCount);
    for (int cell = 0; cell < 6 * kCellsPerFace; ++cell) {
        const int face = cell / kCellsPerFace;
        const int axis = face / 2;
        NBVector3d direction;
        direction[axis] = face % 2 == 0 ? 1.0 : -1.0;
        direction[(axis + 1) % 3] = coordinateForCell(cell / kCellsPerEdge % kCellsPerEdge);
        direction[(axis + 2) % 3] = coordinateForCell(cell % kCellsPerEdge);
        table[1 + cell] = NBVector3f(direction.normalized());
    }
    return table;
}

std::uint16_t indexOnAxis(int axis, double along, double u, double v)
{
    const int face = 2 * axis + (along < 0 ? 1 : 0);
    const double toFace = 1 / std::abs(along);
    return static_cast<std::uint16_t>(1 + face * kCellsPerFace + cellForCoordinate(u * toFace) * kCellsPerEdge +
                                      cellForCoordinate(v * toFace));
}

} // namespace

std::uint16_t indexForNormal(const NBVector3f& normal)
{
    if (!normal.isFinite() || normal == NBVector3f())
        return kNoNormal;
    const auto [x, y, z] = normal;
    if (std::abs(x) >= std::abs(y) && std::abs(x) >= std::abs(z))
        return indexOnAxis(0, x, y, z);
    return std::abs(y) >= std::abs(z) ? indexOnAxis(1, y, z, x) : indexOnAxis(2, z, x, y);
}

NBVector3f normalForIndex(std::uint16_t index)
{
    static const std::vector<NBVector3f> table = buildTable();
    return table[index < kIndexCount ? index : kNoNormal];
}

} // namespace Varnholt::Stratavox::NormalUtils
