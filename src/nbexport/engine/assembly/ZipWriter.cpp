/*
 * Streams a zip archive through one buffer: entries are deflated, gathered in `m_pending` and
 * handed to the file in large writes, while `m_offset` counts every byte put, pending or not. An
 * entry passes through `beginEntry`, `write` and `endEntry`, which patches the header put at its
 * start; `finish` then turns the gathered records into the directory. Failures pass through
 * `fail`, whose flag the entry calls and `finish` test before they touch the file.
 */
#include <nbexport/engine/assembly/ZipWriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <new>
#include <utility>

namespace Varnholt::Stratavox::Import {
namespace {

constexpr std::size_t kLongestName = 0xFFFF;
/// Of what is kept before it goes to the file.
constexpr std::size_t kPendingSize = 256 * 1024;

/// More than deflate ever makes of `size` bytes: five bytes of a stored block's header for each 16 KiB, and the end.
/// zlib's own bound is tighter, but needs a stream.
std::uint64_t largestPackedSize(std::uint64_t size)
{
    // For 65,536 bytes this gives 65,536 + 5 * 5 + 6 = 65,567; for none, 11.
    constexpr std::uint64_t kStoredBlock = 16 * 1024;
    constexpr std::uint64_t kBlockHeader = 5;
    constexpr std::uint64_t kEnd = 6;
    return size + (size / kStoredBlock + 1) * kBlockHeader + kEnd;
}

std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

ZipWriter::ZipWriter(const std::wstring& path) noexcept
{
    errno = 0;
    try {
        // Reserved before the file is opened, so running out of memory here neither creates nor
        // empties a file.
        m_pending.reserve(kPendingSize);
        m_file.emplace(path);
    } catch (const std::bad_alloc&) {
        fail(ENOMEM);
        return;
    }
    if (m_file->get() == nullptr)
        fail(errno);
}

bool ZipWriter::fail(int error) noexcept
{
    // Later errors are mostly consequences of the first, so they must not replace its reason.
    if (!m_failed)
        m_error = error;
    m_failed = true;
    return false;
}

bool ZipWriter::flush() noexcept
{
    errno = 0;
    if (std::fwrite(m_pending.data(), 1, m_pending.size(), m_file->get()) != m_pending.size())
        return fail(errno);
    m_pending.clear();
    return true;
}

bool ZipWriter::put(std::span<const std::uint8_t> bytes) noexcept
{
    // A block of `kPendingSize` or more finds the buffer empty after this, so writing it directly
    // below keeps the bytes in order.
    if (m_pending.size() + bytes.size() > kPendingSize && !flush())
        return false;
    if (bytes.size() >= kPendingSize) {
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_file->get()) != bytes.size())
            return fail(errno);
    } else {
        // Within the capacity reserved at the start: this allocates nothing.
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    }
    m_offset += bytes.size();
    return true;
}

bool ZipWriter::put(const std::string& bytes) noexcept
{
    return put(bytesOf(bytes));
}

bool ZipWriter::seekTo(std::uint64_t offset) noexcept
{
    // An offset that `long` cannot hold fails here; the cast would otherwise seek to the wrong
    // place.
    if (!std::in_range<long>(offset))
        return fail(EOVERFLOW);
    errno = 0;
    return std::fseek(m_file->get(), static_cast<long>(offset), SEEK_SET) == 0 || fail(errno);
}

bool ZipWriter::rewrite(std::uint64_t offset, const std::string& bytes) noexcept
{
    // With `m_offset` 300,000 and 100,000 bytes pending, the buffer starts at 200,000, and a
    // header at 250,000 is patched at index 50,000. `put` never splits a header between file and
    // buffer, so one comparison settles it.
    const std::uint64_t pendingStart = m_offset - m_pending.size();
    if (offset >= pendingStart) {
        std::copy(bytes.begin(), bytes.end(), m_pending.begin() + static_cast<std::ptrdiff_t>(offset - pendingStart));
        return true;
    }
    const std::uint64_t end = m_offset;
    // Pending bytes belong at the end, so they go out before the seek; the second flush sends the
    // patch before the position moves back.
    if (!flush() || !seekTo(offset) || !put(bytes) || !flush() || !seekTo(end))
        return false;
    // `put` counted the patch as new bytes.
    m_offset = end;
    return true;
}

bool ZipWriter::beginEntry(std::string_view name, std::uint64_t largestSize) noexcept
{
    if (m_failed)
        return false;
    if (m_inEntry || m_finished)
        return fail(EINVAL);
    if (name.size() > kLongestName)
        return fail(ENAMETOOLONG);
    try {
        ZipEntryRecord entry;
        entry.name = name;
        entry.localHeaderOffset = m_offset;
        // Decided from upper bounds, because `endEntry` must produce a header of the same length.
        entry.hasZip64LocalSizes = needsZip64LocalSizes(largestSize, largestPackedSize(largestSize));
        const std::string header = localHeader(entry);
        m_entries.push_back(std::move(entry));
        m_inEntry = true;
        m_largestSize = largestSize;
        if (!m_deflater.start())
            return fail(m_deflater.ranOutOfMemory() ? ENOMEM : 0);
        return put(header);
    } catch (const std::bad_alloc&) {
        return fail(ENOMEM);
    }
}

bool ZipWriter::write(std::span<const std::uint8_t> bytes) noexcept
{
    if (m_failed)
        return false;
    if (!m_inEntry)
        return fail(EINVAL);
    ZipEntryRecord& entry = m_entries.back();
    // Subtracting cannot wrap, as `entry.size` never exceeds the limit, whereas a sum could. With
    // 90 of 100 bytes used, 10 more pass and 11 fail.
    if (bytes.size() > m_largestSize - entry.size)
        return fail(EFBIG);
    const bool packed = m_deflater.pack(bytes, false, [&](std::span<const std::uint8_t> block) {
        entry.compressedSize += block.size();
        return put(block);
    });
    // A failed `put` has already recorded its reason; otherwise the deflater itself failed.
    if (!packed)
        return m_failed ? false : fail(m_deflater.ranOutOfMemory() ? ENOMEM : 0);
    entry.size += bytes.size();
    return true;
}

bool ZipWriter::endEntry() noexcept
{
    if (m_failed)
        return false;
    if (!m_inEntry)
        return fail(EINVAL);
    ZipEntryRecord& entry = m_entries.back();
    const bool packed = m_deflater.pack({}, true, [&](std::span<const std::uint8_t> block) {
        entry.compressedSize += block.size();
        return put(block);
    });
    if (!packed)
        return m_failed ? false : fail(m_deflater.ranOutOfMemory() ? ENOMEM : 0);
    m_inEntry = false;
    entry.crc = m_deflater.crc();
    entry.isText = m_deflater.looksLikeText();
    try {
        // Name and zip64 choice are unchanged since `beginEntry`, so the header exactly covers the
        // first one.
        return rewrite(entry.localHeaderOffset, localHeader(entry));
    } catch (const std::bad_alloc&) {
        return fail(ENOMEM);
    }
}

bool ZipWriter::addEntry(std::string_view name, std::span<const std::uint8_t> bytes) noexcept
{
    return beginEntry(name, bytes.size()) && write(bytes) && endEntry();
}

bool ZipWriter::writeDirectory()
{
    // Taken before the first record, so that the difference below is the directory's size without
    // its closing records.
    const std::uint64_t directoryOffset = m_offset;
    for (const ZipEntryRecord& entry : m_entries) {
        if (!put(centralRecord(entry)))
            return false;
    }
    return put(directoryEnd(m_entries.size(), m_offset - directoryOffset, directoryOffset));
}

bool ZipWriter::finish() noexcept
{
    if (m_failed)
        return false;
    if (m_inEntry || m_finished)
        return fail(EINVAL);
    // Set before writing, so no entry can follow a directory, even a partial one.
    m_finished = true;
    try {
        if (!writeDirectory())
            return false;
    } catch (const std::bad_alloc&) {
        return fail(ENOMEM);
    }
    if (!flush())
        return false;
    errno = 0;
    // The C library may hold bytes back until the close, so a full disk may show only here.
    return m_file->close() || fail(errno);
}

} // namespace Varnholt::Stratavox::Import
