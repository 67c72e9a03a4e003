/*
 * Holds the classes sorted by id, an order that the load sets up and the binary search of the
 * visibility query depends on.
 */
#include <nbexport/engine/selection/PointClassificationManager.h>

#include <algorithm>

namespace Varnholt::Stratavox {

void PointClassificationManager::onLoad(std::vector<ClassificationNode> classifications)
{
    m_classifications = std::move(classifications);
    // Stable, so that two entries with id 5 keep their order and the search, which lands on the
    // first match, finds the earlier one.
    std::stable_sort(m_classifications.begin(), m_classifications.end(),
                     [](const ClassificationNode& a, const ClassificationNode& b) { return a.id < b.id; });
}

bool PointClassificationManager::isClassificationVisible(std::uint16_t id) const
{
    const auto found = std::partition_point(m_classifications.begin(), m_classifications.end(),
                                            [id](const ClassificationNode& node) { return node.id < id; });
    return found == m_classifications.end() || found->id != id || found->visible;
}

} // namespace Varnholt::Stratavox
