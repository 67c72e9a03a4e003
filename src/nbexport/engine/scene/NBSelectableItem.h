#pragma once

namespace Varnholt::Stratavox {

/// Anything a user can select, for a host that keeps a selection of mixed kinds.
class NBSelectableItem
{
public:
    virtual ~NBSelectableItem() = default;

    virtual void setSelected(bool selected) = 0;
};

} // namespace Varnholt::Stratavox
