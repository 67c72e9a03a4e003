/*
 * Collects point positions into vectors, either by parsing a PTS text or by draining a point
 * source, and throws rather than return a partial list.
 */
#include <support/ExportedPositions.h>

#include <support/TempFolder.h>

#include <nbexport/export/NBEngineStateDataSource.h>

#include <sstream>
#include <stdexcept>

namespace Varnholt::Stratavox::Testing {

std::vector<NBVector3d> readPts(const std::wstring& path)
{
    std::istringstream text(readFile(path));
    std::size_t count = 0;
    text >> count;
    std::vector<NBVector3d> positions;
    // A row that is cut short or not numeric ends the loop and its point is dropped, so the count
    // check below catches it.
    for (NBVector3d p; text >> p.x >> p.y >> p.z;)
        positions.push_back(p);
    if (positions.size() != count)
        throw std::runtime_error("the PTS file does not hold as many points as its header says");
    return positions;
}

std::vector<NBVector3d> servedPositions(const NBEngineState& state)
{
    Export::NBEngineStateDataSource source(state, true);
    std::vector<NBVector3d> positions;
    for (source.open(); source.advancePoint();)
        source.getPosition(positions.emplace_back());
    // Asked after the loop, because a failure ends the loop without saying so.
    if (source.getStatus() != INBUserDataSource::Status::Success)
        throw std::runtime_error("the point source failed");
    return positions;
}

} // namespace Varnholt::Stratavox::Testing
