#pragma once

#include <nbexport/codec/Deflate.h>
#include <nbexport/engine/assembly/ZipRecords.h>
#include <nbexport/foundation/files/OutputFile.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Varnholt::Stratavox::Import {

/// Writes a zip archive into a new file, one entry after another, each deflated at zlib's default level. An entry's
/// local header goes first and is rewritten with its checksum and sizes once they are known: in memory while it has not
/// reached the file, as a small entry's has not, or else by a seek, so the file must be one that can seek. The central
/// directory and the records that close the archive follow the last entry. Zip64 fields
/// and records stand where a size, an offset or the count of entries needs them, and nowhere else.
///
/// Every allocation, write and seek is checked, and nothing throws. The first failure ends the archive: every later
/// call answers false, and `error` keeps the system's reason for that first one, ENOMEM where memory ran out. What was
/// written stays in the file, complete or not: a caller that writes in the place of another file stages it (see
/// `StagedFile`). For one thread at a time.
class ZipWriter
{
public:
    /// Creates the file, or empties it.
    explicit ZipWriter(const std::wstring& path) noexcept;

    /// Starts an entry that will hold at most `largestSize` bytes; that decides whether its local header needs zip64
    /// sizes. The name is stored as it is given, at most 65,535 bytes.
    [[nodiscard]] bool beginEntry(std::string_view name, std::uint64_t largestSize) noexcept;
    /// Adds bytes to the entry. Beyond its largest size, it fails with EFBIG.
    [[nodiscard]] bool write(std::span<const std::uint8_t> bytes) noexcept;
    /// Ends the entry's deflate stream and rewrites its local header.
    [[nodiscard]] bool endEntry() noexcept;
    /// One whole entry: begin, write, end.
    [[nodiscard]] bool addEntry(std::string_view name, std::span<const std::uint8_t> bytes) noexcept;

    /// Writes the central directory and the records that close the archive, and closes the file. Whatever entry is
    /// still open makes it fail.
    [[nodiscard]] bool finish() noexcept;

    /// Whether anything failed, so that the file cannot be trusted.
    bool failed() const { return m_failed; }
    /// The `errno` of the first failure; 0 when none came, or the system gave no reason.
    int error() const { return m_error; }

private:
    bool fail(int error) noexcept;
    bool put(std::span<const std::uint8_t> bytes) noexcept;
    bool put(const std::string& bytes) noexcept;
    bool flush() noexcept;
    bool seekTo(std::uint64_t offset) noexcept;
    bool rewrite(std::uint64_t offset, const std::string& bytes) noexcept;
    bool writeDirectory();

    std::optional<OutputFile> m_file;
    Deflater m_deflater;
    std::vector<ZipEntryRecord> m_entries;
    /// Of the entry being written; it is the last of `m_entries`.
    bool m_inEntry = false;
    std::uint64_t m_largestSize = 0;
    /// Where the next byte goes: the archive's size so far.
    std::uint64_t m_offset = 0;
    /// The last bytes of the archive, which have not been handed to the file yet.
    std::vector<std::uint8_t> m_pending;
    bool m_finished = false;
    bool m_failed = false;
    int m_error = 0;
};

} // namespace Varnholt::Stratavox::Import
