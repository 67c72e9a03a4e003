#pragma once

#include <nbexport/export/unifier/NBSExporter.h>
#include <nbexport/export/unifier/PointScanData.h>
#include <nbexport/foundation/geometry/NBMortonCodeHelper.h>

#include <cstdint>
#include <optional>

namespace Varnholt::Stratavox::Export {

/// Which points of a cell are kept.
enum class ThinningMode : std::uint32_t
{
    KeepAll = 0,
    NearestToCenter = 1,
    HighestIntensity = 2,
};

/// Writes the points that a `CellSubsampler` keeps into room made for all of them, so that a thread can thin a leaf
/// ahead of the exporter.
template <class Point>
struct KeptPoints
{
    bool writePoint(const Point& point)
    {
        *next++ = point;
        return true;
    }

    Point* next;
};

/// Thins the records of one leaf, which arrive in Morton order, and hands the kept points to the exporter (or another
/// `Sink` with its `writePoint`) at their absolute positions. Of two equally good points the earlier one stays.
template <class Point, class Sink = NBSExporter<Point>>
class CellSubsampler
{
public:
    CellSubsampler(Sink& exporter, const NBMortonCodeHelper& cells, ThinningMode mode, const NBVector3d& origin)
        : m_exporter(exporter), m_cells(cells), m_mode(mode), m_origin(origin)
    {}

    void add(const PointScanData<Point>& record)
    {
        if (m_mode == ThinningMode::KeepAll || record.mortonCode != m_cell)
            finish();
        m_cell = record.mortonCode;
        if (!m_pending || isBetter(record.point, *m_pending))
            m_pending = record.point;
    }

    /// Hands on the point that is still waiting for a better one. Call it after the last record.
    void finish()
    {
        if (!m_pending)
            return;
        m_pending->position += m_origin;
        m_exporter.writePoint(*m_pending);
        m_pending.reset();
    }

private:
    bool isBetter(const Point& point, const Point& best) const
    {
        if (m_mode == ThinningMode::HighestIntensity)
            return point.intensity > best.intensity;
        const double half = m_cells.getResolution() / 2;
        const NBVector3d center = m_cells.code64ToPoint(m_cell) + NBVector3d(half, half, half);
        return (point.position - center).lengthSquared() < (best.position - center).lengthSquared();
    }

    Sink& m_exporter;
    NBMortonCodeHelper m_cells;
    ThinningMode m_mode;
    NBVector3d m_origin;
    std::optional<Point> m_pending; ///< The best point of `m_cell` so far.
    std::uint64_t m_cell = 0;
};

} // namespace Varnholt::Stratavox::Export
