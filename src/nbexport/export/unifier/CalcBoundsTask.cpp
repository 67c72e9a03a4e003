/*
 * Makes one pass over the source that counts the points and encloses them in a box, whose centre
 * becomes the origin.
 */
#include <nbexport/export/unifier/CalcBoundsTask.h>

namespace Varnholt::Stratavox::Export {

CalcBoundsTask::CalcBoundsTask(NBUnifiedDataSource& source, CloudExtent& extent)
    : SourceReadingTask(source, L"Preprocessing "), m_extent(extent)
{}

NBCode CalcBoundsTask::run()
{
    m_extent = {};
    const NBCode code = forEachPoint([this](const NBVector3d& position) {
        m_extent.bounds.updateBounds(position);
        ++m_extent.pointCount;
    });
    // A pass that ends early leaves a partial box and count in the extent.
    if (code != NBCode::Success)
        return code;
    if (m_extent.pointCount == 0)
        return NBCode::NoPoints;
    m_extent.origin = m_extent.bounds.getCenter();
    return NBCode::Success;
}

} // namespace Varnholt::Stratavox::Export
