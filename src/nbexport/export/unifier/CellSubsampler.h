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
        if (!m_pending) {
            m_cell = record.mortonCode;
            const double half = m_cells.getResolution() / 2;
            m_center = m_cells.code64ToPoint(m_cell) + NBVector3d(half, half, half);
            m_pending = record.point;
        } else if (isBetter(record.point, *m_pending)) {
            m_pending = record.point;
            m_tied = false;
        } else if (!isBetter(*m_pending, record.point)) {
            m_tied = true;
        }
    }

    /// Hands on the point that is still waiting for a better one. Call it after the last record.
    void finish()
    {
        if (!m_pending)
            return;
        m_pending->position += m_origin;
        m_exporter.writePoint(*m_pending);
        m_pending.reset();
        m_sawTie = m_sawTie || m_tied;
        m_tied = false;
    }

    /// True when the best points of a cell were equally good, so that their order chose the one that was kept.
    bool sawTie() const { return m_sawTie; }

private:
    bool isBetter(const Point& point, const Point& best) const
    {
        if (m_mode == ThinningMode::HighestIntensity)
            return point.intensity > best.intensity;
        return (point.position - m_center).lengthSquared() < (best.position - m_center).lengthSquared();
    }

    Sink& m_exporter;
    NBMortonCodeHelper m_cells;
    ThinningMode m_mode;
    NBVector3d m_origin;
    std::optional<Point> m_pending; ///< The best point of `m_cell` so far.
    std::uint64_t m_cell = 0;
    NBVector3d m_center; ///< Of `m_cell`.
    bool m_tied = false; ///< The pending point is no better than another of its cell.
    bool m_sawTie = false;
};

} // namespace Varnholt::Stratavox::Export
