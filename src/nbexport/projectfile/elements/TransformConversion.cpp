/*
 * Carries transforms, rotations and a two-colour background between the geometry types and their
 * elements. On the way out, a matrix that may contain scale is split into an orthonormal rotation
 * and a separate scale. On the way in, the rotation is made orthonormal first and the scale is
 * applied to it afterwards.
 */
#include <nbexport/projectfile/elements/TransformConversion.h>

#include <nbexport/projectfile/elements/DisplayElements.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/TransformElements.h>

namespace Varnholt::Stratavox {

namespace {

// Both the value that needs no element and the fallback when the element is missing, so the two
// directions agree.
constexpr NBVector3d kUnitScale{1, 1, 1};

bool isUnitScale(const NBVector3d& scale)
{
    // A scale of (1, 1, 1.000001) counts as 1 and is left out; (1, 1, 1.001) is written.
    constexpr double kTolerance = 1e-5;
    return scale.equals(kUnitScale, kTolerance);
}

} // namespace

void transformToElement(const NBTransform& transform, CnbpTransform* element)
{
    setVector(element->addTranslation(), transform.getTranslation());
    rotationToElement(transform.getRotation().orthonormalized(), element->addRotation());
    if (const NBVector3d scale = transform.getRotation().getScale(); !isUnitScale(scale))
        setVector(element->addScaling(), scale);
}

void transformFromElement(const CnbpTransform* element, NBTransform& transform)
{
    // Comes before the null check, so that a missing element also clears what the caller had in
    // `transform`.
    transform = NBTransform::identity();
    if (element == nullptr)
        return;
    NBRotationMatrix rotation;
    rotationFromElement(element->getRotation(), rotation);
    // Has to follow `rotationFromElement`, whose orthonormalizing would take the scale out again.
    if (const NBVector3d scale = vectorOf(element->getScaling(), kUnitScale); !isUnitScale(scale))
        rotation.scale(scale);
    transform = {rotation, vectorOf(element->getTranslation())};
}

void rotationToElement(const NBRotationMatrix& matrix, CnbpRotation* element)
{
    // The names bind by position, so their order must stay that of the row-major array.
    const auto [xx, xy, xz, yx, yy, yz, zx, zy, zz] = matrix.toRowMajor();
    element->setXx(xx);
    element->setXy(xy);
    element->setXz(xz);
    element->setYx(yx);
    element->setYy(yy);
    element->setYz(yz);
    element->setZx(zx);
    element->setZy(zy);
    element->setZz(zz);
}

void rotationFromElement(const CnbpRotation* element, NBRotationMatrix& matrix)
{
    if (element == nullptr)
        return;
    matrix = {{element->getXx(), element->getXy(), element->getXz()},
              {element->getYx(), element->getYy(), element->getYz()},
              {element->getZx(), element->getZy(), element->getZz()}};
    matrix.orthonormalize();
}

NBCode readBackgroundGradient(const CnbpBackgroundColor* element, std::array<float, 8>& colors)
{
    const CnbpSimpleGradient* const gradient = element != nullptr ? element->getSimpleGradient() : nullptr;
    // Checked before the first write, which keeps `colors` untouched on failure. Colours after the
    // second are ignored.
    if (gradient == nullptr || gradient->getColorRGBACount() < 2)
        return NBCode::Failure;
    // Runs from 0 to 7: the first colour fills 0 to 3, the second 4 to 7.
    std::size_t next = 0;
    for (const CnbpColorRGBA* color : {gradient->getColorRGBAAt(0), gradient->getColorRGBAAt(1)}) {
        for (const double component : {color->getR(), color->getG(), color->getB(), color->getA()})
            colors[next++] = static_cast<float>(component);
    }
    return NBCode::Success;
}

} // namespace Varnholt::Stratavox
