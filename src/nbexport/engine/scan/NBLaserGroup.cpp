/*
 * Answers questions about a registration tree with one shared search that runs without recursion.
 * isValidShot and getGroup pass it a condition, and findChild asks isValidShot of the groups
 * directly below.
 */
#include <nbexport/engine/scan/NBLaserGroup.h>

#include <unordered_set>

namespace Varnholt::Stratavox {

void NBLaserGroup::addShot(const NBUUID& shotId, const NBTransform& toGroup)
{
    // Adding a shot again replaces its registration.
    m_shots.insert_or_assign(shotId, NBLaserRegistrationInfo(toGroup));
}

bool NBLaserGroup::isValidShot(const NBUUID& shotId) const
{
    return search([&](const NBLaserGroup& group) { return group.isChild(shotId); }) != nullptr;
}

const NBLaserGroup* NBLaserGroup::findChild(const NBUUID& shotId) const
{
    for (const auto& group : m_groups) {
        if (group->isValidShot(shotId))
            return group.get();
    }
    return nullptr;
}

const NBLaserGroup* NBLaserGroup::getGroup(const NBUUID& groupId) const
{
    return search([&](const NBLaserGroup& group) { return group.getId() == groupId; });
}

const NBLaserGroup* NBLaserGroup::search(const std::function<bool(const NBLaserGroup&)>& isWanted) const
{
    // Groups are marked when they are queued, not when they are examined, so one reached by
    // several ways is queued once and a circle comes to an end.
    std::unordered_set<const NBLaserGroup*> seen{this};
    std::vector<const NBLaserGroup*> pending{this};
    while (!pending.empty()) {
        const NBLaserGroup* const group = pending.back();
        pending.pop_back();
        if (isWanted(*group))
            return group;
        for (const auto& below : group->m_groups) {
            if (seen.insert(below.get()).second)
                pending.push_back(below.get());
        }
    }
    return nullptr;
}

} // namespace Varnholt::Stratavox
