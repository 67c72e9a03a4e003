/*
 * Keeps two lists of shots with an index by id, and works out where a shot lies by walking down
 * the registration groups. A lookup by id tries the first list before the second. For a transform,
 * the first top group that leads to the shot supplies the start, and the walk multiplies in one
 * registration per level.
 */
#include <nbexport/engine/scan/NBDataRepository.h>

#include <unordered_set>

namespace Varnholt::Stratavox {

void NBDataRepository::addShot(std::shared_ptr<NBShot> shot, bool secondList)
{
    ShotList& target = secondList ? m_secondList : m_firstList;
    // The size before the push is the position of the new shot. For a repeated id, emplace keeps
    // the earlier position, so findShot returns the earlier shot while getShotIds lists the id
    // twice.
    target.indexById.emplace(shot->getShotId(), target.shots.size());
    target.shots.push_back(std::move(shot));
}

void NBDataRepository::addGroup(std::shared_ptr<const NBLaserGroup> group)
{
    m_groups.push_back(std::move(group));
}

std::shared_ptr<NBShot> NBDataRepository::findShot(const NBUUID& shotId) const
{
    for (const ShotList* const searched : {&m_firstList, &m_secondList}) {
        if (const auto found = searched->indexById.find(shotId); found != searched->indexById.end())
            return searched->shots[found->second];
    }
    return nullptr;
}

std::shared_ptr<NBShot> NBDataRepository::findShotByPcpGuid(const NBString& guid, bool secondList) const
{
    for (const auto& shot : list(secondList).shots) {
        if (shot->getPCPGuid() == guid)
            return shot;
    }
    return nullptr;
}

std::vector<NBUUID> NBDataRepository::getShotIds(bool secondList) const
{
    std::vector<NBUUID> ids;
    ids.reserve(list(secondList).shots.size());
    for (const auto& shot : list(secondList).shots)
        ids.push_back(shot->getShotId());
    return ids;
}

NBTransform NBDataRepository::getShotTransform(const NBUUID& shotId) const
{
    for (const auto& group : m_groups) {
        if (group->isValidShot(shotId)) {
            // Starts with the top group's own registration, because the walk adds just those below
            // it. The root transform is not part of the result.
            NBTransform transform = group->getRegistrationInfo().getToParentFromGroup();
            return walkToShot(group->getId(), shotId, transform) ? transform : NBTransform::identity();
        }
    }
    return NBTransform::identity();
}

const NBLaserGroup* NBDataRepository::findGroup(const NBUUID& groupId) const
{
    for (const auto& top : m_groups) {
        if (const NBLaserGroup* const group = top->getGroup(groupId))
            return group;
    }
    return nullptr;
}

bool NBDataRepository::walkToShot(const NBUUID& groupId, const NBUUID& shotId, NBTransform& transform) const
{
    const NBLaserGroup* group = findGroup(groupId);
    // Groups may hold each other, and findChild may lead back to a group already passed; the
    // failed insert then ends the loop.
    std::unordered_set<const NBLaserGroup*> passed;
    while (group && passed.insert(group).second) {
        if (group->isChild(shotId)) {
            // Multiplied on the right, so the shot's own registration applies first and that of
            // the top group last.
            transform *= group->getChild(shotId).getToParentFromGroup();
            return true;
        }
        group = group->findChild(shotId);
        if (group)
            transform *= group->getRegistrationInfo().getToParentFromGroup();
    }
    return false;
}

} // namespace Varnholt::Stratavox
