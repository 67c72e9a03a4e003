/*
 * Keeps the node's combined transform in step with its parts: each setter stores one part, then
 * updateTransform rebuilds the product and calls the hook for derived classes.
 */
#include <nbexport/engine/scene/alSceneNode.h>

namespace Varnholt::Stratavox {

void alSceneNode::setScale(const NBVector3d& scale)
{
    m_scale = scale;
    updateTransform();
}

void alSceneNode::setRotation(const NBVector3d& degrees)
{
    m_rotation = degrees;
    updateTransform();
}

void alSceneNode::setPosition(const NBVector3d& position)
{
    m_position = position;
    updateTransform();
}

void alSceneNode::setAdditionalTransform(const NBTransform& transform)
{
    m_additionalTransform = transform;
    updateTransform();
}

NBTransform alSceneNode::getLocalTransform() const
{
    NBRotationMatrix rotation = NBRotationMatrix::fromEulerDegrees(m_rotation);
    rotation.scale(m_scale);
    return {rotation, m_position};
}

void alSceneNode::copyFrom(const alSceneNode& other)
{
    *this = other;
    // The combined transform came along with the copy, so only the hook has to run.
    onTransformChanged();
}

void alSceneNode::updateTransform()
{
    // The right factor acts first.
    m_transform = m_additionalTransform * getLocalTransform();
    onTransformChanged();
}

} // namespace Varnholt::Stratavox
