#pragma once

#include <nbexport/engine/scene/ColorRampNode.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <string>
#include <vector>

namespace Varnholt::Stratavox {

/// A named colour ramp, from which the host colours points by intensity or elevation. After changing its colours,
/// call `sort` and `update`.
class alColorRamp
{
public:
    static constexpr std::size_t kColorTableSize = 256;

    explicit alColorRamp(const std::wstring& name) { setName(name); }

    const std::wstring& getName() const { return m_settings.name; }
    /// Everything the setters have set.
    const ColorRampNode& getSettings() const { return m_settings; }
    /// The colours (0 to 255) at even steps from 0 to 1 along the ramp, as of the last `update`; empty without colours.
    const std::vector<NBVector3f>& getColorTable() const { return m_colorTable; }

    void setName(const std::wstring& name) { m_settings.name = name; }
    void setRangeMinMax(double min, double max);
    void setElevationRangeStart(double elevation) { m_settings.elevationRangeStart = elevation; }
    void setElevationRangeEnd(double elevation) { m_settings.elevationRangeEnd = elevation; }
    void setElevationUpdateMode(int mode) { m_settings.elevationUpdateMode = mode; }
    void setIntensityRangeStart(double intensity) { m_settings.intensityRangeStart = intensity; }
    void setIntensityRangeEnd(double intensity) { m_settings.intensityRangeEnd = intensity; }
    void setLabelRounding(int rounding) { m_settings.labelRounding = rounding; }
    void setOutRangePointDisplayMode(int mode) { m_settings.displayMode = mode; }
    void setRampType(int interpolation) { m_settings.interpolation = interpolation; }
    void setRampWidth(int width) { m_settings.width = width; }

    void addColorNode(const ColorRampIndexNode& color) { m_settings.colors.push_back(color); }
    void clearColors() { m_settings.colors.clear(); }
    void addLabelNode(double value) { m_settings.labelValues.push_back(value); }
    void clearLabels() { m_settings.labelValues.clear(); }

    /// Orders colours and labels along the ramp, dropping those whose place is not a number.
    void sort();
    /// Builds the colour table from the sorted colours.
    void update();
    /// Forgets the range, which belongs to one project in one frame. The colours stay.
    void reset() { setRangeMinMax(0.0, 0.0); }

private:
    ColorRampNode m_settings;
    std::vector<NBVector3f> m_colorTable;
};

} // namespace Varnholt::Stratavox
