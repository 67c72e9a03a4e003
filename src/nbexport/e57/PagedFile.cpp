/*
 * Collects content in a buffer of pages and writes them out in runs, sealing each page with its
 * checksum just before it goes to the stream. Logical offsets become physical ones where the
 * buffer or the file is touched. Content replaced later is patched in the buffer while its page is
 * still there, otherwise in the file. `finishPages` has to come before `close`, which does not
 * write buffered pages itself.
 */
#include <nbexport/e57/PagedFile.h>

#include <nbexport/e57/Error.h>
#include <nbexport/e57/LittleEndian.h>
#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/SystemReason.h>

#include <fmt/core.h>

#include <algorithm>
#include <cerrno>

namespace Varnholt::Stratavox::E57 {
namespace {

constexpr std::size_t kBufferedPages = 256;

/// The checksum is the one big-endian number of the format.
void seal(std::span<std::byte> page)
{
    std::uint32_t checksum = crc32c(page.data(), PagedFile::kPageContent);
    for (std::size_t i = PagedFile::kPageSize; i-- > PagedFile::kPageContent; checksum >>= 8)
        page[i] = static_cast<std::byte>(checksum);
}

/// Takes from `content` what fits into the page at `logicalOffset`.
std::span<const std::byte> takeForPage(std::span<const std::byte>& content, std::uint64_t logicalOffset)
{
    // At offset 1000 there is room for 20 bytes, so of 50 bytes 30 stay in `content` for the next
    // page. A piece thus never runs into a checksum.
    const std::size_t room = PagedFile::kPageContent - logicalOffset % PagedFile::kPageContent;
    const auto piece = content.first(std::min(room, content.size()));
    content = content.subspan(piece.size());
    return piece;
}

} // namespace

PagedFile::PagedFile(const std::wstring& path) : m_buffer(kBufferedPages * kPageSize)
{
    m_stream.open(Filesystem::toNative(path), std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    throwIfFailed("create");
}

void PagedFile::append(std::span<const std::byte> content)
{
    while (!content.empty()) {
        const auto piece = takeForPage(content, m_logicalSize);
        std::ranges::copy(piece, &m_buffer[toPhysical(m_logicalSize) - m_pagesWritten * kPageSize]);
        m_logicalSize += piece.size();
        // Pieces end at page borders, so the size meets this limit exactly and cannot step over
        // it. Without writing here, the next copy would land behind the buffer.
        if (m_logicalSize == (m_pagesWritten + kBufferedPages) * kPageContent)
            writeBufferedPages();
    }
}

void PagedFile::align()
{
    // A size of 1021 gets three zeros; the outer modulo turns the 4 of an aligned size into 0.
    // Pages hold a multiple of four content bytes, so the physical offset is aligned too.
    append(std::as_bytes(std::span(kZeros<4>)).first((4 - m_logicalSize % 4) % 4));
}

void PagedFile::overwrite(std::uint64_t logicalOffset, std::span<const std::byte> content)
{
    while (!content.empty()) {
        const auto piece = takeForPage(content, logicalOffset);
        overwriteInPage(logicalOffset, piece);
        logicalOffset += piece.size();
    }
}

void PagedFile::finishPages()
{
    // 1500 bytes take two pages, so 2040 - 1500 = 540 zeros follow.
    append(std::as_bytes(std::span(kZeros<kPageContent>))
               .first(physicalSize() / kPageSize * kPageContent - m_logicalSize));
    writeBufferedPages();
}

void PagedFile::close()
{
    m_stream.close();
    throwIfFailed("close");
}

void PagedFile::writeBufferedPages()
{
    const std::uint64_t count = m_logicalSize / kPageContent - m_pagesWritten;
    writePages(m_pagesWritten, std::span(m_buffer).first(count * kPageSize));
    m_pagesWritten += count;
}

void PagedFile::writePages(std::uint64_t firstPage, std::span<std::byte> pages)
{
    for (std::size_t start = 0; start < pages.size(); start += kPageSize)
        seal(pages.subspan(start, kPageSize));
    // Reading back a page moves the stream's position, and a switch from reading to writing needs
    // a seek in between.
    m_stream.seekp(static_cast<std::streamoff>(firstPage * kPageSize));
    m_stream.write(reinterpret_cast<const char*>(pages.data()), static_cast<std::streamsize>(pages.size()));
    throwIfFailed("write");
}

void PagedFile::overwriteInPage(std::uint64_t logicalOffset, std::span<const std::byte> content)
{
    const std::uint64_t pageIndex = logicalOffset / kPageContent;
    if (pageIndex >= m_pagesWritten) {
        std::ranges::copy(content, &m_buffer[toPhysical(logicalOffset) - m_pagesWritten * kPageSize]);
        return;
    }

    // The checksum covers the page's whole content, so changing a few bytes means reading all of
    // it and sealing it anew.
    std::array<std::byte, kPageSize> page{};
    m_stream.seekg(static_cast<std::streamoff>(pageIndex * kPageSize));
    m_stream.read(reinterpret_cast<char*>(page.data()), page.size());
    throwIfFailed("read back");
    std::ranges::copy(content, &page[logicalOffset % kPageContent]);
    writePages(pageIndex, page);
}

void PagedFile::throwIfFailed(const char* action) const
{
    if (m_stream.good())
        return;
    // Saved first, since composing the message may change `errno`.
    const int error = errno;
    throw Error(withSystemReason(fmt::format("cannot {} the file", action), error));
}

} // namespace Varnholt::Stratavox::E57
