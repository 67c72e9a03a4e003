#pragma once

#include <nbexport/engine/scan/NBLaserGroup.h>
#include <nbexport/engine/scan/NBShot.h>

namespace Varnholt::Stratavox {

/// A project's shots, and the registration groups that place them. The host fills it, and leaves it unchanged while a
/// job reads it. No lookup throws or logs.
class NBDataRepository
{
public:
    /// Values for `secondList`: the first list holds the structured shots, the second all others.
    static constexpr bool kStructuredShots = false;
    static constexpr bool kPlainShots = true;

    /// Neither takes null.
    void addShot(std::shared_ptr<NBShot> shot, bool secondList);
    void addGroup(std::shared_ptr<const NBLaserGroup> group);

    /// Leads from the frame that the top groups are registered in to world coordinates.
    const NBTransform& getRootTransform() const { return m_rootTransform; }
    void setRootTransform(const NBTransform& transform) { m_rootTransform = transform; }

    /// From the first list, else from the second, else null.
    std::shared_ptr<NBShot> findShot(const NBUUID& shotId) const;
    /// The list's first shot of the scan with exactly this id, or null.
    std::shared_ptr<NBShot> findShotByPcpGuid(const NBString& guid, bool secondList) const;
    std::vector<NBUUID> getShotIds(bool secondList) const;

    /// The product of the registrations from the first top group that holds the shot down to the shot itself.
    /// The identity when no group holds it, or the way down runs in a circle.
    NBTransform getShotTransform(const NBUUID& shotId) const;

private:
    struct ShotList
    {
        std::vector<std::shared_ptr<NBShot>> shots;
        std::map<NBUUID, std::size_t> indexById;
    };

    const ShotList& list(bool second) const { return second ? m_secondList : m_firstList; }
    const NBLaserGroup* findGroup(const NBUUID& groupId) const;
    bool walkToShot(const NBUUID& groupId, const NBUUID& shotId, NBTransform& transform) const;

    ShotList m_firstList;
    ShotList m_secondList;
    std::vector<std::shared_ptr<const NBLaserGroup>> m_groups;
    NBTransform m_rootTransform;
};

} // namespace Varnholt::Stratavox
