#pragma once

#include <nbexport/foundation/NBCode.h>
#include <nbexport/project/readers/ISerializable.h>
#include <nbexport/project/readers/NavigatorRecord.h>

namespace Varnholt::Stratavox {
class CnbpProjectNavigator;
}

namespace Varnholt::Stratavox::Project {

/// Reads the navigator's three trees.
class ProjectProjectNavigator final : public ISerializable
{
public:
    ProjectProjectNavigator() : ISerializable("ProjectNavigator") {}

    /// Fails only for a null element. The default region is read only beside a list of regions.
    NBCode load(const CnbpProjectNavigator* element);
    const NavigatorRecord& getNavigator() const { return m_navigator; }

private:
    NavigatorRecord m_navigator;
};

} // namespace Varnholt::Stratavox::Project
