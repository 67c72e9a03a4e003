#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <array>
#include <string>

namespace Varnholt::Stratavox {

struct FaceNode
{
    static constexpr std::size_t kPointCount = 4;

    std::array<NBVector3d, kPointCount> points;
};

/// A limit box as a project file describes it, in world coordinates. Faces and their points may come in any order.
struct LimitBoxNode
{
    static constexpr std::size_t kFaceCount = 6;

    std::array<FaceNode, kFaceCount> faces;
    bool visible = false;
    std::wstring name;
    bool firstTime = false; ///< Nobody has set the box yet.
};

} // namespace Varnholt::Stratavox
