#pragma once

#include <nbexport/annotation/NBAnnotation.h>
#include <nbexport/foundation/geometry/NBIndexedTriangleMesh.h>

namespace Varnholt::Stratavox::Project {

struct MarkupRecord;

/// A coloured shape that a user drew over a scan. The library holds it for the host, and neither draws nor saves it.
class NBMarkup : public Annotation::NBAnnotation
{
public:
    /// The record's mesh is added to the one that is there.
    void load(const MarkupRecord& record);

    Annotation::AnnotationType getType() const override { return Annotation::AnnotationType::Markup; }
    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible) override { m_visible = visible; }

    NBUUID scanId = NBUUID::nil_uuid;
    bool styleFlag = false;
    NBVector4f fillColor;
    NBIndexedTriangleMesh mesh;

private:
    bool m_visible = true;
};

} // namespace Varnholt::Stratavox::Project
