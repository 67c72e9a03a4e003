#pragma once

#include <nbexport/engine/selection/PointCloudSegmentsNode.h>

#include <cstdint>
#include <vector>

namespace Varnholt::Stratavox {

/// The LiDAR classes that the project knows, and which of them are shown.
class PointClassificationManager
{
public:
    /// Replaces the classes. Of two with one id, the first counts.
    void onLoad(std::vector<ClassificationNode> classifications);

    [[nodiscard]] bool hasClassification() const { return !m_classifications.empty(); }
    [[nodiscard]] int getClassificationCount() const { return static_cast<int>(m_classifications.size()); }

    /// A class that the project does not list is visible.
    [[nodiscard]] bool isClassificationVisible(std::uint16_t id) const;

private:
    std::vector<ClassificationNode> m_classifications; ///< Sorted by id.
};

} // namespace Varnholt::Stratavox
