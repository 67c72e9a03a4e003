/*
 * Copies a view from one scan's position between its record, its fields and its file element.
 * Nothing is undone on saving: the direction is written as it stands, with any turns made since
 * loading.
 */
#include <nbexport/project/views/ViewState25D.h>

#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/ViewStateElements.h>

namespace Varnholt::Stratavox::Project {

void ViewState25D::onLoad(const ViewState25DRecord& record)
{
    id = record.id;
    title = record.title;
    // Only the heading matters, so the length is dropped: (0, 3, 4) becomes (0, 0.6, 0.8).
    direction = record.direction.normalized();
    fieldOfView = record.fieldOfView;
    scanId = NBUUID::CreateFromLegacyString(record.scanId);
    colorMode = record.colorMode;
    visibleAnnotations = record.visibleAnnotations;
}

void ViewState25D::onSave(CnbpViewState25D* element) const
{
    element->setID(id);
    element->setTitle(title);
    element->setScanID(utf8ToWide(scanId.print()));
    element->setDirectionX(direction.x);
    element->setDirectionY(direction.y);
    element->setDirectionZ(direction.z);
    element->setFOV(fieldOfView);
    element->setColorMode(colorMode);
    if (!visibleAnnotations.empty())
        addIds(element->addVisibleAnnnotations(), visibleAnnotations, IdForm::Plain);
}

} // namespace Varnholt::Stratavox::Project
