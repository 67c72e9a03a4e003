/*
 * Loads a mesh record into a scene node and works out its bounding box from the transformed
 * positions.
 */
#include <nbexport/engine/scene/alMesh.h>

#include <algorithm>

namespace Varnholt::Stratavox {

bool alMesh::onLoad(const MeshNode& record)
{
    const NBIndexedTriangleMesh& mesh = record.mesh;
    const auto cornersExist = [&](const NBIndexedTriangleMesh::Triangle& triangle) {
        return *std::max_element(triangle.begin(), triangle.end()) < mesh.positions.size();
    };
    // The test for no triangles stands apart because all_of is true for an empty list. With 4
    // positions, a corner index of 4 is refused.
    if (mesh.triangles.empty() || !std::all_of(mesh.triangles.begin(), mesh.triangles.end(), cornersExist))
        return false;

    m_mesh = mesh;
    setNodeName(record.nodeName);
    setVisible(record.visible);
    updateBoundingBox();
    return true;
}

void alMesh::updateBoundingBox()
{
    NBBox bounds;
    for (const NBVector3d& position : m_mesh.positions)
        bounds.updateBounds(getTransform() * position);
    setBoundingBox(bounds);
}

} // namespace Varnholt::Stratavox
