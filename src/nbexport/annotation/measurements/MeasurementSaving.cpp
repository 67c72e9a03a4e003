// The onSave of every kind of measurement. They write the same children for what they share.

#include <nbexport/annotation/FileEnumerations.h>
#include <nbexport/annotation/endpoints/DesktopCylinderEndpoint.h>
#include <nbexport/annotation/measurements/AdvancedMeasurement.h>
#include <nbexport/annotation/measurements/AngleMeasurement.h>
#include <nbexport/annotation/measurements/Labels.h>
#include <nbexport/annotation/measurements/SinglePointMeasurement.h>
#include <nbexport/annotation/measurements/alDistanceMeasurement.h>
#include <nbexport/annotation/measurements/alSinglePick.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/MarkupElements.h>
#include <nbexport/projectfile/elements/TransformConversion.h>

namespace Varnholt::Stratavox::Project {
namespace {

// Element can be any type that offers these add methods, so the element classes need no common
// base. Each onSave below calls this last, after writing the children of its own kind.
template <typename Element>
void saveCommonFields(const alMeasurement& measurement, Element* element)
{
    element->addVisible()->setValue(measurement.isVisible() ? 1 : 0);
    element->addNodeName()->setValue(measurement.getNodeName());
    element->addPrecision()->setValue(measurement.precision);
    element->addUnits()->setValue(measurement.units);
    element->addPath()->setValue(measurement.path);
    element->addMeasurementSource()->setValue(measurement.measurementSource);
    element->addHasConverted()->setValue(measurement.hasConverted ? 1 : 0);
    element->addGUID()->setValue(NBUUID::CreateLegacyWString(measurement.getId()));
    element->addRelate25DGUID()->setValue(NBUUID::CreateLegacyWString(measurement.relate25DGuid));
    setColor(element->addTextColor(), measurement.textColor);
    setColor(element->addLineColor(), measurement.lineColor);
    setColor(element->addFillColor(), measurement.fillColor);
    measurement.getInfo().save(element->addAnnotationInfo());
}

// Writes the fit's coverage, its distance and angle deviations, and the covariance.
void saveQualityMetric(CnbpFEQualityMetric* element, const DataFit::NBCylinderQualityMetric& metric)
{
    element->setCoverage(metric.coverage);
    element->setMeanDistanceDeviation(metric.meanDistanceDeviation);
    element->setStandardDistanceDeviation(metric.standardDistanceDeviation);
    element->setMeanAngleDeviation(metric.meanAngleDeviation);
    element->setStandardAngleDeviation(metric.standardAngleDeviation);
    const NBCovariance3D::Matrix& m = metric.covariance.toCovarianceMatrix();
    // The rotation element serves here as a holder for nine numbers, although they are a
    // covariance and not a rotation. They are regrouped row by row: m[3] opens the second row and
    // m[8] closes the third.
    rotationToElement({{m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {m[6], m[7], m[8]}}, element->addRotation());
}

// Describes the cylinder by a radius, a point on its axis and the axis direction. The saved center
// is the point that the axis line happens to hold, not the middle of a bounded cylinder.
void saveCylinder(CnbpCylinder* element, const NBCylinder& cylinder)
{
    // The format wants a length, which the endpoint's cylinder does not have.
    constexpr double kNominalLength = 1e-5;
    const NBVector3d& center = cylinder.getAxis().getPointOnLine();
    const NBVector3d& axis = cylinder.getAxis().getDirection();
    element->setRadius(cylinder.getRadius());
    element->setLength(kNominalLength);
    element->setCenterX(center.x);
    element->setCenterY(center.y);
    element->setCenterZ(center.z);
    element->setAxisX(axis.x);
    element->setAxisY(axis.y);
    element->setAxisZ(axis.z);
}

// Writes the position and a type number for any endpoint, then adds the fit for a fitted one. A
// reader can tell from the type whether a cylinder child follows.
void saveEndpointPosition(CnbpPosition* element, const Annotation::NBEndpoint& endpoint)
{
    setVector(element, endpoint.getPosition());
    // An endpoint of another class gives null here. It is stored as a plain coordinate, and the
    // early return below keeps the fit code from using that null.
    const auto* fitted = dynamic_cast<const Annotation::DesktopCylinderEndpoint*>(&endpoint);
    element->setEndPointType(fitted != nullptr ? InFile::kCylinderEndpoint : InFile::kCoordinateEndpoint);
    if (fitted == nullptr)
        return;

    CnbpCylinderEndPoint* onCylinder = element->addCylinderEndPoint();
    onCylinder->setCylinderSnapMode(InFile::numberOf(InFile::kCylinderSnapModes, fitted->cylinderSnapMode));
    // This id is saved as the text that print gives, unlike the GUIDs in saveCommonFields, which
    // use the legacy form.
    onCylinder->setQualityPreviewUUID(utf8ToWide(fitted->getPrimitiveId().print()));
    CnbpCylinder* cylinder = onCylinder->addCylinder();
    saveCylinder(cylinder, fitted->cylinder);
    saveQualityMetric(cylinder->addFEQualityMetric(), fitted->getQualityMetric());
}

// The position is written twice, on the pick itself and in its position child, where the endpoint
// type and any cylinder go too. Both come from the same endpoint, so they agree.
template <typename Pick>
void savePick(Pick* element, const Annotation::NBEndpoint& endpoint)
{
    setVector(element, endpoint.getPosition());
    saveEndpointPosition(element->addPosition(), endpoint);
}

// Needs a distance whose snapFrame is set, since the frame is dereferenced below; onSave checks
// that before calling.
void saveOrthoSnap(CnbpOrthoSnap* element, const alDistanceMeasurement& distance)
{
    CnbpSnapFrame* frame = element->addSnapFrame();
    // For a global frame the child's presence is the whole record. Any other frame is saved as a
    // fixed one, with its rotation.
    if (dynamic_cast<const SnapFrameGlobal*>(distance.snapFrame.get()) != nullptr)
        frame->addSnapFrameGlobal();
    else
        rotationToElement(distance.snapFrame->getRotation(), frame->addSnapFrameFixed()->addRotation());
    element->setResolutionMode(InFile::numberOf(InFile::kSnapModes, distance.snapMode));
    element->setDirection(InFile::numberOf(InFile::kSnapAxes, distance.snapAxis));
    // Without a snap resolver there is no reference point, so the frame, mode and axis are saved
    // alone. The point is written unconverted, in stored coordinates like the picks.
    if (const EndpointSnapResolver* resolver = distance.getSnapResolver())
        setVector(element->addSnapCoordinate(), resolver->getReferencePoint());
}

} // namespace

// Saves the translation as stored, not the anchor in project coordinates, because load hands the
// position straight back to setPosition. The title goes into the text child, and load turns the
// record's text back into the title. An empty description writes no child at all.
void NBNote::onSave(CnbpMeasurements* measurements) const
{
    CnbpAlNote* element = measurements->addAlNote();
    setVector(element->addPosition(), getTranslation());
    element->addText()->setValue(getInfo().title);
    if (!getInfo().description.empty())
        element->addDescription()->setValue(getInfo().description);
    saveCommonFields(*this, element);
}

void alSinglePick::onSave(CnbpMeasurements* measurements) const
{
    CnbpAlPick* element = measurements->addAlPick();
    setVector(element->addPosition(), getTranslation());
    saveCommonFields(*this, element);
}

// A distance that lacks an endpoint leaves no trace in the file. The check has to come before
// addAlDistance, which would already have added an element, and before the endpoints are
// dereferenced.
void alDistanceMeasurement::onSave(CnbpMeasurements* measurements) const
{
    if (!hasEndpoints())
        return;
    CnbpAlDistance* element = measurements->addAlDistance();
    savePick(element->addPick1(), *firstEndpoint);
    savePick(element->addPick2(), *secondEndpoint);
    // The ortho snap child exists only for a distance with a frame, so its absence marks an
    // unsnapped one.
    if (snapFrame)
        saveOrthoSnap(element->addOrthoSnap(), *this);
    saveCommonFields(*this, element);
}

void SinglePointMeasurement::onSave(CnbpMeasurements* measurements) const
{
    // As with a distance, this has to leave before an element is added that would have no pick.
    if (!endpoint)
        return;
    CnbpSinglePointMeasurement* element = measurements->addSinglePointMeasurement();
    savePick(element->addPick1(), *endpoint);
    saveCommonFields(*this, element);
}

// Writes the picks in stored coordinates, in the order that makes pick2 the vertex. The angle and
// the centroid are not saved, as load derives them again through updateBoundingBox.
void AngleMeasurement::onSave(CnbpMeasurements* measurements) const
{
    CnbpAngle* element = measurements->addAngle();
    setVector(element->addPick1(), pick1);
    setVector(element->addPick2(), pick2);
    setVector(element->addPick3(), pick3);
    saveCommonFields(*this, element);
}

// Stores both picks with their normals. A point and its normal share a number, so the pairs must
// not be crossed.
void AdvancedMeasurement::onSave(CnbpMeasurements* measurements) const
{
    CnbpAdvanced* element = measurements->addAdvanced();
    setVector(element->addPick1(), pick1);
    setVector(element->addPick2(), pick2);
    setVector(element->addNormal1(), normal1);
    setVector(element->addNormal2(), normal2);
    element->addShowStyle()->setValue(showStyle);
    saveCommonFields(*this, element);
}

} // namespace Varnholt::Stratavox::Project
