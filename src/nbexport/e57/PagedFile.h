#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::E57 {

/// Writes content into the checksummed pages that an E57 file consists of. Every failure throws `Error`.
///
/// A logical offset counts content only; a physical one counts the checksums too.
class PagedFile
{
public:
    static constexpr std::uint64_t kPageSize = 1024;
    static constexpr std::uint64_t kPageContent = 1020;

    static constexpr std::uint64_t toPhysical(std::uint64_t logical)
    {
        return logical / kPageContent * kPageSize + logical % kPageContent;
    }

    /// Creates the file, or empties it.
    explicit PagedFile(const std::wstring& path);

    std::uint64_t logicalSize() const { return m_logicalSize; }

    /// The length that the file has once its last page is filled.
    std::uint64_t physicalSize() const { return (m_logicalSize + kPageContent - 1) / kPageContent * kPageSize; }

    void append(std::span<const std::byte> content);

    /// Appends zeros up to the next multiple of four bytes.
    void align();

    /// Replaces content that was appended earlier.
    void overwrite(std::uint64_t logicalOffset, std::span<const std::byte> content);

    /// Hands every page to the system, the last one filled with zeros. Nothing can be appended afterwards.
    void finishPages();

    void close();

private:
    void writeBufferedPages();
    void writePages(std::uint64_t firstPage, std::span<std::byte> pages);
    void overwriteInPage(std::uint64_t logicalOffset, std::span<const std::byte> content);
    void throwIfFailed(const char* action) const;

    std::fstream m_stream;
    std::vector<std::byte> m_buffer; ///< The pages from `m_pagesWritten` on, still without their checksums.
    std::uint64_t m_pagesWritten = 0;
    std::uint64_t m_logicalSize = 0;
};

} // namespace Varnholt::Stratavox::E57
