#pragma once

#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/geometry/NBTransform.h>

#include <memory>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Project {

/// A saved view that the user can return to.
class ViewState
{
public:
    virtual ~ViewState() = default;

    /// A copy of the same kind that shares nothing with this one.
    virtual std::unique_ptr<ViewState> clone() const = 0;
    virtual void transformBy(const NBTransform& transform) = 0;

    std::wstring id;
    std::wstring title;
    std::vector<NBUUID> visibleAnnotations;
    bool saveFlag = true; ///< Whether the manager saves the view with the project.

protected:
    ViewState() = default;
    ViewState(const ViewState&) = default;
    ViewState& operator=(const ViewState&) = default;
};

} // namespace Varnholt::Stratavox::Project
