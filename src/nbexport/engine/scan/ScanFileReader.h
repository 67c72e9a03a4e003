#pragma once

#include <nbexport/engine/scan/ContainerEntry.h>
#include <nbexport/engine/scan/ContainerPoints.h>
#include <nbexport/engine/scan/OctreeFileHeader.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>

#include <string>
#include <vector>

namespace Varnholt::Stratavox {

/// Reads the parts of a scan file and checks each as it enters. Whatever fails is logged with the file's name.
class ScanFileReader
{
public:
    explicit ScanFileReader(const std::wstring& path);

    /// Judges the file by its magic and version alone.
    NBCode checkFormat() const;
    /// The results are of use when `isLoaded` accepts the code.
    NBCode readHeaderAndTable(OctreeFileHeader& header, std::vector<ContainerEntry>& table) const;
    /// `entry` comes from this file's table. After a failure the points are of no use.
    [[nodiscard]] bool readContainer(const ContainerEntry& entry, ContainerPoints& points) const;

private:
    using HeaderBlock = std::span<std::byte, OctreeFileHeader::kSize>;

    NBCode readHeaderBlock(HeaderBlock block) const;
    /// False with the system's reason in `errno` when it cannot be read, or 0 when it is damaged.
    bool readTable(const OctreeFileHeader& header, std::vector<ContainerEntry>& table) const;
    /// False as `NBMemoryMapFile::readAt` is.
    template <class T>
    bool readArray(std::uint64_t offset, std::size_t count, std::vector<T>& values) const;
    /// A read that the system refused proves nothing against the file: "the scan's header cannot be read: ...".
    static std::string unreadable(const std::string& part, int error);
    /// Says why the file did not open, where the system said so.
    std::string notOpen() const;
    NBCode refuse(std::string_view problem, NBCode code = NBCode::InvalidScanFile) const;

    NBMemoryMapFile m_file;
    int m_openError = 0; ///< The errno of the failed open.
};

/// What the magic and the version of the file at `path` say: loadable, too old, too new, or no scan file.
NBCode checkOctreeFileHeader(const std::wstring& path);

} // namespace Varnholt::Stratavox
