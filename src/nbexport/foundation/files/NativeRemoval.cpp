#include <nbexport/foundation/files/NativeRemoval.h>

#include <nbexport/foundation/NBLog.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace Varnholt::Stratavox::Filesystem {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
/// Entries are read into the stack in pieces of this size, since a directory stream would allocate.
constexpr std::size_t kListingPiece = 4096;

/// The layout that the system's `getdents64` writes.
struct FolderEntry
{
    ino64_t inode;
    off64_t next;
    unsigned short length;
    unsigned char type;
    char name[1];
};

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool isGone(int result)
{
    return result == 0 || errno == ENOENT;
}

enum class Step
{
    Emptied,
    Descended,
    Failed
};

/// Removes one entry of the open folder `folder`. A folder that is not empty is opened in its place instead.
Step removeEntry(int& folder, const char* name)
{
    if (isGone(::unlinkat(folder, name, 0)))
        return Step::Emptied;
    if (errno != EISDIR && errno != EPERM)
        return Step::Failed;
    if (isGone(::unlinkat(folder, name, AT_REMOVEDIR)))
        return Step::Emptied;
    if (errno != ENOTEMPTY && errno != EEXIST)
        return Step::Failed;
    const int inner = ::openat(folder, name, kFolderFlags);
    if (inner < 0)
        return Step::Failed;
    ::close(folder);
    folder = inner;
    return Step::Descended;
}

/// One pass over the open folder `folder`, removing what it holds. `sawEntries` tells whether there was anything.
/// Files removed during a listing may hide others from it, so a folder is empty only after a pass that saw nothing.
Step passOver(int& folder, bool& sawEntries)
{
    alignas(FolderEntry) char piece[kListingPiece];
    sawEntries = false;
    if (::lseek(folder, 0, SEEK_SET) < 0)
        return Step::Failed;
    while (true) {
        const long length = ::syscall(SYS_getdents64, folder, piece, sizeof(piece));
        if (length < 0)
            return Step::Failed;
        if (length == 0)
            return Step::Emptied;
        for (long offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const FolderEntry*>(piece + offset);
            offset += entry->length;
            if (isDotOrDotDot(entry->name))
                continue;
            sawEntries = true;
            if (const Step step = removeEntry(folder, entry->name); step != Step::Emptied)
                return step;
        }
    }
}

/// Empties the folder and all below it. It goes down into a folder that is not empty and, once that is empty, up
/// again by "..": no path is built, and no more than two descriptors are open at a time. The folder is private, so
/// nothing moves it meanwhile.
bool empty(int folder)
{
    int depth = 0;
    while (true) {
        bool sawEntries = false;
        switch (passOver(folder, sawEntries)) {
        case Step::Failed:
            ::close(folder);
            return false;
        case Step::Descended:
            ++depth;
            continue;
        case Step::Emptied:
            break;
        }
        if (sawEntries)
            continue;
        if (depth == 0) {
            ::close(folder);
            return true;
        }
        // The next pass over the outer folder removes the one that is empty now.
        const int outer = ::openat(folder, "..", kFolderFlags & ~O_NOFOLLOW);
        ::close(folder);
        if (outer < 0)
            return false;
        folder = outer;
        --depth;
    }
}

/// Logs "path: cannot be removed, so it stays: reason" from a line on the stack.
void sayWhyItStays(const char* path, int error) noexcept
{
    std::array<char, 256> reason{};
    // The GNU form, which may return a text of its own instead of filling the buffer.
    const char* const words = ::strerror_r(error, reason.data(), reason.size());
    std::array<char, PATH_MAX + 320> line{};
    const int length = std::snprintf(line.data(), line.size(), "%s: cannot be removed, so it stays: %s", path, words);
    if (length <= 0)
        return;
    try {
        NBLog::getLogFile()->addMessage(std::string_view(line.data(), std::min<std::size_t>(length, line.size() - 1)),
                                        false);
    } catch (...) {
        // The line is lost; the removal has been tried all the same.
    }
}

} // namespace

bool removeOwnNative(const char* path) noexcept
{
    if (isGone(::unlink(path)))
        return true;
    sayWhyItStays(path, errno);
    return false;
}

bool removeOwnFolderNative(const char* path) noexcept
{
    if (isGone(::rmdir(path)))
        return true;
    if (errno != ENOTEMPTY && errno != EEXIST)
        sayWhyItStays(path, errno);
    return false;
}

bool removeOwnTreeNative(const char* path) noexcept
{
    if (removeTreeNative(path))
        return true;
    sayWhyItStays(path, errno);
    return false;
}

bool removeNative(const char* path) noexcept
{
    return isGone(std::remove(path));
}

bool removeTreeNative(const char* path) noexcept
{
    if (isGone(::rmdir(path)))
        return true;
    if (errno == ENOTDIR)
        return isGone(::unlink(path));
    if (errno != ENOTEMPTY && errno != EEXIST)
        return false;
    const int folder = ::open(path, kFolderFlags);
    return folder >= 0 && empty(folder) && isGone(::rmdir(path));
}

} // namespace Varnholt::Stratavox::Filesystem
