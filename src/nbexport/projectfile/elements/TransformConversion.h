#pragma once

#include <nbexport/foundation/NBCode.h>
#include <nbexport/foundation/geometry/NBTransform.h>

/// Geometry and colours to and from their elements. An element to read may be null; one to fill may not.
namespace Varnholt::Stratavox {

class CnbpBackgroundColor;
class CnbpRotation;
class CnbpTransform;

/// Fills a fresh element with the translation, the orthonormal rotation and, unless it is 1 within 1e-5, the scale.
void transformToElement(const NBTransform& transform, CnbpTransform* element);
/// Whatever is missing, the element included, stands for the identity.
void transformFromElement(const CnbpTransform* element, NBTransform& transform);

/// Writes the nine values as they are.
void rotationToElement(const NBRotationMatrix& matrix, CnbpRotation* element);
/// The matrix comes out orthonormal whatever the file held. Without an element it stays as it is.
void rotationFromElement(const CnbpRotation* element, NBRotationMatrix& matrix);

/// The first two colours of the gradient, as RGBA twice. `Failure`, and `colors` untouched, when there are fewer.
NBCode readBackgroundGradient(const CnbpBackgroundColor* element, std::array<float, 8>& colors);

} // namespace Varnholt::Stratavox
