#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {

/// What a project file says about one scan. The defaults stand for whatever it leaves out.
struct VoxelTreeNode
{
    std::wstring id;
    std::wstring nodeName = L"VoxelTreeRunTime";
    std::wstring group;
    std::wstring path;
    std::wstring relativePath; ///< From the project's folder.
    bool fileFound = false;

    bool visible = true;
    bool registered = false;
    bool selected = false;
    NBVector4f color{1.0F, 1.0F, 1.0F, 1.0F};

    NBVector3d translation;
    NBVector3d rotation; ///< Degrees about X, then Y, then Z.
    NBVector3d scale{1.0, 1.0, 1.0};

    std::uint64_t numPoints = 0;
    bool hasRGB = false;
    bool hasNormals = true;
    bool hasIntensity = true;
    bool normalizeIntensity = false;
    float minIntensity = 1.0F; ///< Above the maximum: an empty range.
    float maxIntensity = 0.0F;
    std::uint32_t rangeImageWidth = 0;
    std::uint32_t rangeImageHeight = 0;

    bool isLidarData = false;
    std::vector<std::uint16_t> lidarClassifications;
    std::vector<std::uint16_t> deletedClassifications;
};

} // namespace Varnholt::Stratavox
