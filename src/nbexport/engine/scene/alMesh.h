#pragma once

#include <nbexport/engine/scene/alSceneNode.h>
#include <nbexport/foundation/geometry/NBIndexedTriangleMesh.h>

#include <string>

namespace Varnholt::Stratavox {

/// A mesh as a plain record, in world coordinates.
struct MeshNode
{
    std::wstring nodeName;
    bool visible = true;
    NBIndexedTriangleMesh mesh;
};

/// A triangle mesh in the scene. It counts towards the project's bounds; the host draws it.
class alMesh : public alSceneNode
{
public:
    alMesh() { setNodeClassName(L"alMesh"); }

    /// False, with nothing changed, for a record without triangles or with a corner that does not exist.
    bool onLoad(const MeshNode& record);
    const NBIndexedTriangleMesh& getMesh() const { return m_mesh; }

    void updateBoundingBox() override;

private:
    NBIndexedTriangleMesh m_mesh;
};

} // namespace Varnholt::Stratavox
