#include <nbexport/annotation/AnnotationInfo.h>

#include <nbexport/projectfile/elements/MeasurementElements.h>
#include <nbexport/projectfile/elements/TransformConversion.h>

namespace Varnholt::Stratavox::Annotation {
namespace {

template <typename List>
void appendIds(const List* element, std::vector<NBUUID>& ids)
{
    if (element == nullptr)
        return;
    for (const CnbpGUID* guid : element->eachGUID())
        ids.push_back(NBUUID::CreateFromLegacyString(guid->getValue()));
}

template <typename List>
void saveIds(const std::vector<NBUUID>& ids, List* element)
{
    for (const NBUUID& id : ids)
        element->addGUID()->setValue(id.getWString());
}

} // namespace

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
    appendIds(element->getAnnotationAttachments(), attachments);
    appendIds(element->getAnnotationTags(), tags);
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
    saveIds(attachments, element->addAnnotationAttachments());
    saveIds(tags, element->addAnnotationTags());
    if (!localScanId.isNil()) {
        CnbpLocalScanAnnotation* local = element->addLocalScanAnnotation();
        local->setScanId(localScanId.getWString());
        transformToElement(localScanTransform, local->addTransform());
    }
}

} // namespace Varnholt::Stratavox::Annotation
