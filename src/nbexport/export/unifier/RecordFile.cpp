#include <nbexport/export/unifier/RecordFile.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/text/Utf8.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdint>

namespace Varnholt::Stratavox::Export {

RecordFileError::RecordFileError(const std::wstring& path, const std::string& problem)
    : std::runtime_error(wideToUtf8(path) + ": " + problem), m_problem(problem)
{}

RecordFile::~RecordFile()
{
    if (!m_firstWrite)
        Filesystem::remove(m_path);
}

void RecordFile::append(std::span<const std::span<const std::byte>> parts)
{
    std::ofstream stream(Filesystem::toNative(m_path),
                         std::ios::binary | (m_firstWrite ? std::ios::trunc : std::ios::app));
    m_firstWrite = false;
    for (const std::span<const std::byte> records : parts)
        stream.write(reinterpret_cast<const char*>(records.data()), std::ssize(records));
    // The first call that failed says why; later ones may fail for another reason, or not at all.
    int error = stream.fail() ? errno : 0;
    stream.close();
    if (!stream.fail())
        return;
    if (error == 0)
        error = errno;
    throw RecordFileError(m_path, withSystemReason("cannot write a temporary file", error));
}

void RecordReader::readBytes(std::span<std::byte> bytes)
{
    if (!m_stream.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes)))
        throw RecordFileError(m_path, "a temporary file could not be read back in full");
}

std::wstring identityOf(const void* object)
{
    return utf8ToWide(fmt::format("{:x}", reinterpret_cast<std::uintptr_t>(object)));
}

} // namespace Varnholt::Stratavox::Export
