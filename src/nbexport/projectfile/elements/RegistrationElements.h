#pragma once

#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/MeasurementElements.h>
#include <nbexport/projectfile/elements/TransformElements.h>

/// The results of matching scans in pairs, and survey targets.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(AutoRegInfo,        "AutoRegInfo",     (Int, Phase, "Phase", 0, UnlessDefault) (Child, MatchingResultsMap))
NBP_ELEMENT(MatchingResultsMap, "PairMatchMap",    (List, PairMatchResult))
NBP_ELEMENT(PairMatchResult,    "PairMatchResult", (Child, IdPair) (Child, MatchingScan) (Omissible))
NBP_ELEMENT(IdPair,             "IdPair",          (Int, LeftId, "leftId") (Int, RightId, "rightId"))
NBP_ELEMENT(MatchingScan, "MatchingScan",
    (Int, Status, "status") (Double, Weight, "weight")
    (Child, Transform) (List, IdPair) (Child, MatchingMetrics))
NBP_ELEMENT(MatchingMetrics, "MatchingMetrics",
    (Int, Match, "match") (Int, NoMatch, "noMatch")
    (Double, Overlap, "overlap") (Double, Balance, "balance") (Double, Quality, "quality"))

// Targets
NBP_ELEMENT(MonumentTarget, "monument",
    (Text, Guid, "guid", L"", UnlessDefault)
    (Text, MonumentId, "monumentId")
    (Int, MarkerType, "markerType", 4)
    (Bool, Enabled, "enabled", true)
    (Bool, IsGroundTruth, "isGroundTruth", true, UnlessDefault)
    (Double, AdjustmentAvgResidual, "adjustmentAvgResidual")
    (Child, Translation))
NBP_ELEMENT(ObservationTarget, "observation",
    (Text, MonumentId, "monumentId") (Text, ShotId, "shotId")
    (Bool, Enabled, "enabled", true) (Bool, Automatic, "automatic")
    (Text, ParentTargetShotId, "parentTargetShotId")
    (Child, Translation))
NBP_ELEMENT(ExtractedTarget, "extractedobservation", (Child, ObservationTarget) (Child, Rotation) (Omissible))
NBP_ELEMENT(SphereObservation, "sphereobservation",
    (Double, Radius, "radius") (Double, Radialresidual, "radialresidual")
    (Child, ExtractedTarget) (Child, FEQualityMetric))
NBP_ELEMENT(CheckerboardObservation, "checkerboardobservation",
    (Double, Score, "score")
    (Child, ExtractedTarget) (Child, CheckerboardOrientation))
NBP_ELEMENT(CheckerboardOrientation, "checkerboardorientation",
    (Double, Nx, "nx", 0, UnlessDefault)
    (Double, Ny, "ny", 0, UnlessDefault)
    (Double, Nz, "nz", 0, UnlessDefault)
    (Double, Upx, "upx", 0, UnlessDefault)
    (Double, Upy, "upy", 0, UnlessDefault)
    (Double, Upz, "upz", 0, UnlessDefault)
    (Omissible))

// clang-format on
} // namespace Varnholt::Stratavox
