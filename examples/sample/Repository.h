#pragma once

#include <nbexport/engine/scan/NBDataRepository.h>
#include <nbexport/engine/scene/NBEngineState.h>

namespace Varnholt::Stratavox::Sample {

/// The scan repository that an application would keep for a project: one shot per scan, named after the scan and
/// registered at its world pose. A scan with a grid file is structured; `std::runtime_error` when a grid file cannot be
/// examined.
NBDataRepository repositoryOf(const NBEngineState& project);

/// The transform with which a structured export puts the shots where a point export puts their scans.
NBTransform worldToGeoGlobal(const NBEngineState& project);

} // namespace Varnholt::Stratavox::Sample
