#pragma once

#include <nbexport/annotation/NBAnnotation.h>
#include <nbexport/foundation/text/NBString.h>

namespace Varnholt::Stratavox::Project {

/// A reference to another project file. The library neither opens, draws nor saves it.
class AttachedProject : public Annotation::NBAnnotation
{
public:
    Annotation::AnnotationType getType() const override { return Annotation::AnnotationType::AttachedProject; }
    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible) override { m_visible = visible; }

    NBString path;
    NBString relativePath; ///< From the project that refers to it.

private:
    bool m_visible = true;
};

} // namespace Varnholt::Stratavox::Project
