#pragma once

#include <nbexport/project/readers/ViewStateRecords.h>
#include <nbexport/project/views/ViewState.h>

namespace Varnholt::Stratavox {
class CnbpViewState25D;
}

namespace Varnholt::Stratavox::Project {

/// A view from one scan's position along a direction.
class ViewState25D : public ViewState
{
public:
    std::unique_ptr<ViewState> clone() const override { return std::make_unique<ViewState25D>(*this); }
    /// Turns the direction. Unlike those of a 3D view, calls accumulate and are saved.
    void transformBy(const NBTransform& transform) override { direction = transform.rotateOnly(direction); }

    void onLoad(const ViewState25DRecord& record);
    /// Fills a fresh element.
    void onSave(CnbpViewState25D* element) const;

    NBVector3d direction; ///< Of unit length, or zero, after loading.
    double fieldOfView = 0;
    NBUUID scanId;
    int colorMode = 0;
};

} // namespace Varnholt::Stratavox::Project
