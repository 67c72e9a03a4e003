/*
 * Unpacks one zip entry into a new file and checks the result by length and checksum.
 * `copyZipEntry` turns away entries it cannot unpack, finds where the packed data starts, opens
 * the output and hands both to an `EntryCopy`. That object pulls packed chunks through `readNext`,
 * passes them on as they are or through an `Inflater`, and sends the result through `write`, which
 * keeps the running length and checksum. The first failure ends the copy, with a message that
 * names the entry.
 */
#include <nbexport/project/container/ZipEntryCopy.h>

#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/files/OutputFile.h>
#include <nbexport/project/container/ZipEntry.h>

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

namespace Varnholt::Stratavox::Project {
namespace {

constexpr std::size_t kChunkSize = 16384;
using Chunk = std::array<unsigned char, kChunkSize>;

std::string entryProblem(const ZipEntry& entry, const std::string& problem)
{
    return fmt::format("the entry {} {}", entry.name, problem);
}

/// A raw deflate stream, as zip entries hold it.
class Inflater
{
public:
    // Negative window bits make zlib expect bare deflate data, without a zlib header or trailer.
    // It therefore verifies no checksum itself; `EntryCopy::copy` does that.
    Inflater() : m_status(inflateInit2(&m_stream, -MAX_WBITS)) {}
    ~Inflater()
    {
        if (m_status == Z_OK)
            inflateEnd(&m_stream);
    }
    // zlib's inner state points back to its `z_stream`, so a copied stream would not work, and
    // both copies would release the same state.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    int status() const { return m_status; }
    z_stream& stream() { return m_stream; }

private:
    // Must stay declared before `m_status`, whose initialiser already uses it. Zeroed, it makes
    // zlib take its default allocator.
    z_stream m_stream{};
    int m_status;
};

/// Reads an entry's packed bytes and writes its unpacked ones, checking them against what the archive announces.
class EntryCopy
{
public:
    EntryCopy(const NBMemoryMapFile& archive, const ZipEntry& entry, std::uint64_t dataOffset, std::FILE* file)
        : m_archive(archive), m_entry(entry), m_position(dataOffset), m_unread(entry.compressedSize), m_file(file)
    {}

    Extraction copy()
    {
        std::optional<Extraction> failure = m_entry.method == ZipEntry::kStored ? copyStored() : copyDeflated();
        // `write` refuses surplus bytes, so a difference here means too few.
        if (!failure && m_written != m_entry.size)
            failure = damaged("unpacks to {} bytes, not the {} it announces", m_written, m_entry.size);
        if (!failure && m_crc != m_entry.crc)
            failure = damaged("fails its checksum");
        return failure ? *failure : Extraction{};
    }

private:
    std::optional<Extraction> copyStored()
    {
        while (m_unread > 0) {
            const std::size_t count = readNext();
            // Packed bytes are still due here, so a count of 0 can only be a failed read.
            if (count == 0)
                return becauseOfSystem("cannot be read");
            if (auto failure = write(m_input.data(), count))
                return failure;
        }
        return std::nullopt;
    }

    std::optional<Extraction> copyDeflated()
    {
        Inflater inflater;
        if (inflater.status() != Z_OK)
            return cannot("cannot be unpacked for lack of memory");
        z_stream& stream = inflater.stream();
        for (int result = Z_OK; result != Z_STREAM_END;) {
            if (stream.avail_in == 0) {
                if (m_unread == 0)
                    return damaged("is cut short");
                stream.avail_in = static_cast<uInt>(readNext());
                stream.next_in = m_input.data();
                if (stream.avail_in == 0)
                    return becauseOfSystem("cannot be read");
            }
            // The whole buffer is offered anew in each round, so `kChunkSize - avail_out` is what
            // this call alone made: with 384 bytes left over, 16000 are written. One packed chunk
            // can take many rounds.
            stream.next_out = m_output.data();
            stream.avail_out = kChunkSize;
            result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_MEM_ERROR)
                return cannot("cannot be unpacked for lack of memory");
            // `Z_BUF_ERROR` says that this call made no progress, not that the data is bad, so the
            // loop goes on.
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return damaged("holds data that cannot be unpacked");
            if (auto failure = write(m_output.data(), kChunkSize - stream.avail_out))
                return failure;
        }
        return std::nullopt;
    }

    /// The next packed chunk into `m_input`; 0 when none is left or it cannot be read. The data was found to lie
    /// within the archive, so a failed read is the disk's fault, not the archive's.
    std::size_t readNext()
    {
        // The minimum is taken in 64 bits, before narrowing, so that a large remainder is not cut
        // where `std::size_t` is smaller.
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(m_unread, kChunkSize));
        // Cleared so that an earlier call's error is not reported as the reason for this one.
        errno = 0;
        if (count == 0 || !m_archive.readAt(m_position, m_input.data(), count))
            return 0;
        m_position += count;
        m_unread -= count;
        return count;
    }

    /// Nothing beyond the announced size reaches the disk.
    std::optional<Extraction> write(const unsigned char* bytes, std::size_t count)
    {
        // The subtraction cannot wrap, because this check keeps `m_written` at or below the size.
        // With 20000 bytes announced and 16384 written, 3616 may follow; a chunk of 5000 is
        // refused whole.
        if (count > m_entry.size - m_written)
            return damaged("unpacks to more than the {} bytes it announces", m_entry.size);
        errno = 0;
        // Written as a single item, so a partial write returns 0 and counts as failed. An empty
        // chunk would return 0 too, hence the test; inflating can yield one.
        if (count > 0 && std::fwrite(bytes, count, 1, m_file) != 1)
            return becauseOfSystem("cannot be written into the temporary folder");
        m_crc = crc32(m_crc, bytes, static_cast<uInt>(count));
        m_written += count;
        return std::nullopt;
    }

    template <class... Values>
    Extraction damaged(fmt::format_string<Values...> problem, Values&&... values) const
    {
        return Extraction::damaged(entryProblem(m_entry, fmt::format(problem, std::forward<Values>(values)...)));
    }

    Extraction cannot(const char* problem) const { return Extraction::notPossible(entryProblem(m_entry, problem)); }

    /// For a read or write whose failure left its reason in `errno`.
    Extraction becauseOfSystem(const char* problem) const
    {
        return Extraction::notPossibleForSystemReason(entryProblem(m_entry, problem));
    }

    const NBMemoryMapFile& m_archive;
    const ZipEntry& m_entry;
    std::uint64_t m_position;
    std::uint64_t m_unread;
    std::FILE* m_file;
    std::uint64_t m_written = 0;
    uLong m_crc = crc32(0, nullptr, 0);
    Chunk m_input{};
    Chunk m_output{};
};

} // namespace

Extraction copyZipEntry(const NBMemoryMapFile& archive, const ZipEntry& entry, const std::wstring& path)
{
    if (entry.isEncrypted())
        return Extraction::notPossible(entryProblem(entry, "is encrypted"));
    if (entry.method != ZipEntry::kStored && entry.method != ZipEntry::kDeflated)
        return Extraction::notPossible(
            entryProblem(entry, fmt::format("is packed by method {}, which cannot be unpacked", entry.method)));
    std::uint64_t dataOffset = 0;
    if (Extraction found = dataOffsetOf(archive, entry, dataOffset); !found.complete())
        return {found.outcome, entryProblem(entry, "cannot be found: " + found.problem)};

    errno = 0;
    // Opened after the checks above, so an entry refused by them leaves no file behind.
    OutputFile file(path);
    if (file.get() == nullptr)
        return Extraction::notPossibleForSystemReason(entryProblem(entry, "cannot be created in the temporary folder"));
    Extraction result = EntryCopy(archive, entry, dataOffset, file.get()).copy();
    errno = 0;
    // Buffered bytes may reach the disk only on closing, so a full disk can still show here, after
    // every write succeeded.
    if (result.outcome == Extraction::Outcome::Complete && !file.close())
        return Extraction::notPossibleForSystemReason(
            entryProblem(entry, "cannot be written into the temporary folder"));
    return result;
}

} // namespace Varnholt::Stratavox::Project
