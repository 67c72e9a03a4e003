#include <nbexport/foundation/files/NBMemoryMapFile.h>

#include <nbexport/foundation/files/NativePath.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Varnholt::Stratavox {

bool NBMemoryMapFile::createFileHandleOnlyRead()
{
    close();
    // Without O_NONBLOCK, a path that names a pipe would wait here for a writer.
    m_descriptor = ::open(Filesystem::toNative(m_path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status
    {};
    // A file that opens but is no regular file leaves no error behind.
    int error = 0;
    if (!isOpen() || ::fstat(m_descriptor, &status) != 0) {
        error = errno;
    } else if (S_ISREG(status.st_mode)) {
        m_size = static_cast<std::uint64_t>(status.st_size);
        return true;
    }
    close();
    errno = error;
    return false;
}

void NBMemoryMapFile::close()
{
    if (isOpen())
        ::close(m_descriptor);
    m_descriptor = -1;
    m_size = 0;
    m_position = 0;
}

bool NBMemoryMapFile::setFilePointer(std::uint64_t offset)
{
    if (!isOpen() || offset > m_size)
        return false;
    m_position = offset;
    return true;
}

bool NBMemoryMapFile::readFile(void* target, std::size_t size)
{
    if (!readAt(m_position, target, size))
        return false;
    m_position += size;
    return true;
}

bool NBMemoryMapFile::readAt(std::uint64_t offset, void* target, std::size_t size) const
{
    if (!isOpen() || offset > m_size || size > m_size - offset) {
        errno = 0;
        return false;
    }

    for (std::size_t done = 0; done < size;) {
        const ssize_t count =
            ::pread(m_descriptor, static_cast<char*>(target) + done, size - done, static_cast<off_t>(offset + done));
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count == 0) {
            // The file has become shorter since it was opened.
            errno = 0;
            return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace Varnholt::Stratavox
