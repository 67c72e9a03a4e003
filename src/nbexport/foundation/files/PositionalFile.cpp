/*
 * Keeps one descriptor from construction to close; each write brings its own offset through
 * `pwrite`, so threads share no file position. `close` changes the descriptor and must wait until
 * their writes are done.
 */
#include <nbexport/foundation/files/PositionalFile.h>

#include <nbexport/foundation/files/NativePath.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Varnholt::Stratavox {

PositionalFile::PositionalFile(const std::wstring& path)
    : m_descriptor(::open(Filesystem::toNative(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
{}

PositionalFile::~PositionalFile()
{
    close();
}

bool PositionalFile::writeAt(std::uint64_t offset, const void* source, std::size_t size) const
{
    if (!isOpen())
        return false;
    for (std::size_t done = 0; done < size;) {
        // `pwrite` may take less than asked: if it takes 4 of 10 bytes, the next turn writes 6 at
        // `offset + 4`. An interrupted call is repeated.
        const ssize_t count = ::pwrite(m_descriptor, static_cast<const char*>(source) + done, size - done,
                                       static_cast<off_t>(offset + done));
        if (count > 0)
            done += static_cast<std::size_t>(count);
        else if (count == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool PositionalFile::close()
{
    // The member becomes -1 first, so the destructor's later close cannot hit a descriptor that
    // has reused the number.
    return isOpen() && ::close(std::exchange(m_descriptor, -1)) == 0;
}

} // namespace Varnholt::Stratavox
