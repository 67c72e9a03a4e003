#pragma once

#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/geometry/NBTransform.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Varnholt::Stratavox {

/// Where a shot or a group lies in the group above it.
class NBLaserRegistrationInfo
{
public:
    NBLaserRegistrationInfo() = default;
    explicit NBLaserRegistrationInfo(const NBTransform& toParent) : m_toParent(toParent) {}

    const NBTransform& getToParentFromGroup() const { return m_toParent; }

private:
    NBTransform m_toParent;
};

/// A node of the registration tree: shots and further groups that were registered to each other.
/// Every search ends, even among groups that hold each other.
class NBLaserGroup
{
public:
    /// Gets a new id.
    explicit NBLaserGroup(const NBTransform& toParent = {}) : m_registration(toParent) {}

    void addShot(const NBUUID& shotId, const NBTransform& toGroup);
    void addGroup(std::shared_ptr<const NBLaserGroup> group) { m_groups.push_back(std::move(group)); }

    const NBUUID& getId() const { return m_id; }
    const NBLaserRegistrationInfo& getRegistrationInfo() const { return m_registration; }

    /// Whether the shot is in this group itself.
    bool isChild(const NBUUID& shotId) const { return m_shots.contains(shotId); }
    /// The registration of a shot that `isChild`.
    const NBLaserRegistrationInfo& getChild(const NBUUID& shotId) const { return m_shots.at(shotId); }
    /// Whether the shot is in this group or anywhere below it.
    bool isValidShot(const NBUUID& shotId) const;
    /// The first group directly below this one that leads to the shot, or null.
    const NBLaserGroup* findChild(const NBUUID& shotId) const;
    /// This group or one anywhere below it, or null.
    const NBLaserGroup* getGroup(const NBUUID& groupId) const;

private:
    const NBLaserGroup* search(const std::function<bool(const NBLaserGroup&)>& isWanted) const;

    NBUUID m_id;
    NBLaserRegistrationInfo m_registration;
    std::map<NBUUID, NBLaserRegistrationInfo> m_shots;
    std::vector<std::shared_ptr<const NBLaserGroup>> m_groups;
};

} // namespace Varnholt::Stratavox
