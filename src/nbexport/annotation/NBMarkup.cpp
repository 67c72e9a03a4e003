/*
 * Fills a markup from its plain record, replacing the properties but adding to the mesh.
 */
#include <nbexport/annotation/NBMarkup.h>

#include <nbexport/annotation/MeasurementRecords.h>

namespace Varnholt::Stratavox::Project {

void NBMarkup::load(const MarkupRecord& record)
{
    scanId = NBUUID::CreateFromLegacyString(record.scanId);
    m_visible = record.visible;
    fillColor = record.fillColour;
    setInfo(record.info);
    // Only the lowest bit counts: 3 sets the flag, 2 clears it.
    styleFlag = (record.style & 1) != 0;

    // Taken before the positions are added, as the record's indices start from zero: with 4
    // positions present, its index 0 becomes 4.
    const std::uint64_t first = mesh.positions.size();
    mesh.positions.insert(mesh.positions.end(), record.positions.begin(), record.positions.end());
    mesh.normals.insert(mesh.normals.end(), record.normals.begin(), record.normals.end());
    for (const auto& [a, b, c] : record.triangles)
        mesh.triangles.push_back({first + a, first + b, first + c});
}

} // namespace Varnholt::Stratavox::Project
