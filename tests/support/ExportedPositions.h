#pragma once

#include <nbexport/engine/scene/NBEngineState.h>

#include <string>
#include <vector>

/// The positions that come out of a project, in their order. What cannot be read throws, which fails the test.
namespace Varnholt::Stratavox::Testing {

/// Of a PTS file with three columns, whose header must give their number.
std::vector<NBVector3d> readPts(const std::wstring& path);

/// As the point source serves them, in geo-global coordinates.
std::vector<NBVector3d> servedPositions(const NBEngineState& state);

} // namespace Varnholt::Stratavox::Testing
