#pragma once

#include <nbexport/engine/selection/PointClipManager.h>
#include <nbexport/project/readers/ViewStateRecords.h>
#include <nbexport/project/views/ViewState.h>

#include <optional>

namespace Varnholt::Stratavox {
class CnbpViewState;
}

namespace Varnholt::Stratavox::Project {

struct ViewStateSaveDetails
{
    std::wstring defaultRegionId; ///< The status of this region is saved apart from the others'.
};

/// A camera with all that it shows. Its positions are in the frame that `appliedTransform` leads to; the file holds
/// them in world coordinates.
class ViewState3D : public ViewState, public View3DSettings
{
public:
    std::unique_ptr<ViewState> clone() const override { return std::make_unique<ViewState3D>(*this); }
    /// Undoes the previous transform first, so calls do not accumulate.
    void transformBy(const NBTransform& transform) override;

    /// For a view that has not been transformed yet.
    void onLoad(const ViewState3DRecord& record);
    /// Fills a fresh element.
    void onSave(CnbpViewState* element, const ViewStateSaveDetails& details) const;

    std::optional<EngineMultiSpatialFilter> spatialFilter; ///< The view's clips.
    NBPointCloudFilterOptions pointCloudFilterOptions;
    NBTransform appliedTransform;
    NBTransform inverseTransform;

private:
    void saveSettings(CnbpViewState& element) const;
    void saveGeometry(CnbpViewState& element) const;
    void saveVisibility(CnbpViewState& element, const ViewStateSaveDetails& details) const;
};

} // namespace Varnholt::Stratavox::Project
