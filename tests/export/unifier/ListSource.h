#pragma once

#include <nbexport/foundation/source/NBUnifiedDataSource.h>

#include <support/TestScan.h>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox::Testing {

/// A point whose colour spells `id`, so that it can be told from all others in a scan file.
inline TestPoint numberedPoint(std::uint32_t id, const NBVector3d& position)
{
    TestPoint point;
    point.position = position;
    point.color = {static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8U),
                   static_cast<unsigned char>(id >> 16U), 0};
    return point;
}

inline std::uint32_t numberOf(const BasicOctreeImportPoint& point)
{
    return point.color.x | point.color.y << 8U | point.color.z << 16U;
}

/// Serves a list of points, and lets a test step in at any of them.
class ListSource : public NBUnifiedDataSource
{
public:
    explicit ListSource(std::vector<TestPoint> list) : points(std::move(list))
    {
        metaData.add(NBScanMetaData::Attribute::Color);
    }

    std::vector<TestPoint> points;
    NBScanMetaData metaData;
    std::size_t pointsPerScan = SIZE_MAX;
    int passThatFailsToOpen = 0;
    /// Called before each point and at the end, with the pass counted from 1. False makes the source fail there.
    std::function<bool(int pass, std::size_t index)> onAdvance;

    std::uint64_t getPointCt() const override { return points.size(); }
    double getStatusProgress() const override { return static_cast<double>(m_served) / points.size(); }
    void getStatusMessage(std::wstring& message) const override { message = L"list"; }
    const NBScanMetaData& getMetaData() const override { return metaData; }

    bool open() override
    {
        m_served = 0;
        return report(++m_pass != passThatFailsToOpen);
    }
    bool close() override { return true; }
    bool advancePoint() override
    {
        if (!report(!onAdvance || onAdvance(m_pass, m_served)) || m_served == points.size())
            return false;
        m_point = &points[m_served++];
        return true;
    }

    void getPosition(NBVector3d& position) const override { position = m_point->position; }
    void getColor(NBVector4ub& color) const override { color = m_point->color; }
    void getIntensity(float& intensity) const override { intensity = m_point->intensity; }
    void getNormal(std::uint16_t& normal) const override { normal = m_point->normal; }
    void getSegmentId(std::uint16_t& segmentId) const override { segmentId = m_point->segmentId; }
    void getClassification(std::uint8_t& classification) const override { classification = m_point->classification; }
    void getTimestamp(double& timestamp) const override { timestamp = m_point->timestamp; }
    int getScanId() const override { return static_cast<int>((m_served - 1) / pointsPerScan); }

private:
    bool report(bool success)
    {
        setStatus(success ? Status::Success : Status::Failed);
        return success;
    }

    int m_pass = 0;
    std::atomic<std::size_t> m_served = 0;
    const TestPoint* m_point = nullptr;
};

} // namespace Varnholt::Stratavox::Testing
