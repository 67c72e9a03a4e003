#include <host/PointCount.h>

#include <host/Input.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/export/ExportFileFormat.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/Utf8.h>

#include <array>
#include <fstream>
#include <regex>

namespace Varnholt::Stratavox::Host {
namespace {

std::runtime_error unreadable(const std::wstring& path, const std::string& why)
{
    return std::runtime_error(wideToUtf8(path) + ": " + why);
}

std::uint64_t countPtsPoints(const std::wstring& path)
{
    std::ifstream file(Filesystem::toNative(path));
    std::uint64_t count = 0;
    if (!(file >> count))
        throw unreadable(path, "no point count at the head of the file");
    return count;
}

/// The E57 file's XML section, which lies in pages of 1020 bytes that each end in a 4-byte checksum.
std::string readE57Xml(const std::wstring& path)
{
    constexpr std::uint64_t kPageSize = 1024;
    constexpr std::uint64_t kPageContent = 1020;
    constexpr std::streamoff kXmlOffsetAt = 24;

    std::ifstream file(Filesystem::toNative(path), std::ios::binary);
    std::array<std::uint64_t, 2> xmlPlace{}; // physical offset, logical length
    file.seekg(kXmlOffsetAt);
    file.read(reinterpret_cast<char*>(xmlPlace.data()), sizeof(xmlPlace));
    const auto [offset, length] = xmlPlace;
    if (!file || length > Filesystem::fileSize(path).value_or(0))
        throw unreadable(path, "not an E57 file");

    std::string xml;
    file.seekg(static_cast<std::streamoff>(offset));
    for (std::uint64_t inPage = offset % kPageSize; xml.size() < length && file; inPage = 0) {
        std::string chunk(std::min(kPageContent - inPage, length - xml.size()), '\0');
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        xml += chunk;
        file.seekg(static_cast<std::streamoff>(kPageSize - kPageContent), std::ios::cur);
    }
    if (xml.size() < length || !file)
        throw unreadable(path, "the E57 file is cut short");
    return xml;
}

/// Only the point sets have a record count.
std::uint64_t countE57Points(const std::wstring& path)
{
    const std::string xml = readE57Xml(path);
    const std::regex recordCount(R"re(recordCount="(\d+)")re");
    std::uint64_t count = 0;
    for (auto match = std::sregex_iterator(xml.begin(), xml.end(), recordCount); match != std::sregex_iterator();
         ++match)
        count += std::stoull((*match)[1]);
    return count;
}

} // namespace

std::uint64_t countPoints(const NBEngineState& project)
{
    std::uint64_t count = 0;
    for (const VoxelTreeRunTime* scan : project.getPointCloudProject()->getAllScans())
        count += scan->getTotalAmountOfPoints();
    return count;
}

std::uint64_t countPointsIn(const std::wstring& path)
{
    switch (Export::getFormatForFile(path)) {
    case Export::ExportFileFormat::Pts:
        return countPtsPoints(path);
    case Export::ExportFileFormat::E57:
        return countE57Points(path);
    default:
        return countPoints(*openOutput(path));
    }
}

} // namespace Varnholt::Stratavox::Host
