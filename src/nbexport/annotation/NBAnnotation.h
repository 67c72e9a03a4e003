#pragma once

#include <nbexport/annotation/AnnotationInfo.h>
#include <nbexport/engine/scene/NBVisibleItem.h>

#include <cstdint>

namespace Varnholt::Stratavox::Annotation {

enum class AnnotationType : std::int32_t
{
    Distance = 0,
    Angle = 1, ///< Between three points, or between two faces.
    Label = 2, ///< Notes and picks too.
    Markup = 3,
    SinglePoint = 5,
    AttachedProject = 6,
};

/// What the host sees of any annotation: its kind, its record and whether it is shown.
class NBAnnotation : public virtual NBVisibleItem
{
public:
    virtual AnnotationType getType() const = 0;

    /// The identifier is the one in the record.
    virtual const NBUUID& getId() const { return getInfo().id; }
    virtual void setId(const NBUUID& id) { getInfo().id = id; }
    /// A class that keeps its record elsewhere overrides both forms.
    virtual AnnotationInfo& getInfo() { return m_info; }
    virtual const AnnotationInfo& getInfo() const { return m_info; }
    virtual void setInfo(const AnnotationInfo& info) { getInfo() = info; }

private:
    AnnotationInfo m_info;
};

} // namespace Varnholt::Stratavox::Annotation
