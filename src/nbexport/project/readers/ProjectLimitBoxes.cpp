/*
 * Reads limit boxes face by face and keeps only those with the full shape; one bad box is left out
 * without stopping the rest.
 */
#include <nbexport/project/readers/ProjectLimitBoxes.h>

#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/MarkupElements.h>

#include <utility>

namespace Varnholt::Stratavox::Project {

NBCode ProjectLimitBox::load(const CnbpLimitBox& element)
{
    m_box.visible = element.getVisible() != 0;
    m_box.name = element.getNodeName();
    m_box.firstTime = element.getFirstTime() != 0;
    // Must come before the loop, which indexes a fixed number of faces and dereferences each one.
    if (std::cmp_not_equal(element.getFaceCount(), LimitBoxNode::kFaceCount))
        return NBCode::Failure;

    for (std::uint32_t f = 0; f < LimitBoxNode::kFaceCount; ++f) {
        const CnbpFace& face = *element.getFaceAt(f);
        if (std::cmp_not_equal(face.getVertexCount(), FaceNode::kPointCount))
            return NBCode::Failure;
        for (std::uint32_t k = 0; k < FaceNode::kPointCount; ++k) {
            m_box.faces[f].points[k] = vectorOf(face.getVertexAt(k));
            // A box still marked `firstTime` may hold vertices that are not finite.
            if (!m_box.firstTime && !m_box.faces[f].points[k].isFinite())
                return NBCode::Failure;
        }
    }
    return NBCode::Success;
}

NBCode ProjectLimitBoxes::load(const CnbpLimitBoxes* element)
{
    if (element == nullptr)
        return NBCode::Failure;
    NBCode code = NBCode::Success;
    for (const CnbpLimitBox* child : element->eachLimitBox()) {
        // A new reader per child, as a failed load leaves its box half filled.
        if (ProjectLimitBox box; box.load(*child) == NBCode::Success)
            m_boxes.push_back(std::move(box));
        else
            code = NBCode::Failure;
    }
    return code;
}

} // namespace Varnholt::Stratavox::Project
