#pragma once

namespace Varnholt::Stratavox {

/// Anything a user can show or hide. A virtual base, so that a node that is also an annotation has one visibility.
class NBVisibleItem
{
public:
    virtual ~NBVisibleItem() = default;

    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
};

} // namespace Varnholt::Stratavox
