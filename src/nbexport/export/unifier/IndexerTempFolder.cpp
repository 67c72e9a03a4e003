#include <nbexport/export/unifier/IndexerTempFolder.h>

#include <nbexport/foundation/files/Filesystem.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

namespace Varnholt::Stratavox::Export {
namespace {

constexpr std::array<std::wstring_view, 8> kIndexerExtensions{L".temp05", L".temp11", L".temp07", L".temp06",
                                                              L".temp03", L".temp10", L".temp08", L".temp09"};

} // namespace

IndexerTempFolder::IndexerTempFolder(const std::wstring& scanPath)
    : m_path(Filesystem::combine(Filesystem::parentPath(scanPath), L"temp")), m_created(false)
{
    if (!Filesystem::isDirectory(m_path)) {
        m_created = Filesystem::createDirectory(m_path, true);
        if (!m_created)
            m_creationError = errno;
    }
    sweep();
}

IndexerTempFolder::~IndexerTempFolder()
{
    sweep();
    if (m_created)
        Filesystem::remove(m_path);
}

std::wstring IndexerTempFolder::pointFile(std::size_t number) const
{
    return Filesystem::combine(m_path, L"inter7_0" + std::to_wstring(number) + L".temp05");
}

std::wstring IndexerTempFolder::segmentFile() const
{
    return Filesystem::combine(m_path, L"segInfo.temp09");
}

void IndexerTempFolder::sweep() const
{
    for (const std::wstring& entry : Filesystem::list(m_path)) {
        if (std::count(kIndexerExtensions.begin(), kIndexerExtensions.end(), Filesystem::extension(entry)) != 0)
            Filesystem::remove(entry);
    }
}

} // namespace Varnholt::Stratavox::Export
