#pragma once

#include <nbexport/projectfile/elements/ElementDeclaration.h>

/// Transforms and short lists of numbers, as many other families hold them.
namespace Varnholt::Stratavox {
// clang-format off

// A missing part of a transform stands for its default. TransformConversion.h converts to and from NBTransform.
NBP_ELEMENT(Transform, "tform",
    (Unsigned, T, "t", 0, UnlessDefault)
    (Child, Translation) (Child, Rotation) (Child, Scaling)
    (Omissible))
NBP_ELEMENT(Translation, "T",
    (Double, X, "x", 0, UnlessDefault) (Double, Y, "y", 0, UnlessDefault) (Double, Z, "z", 0, UnlessDefault)
    (Omissible))
// A matrix row by row: the first letter names the row.
NBP_ELEMENT(Rotation, "R",
    (Double, Xx, "xx", 1, UnlessDefault) (Double, Xy, "xy", 0, UnlessDefault) (Double, Xz, "xz", 0, UnlessDefault)
    (Double, Yx, "yx", 0, UnlessDefault) (Double, Yy, "yy", 1, UnlessDefault) (Double, Yz, "yz", 0, UnlessDefault)
    (Double, Zx, "zx", 0, UnlessDefault) (Double, Zy, "zy", 0, UnlessDefault) (Double, Zz, "zz", 1, UnlessDefault)
    (Omissible))
NBP_ELEMENT(Scaling, "S",
    (Double, X, "x", 1, UnlessDefault) (Double, Y, "y", 1, UnlessDefault) (Double, Z, "z", 1, UnlessDefault)
    (Omissible))

NBP_ELEMENT(Histogram, "histogram", (Double, BinSize, "binSize") (List, Value))
NBP_ELEMENT(Value,     "value",     (Double, V, "v"))
NBP_ELEMENT(IntValue,  "intValue",  (Int, V, "v"))

// clang-format on
} // namespace Varnholt::Stratavox
