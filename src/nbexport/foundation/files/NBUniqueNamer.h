#pragma once

#include <set>
#include <string>

namespace Varnholt::Stratavox {

/// Hands out names that differ from each other in more than case, so that they can name files side by side.
class NBUniqueNamer
{
public:
    /// Takes and returns the first free one of `name`, "name (1)", "name (2)" and so on.
    std::wstring add(const std::wstring& name);

private:
    std::set<std::wstring> m_takenInUpperCase;
};

} // namespace Varnholt::Stratavox
