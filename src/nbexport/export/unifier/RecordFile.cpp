/*
 * Writes and reads raw temporary records, and turns stream failures into messages that carry the
 * system's reason. `append` opens the file anew for each call and leaves writing and closing to
 * `writeAndClose`; the destructor removes the file.
 */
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

std::optional<std::string> writeAndClose(std::ofstream& stream, std::span<const std::span<const std::byte>> parts)
{
    for (const std::span<const std::byte> part : parts)
        stream.write(reinterpret_cast<const char*>(part.data()), std::ssize(part));
    // The first call that failed says why; later ones may fail for another reason, or not at all.
    int error = stream.fail() ? errno : 0;
    // Closing flushes what the stream still buffers, so a full disk may show up only here. That is
    // why success is judged after it.
    stream.close();
    if (!stream.fail())
        return std::nullopt;
    if (error == 0)
        error = errno;
    return withSystemReason("cannot write a temporary file", error);
}

RecordFile::~RecordFile()
{
    // Without an `append`, a file of this name is not this object's to remove.
    if (!m_firstWrite)
        Filesystem::removeOwn(m_path);
}

void RecordFile::append(std::span<const std::span<const std::byte>> parts)
{
    std::ofstream stream(Filesystem::toNative(m_path),
                         std::ios::binary | (m_firstWrite ? std::ios::trunc : std::ios::app));
    // Cleared before the write, so that a file left half written by a failure is still removed by
    // the destructor.
    m_firstWrite = false;
    if (std::optional<std::string> failure = writeAndClose(stream, parts))
        throw RecordFileError(m_path, *failure);
}

void RecordReader::readBytes(std::span<std::byte> bytes)
{
    // A short read sets the fail bit too, so a truncated file throws instead of leaving part of
    // `bytes` unfilled.
    if (!m_stream.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes)))
        throw RecordFileError(m_path, "a temporary file could not be read back in full");
}

std::wstring identityOf(const void* object)
{
    return utf8ToWide(fmt::format("{:x}", reinterpret_cast<std::uintptr_t>(object)));
}

} // namespace Varnholt::Stratavox::Export
