#pragma once

#include <nbexport/e57/FieldPacker.h>

#include <vector>

namespace Varnholt::Stratavox::E57 {

class PagedFile;

/// What the XML says of a finished record section.
struct RecordsLocation
{
    std::vector<Field> prototype;
    std::uint64_t physicalOffset = 0;
    std::uint64_t recordCount = 0;
};

/// Streams records into one section at the end of a file, which takes nothing else until `finish`.
/// Every failure throws `Error`.
class RecordSection
{
public:
    RecordSection(PagedFile& file, std::vector<Field> prototype);

    /// Adds `count` records, given as one column per field of the prototype.
    void write(std::span<const Column> columns, std::size_t count);

    /// Writes the last records and the index, and fills in the section's header. Nothing can be added afterwards.
    RecordsLocation finish();

private:
    void writeDataPacket();
    void writeIndexPacket();
    std::uint64_t firstPacketOffset() const;

    PagedFile& m_file;
    std::uint64_t m_start; ///< Logical.
    std::vector<Field> m_prototype;
    std::size_t m_recordsPerPacket;
    std::vector<FieldPacker> m_packers;
    std::size_t m_recordsInPacket = 0;
    std::uint64_t m_recordCount = 0;
};

} // namespace Varnholt::Stratavox::E57
