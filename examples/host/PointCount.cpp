#include <host/PointCount.h>

#include <host/Input.h>
#include <host/Outcome.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/export/ExportFileFormat.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>
#include <new>
#include <regex>

namespace Varnholt::Stratavox::Host {
namespace {

std::runtime_error unreadable(const std::wstring& path, const std::string& why)
{
    return std::runtime_error(wideToUtf8(path) + ": " + why);
}

/// Opens the file for reading, or says why it cannot.
void open(NBMemoryMapFile& file)
{
    if (!file.createFileHandleOnlyRead()) {
        const int error = errno;
        throw unreadable(file.getPath(), withSystemReason("cannot be opened", error));
    }
}

/// Reads `size` bytes at `offset`. A read that the system refuses says nothing against the file, unlike one that
/// finds fewer bytes: that throws `missing`.
void readAt(const NBMemoryMapFile& file, std::uint64_t offset, void* target, std::size_t size, const char* missing)
{
    if (file.readAt(offset, target, size))
        return;
    const int error = errno;
    throw unreadable(file.getPath(), error != 0 ? withSystemReason("cannot be read", error) : missing);
}

std::uint64_t countPtsPoints(const std::wstring& path)
{
    constexpr std::size_t kLongestHead = 32;
    constexpr const char* kNoCount = "no point count at the head of the file";
    NBMemoryMapFile file(path);
    open(file);
    std::array<char, kLongestHead> head{};
    const std::size_t size = std::min<std::uint64_t>(head.size(), file.getFileSize());
    readAt(file, 0, head.data(), size, kNoCount);
    const char* start = std::find_if_not(head.data(), head.data() + size,
                                         [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    std::uint64_t count = 0;
    const char* const headEnd = head.data() + size;
    const auto [end, problem] = std::from_chars(start, headEnd, count);
    // The count is padded with spaces, so that it can be written again when the points are counted.
    const char* const lineEnd = std::find_if_not(end, headEnd, [](char c) { return c == ' ' || c == '\t'; });
    if (problem != std::errc() || (lineEnd != headEnd && *lineEnd != '\r' && *lineEnd != '\n'))
        throw unreadable(path, kNoCount);
    return count;
}

/// The E57 file's XML section, which lies in pages of 1020 bytes that each end in a 4-byte checksum.
std::string readE57Xml(const std::wstring& path)
{
    constexpr std::uint64_t kPageSize = 1024;
    constexpr std::uint64_t kPageContent = 1020;
    constexpr std::uint64_t kXmlOffsetAt = 24;
    constexpr const char* kCutShort = "the E57 file is cut short";

    NBMemoryMapFile file(path);
    open(file);
    std::array<std::uint64_t, 2> xmlPlace{}; // physical offset, logical length
    readAt(file, kXmlOffsetAt, xmlPlace.data(), sizeof(xmlPlace), "not an E57 file");
    const auto [offset, length] = xmlPlace;
    if (length > file.getFileSize() || offset % kPageSize >= kPageContent)
        throw unreadable(path, "not an E57 file");

    std::string xml;
    for (std::uint64_t at = offset; xml.size() < length; at = (at / kPageSize + 1) * kPageSize) {
        const std::size_t done = xml.size();
        xml.resize(done + std::min(kPageContent - at % kPageSize, length - done));
        readAt(file, at, xml.data() + done, xml.size() - done, kCutShort);
    }
    return xml;
}

/// What an E57 file holds.
struct E57Contents
{
    std::uint64_t scans = 0;
    std::uint64_t points = 0;
};

/// Only the point sets have a record count, one each.
E57Contents readE57ContentsOf(const std::wstring& path)
{
    const std::string xml = readE57Xml(path);
    const std::regex recordCount(R"re(recordCount="(\d+)")re");
    E57Contents contents;
    for (auto match = std::sregex_iterator(xml.begin(), xml.end(), recordCount); match != std::sregex_iterator();
         ++match) {
        ++contents.scans;
        contents.points += std::stoull((*match)[1]);
    }
    return contents;
}

std::uint64_t countIn(const std::wstring& path)
{
    switch (Export::getFormatForFile(path)) {
    case Export::ExportFileFormat::Pts:
        return countPtsPoints(path);
    case Export::ExportFileFormat::E57:
        return readE57ContentsOf(path).points;
    default:
        return countPoints(*openOutput(path));
    }
}

/// Calls `read`, with a `bad_alloc` told as a file that cannot be read back for lack of memory.
template <class Read>
auto readBack(const std::wstring& path, const Read& read)
{
    try {
        return read(path);
    } catch (const std::bad_alloc&) {
        throw unreadable(path, withSystemReason("cannot be read back", ENOMEM));
    }
}

/// Of a complaint about the file itself, its name is said once.
std::string_view withoutSubject(const std::string& name, std::string_view why)
{
    if (why.starts_with(name) && why.substr(name.size()).starts_with(": "))
        why.remove_prefix(name.size() + 2);
    return why;
}

/// Names a file whose points cannot be counted as written, and warns why, without allocating: memory may have run out.
void warnUncounted(const std::string& name, bool replaced, std::string_view why)
{
    why = withoutSubject(name, why);
    reportWritten(name, "written; its points cannot be counted");
    std::cerr << "nbexport: warning: " << name << ": written" << (replaced ? " in place of the earlier file" : "")
              << ", but its points cannot be counted: " << why << '\n';
}

/// The same for a file that a failed job has kept.
void warnUncountedScans(const std::string& name, std::string_view why)
{
    std::cout << name << ": kept with the scans written before the failure; they cannot be counted" << std::endl;
    std::cerr << "nbexport: warning: " << name
              << ": kept, but its scans cannot be counted: " << withoutSubject(name, why) << '\n';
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
    return readBack(path, countIn);
}

void reportCounted(const std::string& name, const std::wstring& path, bool replaced)
{
    // Whatever fails, the file is named once: nothing that names it allocates.
    std::uint64_t count = 0;
    try {
        count = countPointsIn(path);
    } catch (const std::bad_alloc&) {
        warnUncounted(name, replaced, std::strerror(ENOMEM));
        return;
    } catch (const std::exception& problem) {
        warnUncounted(name, replaced, problem.what());
        return;
    }
    reportWritten(name, count);
}

void reportKept(const std::string& name, const std::wstring& path)
{
    E57Contents contents;
    try {
        contents = readBack(path, readE57ContentsOf);
    } catch (const std::bad_alloc&) {
        warnUncountedScans(name, std::strerror(ENOMEM));
        return;
    } catch (const std::exception& problem) {
        warnUncountedScans(name, problem.what());
        return;
    }
    std::cout << name << ": kept with ";
    if (contents.scans == 0)
        std::cout << "no scan, as the failure came before the first";
    else
        std::cout << "the " << contents.scans << (contents.scans == 1 ? " scan" : " scans")
                  << " written before the failure, " << contents.points << " points";
    std::cout << std::endl;
}

} // namespace Varnholt::Stratavox::Host
