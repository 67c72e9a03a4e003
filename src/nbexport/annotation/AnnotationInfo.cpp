/*
 * Copies an annotation's descriptive record from its project file element and back. Both
 * directions accept a null element and then do nothing, and neither touches the auxiliary text and
 * value.
 */
#include <nbexport/annotation/AnnotationInfo.h>

#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/MeasurementElements.h>
#include <nbexport/projectfile/elements/TransformConversion.h>

namespace Varnholt::Stratavox::Annotation {

void AnnotationInfo::load(const CnbpAnnotationInfo* element)
{
    if (element == nullptr)
        return;
    id = NBUUID::CreateFromLegacyString(element->getID());
    title = element->getTitle();
    description = element->getDescription();
    sourceX = element->getSourceX();
    sourceY = element->getSourceY();
    sourceZ = element->getSourceZ();
    // The lists grow while the other fields are replaced, so loading the same element twice into
    // one record doubles its attachments and tags.
    appendIds(element->getAnnotationAttachments(), attachments);
    appendIds(element->getAnnotationTags(), tags);
    // Without this element the record keeps the scan and transform it had.
    if (const CnbpLocalScanAnnotation* local = element->getLocalScanAnnotation()) {
        localScanId = NBUUID::CreateFromLegacyString(local->getScanId());
        transformFromElement(local->getTransform(), localScanTransform);
    }
}

void AnnotationInfo::save(CnbpAnnotationInfo* element) const
{
    if (element == nullptr)
        return;
    element->setID(id.getWString());
    element->setTitle(title);
    element->setDescription(description);
    element->setSourceX(sourceX);
    element->setSourceY(sourceY);
    element->setSourceZ(sourceZ);
    addIds(element->addAnnotationAttachments(), attachments, IdForm::Plain);
    addIds(element->addAnnotationTags(), tags, IdForm::Plain);
    // The nil identifier means that no scan is attached. The element is then left out, and
    // `localScanTransform` is not stored either.
    if (!localScanId.isNil()) {
        CnbpLocalScanAnnotation* local = element->addLocalScanAnnotation();
        local->setScanId(localScanId.getWString());
        transformToElement(localScanTransform, local->addTransform());
    }
}

} // namespace Varnholt::Stratavox::Annotation
