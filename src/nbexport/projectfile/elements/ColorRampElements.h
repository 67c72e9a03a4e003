#pragma once

#include <nbexport/projectfile/elements/ElementDeclaration.h>

/// The project's active colour ramp.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(ActiveColorRamp, "ActiveColorRamp",
    (Child, Interpolation) (Child, Width) (Child, Name)
    (Child, NumColors) (Child, Colors)
    (Child, NumLabels) (Child, Labels) (Child, LabelRounding)
    (Child, IntensityRangeStart) (Child, IntensityRangeEnd)
    (Child, ElevationRangeStart) (Child, ElevationRangeEnd) (Child, ElevationUpdateMode)
    (Child, RangeMax) (Child, RangeMin) (Child, DisplayMode) (Child, IsFixedStyle))

NBP_ELEMENT(Interpolation,       "Interpolation",       (Int, Value, "Value"))
NBP_ELEMENT(Width,               "Width",               (Int, Value, "Value"))
NBP_ELEMENT(Name,                "Name",                (Text, Value, "Value"))
NBP_ELEMENT(NumColors,           "NumColors",           (Int, Value, "Value"))
NBP_ELEMENT(NumLabels,           "NumLabels",           (Int, Value, "Value"))
NBP_ELEMENT(LabelRounding,       "LabelRounding",       (Int, Value, "Value"))
NBP_ELEMENT(IntensityRangeStart, "IntensityRangeStart", (Double, Value, "Value"))
NBP_ELEMENT(IntensityRangeEnd,   "IntensityRangeEnd",   (Double, Value, "Value"))
NBP_ELEMENT(ElevationRangeStart, "ElevationRangeStart", (Double, Value, "Value"))
NBP_ELEMENT(ElevationRangeEnd,   "ElevationRangeEnd",   (Double, Value, "Value"))
NBP_ELEMENT(ElevationUpdateMode, "ElevationUpdateMode", (Int, Value, "Value"))
NBP_ELEMENT(RangeMax,            "RangeMax",            (Double, Value, "Value"))
NBP_ELEMENT(RangeMin,            "RangeMin",            (Double, Value, "Value"))
NBP_ELEMENT(DisplayMode,         "DisplayMode",         (Int, Value, "Value"))
NBP_ELEMENT(IsFixedStyle,        "IsFixedStyle",        (Int, Value, "Value"))

// Each of the fifty colours and labels has a tag and a class of its own. The format puts a 0 before every index:
// entry 7 is "color_07" and entry 10 is "color_010".
#define NBP_RAMP_INDICES(M)                                                                                            \
    M(00)  M(01)  M(02)  M(03)  M(04)  M(05)  M(06)  M(07)  M(08)  M(09)                                               \
    M(010) M(011) M(012) M(013) M(014) M(015) M(016) M(017) M(018) M(019)                                              \
    M(020) M(021) M(022) M(023) M(024) M(025) M(026) M(027) M(028) M(029)                                              \
    M(030) M(031) M(032) M(033) M(034) M(035) M(036) M(037) M(038) M(039)                                              \
    M(040) M(041) M(042) M(043) M(044) M(045) M(046) M(047) M(048) M(049)

#define NBP_RAMP_COLOR_SLOT(index) (Child, Color_##index)
#define NBP_RAMP_COLOR(index)                                                                                          \
    NBP_ELEMENT(Color_##index, "color_" #index,                                                                        \
        (Int, R, "r") (Int, G, "g") (Int, B, "b") (Int, Solid, "solid") (Double, T, "t"))
NBP_ELEMENT(Colors, "Colors", NBP_RAMP_INDICES(NBP_RAMP_COLOR_SLOT))
NBP_RAMP_INDICES(NBP_RAMP_COLOR)

#define NBP_RAMP_LABEL_SLOT(index) (Child, Label_##index)
#define NBP_RAMP_LABEL(index) NBP_ELEMENT(Label_##index, "label_" #index, (Double, Value, "Value"))
NBP_ELEMENT(Labels, "Labels", NBP_RAMP_INDICES(NBP_RAMP_LABEL_SLOT))
NBP_RAMP_INDICES(NBP_RAMP_LABEL)

// clang-format on
} // namespace Varnholt::Stratavox
